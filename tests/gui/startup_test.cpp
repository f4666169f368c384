/*
 * Starts the main window on small data folders made for the test, sound or spoiled, and checks
 * what the user is shown and the state the window is left in. A test writes the settings file and
 * the tables, sets the clock or settings where needed, and only then starts the window. Refused
 * starts mostly go through expectEnded. The fixture's form and seams last for the whole test, so a
 * second start first drops the old window, which gives up the folder, and clears the recorded
 * boxes and exit codes before another refusal is checked. Some table-driven tests build their own
 * window and seams for each case.
 */
#include "store/controltable.h"
#include "store/folderlock.h"
#include "tests/support/datafolder_fixture.h"
#include "tests/support/pages.h"

#include "app/formabout.h"
#include "charts/chartwidget.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QSysInfo>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <iostream>
#include <unistd.h>

using namespace quor;
using namespace quor::test;

namespace {

const QString kIniNotFound = QStringLiteral(
    "\"QuorConnect.ini\" file not found. This file must be present in the Quorbook folder (or in "
    "the folder that this program is running from). Contact Support for assistance.");
const QString kWelcome = QStringLiteral(
    "Welcome to Quorbook! To begin, please read the help topic \"Getting Started / Account "
    "Management.\" (Press F1 after this message.) This will guide you through adding an account.");

class StartupTest : public WindowTest {
protected:
    // Checks a refused start: exactly one error box with this whole text, one request to end with
    // code 1, no open accounts table and no welcome. The lists are compared entire, so boxes or
    // codes left from an earlier start in the same test make it fail.
    void expectEnded(const QString& message) {
        ASSERT_TRUE(form);
        EXPECT_EQ(seams.dialogs->errors(), QStringList({message}));
        EXPECT_TRUE(form->state().Terminated);
        EXPECT_EQ(seams.terminateCodes, std::vector<int>({1}));
        EXPECT_FALSE(form->state().Accts->active()) << "no data table is opened";
        EXPECT_TRUE(seams.dialogs->infos().isEmpty());
    }
    // Replaces the control table with one that holds a single version row. The data folder has to
    // exist already, so createData comes first.
    void writeVersion(double major, double minor) {
        writeControlTable(folders.dataDir() + "/Control.ADT",
                          Settings::shipped().controlTablePassword, {ControlRow{major, minor}});
    }
};

} // namespace

TEST_F(StartupTest, AnEmptyDataFolderWelcomesTheUserOnTheAccountsPageOnly) {
    // The starting text tells two failures apart: it stays if no information box came up, while a
    // line that was not cleared would give its own text.
    QString statusWhenWelcomed = "not shown";
    // The hook looks at the status line at the moment the box is shown; after start-up it would be
    // too late to tell what stood there behind the welcome.
    seams.dialogs->onBox = [&](const Box& b) {
        if (b.kind == Box::Information)
            statusWhenWelcomed = statusLine(*form)->text();
    };
    // Without a number the data folder has its tables but no accounts, which is what brings up the
    // welcome.
    TFormQuor& w = startWithData();
    EXPECT_EQ(seams.dialogs->infos(), QStringList({kWelcome}));
    EXPECT_TRUE(seams.dialogs->errors().isEmpty());
    EXPECT_EQ(statusWhenWelcomed, QString()) << "the status line is cleared first";
    EXPECT_TRUE(notebook(w)->isTabEnabled(0));
    // Pages 1 to 4 need an account to work on, so only page 0, Accounts, is open.
    for (int i = 1; i < 5; ++i)
        EXPECT_FALSE(notebook(w)->isTabEnabled(i)) << i;
    EXPECT_EQ(notebook(w)->tabText(notebook(w)->currentIndex()), "Accounts");
    EXPECT_EQ(control<RadioGroup>(w, "RGAcctsFilter")->itemIndex(), 0)
        << "the view stays on All Accounts";
    EXPECT_TRUE(w.state().CurrentAccountCode.isEmpty());
    EXPECT_FALSE(w.state().FirstActivation);
    EXPECT_FALSE(w.state().Terminated);
    EXPECT_EQ(w.windowTitle(), "Quorbook");
    EXPECT_TRUE(menuCommand(w, "LookForUpdates1")->isVisible());
    EXPECT_TRUE(notebook(w)->isVisible());
    EXPECT_EQ(w.state().DataDir, folders.dataDir());

    // A later activation only refits: no second welcome.
    w.FormActivate();
    // All boxes are counted, whatever their kind, so the one recorded is the welcome from the
    // first activation.
    EXPECT_EQ(seams.dialogs->boxes.size(), 1u);
}

TEST_F(StartupTest, WithAccountsAllPagesOpenOnActiveOnlySortedByName) {
    TFormQuor& w = startWithData(8);
    EXPECT_TRUE(seams.dialogs->boxes.empty());
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(notebook(w)->isTabEnabled(i)) << i;
    EXPECT_EQ(notebook(w)->tabText(notebook(w)->currentIndex()), "Accounts");
    // Index 1 is the active accounts; with an empty folder the filter stays on index 0, all
    // accounts.
    EXPECT_EQ(control<RadioGroup>(w, "RGAcctsFilter")->itemIndex(), 1);
    EXPECT_EQ(accountList(w).AccountsSortField, "AName");
    EXPECT_TRUE(w.state().AccountEventsEnabled);
    EXPECT_FALSE(w.state().CurrentAccountCode.isEmpty());
    EXPECT_TRUE(w.state().Accts->active());
    EXPECT_TRUE(w.state().Detail2->active());
    EXPECT_EQ(notice(w).UpdateSitePassword.size(), 8);
    EXPECT_EQ(statusLine(w)->text(), QString());
}

TEST_F(StartupTest, TheChartOptionsStartInTheirDefaultState) {
    TFormQuor& w = startWithData(2);
    auto option = [&](const char* name) { return control<OptionButton>(w, name); };
    EXPECT_TRUE(option("BGChartSpanMonth")->down());
    EXPECT_TRUE(option("BGChartMarksHide")->down());
    EXPECT_TRUE(option("BGChartValueValue")->down());
    EXPECT_TRUE(option("BGChart3DYes")->down());
    EXPECT_TRUE(option("BGChartByCategory")->down());
    EXPECT_TRUE(option("BGChartPrintDirLandscape")->down());
    EXPECT_FALSE(option("BGChartPrintDirPortrait")->down());
    EXPECT_EQ(control<QLineEdit>(w, "EFChartPieRotation")->text(), "0");
    EXPECT_EQ(control<RadioGroup>(w, "RGEntriesIncrBy")->itemIndex(), 2);
    // No chart has been asked for yet, so there is no kind, no chart table, and both chart
    // controls and the code list stay hidden.
    EXPECT_TRUE(chartsPage(w).ChartKind.isEmpty());
    EXPECT_FALSE(chartsPage(w).ChartTableCreated);
    EXPECT_FALSE(control(w, "ChartCurrent")->isVisible());
    EXPECT_FALSE(control(w, "ChartPie")->isVisible());
    EXPECT_EQ(control<QListWidget>(w, "LBCode")->count(), 0);
    EXPECT_FALSE(control<QListWidget>(w, "LBCode")->isVisible());
}

TEST_F(StartupTest, TheChartRangeIsLastYearInJanuaryAndFebruary) {
    // The dates stand on both sides of the change: 15 February 2009 still gives the whole of 2008,
    // while 1 March 2009 gives 2009. The end is 31 December even when that day is still to come.
    struct {
        QDate today, start, end;
    } cases[] = {{QDate(2009, 2, 15), QDate(2008, 1, 1), QDate(2008, 12, 31)},
                 {QDate(2009, 3, 1), QDate(2009, 1, 1), QDate(2009, 12, 31)},
                 {QDate(2009, 1, 1), QDate(2008, 1, 1), QDate(2008, 12, 31)},
                 {QDate(2009, 12, 31), QDate(2009, 1, 1), QDate(2009, 12, 31)}};
    folders.createData();
    folders.writeIniFor(folders.dataDir());
    for (const auto& c : cases) {
        // The clock is set before the window is started, since the range is worked out from
        // today's date during start-up.
        seams.clock->date = c.today;
        TFormQuor& w = start();
        EXPECT_EQ(w.state().Today, c.today);
        EXPECT_EQ(control<QCalendarWidget>(w, "CalChartStart")->selectedDate(), c.start)
            << c.today.toString().toStdString();
        EXPECT_EQ(control<QCalendarWidget>(w, "CalChartEnd")->selectedDate(), c.end);
        // The window is dropped before the next pass because a folder can be used by one window at
        // a time, and all passes share this one.
        form.reset();
    }
}

TEST_F(StartupTest, NoIniAnywhereEndsTheProgram) {
    // Nothing has been written to the test's folders, so neither the program folder nor its parent
    // holds a settings file.
    start();
    expectEnded(kIniNotFound);
    // A later activation (the window system may send one) does not start again.
    form->FormActivate();
    EXPECT_EQ(seams.dialogs->errors().size(), 1);
}

TEST_F(StartupTest, AnIniWithAnEmptyDataDirCountsAsNotFound) {
    folders.createData();
    // The tables exist, so the empty value alone causes the refusal. A key without a value is
    // treated differently from a missing key, which makes the program folder the data folder.
    folders.writeIni(folders.programDir(), "[Connect]\nDataDir=\n");
    start();
    expectEnded(kIniNotFound);
}

TEST_F(StartupTest, AnIniWithoutTheKeyMakesTheProgramFolderTheDataFolder) {
    folders.writeIni(folders.programDir(), "[Connect]\n");
    start();
    expectEnded("Database file \"Control.ADT\" cannot be found in directory \"" +
                folders.programDir() + "\".");

    // With the tables in the program folder it starts.
    form.reset();
    seams.dialogs->boxes.clear();
    seams.terminateCodes.clear();
    folders.createData(folders.programDir());
    TFormQuor& w = start();
    EXPECT_FALSE(w.state().Terminated);
    EXPECT_EQ(w.state().DataDir, folders.programDir());
}

TEST_F(StartupTest, TheParentFoldersIniIsUsedAndTheCurrentDirectoryStaysThere) {
    folders.createData();
    // The settings file lies one level above the program folder, and its path ends in a slash to
    // show that the slash is dropped.
    folders.writeIni(folders.root(), "[Connect]\nDataDir=" + folders.dataDir() + "/\n");
    TFormQuor& w = start();
    EXPECT_FALSE(w.state().Terminated);
    EXPECT_EQ(w.state().DataDir, folders.dataDir()) << "held without a trailing separator";
    // The current directory comes back with links resolved, so the expected path is made canonical
    // too; a temporary folder reached through a link would differ otherwise.
    EXPECT_EQ(QDir::currentPath(), QDir(folders.root()).canonicalPath());
}

TEST_F(StartupTest, AnOversizedIniEndsStartUpUnread) {
    folders.createData();
    QFile ini(folders.programDir() + "/QuorConnect.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // 8 << 20 is 8,388,608 spaces, far over the 64 KB limit. The path in front of them names a
    // good data folder, so the size alone can be the reason for the refusal.
    ini.write("[Connect]\nDataDir=" + folders.dataDir().toUtf8() + QByteArray(8 << 20, ' ') + "\n");
    ini.close();
    start();
    expectEnded("The file \"" + folders.programDir() +
                "/QuorConnect.ini\" is larger than 64 KB and cannot be read as a settings file.");
}

TEST_F(StartupTest, AMissingDataFolderFailsTheConnection) {
    // The folder named here is not created, which gives the connection error and not one about a
    // missing table file.
    folders.writeIniFor(folders.root() + "/nowhere");
    start();
    expectEnded("Connection to Quorbook failed.");
}

TEST_F(StartupTest, TheFirstMissingTableFileIsNamed) {
    folders.createData();
    folders.writeIniFor(folders.dataDir());
    // Only this one file is taken away, so the message must name it and not a table that is
    // present.
    QFile::remove(folders.dataDir() + "/DetTemp.ADT");
    start();
    expectEnded("Database file \"DetTemp.ADT\" cannot be found in directory \"" +
                folders.dataDir() + "\".");
}

TEST_F(StartupTest, TheTableFilesAreLookedForBeforeTheLockAndNeverCalledReadOnly) {
    // A program folder without tables whose lock cannot be taken (held here; a folder the user
    // cannot write is refused the same way): the missing table file is what is named.
    folders.writeIni(folders.programDir(), "[Connect]\n");
    QString why;
    // The test takes the lock itself and keeps it in held during the start. If the lock were tried
    // first, the message would be about a folder in use and not about the missing table.
    auto held = FolderLock::acquire(folders.programDir(), &why);
    ASSERT_TRUE(held) << why.toStdString();
    start();
    expectEnded("Database file \"Control.ADT\" cannot be found in directory \"" +
                folders.programDir() + "\".");
    // Given up before the second half, which looks at a different fault in another folder.
    held.reset();

    // A folder standing where a table file belongs is named as such, not as read-only.
    form.reset();
    seams.dialogs->boxes.clear();
    seams.terminateCodes.clear();
    folders.createData();
    folders.writeIniFor(folders.dataDir());
    QFile::remove(folders.dataDir() + "/Detail.ADT");
    // An entry with the table's name now exists, so a check for existence alone would pass; the
    // start has to look at what kind of entry it is.
    QDir().mkpath(folders.dataDir() + "/Detail.ADT");
    start();
    expectEnded("Database file \"Detail.ADT\" in directory \"" + folders.dataDir() +
                "\" is a folder or another kind of entry, not a table file.");
}

// A table file that is another folder's file under a second name is refused by name, and the
// other folder's file is left as it was.
TEST_F(StartupTest, ATableFileThatIsALinkIsRefusedAndTheOtherFolderUntouched) {
    // Both kinds are needed because they are found in different ways: a symbolic link is an entry
    // of its own kind, while a hard link looks like an ordinary file and shows only in its count
    // of names.
    const struct {
        const char* name;
        bool hard;
        const char* problem;
    } cases[] = {{"a symbolic link", false, "is a symbolic link"},
                 {"a hard link", true, "has a second name (a hard link)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing at the top of the loop does nothing in the first pass and removes the refused
        // window, its box and its exit code before the second.
        form.reset();
        seams.dialogs->boxes.clear();
        seams.terminateCodes.clear();
        TempFolders other;
        other.createData();
        folders.createData();
        folders.writeIniFor(folders.dataDir());
        const QString mine = folders.dataDir() + "/Detail.ADT";
        const QString theirs = other.dataDir() + "/Detail.ADT";
        // The folder's own file has to go first, because link and symlink both fail when the new
        // name already exists.
        ASSERT_TRUE(QFile::remove(mine));
        // Either call makes mine a second way to reach theirs. The paths are encoded to bytes for
        // the system calls, and 0 means success. A hard link also needs both folders on the same
        // file system.
        ASSERT_EQ(c.hard ? ::link(QFile::encodeName(theirs).constData(),
                                  QFile::encodeName(mine).constData())
                         : ::symlink(QFile::encodeName(theirs).constData(),
                                     QFile::encodeName(mine).constData()),
                  0);
        QFile f(theirs);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The bytes are read after the link is made and before the start, so that the comparison
        // afterwards covers what the start did.
        const QByteArray before = f.readAll();
        f.close();
        start();
        expectEnded(QStringLiteral("Database file \"Detail.ADT\" in directory \"%1\" %2, so its "
                                   "writes could land in another folder's file. Quorbook opens "
                                   "only a table file of the folder's own; put a copy of the file "
                                   "in its place.")
                        .arg(folders.dataDir(), c.problem));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
        // A journal left beside the other file would show that a write had been begun there
        // through the link.
        EXPECT_FALSE(QFile::exists(theirs + "-journal"));
        QFile::remove(mine);
        // The folder is removed whole so that the next pass builds its tables anew and not around
        // the link of this one.
        QDir(folders.dataDir()).removeRecursively();
    }
}

// A restore killed after its journal, whose staging folder was then replaced by a link to
// another data folder: the start refuses by name and moves nothing out of the other folder.
TEST_F(StartupTest, AJournaledRestoreWhoseStagingFolderIsALinkIsRefused) {
    TempFolders other;
    other.createData();
    folders.createData();
    folders.writeIniFor(folders.dataDir());
    // The journal lists the files of the other folder, so they match what the link leads to and
    // only the link itself is left to refuse. An empty string means the journal was written.
    ASSERT_EQ(writeRestoreJournal(folders.dataDir(), ".restore-Link01",
                                  describeRestoreFiles(other.dataDir(), nullptr)),
              QString());
    ASSERT_TRUE(QFile::link(other.dataDir(), folders.dataDir() + "/.restore-Link01"));
    start();
    expectEnded(QStringLiteral("A restore into the data folder \"%1\" was interrupted and cannot "
                               "be finished: its folder \".restore-Link01\" is a link or another "
                               "kind of entry, not a folder. Nothing in the folder was changed.")
                    .arg(folders.dataDir()));
    // Finishing the restore would have moved these files out through the link, so each table must
    // still be in the other folder.
    for (const QString& file : dataFolderCheckOrder())
        EXPECT_TRUE(QFileInfo(other.dataDir() + "/" + file).isFile()) << file.toStdString();
    // The link must still be there too, since the message says that nothing in the folder was
    // changed.
    EXPECT_TRUE(QFileInfo(folders.dataDir() + "/.restore-Link01").isSymLink());
}

TEST_F(StartupTest, DataVersionsThatRoundToTwoPass) {
    folders.createData();
    folders.writeIniFor(folders.dataDir());
    // The version is the sum of both numbers, rounded to two places: 2.0 and 0.004 make 2.004,
    // read as 2.00, and 1.0 and 0.995 make 1.995, also read as 2.00.
    for (auto [major, minor] : {std::pair{2.0, 0.004}, std::pair{1.0, 0.995}}) {
        writeVersion(major, minor);
        TFormQuor& w = start();
        EXPECT_FALSE(w.state().Terminated);
        EXPECT_TRUE(w.state().Accts->active());
        form.reset();
    }
}

TEST_F(StartupTest, ADifferentDataVersionEndsTheProgram) {
    folders.createData();
    folders.writeIniFor(folders.dataDir());
    Settings s = Settings::shipped();
    // A known number is put in, since the message quotes it in brackets and the whole text is
    // compared.
    s.supportPhone = "555-0100";
    // 2.0 and 0.015 make 2.015, which rounds up to 2.02 and so no longer equals the program's
    // 2.00.
    writeVersion(2.0, 0.015);
    start(s);
    expectEnded("Version out of sync with data. Program is on version 2.00, and data is on "
                "version 2.02. Please contact Support (555-0100) for assistance.");
}

TEST_F(StartupTest, AControlTableWithNoRowReadsAsVersionZero) {
    folders.createData();
    folders.writeIniFor(folders.dataDir());
    // The table is there and can be read but has no row. That counts as version 0.00 and ends in
    // the version message, not in an error about the file.
    writeControlTable(folders.dataDir() + "/Control.ADT", Settings::shipped().controlTablePassword,
                      {});
    Settings s = Settings::shipped();
    s.supportPhone = "555-0100";
    start(s);
    expectEnded("Version out of sync with data. Program is on version 2.00, and data is on "
                "version 0.00. Please contact Support (555-0100) for assistance.");
}

TEST_F(StartupTest, AWrongPasswordOrDamagedTablesEndWithAClearError) {
    struct Case {
        const char* what;
        // Runs on a finished folder and on the settings before the window is built, so a case can
        // damage a file or change the password.
        std::function<void(TempFolders&, Settings&)> spoil;
        const char* mentions;
    };
    const Case cases[] = {
        {"wrong password", [](TempFolders&, Settings& s) { s.controlTablePassword = "guess"; },
         "Control.ADT"},
        {"damaged control table",
         [](TempFolders& f, Settings&) {
             // Truncate empties the real table first, so that the file holds nothing but text that
             // is no database.
             QFile c(f.dataDir() + "/Control.ADT");
             ASSERT_TRUE(c.open(QIODevice::WriteOnly | QIODevice::Truncate));
             c.write("garbage garbage garbage garbage garbage garbage garbage garbage");
         },
         "Control.ADT"},
        {"damaged accounts table",
         [](TempFolders& f, Settings&) {
             QFile c(f.dataDir() + "/Accts.ADT");
             ASSERT_TRUE(c.open(QIODevice::WriteOnly | QIODevice::Truncate));
             c.write(QByteArray(4096, 'x'));
         },
         "Accts.ADT"},
        {"entries table holding the wrong table",
         [](TempFolders& f, Settings&) {
             // QFile::copy does not replace an existing file, so the old one is removed first.
             // What results is a sound table file that holds the wrong table.
             QFile::remove(f.dataDir() + "/Detail.ADT");
             QFile::copy(f.dataDir() + "/Charts.ADT", f.dataDir() + "/Detail.ADT");
         },
         "Detail.ADT"},
    };
    for (const Case& c : cases) {
        TempFolders f;
        f.createData();
        f.writeIniFor(f.dataDir());
        Settings s = Settings::shipped();
        c.spoil(f, s);
        // Declared before the window, so it is destroyed after it; the window uses these seams as
        // long as it lives.
        TestSeams local;
        TFormQuor w(s, local.make(f.programDir()));
        w.show();
        w.FormActivate();
        // The test stops here when there is no box, because the next line reads the first error.
        ASSERT_EQ(local.dialogs->errors().size(), 1) << c.what;
        EXPECT_TRUE(local.dialogs->errors()[0].contains(c.mentions))
            << c.what << ": " << local.dialogs->errors()[0].toStdString();
        EXPECT_TRUE(w.state().Terminated) << c.what;
        EXPECT_EQ(local.terminateCodes, std::vector<int>({1}));
    }
}

TEST_F(StartupTest, ATableFileWithOtherColumnsEndsStartUpNamingIt) {
    struct Case {
        const char* what;
        QString file;
        QStringList statements;
        QString problem;
    };
    // Each case differs from the expected layout in one way: columns missing, a column too many,
    // or a column of another type. The message can then be compared whole, with just that
    // difference in it.
    const Case cases[] = {
        {"accounts without the market symbol and web site",
         "Accts.ADT",
         {"CREATE TABLE Accts (ACode TEXT NOT NULL DEFAULT '', AName TEXT, ACoName TEXT, AAcctNo "
          "TEXT, ACoAddr1 TEXT, ACoAddr2 TEXT, ACity TEXT, AState TEXT, APostal TEXT, ACountry "
          "TEXT, APhone TEXT, AFax TEXT, AContact1 TEXT, AEMail TEXT, ACategory TEXT, AOpenDate "
          "TEXT, ACloseDate TEXT, AType TEXT, AValue REAL)",
          "INSERT INTO Accts (ACode, AName) VALUES ('A1', 'First')"},
         "does not hold the table \"Accts\" as Quorbook keeps it: the columns \"AWebsite\", "
         "\"ATicker\" are missing."},
        {"entries with foreign columns",
         "Detail.ADT",
         {"CREATE TABLE Detail (ADCode TEXT, ADDate TEXT, ADFee INTEGER, ADPrice REAL, ADShares "
          "REAL, ADNote TEXT)"},
         "does not hold the table \"Detail\" as Quorbook keeps it: it has the unknown column "
         "\"ADNote\"."},
        {"entries in an older layout",
         "Detail.ADT",
         {"CREATE TABLE Detail (ADCode TEXT, ADDate TEXT, ADFee REAL, ADPrice REAL, ADShares "
          "REAL)"},
         "does not hold the table \"Detail\" as Quorbook keeps it: the column \"ADFee\" is REAL "
         "instead of INTEGER."},
    };
    for (const Case& c : cases) {
        TempFolders f;
        f.createData();
        // The sample rows are added while the tables are still sound; the one file is replaced
        // after that.
        f.addSample(2, 1);
        f.replaceTableFile(c.file, c.statements);
        f.writeIniFor(f.dataDir());
        TestSeams local;
        TFormQuor w(Settings::shipped(), local.make(f.programDir()));
        w.show();
        w.FormActivate();
        EXPECT_EQ(local.dialogs->errors(),
                  QStringList({"Database file \"" + c.file + "\" in directory \"" + f.dataDir() +
                               "\" " + c.problem}))
            << c.what;
        // A table that cannot be used must not be taken for a folder without accounts, which would
        // bring up the welcome.
        EXPECT_TRUE(local.dialogs->infos().isEmpty()) << c.what << ": no welcome box";
        EXPECT_TRUE(w.state().Terminated) << c.what;
        EXPECT_EQ(local.terminateCodes, std::vector<int>({1})) << c.what;
        EXPECT_FALSE(w.state().Accts->active()) << c.what;
    }
}

TEST_F(StartupTest, ASecondCopyOnTheSameFolderIsRefusedAndTouchesNoFile) {
    TFormQuor& first = startWithData(2);
    ASSERT_FALSE(first.state().Terminated);
    // What an interrupted chart build leaves behind: a start-up that went on would delete it.
    QFile leftover(folders.dataDir() + "/" + kChartTableFile);
    // Opening for writing is enough to create the file, and it stays empty. It is made before the
    // list below, so its removal would show.
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    // Names with their times of change show a removed, an added and a rewritten file alike. The
    // first window's lock file is in both lists, so the refused copy must leave that alone too.
    QMap<QString, QDateTime> before;
    for (const QFileInfo& fi : QDir(folders.dataDir()).entryInfoList(QDir::Files))
        before.insert(fi.fileName(), fi.lastModified());

    TestSeams second;
    // Both windows live in one process, so the folder is refused even to the process that holds
    // it.
    TFormQuor copy(Settings::shipped(), second.make(folders.programDir()));
    copy.show();
    copy.FormActivate();
    // The message is expected to name this test's own program and process. The first arg call
    // fills %1 and %2, and each later one fills the lowest number left, so their order matters.
    EXPECT_EQ(second.dialogs->errors(),
              QStringList({QStringLiteral("The data folder \"%1\" is in use by \"%2\" (process %3 "
                                          "on host \"%4\"). Only one program at a time may use a "
                                          "data folder; end the other one first. If you are "
                                          "sure no program uses the folder (after a crash, say), "
                                          "delete the file \"%5/Quorbook.lck\" and start again.")
                               .arg(folders.dataDir(), QCoreApplication::applicationName())
                               .arg(QCoreApplication::applicationPid())
                               .arg(QSysInfo::machineHostName())
                               .arg(folders.dataDir())}));
    EXPECT_TRUE(copy.state().Terminated);
    EXPECT_EQ(second.terminateCodes, std::vector<int>({1}));
    EXPECT_FALSE(copy.state().Accts->active());
    QMap<QString, QDateTime> after;
    for (const QFileInfo& fi : QDir(folders.dataDir()).entryInfoList(QDir::Files))
        after.insert(fi.fileName(), fi.lastModified());
    EXPECT_EQ(after, before) << "no file was removed, added or changed";

    // The first copy works on; once it has ended, the folder opens again.
    EXPECT_FALSE(first.state().Terminated);
    // Ending the first window gives up the folder. The refused copy is still alive here, so the
    // start below also shows that it holds nothing.
    form.reset();
    TestSeams third;
    TFormQuor later(Settings::shipped(), third.make(folders.programDir()));
    later.show();
    later.FormActivate();
    EXPECT_TRUE(third.dialogs->errors().isEmpty())
        << third.dialogs->errors().join('|').toStdString();
    EXPECT_FALSE(later.state().Terminated);
}

namespace {

// Makes a file or folder unwritable for the user running the tests: its write permissions taken
// away, or, for root (whom permissions do not stop), the immutable attribute. Returns what undoes
// it, or nothing when neither holds here.
std::function<void()> makeUnwritable(const QString& target) {
    // Root can write whatever the permissions say, so the permission bits are used for other users
    // alone.
    if (::geteuid() != 0) {
        // The old permissions are read before they are changed and are put back exactly, so a file
        // that was partly read-only stays so.
        const QFileDevice::Permissions was = QFile::permissions(target);
        if (!QFile::setPermissions(target,
                                   was & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser |
                                           QFileDevice::WriteGroup | QFileDevice::WriteOther)))
            return {};
        return [target, was] { QFile::setPermissions(target, was); };
    }
    // The result is not 0 when chattr fails and also when it cannot be run at all, so both give
    // the empty function that tells the caller to pass over the case.
    if (QProcess::execute("chattr", {"+i", target}) != 0)
        return {};
    // The path is captured by value, since the caller runs this after the function has returned.
    return [target] { QProcess::execute("chattr", {"-i", target}); };
}

} // namespace

TEST_F(StartupTest, AReadOnlyDataFolderOrTableFileEndsStartUpSayingSo) {
    // %1 is the folder and %2 the detail, which is empty when the folder itself is read-only, so
    // the sentence then reads on without brackets.
    const QString message = QStringLiteral(
        "The data folder \"%1\" cannot be written%2. Quorbook keeps every change there at once and "
        "cannot run on a read-only folder; make the folder and its files writable, or name "
        "another folder in \"QuorConnect.ini\".");
    struct Case {
        const char* what;
        QString target; // under the data folder; empty: the folder itself
        QString detail;
    } cases[] = {
        {"the folder", "", ""},
        {"the accounts file", "Accts.ADT", " (its file \"Accts.ADT\" is read-only)"},
        {"a working table's file", "DetTemp.ADT", " (its file \"DetTemp.ADT\" is read-only)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolders f;
        f.createData();
        f.addSample(2, 1);
        f.writeIniFor(f.dataDir());
        const QString target = c.target.isEmpty() ? f.dataDir() : f.dataDir() + "/" + c.target;
        // Comes last in the preparation: the tables, the sample rows and the settings file have to
        // be written while the folder can still be changed.
        const std::function<void()> undo = makeUnwritable(target);
        if (!undo) {
            // Root on a file system without the immutable attribute: nothing stops root here.
            std::cerr << c.what << ": cannot be made read-only for this user here\n";
            continue;
        }
        TestSeams local;
        {
            // The inner block ends the window while the target is still read-only, so its clean-up
            // runs under the same condition as its start.
            TFormQuor w(Settings::shipped(), local.make(f.programDir()));
            w.show();
            w.FormActivate();
            EXPECT_TRUE(w.state().Terminated);
        }
        // Undone before f goes out of scope, since a folder that stays unwritable could not be
        // emptied. The checks come afterwards, so a failing one cannot keep this from running.
        undo();
        EXPECT_EQ(local.dialogs->errors(), QStringList({message.arg(f.dataDir(), c.detail)}));
        EXPECT_EQ(local.terminateCodes, std::vector<int>({1}));
        EXPECT_FALSE(QFile::exists(f.dataDir() + "/" + kFolderLockFile)) << "the lock is given up";
    }
}

TEST_F(StartupTest, StatusLineShowsHintsUnlessBusy) {
    TFormQuor& w = startWithData(1);
    // Qt sends this event when the pointer rests on a control with a hint; sending it directly
    // spares the test from moving the mouse.
    QStatusTipEvent tip("View options");
    QApplication::sendEvent(&w, &tip);
    EXPECT_EQ(statusLine(w)->text(), "View options");

    // The last argument marks the message as busy: it turns red, the wait cursor appears, and
    // hints are held back until a call with false.
    w.DisplayMessage(&w, "Working ...", true);
    EXPECT_EQ(statusLine(w)->text(), "Working ...");
    EXPECT_EQ(statusLine(w)->palette().color(QPalette::WindowText), QColor(Qt::red));
    // The shape is read through this pointer next, so the test has to stop if no wait cursor is
    // set.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QStatusTipEvent other("Chart by value");
    QApplication::sendEvent(&w, &other);
    EXPECT_EQ(statusLine(w)->text(), "Working ...") << "hints do not overwrite a busy message";

    // Ends the busy state. A null override cursor afterwards shows that the one cursor set was
    // also taken away; one left over would keep the whole application on the wait cursor.
    w.DisplayMessage(&w, QString(), false);
    EXPECT_EQ(statusLine(w)->text(), QString());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The same hint that was held back above now gets through, so it was the busy state that
    // stopped it.
    QApplication::sendEvent(&w, &other);
    EXPECT_EQ(statusLine(w)->text(), "Chart by value");
}

TEST_F(StartupTest, EveryControlCarriesAHintOrAName) {
    TFormQuor& w = startWithData(1);
    // Found by their object names, so the accessible name each must carry is what is checked.
    const std::vector<QWidget*> controls{control<QTableView>(w, "DBGAccts"),
                                         control<RadioGroup>(w, "RGAcctsFilter"),
                                         control<QCalendarWidget>(w, "CalChartStart"),
                                         control<QCalendarWidget>(w, "CalChartEnd"),
                                         control<OptionButton>(w, "BGChartSpanYear"),
                                         control<OptionButton>(w, "BGChart3DNo"),
                                         control<QToolButton>(w, "SpnChartPieRotationLeft"),
                                         control(w, "BtnChartPrint"),
                                         control(w, "LBCharts"),
                                         control<RadioGroup>(w, "RGEntriesIncrBy")};
    // A control needs both texts: the accessible name for a screen reader and the status tip for
    // the status line.
    for (QWidget* c : controls) {
        EXPECT_FALSE(c->accessibleName().isEmpty()) << c->objectName().toStdString();
        EXPECT_FALSE(c->statusTip().isEmpty()) << c->accessibleName().toStdString();
    }
    EXPECT_EQ(control<OptionButton>(w, "BGChartSpanYear")->statusTip(),
              "Press this for a yearly chart");
    EXPECT_EQ(control<QToolButton>(w, "SpnChartPieRotationRight")->toolTip(),
              "Rotates the pie chart");
}

TEST_F(StartupTest, HelpCommandsOpenContextTwenty) {
    TFormQuor& w = startWithData(1);
    QApplication::setActiveWindow(&w);
    // F1 is pressed in the accounts table and not in the window itself, so this also shows that
    // the key works while a control has the focus.
    control<QTableView>(w, "DBGAccts")->setFocus();
    QTest::keyClick(control<QTableView>(w, "DBGAccts"), Qt::Key_F1);
    menuCommand(w, "BackupFiles1")->trigger();
    menuCommand(w, "RecoverData1")->trigger();
    // One entry for each of the three ways in, the key and the two menu commands, all with the
    // same context.
    EXPECT_EQ(seams.help->contexts, std::vector<int>({20, 20, 20}));
    EXPECT_EQ(seams.help->files.value(0), "Quorbook.hlp");
}

TEST_F(StartupTest, ExitAsksTheApplicationToEnd) {
    TFormQuor& w = startWithData(1);
    menuCommand(w, "Exit1")->trigger();
    // A wanted end gives code 0, while a refused start gives 1.
    EXPECT_EQ(seams.terminateCodes, std::vector<int>({0}));
    EXPECT_TRUE(seams.dialogs->boxes.empty()) << "no confirmation";
}

TEST_F(StartupTest, TheAboutBoxShowsItsTextsAndClosesOnAClick) {
    Settings s = Settings::shipped();
    s.makerWebAddress = "www.maker.example";
    s.aboutNotice = "Quorbook is made by its maker.";
    folders.createData();
    folders.writeIniFor(folders.dataDir());
    TFormQuor& w = start(s);

    bool inspected = false;
    // The menu command below does not return until the box is closed, so the checks are queued
    // first and run from the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<TFormAbout*>(QApplication::activeModalWidget());
        // A failed assertion here leaves only the lambda, not the test; inspected then stays false
        // and is caught after the command.
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->size(), QSize(397, 266));
        EXPECT_EQ(about->fcLabel1->text(), "Quorbook");
        // The build's one version number (2.0 reads 2.00), as the package carries it.
        EXPECT_EQ(about->LblVersion->text(),
                  QString::number(QByteArray(QUOR_PROJECT_VERSION).toDouble(), 'f', 2));
        EXPECT_EQ(about->LblURL->text(), "www.maker.example");
        EXPECT_EQ(about->LblCopyright->text(), "Quorbook is made by its maker.");
        EXPECT_EQ(about->SBClose->toolTip(), "Close about");
        // The address opens in the browser and leaves the box open.
        QTest::mouseClick(about->LblURL, Qt::LeftButton);
        EXPECT_TRUE(about->isVisible());
        // The version line closes it.
        QTest::mouseClick(about->LblVersion, Qt::LeftButton);
        // Set at the very end, so it proves that the checks ran through and not merely that they
        // began.
        inspected = true;
    });
    // Returns once the click on the version line has closed the box; if that click did not close
    // it, the test would hang here.
    menuCommand(w, "About1")->trigger();
    EXPECT_TRUE(inspected);
    // One entry stands for the one click on the address: the click that closes the box must not
    // open the address again.
    EXPECT_EQ(seams.shell->targets, QStringList({"www.maker.example"}));
    EXPECT_EQ(seams.shell->folders, QStringList({folders.programDir()}));
    // No modal window may remain, or the main window would stay blocked.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
