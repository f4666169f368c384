// The account list's commands: add, copy (with every entry), delete (with its entries and its
// place in the charts' code lists) and statement day (a new entry for many accounts at once).

#include "accounts/account_data.h"
#include "accounts/account_list_page.h"
#include "accounts/account_list_page_p.h"
#include "accounts/account_rules.h"
#include "accounts/account_statements.h"
#include "backup/import_dialog.h"
#include "entries/statement_day_dialog.h"
#include "ui/appstate.h"
#include "ui/pagehost.h"
#include "ui/widgets.h"

using namespace quor;

void AccountListPage::BtnAcctAddClick(QObject* sender) {
    const bool copy = sender == d_->BtnAcctCopy;
    // A copy takes the highlighted account: with none listed there is nothing to copy.
    if (copy && (state_.AcctsTab->isEmpty() || !AccountListed()))
        return;
    if (!host_.SavePendingEdits())
        return;
    BusyCursor busy;
    announce(&AccountListPage::chartsOutdated);

    const QString code =
        NextNewAccountCode([this](const QString& c) { return state_.Accts2->findKey({c}); });
    const QString oldCode = state_.CurrentAccountCode;
    state_.AccountEventsEnabled = false;

    {
        // The new account and its copied entries arrive together or not at all.
        Transaction t(state_.AdsConn);
        state_.Accts->append();
        state_.Accts->setValue(QStringLiteral("ACode"), code);
        state_.Accts->setValue(QStringLiteral("AName"), QStringLiteral("New Account"));
        state_.Accts->post();
        if (copy) {
            state_.Qy1->setText(account_sql::kEntriesOfAccount, {oldCode});
            state_.Qy1->open();
            for (state_.Qy1->first(); !state_.Qy1->eof(); state_.Qy1->next()) {
                state_.Detail2->append();
                for (const FieldDef& f : tables::Detail().fields)
                    state_.Detail2->setValue(f.name, state_.Qy1->value(f.name));
                state_.Detail2->setValue(QStringLiteral("ADCode"),
                                         state_.Accts->asString(QStringLiteral("ACode")));
                state_.Detail2->post();
            }
            state_.Qy1->close();
        }
        t.commit();
    }
    state_.AcctsTab->close();
    state_.AcctsTab->open();
    state_.AcctsTab->locate(QStringLiteral("ACode"), code);

    host_.SetPagesEnabled(true);
    host_.ShowPage(QStringLiteral("Account Info."));
    state_.CurrentAccountCode = state_.Accts->asString(QStringLiteral("ACode"));
    announce(&AccountListPage::accountAdded);
    // The list takes the new account in before the values are recomputed over it, so that it
    // shows its value and counts in the overall value at once.
    RebuildAccountList();
    CalcValue();
}

void AccountListPage::BtnAcctDelClick(QObject*) {
    // Only the highlighted account is ever deleted: with none listed there is nothing to delete.
    if (state_.AcctsTab->isEmpty() || !AccountListed())
        return;
    if (host_.Confirm(QStringLiteral("Delete account \"") + state_.CurrentAccountCode +
                      QStringLiteral("\". Are you sure?")) != Answer::Yes)
        return;
    // The code lists are rewritten and reloaded: an unsaved chart definition is saved first.
    if (!host_.SavePendingEdit(PendingEdit::CustomChart))
        return;
    // The account being deleted takes its pending edits, and those of its entries, with it.
    announce(&AccountListPage::accountDeleting);
    BusyCursor busy;
    const QString code = state_.CurrentAccountCode;
    announce(&AccountListPage::chartsOutdated);
    {
        // The entries, the code-list lines and the account go together.
        Transaction t(state_.AdsConn);
        state_.Qy1->setText(account_sql::kDeleteEntriesOfAccount, {code});
        state_.Qy1->execSQL();
        state_.Qy1->close();
        const bool sorted = state_.CodeListsSorted;
        RewriteCodeLists(*state_.Charts, [&](const QString& memo) {
            return RemoveFromCodeList(memo, code, sorted);
        });
        state_.AccountEventsEnabled = false;
        if (state_.AcctsTab->locate(QStringLiteral("ACode"), code))
            state_.AcctsTab->remove();
        t.commit();
    }
    announce(&AccountListPage::codeListsChanged);

    if (state_.AcctsTab->isEmpty()) {
        state_.CurrentAccountCode.clear();
        host_.SetPagesEnabled(false);
    } else {
        state_.CurrentAccountCode = state_.AcctsTab->asString(QStringLiteral("ACode"));
    }
    CalcValue();
    d_->AccountsSortAscending = !d_->AccountsSortAscending;
    state_.Accts->close();
    state_.Accts->open();
    state_.Accts->locate(QStringLiteral("ACode"), state_.CurrentAccountCode);
    DBGAcctsTitleButtonClick(this, d_->AccountsSortField);
}

void AccountListPage::BtnStatementDayClick(QObject*) {
    if (!state_.AdsConn.tablesAttached() || !AccountListed())
        return;
    // The dialog reads the stored entries and accounts: what waits in an editor goes first.
    if (!host_.SavePendingEdits())
        return;
    // The accounts as the list shows them now (the save may have rebuilt it).
    QStringList codes;
    const int codeCol = state_.QyAccts->columnIndex(QStringLiteral("ACode"));
    for (const QVector<QVariant>& row : state_.QyAccts->rows())
        codes << row.value(codeCol).toString();
    if (codes.isEmpty())
        return;
    // The charts' data is about to change under them.
    announce(&AccountListPage::chartsOutdated);
    StatementDayDialog dialog(state_.AdsConn, codes, state_.Today, *state_.seams.dialogs,
                              host_.boxParent());
    if (HelpViewer* help = state_.seams.help.get())
        dialog.setHelp([help, &dialog] {
            help->showContext(&dialog, QStringLiteral("Quorbook.hlp"),
                              StatementDayDialog::kHelpContext);
        });
    dialog.setPriceImport([this, &dialog] {
        return ImportPricesFromFile(state_.AdsConn, *state_.seams.dialogs, &dialog);
    });
    dialog.exec();
    if (!dialog.wroteEntries())
        return;
    CalcValue();
    // The Entries and Account Info. pages show the current account's new entry and value.
    ReloadCurrentAccount();
}
