// The entry editor's operations: add with the date increments, save with the date check,
// delete, and the change marks of the panel.

#include "app/tformquor.h"
#include "ui/binding.h"

#include "accounts/account_editor_page.h"
#include "accounts/account_list_page.h"
#include "core/routines.h"
#include "entries/valuation_rules.h"
#include "ui/binding.h"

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
    if (state_.Detail->active() && !state_.Detail->isEmpty() &&
        state_.Detail->state() == Table::State::Browse)
        state_.Detail->edit();
}

void TFormQuor::CalADDateChange(QObject*) {
    if (!state_.Detail->active() || state_.Detail->rowId() < 0)
        return;
    const QDate d = CalADDate->selectedDate();
    state_.Detail->setValue(QStringLiteral("ADDate"), d);
    EFADDate->setText(FormatUserDate(d));
    DetailFieldChanged(CalADDate);
}

void TFormQuor::DBGDetailRowChanged(QObject*) {
    EntryLoadedDate = state_.Detail->asDate(QStringLiteral("ADDate"));
    setSaveButtonState(BtnDetailPost, false);
}

void TFormQuor::BtnDetailAddClick(QObject*) {
    // An entry always belongs to the highlighted account: with none listed there is none to add.
    if (!accountList_->AccountListed())
        return;
    if (!SavePendingEntry())
        return;
    // Pending account changes are saved first; the add goes on even if that save is refused.
    accountEditor_->BtnAcctInfoPostClick(nullptr);
    ShowPage(QStringLiteral("Entries"));

    state_.Qy1->setText({QStringLiteral("Select * from Detail"), QStringLiteral("Where ADCode = ?"),
                         QStringLiteral("Limit 1")},
                        {state_.CurrentAccountCode});
    state_.Qy1->open();
    const bool hadEntries = !state_.Qy1->isEmpty();
    QDate date;
    if (!hadEntries) {
        date = state_.Today;
    } else {
        state_.Detail->last();
        date = NextEntryDate(state_.Detail->asDate(QStringLiteral("ADDate")),
                             RGEntriesIncrBy->itemIndex());
    }
    while (state_.Detail2->findKey({state_.CurrentAccountCode, date}))
        date = date.addDays(1);

    double price = 0, shares = 0;
    if (hadEntries) {
        state_.Detail2->setFilter(QStringLiteral("ADCode"), state_.CurrentAccountCode);
        state_.Detail2->last();
        price = state_.Detail2->asFloat(QStringLiteral("ADPrice"));
        shares = state_.Detail2->asFloat(QStringLiteral("ADShares"));
        state_.Detail2->clearFilter();
    }
    state_.Detail->append();
    state_.Detail->setValue(QStringLiteral("ADCode"), state_.CurrentAccountCode);
    state_.Detail->setValue(QStringLiteral("ADDate"), date);
    state_.Detail->setValue(QStringLiteral("ADFee"), 0.0);
    state_.Detail->setValue(QStringLiteral("ADPrice"), price);
    state_.Detail->setValue(QStringLiteral("ADShares"), shares);
    state_.Detail->post();

    PnlDetail->show();
    EFADPrice->setFocus();
    EFADPrice->selectAll();
    state_.Qy1->close();
    DBGDetailRowChanged(this);
}

void TFormQuor::BtnDetailPostClick(QObject* sender) {
    // A save the user asked for shows the entries; one made on the way to another account or
    // entry shows them only when it is refused.
    const bool implicit = sender == nullptr;
    if (!state_.Detail->active() || state_.Detail->isEmpty())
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
    if (state_.Detail->state() == Table::State::Browse || !state_.Detail->modified()) {
        state_.Detail->cancel();
        setSaveButtonState(BtnDetailPost, false);
        return;
    }
    const QDate date = state_.Detail->asDate(QStringLiteral("ADDate"));
    if (date != EntryLoadedDate && state_.Detail2->findKey({state_.CurrentAccountCode, date})) {
        ShowPage(QStringLiteral("Entries"));
        ShowError(QStringLiteral("Date \"") + FormatUserDate(date) +
                  QStringLiteral("\" already exists. Please choose a different date."));
        CalADDate->setFocus();
        return;
    }
    state_.Detail->post();
    CalcValue();
    EntryLoadedDate = state_.Detail->asDate(QStringLiteral("ADDate"));
    setSaveButtonState(BtnDetailPost, false);
    if (!implicit)
        BtnDetailAdd->setFocus();
}

void TFormQuor::BtnDetailDelClick(QObject*) {
    if (!accountList_->AccountListed() || !state_.Detail->active() || state_.Detail->isEmpty())
        return;
    // The delete reloads the account: a pending account edit goes through its save first and
    // stays when that is refused.
    const qint64 chosen = state_.Detail->rowId();
    if (!accountEditor_->savePending())
        return;
    // A saved account reloads its entries: the highlighted one is still the one to delete.
    if (state_.Detail->rowId() != chosen && !state_.Detail->gotoRowId(chosen))
        return;
    const QDate date = state_.Detail->asDate(QStringLiteral("ADDate"));
    if (Confirm(QStringLiteral("Delete entry on ") + FormatUserDate(date) +
                QStringLiteral(". Are you sure?")) != Answer::Yes)
        return;
    state_.Detail->remove();
    CalcValue();
    ReloadCurrentAccount();
}

bool TFormQuor::SavePendingEntry() {
    if (!state_.Detail->active())
        return true;
    // A number typed wrong never reaches the row, yet it is a change the user made.
    const bool typedWrong = DetailBinder->firstInvalid() != nullptr;
    if (!typedWrong &&
        (state_.Detail->state() == Table::State::Browse || !state_.Detail->modified())) {
        if (state_.Detail->state() != Table::State::Browse)
            state_.Detail->cancel();
        return true;
    }
    BtnDetailPostClick(nullptr);
    return state_.Detail->state() == Table::State::Browse && !DetailBinder->firstInvalid();
}

void TFormQuor::DiscardEntryEdit() {
    if (state_.Detail->active() && state_.Detail->state() != Table::State::Browse)
        state_.Detail->cancel();
    DetailBinder->refresh();
    ShowEntryDate();
    setSaveButtonState(BtnDetailPost, false);
}
