// The account editor's operations: field changes, save with the rename cascade, browsing, the
// web links, and what the other pages ask of a pending edit.

#include "accounts/account_data.h"
#include "accounts/account_editor_page.h"
#include "accounts/account_editor_page_p.h"
#include "accounts/account_rules.h"
#include "accounts/account_statements.h"
#include "core/routines.h"
#include "core/seams.h"
#include "ui/appstate.h"
#include "ui/binding.h"
#include "ui/pagehost.h"
#include "ui/widgets.h"

#include <QLineEdit>

using namespace quor;

void AccountEditorPage::AcctFieldChanged(QObject*) {
    if (state_.AccountEventsEnabled)
        setSaveButtonState(d_->BtnAcctInfoPost, true);
}

void AccountEditorPage::BtnAcctInfoPostClick(QObject* sender) {
    // A save the user asked for shows the editor; one made on the way to another account shows
    // it only when the save is refused.
    const bool implicit = sender == nullptr;
    if (!implicit)
        host_.ShowPage(QStringLiteral("Account Info."));
    if (d_->BtnAcctInfoPost->isEnabled() && !implicit)
        d_->BtnAcctInfoPost->setFocus();

    if (QLineEdit* bad = d_->AcctBinder->firstInvalid()) {
        host_.ShowPage(QStringLiteral("Account Info."));
        host_.ShowError(QStringLiteral("\"") + bad->text() +
                        QStringLiteral("\" is not a valid date. Please type it as mm/dd/yyyy."));
        bad->setFocus();
        return;
    }
    if (state_.AcctsTab->state() == Table::State::Browse || !state_.AcctsTab->modified()) {
        // Nothing to save.
        state_.AcctsTab->cancel();
        setSaveButtonState(d_->BtnAcctInfoPost, false);
        return;
    }

    const QString newCode = state_.AcctsTab->asString(QStringLiteral("ACode"));
    const QString oldCode = state_.CurrentAccountCode;
    const bool renamed = newCode != oldCode;
    // Opening or closing an account changes what it is worth and whether it is listed.
    const bool wasClosed = state_.Accts2->findKey({oldCode}) &&
                           state_.Accts2->asDate(QStringLiteral("ACloseDate")).isValid();
    const bool closedChanged =
        wasClosed != state_.AcctsTab->asDate(QStringLiteral("ACloseDate")).isValid();
    if (renamed && state_.Accts2->findKey({newCode})) {
        host_.ShowPage(QStringLiteral("Account Info."));
        host_.ShowError(QStringLiteral("Account \"") + newCode +
                        QStringLiteral("\" already exists. Please choose a different code."));
        d_->EFACode->setFocus();
        return;
    }
    // The save reloads the account's entries: an entry edit goes through its own save first,
    // and when that is refused both edits stay.
    if (!host_.SavePendingEdit(PendingEdit::Entry))
        return;
    // The code lists are rewritten and reloaded: an unsaved chart definition is saved first.
    if (renamed && !host_.SavePendingEdit(PendingEdit::CustomChart))
        return;
    if (renamed)
        announce(&AccountEditorPage::chartsOutdated);
    {
        // The entries, every chart's code list and the account record change together.
        Transaction t(state_.AdsConn);
        if (renamed) {
            state_.Qy1->setText(account_sql::kRenameEntriesOfAccount, {newCode, oldCode});
            state_.Qy1->execSQL();
            state_.Qy1->close();
            RewriteCodeLists(*state_.Charts, [&](const QString& memo) {
                return RenameInCodeList(memo, oldCode, newCode);
            });
            // After a code change the code lists sort what they load for the rest of the run.
            state_.CodeListsSorted = true;
            announce(&AccountEditorPage::accountRenamed);
        }
        state_.AcctsTab->post();
        t.commit();
    }
    if (renamed)
        announce(&AccountEditorPage::codeListsChanged);

    state_.CurrentAccountCode = state_.AcctsTab->asString(QStringLiteral("ACode"));
    state_.Accts->close();
    state_.Accts->open();
    state_.Accts->locate(QStringLiteral("ACode"), state_.CurrentAccountCode);
    announce(&AccountEditorPage::accountSaved, closedChanged);
    setSaveButtonState(d_->BtnAcctInfoPost, false);
}

void AccountEditorPage::BrowseAccounts(QObject* sender, bool forward, bool fromEntries) {
    BtnAcctInfoPostClick(fromEntries ? d_->BtnAcctInfoPost : sender);
    // A refused save (of the account, or of the entry it saves first) keeps us on the edit;
    // an entry edit not yet saved goes through its own save.
    if (d_->BtnAcctInfoPost->isEnabled() || d_->AcctBinder->firstInvalid())
        return;
    if (!host_.SavePendingEdit(PendingEdit::Entry))
        return;
    state_.AcctsTab->cancel();

    if (state_.QyAccts->active() && !state_.QyAccts->isEmpty()) {
        const int count = state_.QyAccts->recordCount();
        const int row = state_.QyAccts->recNo();
        state_.QyAccts->setRecNo(forward ? (row + 1) % count : (row + count - 1) % count);
    }
    if (sender == d_->BtnAcctInfoPrev || sender == d_->BtnAcctInfoNext) {
        static_cast<QWidget*>(sender)->setFocus();
    } else if (fromEntries && sender) {
        host_.ShowPage(QStringLiteral("Entries"));
        static_cast<QWidget*>(sender)->setFocus();
    }
    announce(&AccountEditorPage::accountBrowsed);
}

void AccountEditorPage::BtnAcctInfoPrevClick(QObject* sender) {
    BrowseAccounts(sender, false, false);
}

void AccountEditorPage::BtnAcctInfoNextClick(QObject* sender) {
    BrowseAccounts(sender, true, false);
}

void AccountEditorPage::BtnAcctInfoEMailClick(QObject*) {
    const QString address =
        state_.AcctsTab->active() ? state_.AcctsTab->asString(QStringLiteral("AEMail")) : QString();
    if (!host_.LaunchApp(QStringLiteral("MAILTO:") + address, QString(), state_.ProgramDir,
                         kShowMaximized))
        host_.ShowError(QStringLiteral("E-mail creation was not successful."));
}

void AccountEditorPage::BtnAcctInfoWebsiteClick(QObject*) {
    const QString site = state_.AcctsTab->active()
                             ? state_.AcctsTab->asString(QStringLiteral("AWebsite"))
                             : QString();
    if (site.isEmpty())
        return;
    if (!host_.LaunchApp(site, QString(), state_.ProgramDir, kShowMaximized))
        host_.ShowError(QStringLiteral("Link was not successful."));
}

void AccountEditorPage::BtnAcctInfoNasdaqClick(QObject*) {
    const QString address =
        QuotePageAddress(state_.settings.quoteHomePage, state_.settings.quoteBaseAddress,
                         state_.Accts->asString(QStringLiteral("ATicker")),
                         state_.Accts->asString(QStringLiteral("AType")));
    if (!host_.LaunchApp(address, QString(), state_.ProgramDir, kShowMaximized))
        host_.ShowError(QStringLiteral("Link was not successful."));
}

bool AccountEditorPage::savePending() {
    if (!state_.AcctsTab->active())
        return true;
    // A date typed wrong never reaches the record, yet it is a change the user made.
    const bool typedWrong = d_->AcctBinder->firstInvalid() != nullptr;
    if (!typedWrong &&
        (state_.AcctsTab->state() == Table::State::Browse || !state_.AcctsTab->modified()))
        return true;
    BtnAcctInfoPostClick(nullptr);
    return !d_->BtnAcctInfoPost->isEnabled() && !d_->AcctBinder->firstInvalid();
}

void AccountEditorPage::discardPending() {
    if (state_.AcctsTab->active() && state_.AcctsTab->state() != Table::State::Browse)
        state_.AcctsTab->cancel();
    d_->AcctBinder->refresh();
    setSaveButtonState(d_->BtnAcctInfoPost, false);
}

QString AccountEditorPage::pendingEditName() const {
    return QStringLiteral("account \"") + state_.CurrentAccountCode + QLatin1Char('"');
}

void AccountEditorPage::AccountLoaded() {
    setSaveButtonState(d_->BtnAcctInfoPost, false);
}

void AccountEditorPage::AccountAdded() {
    d_->EFACode->setFocus();
    setSaveButtonState(d_->BtnAcctInfoPost, false);
}

void AccountEditorPage::AccountDeleting() {
    state_.AcctsTab->cancel();
    d_->AcctBinder->refresh();
}
