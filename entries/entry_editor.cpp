// The entry editor's operations on the entries page: add with the date increments, save with the
// date check, delete, the change marks of the panel, and the pending edit the window asks about.

#include "core/routines.h"
#include "entries/entries_page.h"
#include "entries/entries_page_p.h"
#include "entries/entry_statements.h"
#include "entries/valuation_rules.h"
#include "ui/appstate.h"
#include "ui/binding.h"
#include "ui/pagehost.h"
#include "ui/widgets.h"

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

void EntriesPage::ShowEntryValue() {
    d_->EFValue->setText(
        FormatAmount(EntryValue(shownNumber(d_->EFADShares), shownNumber(d_->EFADPrice)), 2));
}

void EntriesPage::DetailCalcValue() {
    ShowEntryValue();
    DetailFieldChanged(this);
}

void EntriesPage::DetailFieldChanged(QObject*) {
    setSaveButtonState(d_->BtnDetailPost, true);
}

void EntriesPage::CalADDateEnter(QObject*) {
    if (state_.Detail->active() && !state_.Detail->isEmpty() &&
        state_.Detail->state() == Table::State::Browse)
        state_.Detail->edit();
}

void EntriesPage::EFADDateTyped() {
    // The binder wrote a whole date into the row; the calendar shows it, the text stays as typed.
    const QDate d = state_.Detail->asDate(QStringLiteral("ADDate"));
    if (d_->DetailBinder->firstInvalid() != d_->EFADDate && d.isValid()) {
        d_->typedDate_ = d;
        d_->loadingEntry_ = true;
        d_->CalADDate->setSelectedDate(d);
        d_->loadingEntry_ = false;
    }
    DetailFieldChanged(d_->EFADDate);
}

void EntriesPage::CalADDateChange(QObject*) {
    if (!state_.Detail->active() || state_.Detail->rowId() < 0)
        return;
    d_->typedDate_ = QDate();
    const QDate d = d_->CalADDate->selectedDate();
    state_.Detail->setValue(QStringLiteral("ADDate"), d);
    d_->EFADDate->setText(FormatUserDate(d));
    DetailFieldChanged(d_->CalADDate);
}

void EntriesPage::DBGDetailRowChanged(QObject*) {
    d_->EntryLoadedDate = state_.Detail->asDate(QStringLiteral("ADDate"));
    setSaveButtonState(d_->BtnDetailPost, false);
}

void EntriesPage::BtnDetailAddClick(QObject*) {
    // An entry always belongs to the highlighted account: with none listed there is none to add.
    if (!state_.AccountListed())
        return;
    if (!savePending())
        return;
    // Pending account changes are saved first; the add goes on even if that save is refused.
    announce(&EntriesPage::entryAdding);
    host_.ShowPage(QStringLiteral("Entries"));

    state_.Qy1->setText(entry_sql::kAnyEntryOfAccount, {state_.CurrentAccountCode});
    state_.Qy1->open();
    const bool hadEntries = !state_.Qy1->isEmpty();
    QDate date;
    if (!hadEntries) {
        date = state_.Today;
    } else {
        state_.Detail->last();
        date = NextEntryDate(state_.Detail->asDate(QStringLiteral("ADDate")),
                             d_->RGEntriesIncrBy->itemIndex());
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

    d_->PnlDetail->show();
    d_->EFADPrice->setFocus();
    d_->EFADPrice->selectAll();
    state_.Qy1->close();
    DBGDetailRowChanged(this);
}

void EntriesPage::BtnDetailPostClick(QObject* sender) {
    // A save the user asked for shows the entries; one made on the way to another account or
    // entry shows them only when it is refused.
    const bool implicit = sender == nullptr;
    if (!state_.Detail->active() || state_.Detail->isEmpty())
        return;
    if (!implicit)
        host_.ShowPage(QStringLiteral("Entries"));
    if (d_->BtnDetailPost->isEnabled() && !implicit)
        d_->BtnDetailPost->setFocus();
    if (QLineEdit* bad = d_->DetailBinder->firstInvalid()) {
        host_.ShowPage(QStringLiteral("Entries"));
        host_.ShowError(QStringLiteral("\"") + bad->text() +
                        (bad == d_->EFADDate ? QStringLiteral("\" is not a valid date.")
                                             : QStringLiteral("\" is not a valid number.")));
        bad->setFocus();
        return;
    }
    if (state_.Detail->state() == Table::State::Browse || !state_.Detail->modified()) {
        state_.Detail->cancel();
        setSaveButtonState(d_->BtnDetailPost, false);
        return;
    }
    const QDate date = state_.Detail->asDate(QStringLiteral("ADDate"));
    if (date != d_->EntryLoadedDate && state_.Detail2->findKey({state_.CurrentAccountCode, date})) {
        host_.ShowPage(QStringLiteral("Entries"));
        host_.ShowError(QStringLiteral("Date \"") + FormatUserDate(date) +
                        QStringLiteral("\" already exists. Please choose a different date."));
        d_->CalADDate->setFocus();
        return;
    }
    // A date a year ahead is easily typed: asked first. A day clicked or proposed by Add is not.
    if (date != d_->EntryLoadedDate && date == d_->typedDate_ && date > state_.Today &&
        host_.Confirm(QStringLiteral("The date \"") + FormatUserDate(date) +
                      QStringLiteral("\" is in the future. Save the entry on that date?")) !=
            Answer::Yes) {
        host_.ShowPage(QStringLiteral("Entries"));
        d_->EFADDate->setFocus();
        return;
    }
    state_.Detail->post();
    announce(&EntriesPage::entrySaved);
    d_->EntryLoadedDate = state_.Detail->asDate(QStringLiteral("ADDate"));
    setSaveButtonState(d_->BtnDetailPost, false);
    if (!implicit)
        d_->BtnDetailAdd->setFocus();
}

void EntriesPage::BtnDetailDelClick(QObject*) {
    if (!state_.AccountListed() || !state_.Detail->active() || state_.Detail->isEmpty())
        return;
    // The delete reloads the account: a pending account edit goes through its save first and
    // stays when that is refused.
    const qint64 chosen = state_.Detail->rowId();
    if (!host_.SavePendingEdit(PendingEdit::Account))
        return;
    // A saved account reloads its entries: the highlighted one is still the one to delete.
    if (state_.Detail->rowId() != chosen && !state_.Detail->gotoRowId(chosen))
        return;
    const QDate date = state_.Detail->asDate(QStringLiteral("ADDate"));
    if (host_.Confirm(QStringLiteral("Delete entry on ") + FormatUserDate(date) +
                      QStringLiteral(". Are you sure?")) != Answer::Yes)
        return;
    state_.Detail->remove();
    announce(&EntriesPage::entryDeleted);
}

bool EntriesPage::savePending() {
    if (!state_.Detail->active())
        return true;
    // A number typed wrong never reaches the row, yet it is a change the user made.
    const bool typedWrong = d_->DetailBinder->firstInvalid() != nullptr;
    if (!typedWrong &&
        (state_.Detail->state() == Table::State::Browse || !state_.Detail->modified())) {
        if (state_.Detail->state() != Table::State::Browse)
            state_.Detail->cancel();
        return true;
    }
    BtnDetailPostClick(nullptr);
    return state_.Detail->state() == Table::State::Browse && !d_->DetailBinder->firstInvalid();
}

void EntriesPage::discardPending() {
    if (state_.Detail->active() && state_.Detail->state() != Table::State::Browse)
        state_.Detail->cancel();
    d_->DetailBinder->refresh();
    ShowEntryDate();
    setSaveButtonState(d_->BtnDetailPost, false);
}

QString EntriesPage::pendingEditName() const {
    // What savePending would find to save: a number typed wrong, or a changed entry row.
    const bool pending =
        state_.Detail->active() &&
        (d_->DetailBinder->firstInvalid() != nullptr ||
         (state_.Detail->state() != Table::State::Browse && state_.Detail->modified()));
    if (!pending)
        return {};
    return QStringLiteral("the entry on ") + FormatUserDate(d_->EntryLoadedDate) +
           QStringLiteral(" of account \"") + state_.CurrentAccountCode + QLatin1Char('"');
}

void EntriesPage::BtnEntriesChartClick(QObject* sender) {
    announce(&EntriesPage::accountChartAsked, sender);
}
