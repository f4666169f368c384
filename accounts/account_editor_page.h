#pragma once
// The "Account Info." page: the account editor with its save, browsing and web links.

#include "ui/page.h"

#include <QObject>
#include <memory>

class QWidget;

namespace quor {

struct AppState;
struct AccountEditorPrivate;

class AccountEditorPage : public QObject, public Page {
    Q_OBJECT

public:
    // Builds the page's controls into `page`.
    AccountEditorPage(AppState& state, PageHost& host, QWidget* page);
    ~AccountEditorPage() override;

    // Saves the editor's pending changes through the save's checks before another account
    // becomes current; false when the save was refused and the edit stays open.
    bool savePending() override;
    QString pendingEditName() const override;
    // Drops the editor's pending change and shows the stored record again.
    void discardPending() override;

    // Another account became current: nothing is pending on it yet.
    void AccountLoaded();
    // A new account was added: the editor shows it with the focus on its code.
    void AccountAdded();
    // The current account is being deleted: its pending edit goes with it.
    void AccountDeleting();

    void AcctFieldChanged(QObject* sender);
    void BtnAcctInfoPostClick(QObject* sender);
    void BtnAcctInfoPrevClick(QObject* sender);
    void BtnAcctInfoNextClick(QObject* sender);
    void BtnAcctInfoEMailClick(QObject* sender);
    void BtnAcctInfoWebsiteClick(QObject* sender);
    void BtnAcctInfoNasdaqClick(QObject* sender);
    // Saves, then moves the list one account on (or back), wrapping. `fromEntries`: the entries
    // page's buttons asked, and that page stays shown.
    void BrowseAccounts(QObject* sender, bool forward, bool fromEntries);

    // The page's controls, for tests.
    AccountEditorPrivate& d() { return *d_; }

signals:
    // What the charts shown were built from is about to change (an account's code).
    void chartsOutdated();
    // An account's code changed, inside the save's transaction: from now on the code lists sort
    // what they load.
    void accountRenamed();
    // The charts' code lists were rewritten.
    void codeListsChanged();
    // The account's record was saved; `openedOrClosed`: its close date came or went.
    void accountSaved(bool openedOrClosed);
    // The browse moved the list's query to the neighbouring account.
    void accountBrowsed();

private:
    void BuildAccountInfoPage(QWidget* page);
    void BuildAccountEditorFields(QWidget* page);

    AppState& state_;
    PageHost& host_;
    std::unique_ptr<AccountEditorPrivate> d_;
};

} // namespace quor
