// The start-up sequence: find and check the data folder, open the tables and put every page into
// its initial state.

#include "app/tformquor.h"

#include "store/controltable.h"
#include "store/datafolder.h"
#include "store/schemacheck.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QLineEdit>
#include <QTableView>

using namespace quor;

void TFormQuor::ConnectQuor() {
    DataConnected = false;
    DataDir.clear();
    const IniSearch search = searchIni(ProgramDir);
    if (!search.error.isEmpty()) {
        ShowError(search.error);
        return;
    }
    DataDir = search.found ? search.dataDir : QString();
    if (DataDir.isEmpty()) {
        ShowError(
            QStringLiteral("\"QuorConnect.ini\" file not found. This file must be present in "
                           "the Quorbook folder (or in the folder that this program is running "
                           "from). Contact Support for assistance."));
        return;
    }
    if (!AdsConn.connect(DataDir)) {
        ShowError(QStringLiteral("Connection to Quorbook failed."));
        return;
    }
    DataConnected = true;
}

bool TFormQuor::CheckDataFolder() {
    const QString message = checkDataFolderFiles(DataDir);
    if (message.isEmpty())
        return true;
    ShowError(message);
    return false;
}

bool TFormQuor::CheckDataVersion() {
    try {
        const QString message =
            checkDataVersion(DataDir, settings_.controlTablePassword, settings_.supportPhone);
        if (message.isEmpty())
            return true;
        ShowError(message);
    } catch (const ControlTableError& e) {
        ShowError(QStringLiteral("Database file \"%1\" in directory \"%2\" cannot be opened. %3")
                      .arg(kControlFile, DataDir, QString::fromStdString(e.what())));
    }
    return false;
}

void TFormQuor::OpenTables() {
    AdsConn.attachTables();
    for (Table* t : {Accts.get(), Accts2.get(), AcctsTab.get(), Charts.get(), ChartsC.get(),
                     ChartsC2.get(), Detail.get(), Detail2.get()})
        t->open();
}

void TFormQuor::FormActivate() {
    FitGrids();
    // Start-up runs once: not again while it runs (its boxes are open), nor after it ended the
    // program.
    if (!FirstActivation || startupRunning_ || Terminated)
        return;
    startupRunning_ = true;
    RunStartupSequence();
    startupRunning_ = false;
}

void TFormQuor::RunStartupSequence() {
    DisplayMessage(this, QStringLiteral("Initializing ..."), true);
    Today = seams_.clock ? seams_.clock->today() : QDate::currentDate();
    ProgramDir =
        seams_.programDir.isEmpty() ? QCoreApplication::applicationDirPath() : seams_.programDir;
    while (ProgramDir.size() > 1 && ProgramDir.endsWith(QLatin1Char('/')))
        ProgramDir.chop(1);

    auto fail = [this] {
        DisplayMessage(this, QString(), false);
        EndProgram();
    };

    ConnectQuor();
    if (!DataConnected)
        return fail();
    // The table files are looked for first, touching nothing: a folder that is not a data folder
    // (a program folder the user cannot write, say) is named for its missing file.
    if (const QString missing = findDataFolderFiles(DataDir); !missing.isEmpty()) {
        ShowError(missing);
        return fail();
    }
    // One program per data folder: the lock comes before any file of the folder is changed.
    QString lockError;
    folderLock_ = FolderLock::acquire(DataDir, &lockError);
    if (!folderLock_) {
        ShowError(lockError);
        return fail();
    }
    // A restore cut off by a kill is finished before any table file is opened.
    if (const QString message = recoverDataFolder(DataDir); !message.isEmpty()) {
        ShowError(message);
        return fail();
    }
    if (!CheckDataFolder())
        return fail();
    if (!CheckDataVersion())
        return fail();
    if (const QString message = CheckDataFolderWritable(DataDir); !message.isEmpty()) {
        ShowError(message);
        return fail();
    }
    // A table file with missing or foreign columns would show column names as data or an empty
    // folder; it ends start-up instead.
    if (const QString message = CheckDataFolderColumns(DataDir); !message.isEmpty()) {
        ShowError(message);
        return fail();
    }
    try {
        OpenTables();
    } catch (const StoreError& e) {
        ShowError(e.text());
        return fail();
    }

    NoticePanelColor = PnlSneakPeek->palette().color(QPalette::Window);
    UpdateSitePassword.clear();
    for (int code : settings_.updateSitePasswordCodes)
        UpdateSitePassword.append(QChar(code));
    SetMenuEntries();
    DisplayMessage(this, QString(), false);

    bool accountsExist = false;
    try {
        accountsExist = !AcctsTab->isEmpty();
        if (accountsExist) {
            AcctsTab->first();
            CurrentAccountCode = AcctsTab->asString(QStringLiteral("ACode"));
        } else {
            CurrentAccountCode.clear();
        }
    } catch (const StoreError& e) {
        ShowError(e.text());
    }
    SetPagesEnabled(accountsExist);

    ChartKind.clear();
    BGChartSpanMonth->press();
    BGChartMarksHide->press();
    BGChartValueValue->press();
    BGChart3DYes->press();
    BGChartByCategory->press();
    EFChartPieRotation->setText(QStringLiteral("0"));
    BGChartPrintDirLandscape->press();

    ChartTableCreated = false;
    HideCharts();
    RGEntriesIncrBy->setItemIndex(2, false);
    ShowPage(QStringLiteral("Accounts"));

    const int year = Today.month() < 3 ? Today.year() - 1 : Today.year();
    CalChartStart->setSelectedDate(QDate(year, 1, 1));
    CalChartEnd->setSelectedDate(QDate(year, 12, 31));

    RGAcctsFilter->setItemIndex(0, false);
    AccountsSortAscending = true;
    AccountsSortField.clear();
    try {
        DBGAcctsTitleButtonClick(this, QStringLiteral("AName"));
        if (QyAccts->active())
            QyAccts->first();
        DBGAcctsRowChanged(this);
    } catch (const StoreError& e) {
        ShowError(e.text());
    }
    DBGAccts->setFocus();
    DBGChartsCRowChanged(this);
    FirstActivation = false;
    ReportAutoBackupFailure();

    if (accountsExist) {
        RGAcctsFilter->setItemIndex(1, true);
        lastAcctsView_ = 1;
    } else {
        ShowInformation(QStringLiteral(
            "Welcome to Quorbook! To begin, please read the help topic \"Getting Started / Account "
            "Management.\" (Press F1 after this message.) This will guide you through adding an "
            "account."));
    }
}
