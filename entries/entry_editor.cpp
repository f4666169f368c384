// The entry editor's operations: add with the date increments, save with the date check,
// delete, and the change marks of the panel.

#include "app/binding.h"
#include "app/tformquor.h"
#include "core/routines.h"
#include "entries/valuation_rules.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QLocale>

using namespace quor;

namespace {

// The number a picture field shows; text on its way to a number (a lone point) reads as 0.
double shownNumber(const QLineEdit* edit) {
    constexpr int kAnyWholeDigits = 15;
    return ParsePictureNumber(edit->text(), kAnyWholeDigits, 5, QLocale::system()).value_or(0);
}

} // namespace

void TFormQuor::ShowEntryValue() {
    EFValue->setText(FormatAmount(EntryValue(shownNumber(EFADShares), shownNumber(EFADPrice)), 2));
}

void TFormQuor::DetailCalcValue() {
    ShowEntryValue();
    DetailFieldChanged(this);
}

void TFormQuor::DetailFieldChanged(QObject*) {
    setSaveButtonState(BtnDetailPost, true);
}

void TFormQuor::CalADDateEnter(QObject*) {
    if (Detail->active() && !Detail->isEmpty() && Detail->state() == Table::State::Browse)
        Detail->edit();
}

void TFormQuor::CalADDateChange(QObject*) {
    if (!Detail->active() || Detail->rowId() < 0)
        return;
    const QDate d = CalADDate->selectedDate();
    Detail->setValue(QStringLiteral("ADDate"), d);
    EFADDate->setText(FormatUserDate(d));
    DetailFieldChanged(CalADDate);
}

void TFormQuor::DBGDetailRowChanged(QObject*) {
    EntryLoadedDate = Detail->asDate(QStringLiteral("ADDate"));
    setSaveButtonState(BtnDetailPost, false);
}

void TFormQuor::BtnDetailAddClick(QObject*) {
    // An entry always belongs to the highlighted account: with none listed there is none to add.
    if (!AccountListed())
        return;
    if (!SavePendingEntry())
        return;
    // Pending account changes are saved first; the add goes on even if that save is refused.
    BtnAcctInfoPostClick(nullptr);
    ShowPage(QStringLiteral("Entries"));

    Qy1->setText({QStringLiteral("Select * from Detail"), QStringLiteral("Where ADCode = ?"),
                  QStringLiteral("Limit 1")},
                 {CurrentAccountCode});
    Qy1->open();
    const bool hadEntries = !Qy1->isEmpty();
    QDate date;
    if (!hadEntries) {
        date = Today;
    } else {
        Detail->last();
        date =
            NextEntryDate(Detail->asDate(QStringLiteral("ADDate")), RGEntriesIncrBy->itemIndex());
    }
    while (Detail2->findKey({CurrentAccountCode, date}))
        date = date.addDays(1);

    double price = 0, shares = 0;
    if (hadEntries) {
        Detail2->setFilter(QStringLiteral("ADCode"), CurrentAccountCode);
        Detail2->last();
        price = Detail2->asFloat(QStringLiteral("ADPrice"));
        shares = Detail2->asFloat(QStringLiteral("ADShares"));
        Detail2->clearFilter();
    }
    Detail->append();
    Detail->setValue(QStringLiteral("ADCode"), CurrentAccountCode);
    Detail->setValue(QStringLiteral("ADDate"), date);
    Detail->setValue(QStringLiteral("ADFee"), 0.0);
    Detail->setValue(QStringLiteral("ADPrice"), price);
    Detail->setValue(QStringLiteral("ADShares"), shares);
    Detail->post();

    PnlDetail->show();
    EFADPrice->setFocus();
    EFADPrice->selectAll();
    Qy1->close();
    DBGDetailRowChanged(this);
}

void TFormQuor::BtnDetailPostClick(QObject* sender) {
    // A save the user asked for shows the entries; one made on the way to another account or
    // entry shows them only when it is refused.
    const bool implicit = sender == nullptr;
    if (!Detail->active() || Detail->isEmpty())
        return;
    if (!implicit)
        ShowPage(QStringLiteral("Entries"));
    if (BtnDetailPost->isEnabled() && !implicit)
        BtnDetailPost->setFocus();
    if (QLineEdit* bad = DetailBinder->firstInvalid()) {
        ShowPage(QStringLiteral("Entries"));
        ShowError(QStringLiteral("\"") + bad->text() + QStringLiteral("\" is not a valid number."));
        bad->setFocus();
        return;
    }
    if (Detail->state() == Table::State::Browse || !Detail->modified()) {
        Detail->cancel();
        setSaveButtonState(BtnDetailPost, false);
        return;
    }
    const QDate date = Detail->asDate(QStringLiteral("ADDate"));
    if (date != EntryLoadedDate && Detail2->findKey({CurrentAccountCode, date})) {
        ShowPage(QStringLiteral("Entries"));
        ShowError(QStringLiteral("Date \"") + FormatUserDate(date) +
                  QStringLiteral("\" already exists. Please choose a different date."));
        CalADDate->setFocus();
        return;
    }
    Detail->post();
    CalcValue();
    EntryLoadedDate = Detail->asDate(QStringLiteral("ADDate"));
    setSaveButtonState(BtnDetailPost, false);
    if (!implicit)
        BtnDetailAdd->setFocus();
}

void TFormQuor::BtnDetailDelClick(QObject*) {
    if (!AccountListed() || !Detail->active() || Detail->isEmpty())
        return;
    // The delete reloads the account: a pending account edit goes through its save first and
    // stays when that is refused.
    const qint64 chosen = Detail->rowId();
    if (!SavePendingAccountEdit())
        return;
    // A saved account reloads its entries: the highlighted one is still the one to delete.
    if (Detail->rowId() != chosen && !Detail->gotoRowId(chosen))
        return;
    const QDate date = Detail->asDate(QStringLiteral("ADDate"));
    if (Confirm(QStringLiteral("Delete entry on ") + FormatUserDate(date) +
                QStringLiteral(". Are you sure?")) != Answer::Yes)
        return;
    Detail->remove();
    CalcValue();
    DBGAcctsRowChanged(this);
}

bool TFormQuor::SavePendingEntry() {
    if (!Detail->active())
        return true;
    // A number typed wrong never reaches the row, yet it is a change the user made.
    const bool typedWrong = DetailBinder->firstInvalid() != nullptr;
    if (!typedWrong && (Detail->state() == Table::State::Browse || !Detail->modified())) {
        if (Detail->state() != Table::State::Browse)
            Detail->cancel();
        return true;
    }
    BtnDetailPostClick(nullptr);
    return Detail->state() == Table::State::Browse && !DetailBinder->firstInvalid();
}

void TFormQuor::DiscardEntryEdit() {
    if (Detail->active() && Detail->state() != Table::State::Browse)
        Detail->cancel();
    DetailBinder->refresh();
    ShowEntryDate();
    setSaveButtonState(BtnDetailPost, false);
}
