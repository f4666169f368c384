// The start-up sequence: find and check the data folder, open the tables and put every page into
// its initial state; and the data folder let go and opened again around a restore.

#include "app/tformquor.h"

#include "accounts/account_list_page.h"
#include "backup/data_menu.h"
#include "catalogue/custom_charts_page.h"
#include "charts/charts_page.h"
#include "entries/entries_page.h"
#include "store/controltable.h"
#include "store/datafolder.h"
#include "store/schemacheck.h"
#include "store/userfolders.h"
#include "update/update_notice.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QTableView>

using namespace quor;

namespace {

// The first start of an installed program for a user who has no ini yet: one box offers the
// default data folder (or, when a data folder is already there, its use) and, on Yes, makes it
// and writes the user's ini naming it. Any other answer finds nothing.
IniSearch offerFirstStart(Dialogs& dialogs, QWidget* parent, const QString& password) {
    IniSearch result;
    const QString dataDir = userDataFolder();
    const QString iniPath = userIniPath();
    if (dataDir.isEmpty() || iniPath.isEmpty())
        return result;
    const bool present = QFileInfo::exists(dataDir + QLatin1Char('/') + kControlFile);
    const QString question =
        present ? QStringLiteral("Quorbook has no data folder set up for you yet. Use the data "
                                 "folder \"%1\"?\n\nIts place is written into \"%2\".")
                      .arg(dataDir, iniPath)
                : QStringLiteral("Quorbook has no data folder set up for you yet. Create a new, "
                                 "empty data folder \"%1\" for your accounts?\n\nIts place is "
                                 "written into \"%2\".")
                      .arg(dataDir, iniPath);
    if (dialogs.ask(parent, question) != Answer::Yes)
        return result;
    result.found = true;
    result.iniPath = iniPath;
    if (!present) {
        if (const QString error = createDataFolder(dataDir, password); !error.isEmpty()) {
            result.error = error;
            return result;
        }
    }
    if (const QString error = writeUserIni(iniPath, dataDir); !error.isEmpty()) {
        result.error = QStringLiteral("Could not write \"%1\": %2").arg(iniPath, error);
        return result;
    }
    result.dataDir = dataDir;
    return result;
}

} // namespace

void TFormQuor::ConnectQuor() {
    state_.DataConnected = false;
    state_.DataDir.clear();
    IniSearch search = searchIni(state_.ProgramDir);
    // An installed program looks on in the user's configuration folder, and offers the default
    // data folder when none is set up; a build tree finds its ini beside the program or not at all.
    if (!search.found && runsFromInstalledLayout(state_.ProgramDir)) {
        search = readUserIni(userIniPath());
        if (!search.found)
            search =
                offerFirstStart(*state_.seams.dialogs, this, state_.settings.controlTablePassword);
    }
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

void TFormQuor::CloseData() {
    charts_->HideCharts();
    for (Query* q : {state_.QyAccts.get(), state_.Qy1.get(), state_.Qy2.get()})
        q->close();
    for (Table* t :
         {state_.Accts.get(), state_.Accts2.get(), state_.AcctsTab.get(), state_.Charts.get(),
          state_.ChartsC.get(), state_.ChartsC2.get(), state_.Detail.get(), state_.Detail2.get(),
          state_.AccTemp.get(), state_.DetTemp.get()})
        t->close();
    state_.AdsConn.disconnect();
}

void TFormQuor::OpenData() {
    if (!state_.AdsConn.connect(state_.DataDir))
        throw StoreError("Connection to Quorbook failed.");
    OpenTables();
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
