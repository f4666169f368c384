#pragma once
// The "Accounts" page: the account list with its sort and view option, the overall value, the
// buttons that add, copy and delete an account, and "Statement Day…" (a new entry for every open
// account on one date).

#include "ui/page.h"

#include <QColor>
#include <QObject>
#include <memory>

class QWidget;

namespace quor {

struct AppState;
struct AccountListPrivate;

class AccountListPage : public QObject, public Page {
    Q_OBJECT

public:
    // Builds the page's controls into `page`.
    AccountListPage(AppState& state, PageHost& host, QWidget* page);
    ~AccountListPage() override;

    // At start-up: all accounts sorted by name, the first one current and loaded into the pages.
    void Start();
    // At the end of start-up, when accounts exist: the view shows the open accounts.
    void ShowActiveAccounts();
    void FocusList();

    void DBGAcctsTitleButtonClick(QObject* sender, const QString& fieldName);
    void RGAcctsFilterClick(QObject* sender);
    void DBGAcctsRowChanged(QObject* sender);
    void DBGAcctsDblClick(QObject* sender);
    void BtnAcctAddClick(QObject* sender);
    void BtnAcctDelClick(QObject* sender);
    // Opens the statement day dialog on the listed accounts in the list's order, once pending
    // edits are saved (a refused save keeps it closed); nothing happens while no account is
    // listed. After it wrote entries the values are recomputed and the current account reloaded.
    // The File menu's "Statement Day…" runs it too.
    void BtnStatementDayClick(QObject* sender);
    // Every listed account's value and the overall value.
    void CalcValue();
    // The list's title colour and title image.
    QColor AccountTitleColour(const QString& fieldName) const;
    int AccountTitleImage(const QString& fieldName) const;
    // Rebuilds the list with its sort unchanged (after a change of view or of data).
    void RebuildAccountList();
    // Loads the account the list's query is on into the pages again.
    void ReloadCurrentAccount();
    // An account's record was saved: the list is rebuilt with its sort (the account may have
    // moved), the values recomputed when it was opened or closed, and the account loaded again.
    void AccountSaved(bool openedOrClosed);
    // The data was replaced under the list (a restore): rebuilt, the current account kept where
    // it still exists, and loaded again.
    void DataReplaced();
    // Highlights the query's current row.
    void SyncAccountGrid();
    // The list has a current row (an account is highlighted).
    bool AccountListed() const;

    // The page's controls and state, for tests.
    AccountListPrivate& d() { return *d_; }

signals:
    // What the charts shown were built from is about to change.
    void chartsOutdated();
    // Another account became current, or the current one was loaded again.
    void currentAccountChanged();
    // A new account was added and is current.
    void accountAdded();
    // The current account is about to be deleted: its pending edits go with it.
    void accountDeleting();
    // The charts' code lists were rewritten.
    void codeListsChanged();

private:
    void BuildAccountsPage(QWidget* page);

    AppState& state_;
    PageHost& host_;
    std::unique_ptr<AccountListPrivate> d_;
};

} // namespace quor
