// The account editor's operations: field changes, add and copy, save with the rename cascade,
// delete with its cascade, browsing, and the web links.

#include "accounts/account_rules.h"
#include "app/tformquor.h"
#include "catalogue/custom_charts_page.h"
#include "charts/charts_page.h"
#include "ui/binding.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>

using namespace quor;

void TFormQuor::AcctFieldChanged(QObject*) {
    if (AccountEventsEnabled)
        setSaveButtonState(BtnAcctInfoPost, true);
}

void TFormQuor::BtnAcctAddClick(QObject* sender) {
    const bool copy = sender == BtnAcctCopy;
    // A copy takes the highlighted account: with none listed there is nothing to copy.
    if (copy && (state_.AcctsTab->isEmpty() || !AccountListed()))
        return;
    if (!SavePendingEdits())
        return;
    BusyCursor busy;
    HideCharts();

    const QString code =
        NextNewAccountCode([this](const QString& c) { return state_.Accts2->findKey({c}); });
    const QString oldCode = state_.CurrentAccountCode;
    AccountEventsEnabled = false;

    {
        // The new account and its copied entries arrive together or not at all.
        Transaction t(state_.AdsConn);
        state_.Accts->append();
        state_.Accts->setValue(QStringLiteral("ACode"), code);
        state_.Accts->setValue(QStringLiteral("AName"), QStringLiteral("New Account"));
        state_.Accts->post();
        if (copy) {
            state_.Qy1->setText({QStringLiteral("Select distinct * from Detail"),
                          QStringLiteral("Where ADCode = ?")},
                         {oldCode});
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

    SetPagesEnabled(true);
    ShowPage(QStringLiteral("Account Info."));
    EFACode->setFocus();
    state_.CurrentAccountCode = state_.Accts->asString(QStringLiteral("ACode"));
    setSaveButtonState(BtnAcctInfoPost, false);
    // The list takes the new account in before the values are recomputed over it, so that it
    // shows its value and counts in the overall value at once.
    RebuildAccountList();
    CalcValue();
}

void TFormQuor::BtnAcctInfoPostClick(QObject* sender) {
    // A save the user asked for shows the editor; one made on the way to another account shows
    // it only when the save is refused.
    const bool implicit = sender == nullptr;
    if (!implicit)
        ShowPage(QStringLiteral("Account Info."));
    if (BtnAcctInfoPost->isEnabled() && !implicit)
        BtnAcctInfoPost->setFocus();

    if (QLineEdit* bad = AcctBinder->firstInvalid()) {
        ShowPage(QStringLiteral("Account Info."));
        ShowError(QStringLiteral("\"") + bad->text() +
                  QStringLiteral("\" is not a valid date. Please type it as mm/dd/yyyy."));
        bad->setFocus();
        return;
    }
    if (state_.AcctsTab->state() == Table::State::Browse || !state_.AcctsTab->modified()) {
        // Nothing to save.
        state_.AcctsTab->cancel();
        setSaveButtonState(BtnAcctInfoPost, false);
        return;
    }

    const QString newCode = state_.AcctsTab->asString(QStringLiteral("ACode"));
    const QString oldCode = state_.CurrentAccountCode;
    const bool renamed = newCode != oldCode;
    // Opening or closing an account changes what it is worth and whether it is listed.
    const bool wasClosed =
        state_.Accts2->findKey({oldCode}) && state_.Accts2->asDate(QStringLiteral("ACloseDate")).isValid();
    const bool closedChanged =
        wasClosed != state_.AcctsTab->asDate(QStringLiteral("ACloseDate")).isValid();
    if (renamed && state_.Accts2->findKey({newCode})) {
        ShowPage(QStringLiteral("Account Info."));
        ShowError(QStringLiteral("Account \"") + newCode +
                  QStringLiteral("\" already exists. Please choose a different code."));
        EFACode->setFocus();
        return;
    }
    // The save reloads the account's entries: an entry edit goes through its own save first,
    // and when that is refused both edits stay.
    if (!SavePendingEntry())
        return;
    // The code lists are rewritten and reloaded: an unsaved chart definition is saved first.
    if (renamed && !customCharts_->savePending())
        return;
    if (renamed)
        HideCharts();
    {
        // The entries, every chart's code list and the account record change together.
        Transaction t(state_.AdsConn);
        if (renamed) {
            state_.Qy1->setText({QStringLiteral("Update Detail"), QStringLiteral("Set ADCode = ?"),
                          QStringLiteral("Where ADCode = ?")},
                         {newCode, oldCode});
            state_.Qy1->execSQL();
            state_.Qy1->close();
            customCharts_->RewriteChartCodeLists(
                [&](const QString& memo) { return RenameInCodeList(memo, oldCode, newCode); });
            // After a code change the code list sorts what it loads for the rest of the run.
            charts_->SortCodeList();
        }
        state_.AcctsTab->post();
        t.commit();
    }
    if (renamed)
        customCharts_->RefreshCustomChartList();

    state_.CurrentAccountCode = state_.AcctsTab->asString(QStringLiteral("ACode"));
    AccountsSortAscending = !AccountsSortAscending;
    state_.Accts->close();
    state_.Accts->open();
    state_.Accts->locate(QStringLiteral("ACode"), state_.CurrentAccountCode);
    DBGAcctsTitleButtonClick(this, AccountsSortField);
    if (closedChanged)
        CalcValue();
    setSaveButtonState(BtnAcctInfoPost, false);
    DBGAcctsRowChanged(this);
}

void TFormQuor::BtnAcctDelClick(QObject*) {
    // Only the highlighted account is ever deleted: with none listed there is nothing to delete.
    if (state_.AcctsTab->isEmpty() || !AccountListed())
        return;
    if (Confirm(QStringLiteral("Delete account \"") + state_.CurrentAccountCode +
                QStringLiteral("\". Are you sure?")) != Answer::Yes)
        return;
    // The code lists are rewritten and reloaded: an unsaved chart definition is saved first.
    if (!customCharts_->savePending())
        return;
    // The account being deleted takes its pending edits, and those of its entries, with it.
    state_.AcctsTab->cancel();
    AcctBinder->refresh();
    if (state_.Detail->active() && state_.Detail->state() != Table::State::Browse)
        state_.Detail->cancel();
    DetailBinder->refresh();
    BusyCursor busy;
    const QString code = state_.CurrentAccountCode;
    HideCharts();
    {
        // The entries, the code-list lines and the account go together.
        Transaction t(state_.AdsConn);
        state_.Qy1->setText({QStringLiteral("Delete from Detail"), QStringLiteral("Where ADCode = ?")},
                     {code});
        state_.Qy1->execSQL();
        state_.Qy1->close();
        const bool sorted = charts_->codeListSorted();
        customCharts_->RewriteChartCodeLists(
            [&](const QString& memo) { return RemoveFromCodeList(memo, code, sorted); });
        AccountEventsEnabled = false;
        if (state_.AcctsTab->locate(QStringLiteral("ACode"), code))
            state_.AcctsTab->remove();
        t.commit();
    }
    customCharts_->RefreshCustomChartList();

    if (state_.AcctsTab->isEmpty()) {
        state_.CurrentAccountCode.clear();
        SetPagesEnabled(false);
    } else {
        state_.CurrentAccountCode = state_.AcctsTab->asString(QStringLiteral("ACode"));
    }
    CalcValue();
    AccountsSortAscending = !AccountsSortAscending;
    state_.Accts->close();
    state_.Accts->open();
    state_.Accts->locate(QStringLiteral("ACode"), state_.CurrentAccountCode);
    DBGAcctsTitleButtonClick(this, AccountsSortField);
}

void TFormQuor::BrowseAccounts(QObject* sender, bool forward) {
    BtnAcctInfoPostClick(sender == BtnEntriesPrev || sender == BtnEntriesNext ? BtnAcctInfoPost
                                                                              : sender);
    // A refused save (of the account, or of the entry it saves first) keeps us on the edit;
    // an entry edit not yet saved goes through its own save.
    if (BtnAcctInfoPost->isEnabled() || AcctBinder->firstInvalid())
        return;
    if (!SavePendingEntry())
        return;
    state_.AcctsTab->cancel();

    if (state_.QyAccts->active() && !state_.QyAccts->isEmpty()) {
        const int count = state_.QyAccts->recordCount();
        const int row = state_.QyAccts->recNo();
        state_.QyAccts->setRecNo(forward ? (row + 1) % count : (row + count - 1) % count);
    }
    if (sender == BtnAcctInfoPrev || sender == BtnAcctInfoNext) {
        static_cast<QWidget*>(sender)->setFocus();
    } else if (sender == BtnEntriesPrev || sender == BtnEntriesNext) {
        ShowPage(QStringLiteral("Entries"));
        static_cast<QWidget*>(sender)->setFocus();
    }
    DBGAcctsRowChanged(sender);
}

void TFormQuor::BtnAcctInfoPrevClick(QObject* sender) {
    BrowseAccounts(sender, false);
}

void TFormQuor::BtnAcctInfoNextClick(QObject* sender) {
    BrowseAccounts(sender, true);
}

void TFormQuor::BtnAcctInfoEMailClick(QObject*) {
    const QString address =
        state_.AcctsTab->active() ? state_.AcctsTab->asString(QStringLiteral("AEMail")) : QString();
    if (!LaunchApp(QStringLiteral("MAILTO:") + address, QString(), state_.ProgramDir, 3))
        ShowError(QStringLiteral("E-mail creation was not successful."));
}

void TFormQuor::BtnAcctInfoWebsiteClick(QObject*) {
    const QString site =
        state_.AcctsTab->active() ? state_.AcctsTab->asString(QStringLiteral("AWebsite")) : QString();
    if (site.isEmpty())
        return;
    if (!LaunchApp(site, QString(), state_.ProgramDir, 3))
        ShowError(QStringLiteral("Link was not successful."));
}

void TFormQuor::BtnAcctInfoNasdaqClick(QObject*) {
    const QString address = QuotePageAddress(state_.settings.quoteHomePage, state_.settings.quoteBaseAddress,
                                             state_.Accts->asString(QStringLiteral("ATicker")),
                                             state_.Accts->asString(QStringLiteral("AType")));
    if (!LaunchApp(address, QString(), state_.ProgramDir, 3))
        ShowError(QStringLiteral("Link was not successful."));
}
