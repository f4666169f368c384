// The account list: sorting and rebuilding, the view option, and loading the current account
// into the editors.

#include "accounts/account_list_model.h"
#include "accounts/account_rules.h"
#include "ui/binding.h"
#include "app/tformquor.h"
#include "entries/entries_page.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

using namespace quor;

// Blue marks the column the list is sorted by, green the others; letter case is ignored.
QColor TFormQuor::AccountTitleColour(const QString& fieldName) const {
    return fieldName.toUpper() == AccountsSortField.toUpper() ? QColor(0, 0, 255)
                                                              : QColor(0, 128, 0);
}

// Gives an image index for the title: 0 for ascending, 1 for descending, -1 for a column that is
// not the sort column.
int TFormQuor::AccountTitleImage(const QString& fieldName) const {
    if (fieldName != AccountsSortField)
        return -1;
    return AccountsSortAscending ? 0 : 1;
}

// Sorts by the given column, or reverses the direction when it is already the sort column, then
// reruns the list query and returns to the same account. Row events stay off meanwhile, so that no
// passing row is loaded into the editors.
void TFormQuor::DBGAcctsTitleButtonClick(QObject*, const QString& fieldName) {
    AccountEventsEnabled = false;
    DBGAccts->setUpdatesEnabled(false);
    // The destructor turns painting back on even when the query throws.
    struct Restore {
        QTableView* grid;
        ~Restore() { grid->setUpdatesEnabled(true); }
    } restore{DBGAccts};

    // The account to return to is read from Accts, so callers that reopen that table locate their
    // account in it first.
    const QString remembered =
        state_.Accts->active() ? state_.Accts->asString(QStringLiteral("ACode")) : QString();
    if (fieldName == AccountsSortField)
        AccountsSortAscending = !AccountsSortAscending;
    AccountsSortOrder = AccountsOrderText(fieldName, AccountsSortAscending, AccountsSortOrder);
    AccountsSortField = fieldName;

    state_.QyAccts->setText(AccountsListStatement(RGAcctsFilter->itemIndex(), AccountsSortOrder));
    try {
        state_.QyAccts->open();
    } catch (...) {
        // The model is reloaded on failure too, because the query it shows has already been given
        // new text.
        AccountsModel->reload(AccountsSortField, AccountsSortAscending);
        throw;
    }
    state_.QyAccts->last();
    state_.QyAccts->first();
    state_.QyAccts->locate(QStringLiteral("ACode"), remembered);
    AccountsModel->reload(AccountsSortField, AccountsSortAscending);

    // Must precede the call below, which returns at once while events are off. It also ends the
    // pause begun by adding or deleting an account.
    AccountEventsEnabled = true;
    DBGAcctsRowChanged(this);
}

void TFormQuor::RebuildAccountList() {
    // Cancels the flip that the title click makes for the same column: ascending becomes false
    // here and true again there.
    AccountsSortAscending = !AccountsSortAscending;
    DBGAcctsTitleButtonClick(this, AccountsSortField);
}

void TFormQuor::RGAcctsFilterClick(QObject*) {
    if (!SavePendingEdits()) {
        // The view stays as it was while an edit waits.
        RGAcctsFilter->setItemIndex(lastAcctsView_, false);
        return;
    }
    // Recorded only after the save went through, so a refusal can put the former view back.
    lastAcctsView_ = RGAcctsFilter->itemIndex();
    RebuildAccountList();
    CalcValue();
}

void TFormQuor::SyncAccountGrid() {
    if (!DBGAccts->selectionModel())
        return;
    // Raised while the code moves the selection, as this emits the same selection signals as a
    // user's click.
    syncingAccountGrid_ = true;
    const int row = state_.QyAccts->active() && !state_.QyAccts->isEmpty() ? state_.QyAccts->recNo() : -1;
    if (row >= 0) {
        // Keeps the current column; with no current cell that is -1, which qMax turns into 0.
        const QModelIndex index =
            AccountsModel->index(row, qMax(0, DBGAccts->currentIndex().column()));
        DBGAccts->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
        DBGAccts->scrollTo(index);
    } else {
        DBGAccts->selectionModel()->clear();
    }
    syncingAccountGrid_ = false;
}

// Makes the list's row the current account everywhere: grid, code, both account tables, save
// button and entries. The code is set first because the lookups below use it.
void TFormQuor::DBGAcctsRowChanged(QObject*) {
    if (!AccountEventsEnabled)
        return;
    SyncAccountGrid();
    state_.CurrentAccountCode = state_.QyAccts->active() && !state_.QyAccts->isEmpty()
                             ? state_.QyAccts->asString(QStringLiteral("ACode"))
                             : QString();

    // Every path that moves the list saves pending editor changes through their checks first
    // (and stays on a refused edit); what is left here belongs to a deleted account.
    if (state_.AcctsTab->state() != Table::State::Browse)
        state_.AcctsTab->cancel();
    state_.Accts->locate(QStringLiteral("ACode"), state_.CurrentAccountCode);
    state_.AcctsTab->locate(QStringLiteral("ACode"), state_.CurrentAccountCode);
    setSaveButtonState(BtnAcctInfoPost, false);
    entries_->LoadAccountEntries();
}

void TFormQuor::DBGAcctsDblClick(QObject*) {
    if (state_.AcctsTab->isEmpty())
        return;
    ShowPage(QStringLiteral("Entries"));
}

bool TFormQuor::SavePendingAccountEdit() {
    if (!state_.AcctsTab->active())
        return true;
    // A date typed wrong never reaches the record, yet it is a change the user made.
    const bool typedWrong = AcctBinder->firstInvalid() != nullptr;
    if (!typedWrong && (state_.AcctsTab->state() == Table::State::Browse || !state_.AcctsTab->modified()))
        return true;
    // The null sender marks a save made on the way elsewhere. It returns no result, so success is
    // read from the save button being off and no date being invalid.
    BtnAcctInfoPostClick(nullptr);
    return !BtnAcctInfoPost->isEnabled() && !AcctBinder->firstInvalid();
}

bool TFormQuor::AccountListed() const {
    return state_.QyAccts->active() && !state_.QyAccts->isEmpty();
}

void TFormQuor::DiscardAccountEdit() {
    if (state_.AcctsTab->active() && state_.AcctsTab->state() != Table::State::Browse)
        state_.AcctsTab->cancel();
    // Needed even when the record is not being edited, since a mistyped date exists only in its
    // field.
    AcctBinder->refresh();
    setSaveButtonState(BtnAcctInfoPost, false);
}
