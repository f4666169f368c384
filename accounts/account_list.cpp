// The account list: sorting and rebuilding, the view option, and loading the current account
// into the other pages.

#include "accounts/account_list_model.h"
#include "accounts/account_list_page.h"
#include "accounts/account_list_page_p.h"
#include "accounts/account_rules.h"
#include "accounts/account_statements.h"
#include "ui/appstate.h"
#include "ui/pagehost.h"
#include "ui/widgets.h"

#include <QItemSelectionModel>
#include <QTableView>

using namespace quor;

QColor AccountListPage::AccountTitleColour(const QString& fieldName) const {
    return AccountListModel::titleColour(fieldName, d_->AccountsSortField);
}

int AccountListPage::AccountTitleImage(const QString& fieldName) const {
    if (fieldName != d_->AccountsSortField)
        return -1;
    return d_->AccountsSortAscending ? 0 : 1;
}

void AccountListPage::DBGAcctsTitleButtonClick(QObject*, const QString& fieldName) {
    state_.AccountEventsEnabled = false;
    d_->DBGAccts->setUpdatesEnabled(false);
    struct Restore {
        QTableView* grid;
        ~Restore() { grid->setUpdatesEnabled(true); }
    } restore{d_->DBGAccts};

    const QString remembered =
        state_.Accts->active() ? state_.Accts->asString(QStringLiteral("ACode")) : QString();
    if (fieldName == d_->AccountsSortField)
        d_->AccountsSortAscending = !d_->AccountsSortAscending;
    d_->AccountsSortOrder =
        AccountsOrderText(fieldName, d_->AccountsSortAscending, d_->AccountsSortOrder);
    d_->AccountsSortField = fieldName;

    state_.QyAccts->setText(
        account_sql::AccountsListStatement(d_->RGAcctsFilter->itemIndex(), d_->AccountsSortOrder));
    try {
        state_.QyAccts->open();
    } catch (...) {
        d_->AccountsModel->reload(d_->AccountsSortField, d_->AccountsSortAscending);
        throw;
    }
    state_.QyAccts->last();
    state_.QyAccts->first();
    state_.QyAccts->locate(QStringLiteral("ACode"), remembered);
    d_->AccountsModel->reload(d_->AccountsSortField, d_->AccountsSortAscending);

    state_.AccountEventsEnabled = true;
    DBGAcctsRowChanged(this);
}

void AccountListPage::RebuildAccountList() {
    d_->AccountsSortAscending = !d_->AccountsSortAscending;
    DBGAcctsTitleButtonClick(this, d_->AccountsSortField);
}

void AccountListPage::RGAcctsFilterClick(QObject*) {
    if (!host_.SavePendingEdits()) {
        // The view stays as it was while an edit waits.
        d_->RGAcctsFilter->setItemIndex(d_->lastAcctsView, false);
        return;
    }
    d_->lastAcctsView = d_->RGAcctsFilter->itemIndex();
    RebuildAccountList();
    CalcValue();
}

void AccountListPage::SyncAccountGrid() {
    if (!d_->DBGAccts->selectionModel())
        return;
    d_->syncingAccountGrid = true;
    const int row =
        state_.QyAccts->active() && !state_.QyAccts->isEmpty() ? state_.QyAccts->recNo() : -1;
    if (row >= 0) {
        const QModelIndex index =
            d_->AccountsModel->index(row, qMax(0, d_->DBGAccts->currentIndex().column()));
        d_->DBGAccts->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
        d_->DBGAccts->scrollTo(index);
    } else {
        d_->DBGAccts->selectionModel()->clear();
    }
    d_->syncingAccountGrid = false;
}

void AccountListPage::DBGAcctsRowChanged(QObject*) {
    if (!state_.AccountEventsEnabled)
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
    // The editor and the entries follow the new current account.
    announce(&AccountListPage::currentAccountChanged);
}

void AccountListPage::ReloadCurrentAccount() {
    DBGAcctsRowChanged(this);
}

void AccountListPage::DataReplaced() {
    RebuildAccountList();
    if (state_.QyAccts->active() &&
        !state_.QyAccts->locate(QStringLiteral("ACode"), state_.CurrentAccountCode))
        state_.QyAccts->first();
    ReloadCurrentAccount();
}

void AccountListPage::AccountSaved(bool openedOrClosed) {
    RebuildAccountList();
    if (openedOrClosed)
        CalcValue();
    ReloadCurrentAccount();
}

void AccountListPage::DBGAcctsDblClick(QObject*) {
    if (state_.AcctsTab->isEmpty())
        return;
    host_.ShowPage(QStringLiteral("Entries"));
}

bool AccountListPage::AccountListed() const {
    return state_.AccountListed();
}
