// The account editor's operations: field changes, add and copy, save with the rename cascade,
// delete with its cascade, browsing, and the web links.

#include "accounts/account_rules.h"
#include "app/binding.h"
#include "app/tformquor.h"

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
    if (copy && (AcctsTab->isEmpty() || !AccountListed()))
        return;
    if (!SavePendingEdits())
        return;
    BusyCursor busy;
    HideCharts();

    const QString code =
        NextNewAccountCode([this](const QString& c) { return Accts2->findKey({c}); });
    const QString oldCode = CurrentAccountCode;
    AccountEventsEnabled = false;

    {
        // The new account and its copied entries arrive together or not at all.
        Transaction t(AdsConn);
        Accts->append();
        Accts->setValue(QStringLiteral("ACode"), code);
        Accts->setValue(QStringLiteral("AName"), QStringLiteral("New Account"));
        Accts->post();
        if (copy) {
            Qy1->setText({QStringLiteral("Select distinct * from Detail"),
                          QStringLiteral("Where ADCode = ?")},
                         {oldCode});
            Qy1->open();
            for (Qy1->first(); !Qy1->eof(); Qy1->next()) {
                Detail2->append();
                for (const FieldDef& f : tables::Detail().fields)
                    Detail2->setValue(f.name, Qy1->value(f.name));
                Detail2->setValue(QStringLiteral("ADCode"),
                                  Accts->asString(QStringLiteral("ACode")));
                Detail2->post();
            }
            Qy1->close();
        }
        t.commit();
    }
    AcctsTab->close();
    AcctsTab->open();
    AcctsTab->locate(QStringLiteral("ACode"), code);

    SetPagesEnabled(true);
    ShowPage(QStringLiteral("Account Info."));
    EFACode->setFocus();
    CurrentAccountCode = Accts->asString(QStringLiteral("ACode"));
    setSaveButtonState(BtnAcctInfoPost, false);
    // The list takes the new account in before the values are recomputed over it, so that it
    // shows its value and counts in the overall value at once.
    RebuildAccountList();
    CalcValue();
}

void TFormQuor::RewriteChartCodeLists(const std::function<QString(const QString&)>& rewrite) {
    for (Charts->first(); !Charts->eof(); Charts->next()) {
        const QString before = Charts->asString(QStringLiteral("CuCode"));
        const QString after = rewrite(before);
        if (after == before)
            continue;
        Charts->edit();
        Charts->setValue(QStringLiteral("CuCode"), after);
        Charts->post();
    }
}

void TFormQuor::RefreshCustomChartList() {
    if (ChartsC->isEmpty())
        return;
    const QString internal = ChartsC->asString(QStringLiteral("CuInternal"));
    const QString name = ChartsC->asString(QStringLiteral("CuName"));
    ChartsC->close();
    ChartsC->open();
    ChartsC->findKey({internal, name});
    DBGChartsCRowChanged(this);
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
    if (AcctsTab->state() == Table::State::Browse || !AcctsTab->modified()) {
        // Nothing to save.
        AcctsTab->cancel();
        setSaveButtonState(BtnAcctInfoPost, false);
        return;
    }

    const QString newCode = AcctsTab->asString(QStringLiteral("ACode"));
    const QString oldCode = CurrentAccountCode;
    const bool renamed = newCode != oldCode;
    // Opening or closing an account changes what it is worth and whether it is listed.
    const bool wasClosed =
        Accts2->findKey({oldCode}) && Accts2->asDate(QStringLiteral("ACloseDate")).isValid();
    const bool closedChanged =
        wasClosed != AcctsTab->asDate(QStringLiteral("ACloseDate")).isValid();
    if (renamed && Accts2->findKey({newCode})) {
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
    if (renamed && !SavePendingCustomChart())
        return;
    if (renamed)
        HideCharts();
    {
        // The entries, every chart's code list and the account record change together.
        Transaction t(AdsConn);
        if (renamed) {
            Qy1->setText({QStringLiteral("Update Detail"), QStringLiteral("Set ADCode = ?"),
                          QStringLiteral("Where ADCode = ?")},
                         {newCode, oldCode});
            Qy1->execSQL();
            Qy1->close();
            RewriteChartCodeLists(
                [&](const QString& memo) { return RenameInCodeList(memo, oldCode, newCode); });
            // After a code change the code list sorts what it loads for the rest of the run.
            LBCode->setSortingEnabled(true);
        }
        AcctsTab->post();
        t.commit();
    }
    if (renamed)
        RefreshCustomChartList();

    CurrentAccountCode = AcctsTab->asString(QStringLiteral("ACode"));
    AccountsSortAscending = !AccountsSortAscending;
    Accts->close();
    Accts->open();
    Accts->locate(QStringLiteral("ACode"), CurrentAccountCode);
    DBGAcctsTitleButtonClick(this, AccountsSortField);
    if (closedChanged)
        CalcValue();
    setSaveButtonState(BtnAcctInfoPost, false);
    DBGAcctsRowChanged(this);
}

void TFormQuor::BtnAcctDelClick(QObject*) {
    // Only the highlighted account is ever deleted: with none listed there is nothing to delete.
    if (AcctsTab->isEmpty() || !AccountListed())
        return;
    if (Confirm(QStringLiteral("Delete account \"") + CurrentAccountCode +
                QStringLiteral("\". Are you sure?")) != Answer::Yes)
        return;
    // The code lists are rewritten and reloaded: an unsaved chart definition is saved first.
    if (!SavePendingCustomChart())
        return;
    // The account being deleted takes its pending edits, and those of its entries, with it.
    AcctsTab->cancel();
    AcctBinder->refresh();
    if (Detail->active() && Detail->state() != Table::State::Browse)
        Detail->cancel();
    DetailBinder->refresh();
    BusyCursor busy;
    const QString code = CurrentAccountCode;
    HideCharts();
    {
        // The entries, the code-list lines and the account go together.
        Transaction t(AdsConn);
        Qy1->setText({QStringLiteral("Delete from Detail"), QStringLiteral("Where ADCode = ?")},
                     {code});
        Qy1->execSQL();
        Qy1->close();
        const bool sorted = LBCode->isSortingEnabled();
        RewriteChartCodeLists(
            [&](const QString& memo) { return RemoveFromCodeList(memo, code, sorted); });
        AccountEventsEnabled = false;
        if (AcctsTab->locate(QStringLiteral("ACode"), code))
            AcctsTab->remove();
        t.commit();
    }
    RefreshCustomChartList();

    if (AcctsTab->isEmpty()) {
        CurrentAccountCode.clear();
        SetPagesEnabled(false);
    } else {
        CurrentAccountCode = AcctsTab->asString(QStringLiteral("ACode"));
    }
    CalcValue();
    AccountsSortAscending = !AccountsSortAscending;
    Accts->close();
    Accts->open();
    Accts->locate(QStringLiteral("ACode"), CurrentAccountCode);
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
    AcctsTab->cancel();

    if (QyAccts->active() && !QyAccts->isEmpty()) {
        const int count = QyAccts->recordCount();
        const int row = QyAccts->recNo();
        QyAccts->setRecNo(forward ? (row + 1) % count : (row + count - 1) % count);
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
        AcctsTab->active() ? AcctsTab->asString(QStringLiteral("AEMail")) : QString();
    if (!LaunchApp(QStringLiteral("MAILTO:") + address, QString(), ProgramDir, 3))
        ShowError(QStringLiteral("E-mail creation was not successful."));
}

void TFormQuor::BtnAcctInfoWebsiteClick(QObject*) {
    const QString site =
        AcctsTab->active() ? AcctsTab->asString(QStringLiteral("AWebsite")) : QString();
    if (site.isEmpty())
        return;
    if (!LaunchApp(site, QString(), ProgramDir, 3))
        ShowError(QStringLiteral("Link was not successful."));
}

void TFormQuor::BtnAcctInfoNasdaqClick(QObject*) {
    const QString address = QuotePageAddress(settings_.quoteHomePage, settings_.quoteBaseAddress,
                                             Accts->asString(QStringLiteral("ATicker")),
                                             Accts->asString(QStringLiteral("AType")));
    if (!LaunchApp(address, QString(), ProgramDir, 3))
        ShowError(QStringLiteral("Link was not successful."));
}
