// How the pages meet: what one page asks of the others goes through the window, which passes it
// to the page that owns the work. Nothing here decides; each call names its one destination.

#include "app/tformquor.h"

#include "accounts/account_editor_page.h"
#include "accounts/account_list_page.h"
#include "entries/entries_page.h"

#include <QLineEdit>
#include <QListWidget>
#include <QWidget>

using namespace quor;

void TFormQuor::CalcValue() {
    accountList_->CalcValue();
}

void TFormQuor::RebuildAccountList() {
    accountList_->RebuildAccountList();
}

void TFormQuor::ReloadCurrentAccount() {
    accountList_->DBGAcctsRowChanged(this);
}

void TFormQuor::CurrentAccountChanged() {
    accountEditor_->AccountLoaded();
    entries_->LoadAccountEntries();
}

bool TFormQuor::SavePendingEntry() {
    return entries_->savePending();
}

bool TFormQuor::SavePendingAccountEdit() {
    return accountEditor_->savePending();
}

bool TFormQuor::AccountListed() const {
    return accountList_->AccountListed();
}

void TFormQuor::PostAccountEdit() {
    accountEditor_->BtnAcctInfoPostClick(nullptr);
}

void TFormQuor::BrowseAccountsFromEntries(QObject* sender, bool forward) {
    accountEditor_->BrowseAccounts(sender, forward, true);
}

void TFormQuor::ShowAccountChart(QObject* sender) {
    BtnEntriesChartClick(sender);
}

void TFormQuor::AccountAdded() {
    accountEditor_->AccountAdded();
}

void TFormQuor::AccountDeleting() {
    accountEditor_->AccountDeleting();
    entries_->discardPending();
}

bool TFormQuor::CodeListSorted() {
    return LBCode->isSortingEnabled();
}

void TFormQuor::KeepCodeListSorted() {
    LBCode->setSortingEnabled(true);
}

void TFormQuor::CodeListsChanged() {
    RefreshCustomChartList();
}

void TFormQuor::RefreshCustomChartList() {
    if (state_.ChartsC->isEmpty())
        return;
    const QString internal = state_.ChartsC->asString(QStringLiteral("CuInternal"));
    const QString name = state_.ChartsC->asString(QStringLiteral("CuName"));
    state_.ChartsC->close();
    state_.ChartsC->open();
    state_.ChartsC->findKey({internal, name});
    DBGChartsCRowChanged(this);
}
