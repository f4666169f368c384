// The start-up sequence: find and check the data folder, open the tables and put every page into
// its initial state.

#include "app/tformquor.h"

#include "accounts/account_list_page.h"
#include "backup/data_menu.h"
#include "catalogue/custom_charts_page.h"
#include "charts/charts_page.h"
#include "entries/entries_page.h"
#include "store/controltable.h"
#include "store/datafolder.h"
#include "store/schemacheck.h"
#include "update/update_notice.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QLineEdit>
#include <QTableView>

using namespace quor;

void TFormQuor::ConnectQuor() {
    state_.DataConnected = false;
    state_.DataDir.clear();
    const IniSearch search = searchIni(state_.ProgramDir);
    if (!search.error.isEmpty()) {
        ShowError(search.error);
        return;
    }
    state_.DataDir = search.found ? search.dataDir : QString();
    if (state_.DataDir.isEmpty()) {
        ShowError(
            QStringLiteral("\"QuorConnect.ini\" file not found. This file must be present in "
                           "the Quorbook folder (or in the folder that this program is running "
                           "from). Contact Support for assistance."));
        return;
    }
    if (!state_.AdsConn.connect(state_.DataDir)) {
        ShowError(QStringLiteral("Connection to Quorbook failed."));
        return;
    }
    state_.DataConnected = true;
}

bool TFormQuor::CheckDataFolder() {
    const QString message = checkDataFolderFiles(state_.DataDir);
    if (message.isEmpty())
        return true;
    ShowError(message);
    return false;
}

bool TFormQuor::CheckDataVersion() {
    try {
        const std::vector<ControlRow> rows = readControlTable(
            state_.DataDir + QLatin1Char('/') + kControlFile, state_.settings.controlTablePassword);
        const double version = rows.empty() ? 0 : rows.front().majorVer + rows.front().minorVer;
        const QString message = dataVersionProblem(version, state_.settings.supportPhone);
        // Kept for the backup at the end, which then need not open the table again.
        state_.DataVersion = version;
        if (message.isEmpty())
            return true;
        ShowError(message);
    } catch (const ControlTableError& e) {
        ShowError(QStringLiteral("Database file \"%1\" in directory \"%2\" cannot be opened. %3")
                      .arg(kControlFile, state_.DataDir, QString::fromStdString(e.what())));
    }
    return false;
}

void TFormQuor::OpenTables() {
    state_.AdsConn.attachTables();
    for (Table* t :
         {state_.Accts.get(), state_.Accts2.get(), state_.AcctsTab.get(), state_.Charts.get(),
          state_.ChartsC.get(), state_.ChartsC2.get(), state_.Detail.get(), state_.Detail2.get()})
        t->open();
}

void TFormQuor::FormActivate() {
    FitGrids();
    // Start-up runs once: not again while it runs (its boxes are open), nor after it ended the
    // program.
    if (!state_.FirstActivation || startupRunning_ || state_.Terminated)
        return;
    startupRunning_ = true;
    RunStartupSequence();
    startupRunning_ = false;
}

void TFormQuor::RunStartupSequence() {
    DisplayMessage(this, QStringLiteral("Initializing ..."), true);
    state_.Today = state_.seams.clock ? state_.seams.clock->today() : QDate::currentDate();
    state_.ProgramDir = state_.seams.programDir.isEmpty() ? QCoreApplication::applicationDirPath()
                                                          : state_.seams.programDir;
    while (state_.ProgramDir.size() > 1 && state_.ProgramDir.endsWith(QLatin1Char('/')))
        state_.ProgramDir.chop(1);

    auto fail = [this] {
        DisplayMessage(this, QString(), false);
        EndProgram();
    };

    ConnectQuor();
    if (!state_.DataConnected)
        return fail();
    // The table files are looked for first, touching nothing: a folder that is not a data folder
    // (a program folder the user cannot write, say) is named for its missing file.
    if (const QString missing = findDataFolderFiles(state_.DataDir); !missing.isEmpty()) {
        ShowError(missing);
        return fail();
    }
    // One program per data folder: the lock comes before any file of the folder is changed.
    QString lockError;
    state_.folderLock = FolderLock::acquire(state_.DataDir, &lockError);
    if (!state_.folderLock) {
        ShowError(lockError);
        return fail();
    }
    // A restore cut off by a kill is finished before any table file is opened.
    if (const QString message = recoverDataFolder(state_.DataDir); !message.isEmpty()) {
        ShowError(message);
        return fail();
    }
    if (!CheckDataFolder())
        return fail();
    if (!CheckDataVersion())
        return fail();
    if (const QString message = CheckDataFolderWritable(state_.DataDir); !message.isEmpty()) {
        ShowError(message);
        return fail();
    }
    // A table file with missing or foreign columns would show column names as data or an empty
    // folder; it ends start-up instead.
    if (const QString message = CheckDataFolderColumns(state_.DataDir); !message.isEmpty()) {
        ShowError(message);
        return fail();
    }
    try {
        OpenTables();
    } catch (const StoreError& e) {
        ShowError(e.text());
        return fail();
    }

    notice_->Start();
    SetMenuEntries();
    DisplayMessage(this, QString(), false);

    bool accountsExist = false;
    try {
        accountsExist = !state_.AcctsTab->isEmpty();
        if (accountsExist) {
            state_.AcctsTab->first();
            state_.CurrentAccountCode = state_.AcctsTab->asString(QStringLiteral("ACode"));
        } else {
            state_.CurrentAccountCode.clear();
        }
    } catch (const StoreError& e) {
        ShowError(e.text());
    }
    SetPagesEnabled(accountsExist);

    charts_->Start();
    entries_->Start();
    ShowPage(QStringLiteral("Accounts"));

    accountList_->Start();
    accountList_->FocusList();
    customCharts_->DBGChartsCRowChanged(this);
    state_.FirstActivation = false;
    dataMenu_->ReportAutoBackupFailure();

    if (accountsExist) {
        accountList_->ShowActiveAccounts();
    } else {
        ShowInformation(QStringLiteral(
            "Welcome to Quorbook! To begin, please read the help topic \"Getting Started / Account "
            "Management.\" (Press F1 after this message.) This will guide you through adding an "
            "account."));
    }
}
