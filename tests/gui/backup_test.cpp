// The File menu's backup, restore, export and import commands and the automatic backup at the
// end of a run, driven in the real window as a user would.

#include "backup/archive.h"
#include "backup/import_dialog.h"
#include "store/folderlock.h"
#include "store/statement.h"
#include "tests/support/datafolder_fixture.h"
#include "tests/support/pages.h"
#include "ui/tablemodel.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <future>
#include <thread>

using namespace quor;
using namespace quor::test;

namespace {

// The File menu's commands that read or replace data, by name, with the caption of their file
// chooser.
struct DataCommand {
    // The action's object name, as `menuCommand` takes it.
    const char* command;
    // What the scripted dialogs record in `fileCaptions` when the command reaches its chooser. The
    // two entry exports share one caption, so a caption alone does not tell which of them ran.
    const char* caption;
};
// Two tests run through this table in order, so a new File menu command that reads or replaces
// data belongs here to get the same checks on pending edits.
const DataCommand kDataCommands[] = {
    {"BackUpData1", "Back Up Data"},         {"RestoreData1", "Restore Data"},
    {"ExportAccounts1", "Export Accounts"},  {"ExportEntries1", "Export Entries"},
    {"ExportAllEntries1", "Export Entries"}, {"ImportEntries1", "Import Entries"},
};

// The fixture writes the table files first, starts the window on them and then drives it by menu
// commands, clicks and keys. Dialogs are scripted: a test fills `fileAnswers` and `answers` before
// it triggers a command, and afterwards reads what was asked or reported from `fileCaptions`,
// `errors()` and `infos()`. Those records pile up over a test, so a check on a count either clears
// them first or reckons with the earlier ones.
class BackupMenuTest : public WindowTest {
protected:
    // Accounts A (one entry, 01/31/2008) and B; `withChart` adds the custom chart "Mine" on A,
    // and a second entry of A on 02/29/2008.
    TFormQuor& startWithAccounts(bool withChart = false) {
        // Rows and ini file must be on disk before `start()`, because the window reads them as it
        // starts. Rows inserted later stay unseen until the list is rebuilt.
        folders.createData();
        folders.insertRows(
            "Accts", {{{"ACode", "A"}, {"AName", "Alpha"}}, {{"ACode", "B"}, {"AName", "Bravo"}}});
        // Gives A the value 50, its price 10 times 5 shares; B has no entries.
        folders.insertRows("Detail", {{{"ADCode", "A"},
                                       {"ADDate", QDate(2008, 1, 31)},
                                       {"ADPrice", 10.0},
                                       {"ADShares", 5.0},
                                       {"ADFee", 0.0}}});
        if (withChart) {
            // As the later entry this one sets A's value: 11 times 5 is 55, no longer 50.
            folders.insertRows("Detail", {{{"ADCode", "A"},
                                           {"ADDate", QDate(2008, 2, 29)},
                                           {"ADPrice", 11.0},
                                           {"ADShares", 5.0},
                                           {"ADFee", 0.0}}});
            folders.insertRows("Charts", {{{"CuInternal", ""},
                                           {"CuName", "Mine"},
                                           {"CuTitle", "As stored"},
                                           {"CuType", "L"},
                                           {"CuCode", "A\r\n"},
                                           {"CuLegend", false},
                                           {"CuGainLoss", false}}});
        }
        folders.writeIniFor(folders.dataDir());
        // A fixed day makes the name of the automatic backup predictable, and a second start in
        // the same test falls on the same day.
        seams.clock->date = QDate(2009, 3, 10);
        TFormQuor& w = start();
        // Qt gives keyboard focus only within the active window, and `type` depends on focus.
        QApplication::setActiveWindow(&w);
        return w;
    }
    // Starts the program again on the same folders.
    void startWithAccountsAgain() {
        // Creates no data, so the new window finds exactly what the previous run left. Callers
        // reset `form` first, so that the old window and its lock on the folder are gone.
        TFormQuor& w = start();
        QApplication::setActiveWindow(&w);
    }
    // Reads the grid's model rather than the table, so it tells what the window shows now, in the
    // order shown. A row added on disk is missing here until the list is rebuilt.
    QStringList listedCodes() {
        QStringList out;
        auto* m = accountGrid(*form)->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString();
        return out;
    }
    // Column 4 is the account's value as displayed. An absent account gives "not listed", which
    // cannot be mistaken for an empty cell.
    QString listedValue(const QString& code) {
        auto* m = accountGrid(*form)->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toString() == code)
                return m->index(r, 4).data().toString();
        return "not listed";
    }
    // Dates of the current account's entries as the grid displays them, such as 01/31/2008, in
    // grid order; the CSV files write the same day as 2008-01-31.
    QStringList entryDates() {
        QStringList out;
        const QAbstractItemModel* m = entryGrid(*form)->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 1).data().toString();
        return out;
    }
    // Paths in the root lie outside the data folder, so exports to them are accepted. The name
    // "backups" is special here: it is the folder the program keeps its own backups in.
    QString file(const QString& name) { return folders.root() + "/" + name; }
    // Asks the stored table, not the editor, so a title that is typed but unsaved does not show. A
    // missing chart gives "<no row>" instead of failing on an empty list.
    QString storedTitle(const QString& chart) {
        return folders
            .column("select CuTitle from Charts where CuInternal = '' and CuName = ?", {chart})
            .value(0, "<no row>");
    }
    // Sends key events instead of calling `setText`, so the field reports the change as a user's
    // edit. The old text is selected and deleted first; otherwise the keys would add to it.
    void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Opens "Mine" in the custom chart editor and changes its title, unsaved.
    void editChartTitle(const QString& title) {
        form->ShowPage("Custom Charts");
        QTableView* charts = control<QTableView>(*form, "DBGChartsC");
        const QAbstractItemModel* m = charts->model();
        // The chart is found by its name, so the click does not depend on how the grid sorts its
        // rows.
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toString() == "Mine")
                QTest::mouseClick(charts->viewport(), Qt::LeftButton, {},
                                  charts->visualRect(m->index(r, 0)).center());
        // A failed ASSERT leaves only this helper, not the calling test, and it compiles only in a
        // function returning void. Helpers that assert therefore return nothing.
        ASSERT_EQ(control<QLineEdit>(*form, "EFCuName")->text(), "Mine");
        type(control<QLineEdit>(*form, "EFCuTitle"), title);
        // An enabled Save button is the sign of a change that waits; the tests read it the same
        // way after a command to see whether the change was saved.
        ASSERT_TRUE(button(*form, "BtnCustomSave")->isEnabled());
    }
    void writeFile(const QString& name, const QByteArray& text) {
        // Opened without text mode, so the bytes land as given and the "\r\n" line ends in the
        // tests stay as written on every platform.
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray readFile(const QString& path) {
        // A file that cannot be opened reads as "missing", so comparing two absent files would
        // succeed. Callers compare with literal text or check one of the files on its own as well.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
    }
    // Runs `user` on the import dialog once it is open, as the user would work in it.
    void whenImportDialogOpens(std::function<void(ImportDialog&)> user) {
        // Must be called before the import command is triggered: `trigger()` does not return until
        // the dialog closes, so the dialog can be worked only from a timer that its own event loop
        // serves. As a child of the window, the timer goes with it if no dialog ever opens.
        auto* timer = new QTimer(form.get());
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, user] {
            if (auto* d = qobject_cast<ImportDialog*>(QApplication::activeModalWidget())) {
                // Stopped before `user` runs, because the simulated clicks process events and
                // another tick would start `user` a second time. It is deleted later, not at once,
                // since this code runs inside the timer's own signal.
                timer->stop();
                timer->deleteLater();
                user(*d);
            }
        });
        timer->start();
    }
    QStringList previewColumn(ImportDialog& d, int column) {
        QStringList out;
        // Covers only the rows the grid holds, at most `ImportDialog::kPreviewRows`, not every
        // line of a long file.
        for (int r = 0; r < d.GridPreview->rowCount(); ++r)
            out << d.GridPreview->item(r, column)->text();
        return out;
    }
};

TEST_F(BackupMenuTest, BackUpThenRestoreBringsBackTheBackedUpAccounts) {
    TFormQuor& w = startWithAccounts();
    // One answer serves one chooser, so the same path has to be given again before the restore
    // below.
    seams.dialogs->fileAnswers = {file("mine.zip")};
    menuCommand(w, "BackUpData1")->trigger();
    EXPECT_EQ(seams.dialogs->fileCaptions, QStringList{"Back Up Data"});
    ASSERT_TRUE(QFileInfo::exists(file("mine.zip")));
    EXPECT_EQ(statusLine(w)->text(), QString("Backed up to \"%1\"").arg(file("mine.zip")));
    EXPECT_TRUE(seams.dialogs->errors().isEmpty());

    // An account added after the backup, seen after a rebuild of the list.
    folders.insertRows("Accts", {{{"ACode", "LATE"}, {"AName", "Late"}}});
    // The row was written behind the window's back; this click makes it read the accounts again.
    // Seeing LATE first proves that its absence later is the restore's work.
    QTest::mouseClick(viewOptions(w)->button(0), Qt::LeftButton);
    ASSERT_EQ(listedCodes(), (QStringList{"A", "B", "LATE"}));

    seams.dialogs->fileAnswers = {file("mine.zip")};
    // The restore asks before it replaces anything, and goes on only after a Yes.
    seams.dialogs->answers = {Answer::Yes};
    menuCommand(w, "RestoreData1")->trigger();
    EXPECT_TRUE(seams.dialogs->errors().isEmpty())
        << seams.dialogs->errors().join("\n").toStdString();
    // No click rebuilds the list this time: the restore itself has to refresh the window.
    EXPECT_EQ(listedCodes(), (QStringList{"A", "B"}));
    EXPECT_EQ(listedValue("A"), "50");
    ASSERT_EQ(seams.dialogs->infos().size(), 1);
    EXPECT_TRUE(seams.dialogs->infos()[0].startsWith(
        QString("Your data was restored from \"%1\".").arg(file("mine.zip"))));
    // Before replacing the data, a restore puts a backup of it in the program's own backups
    // folder, so one such file must now be there.
    const QStringList kept = QDir(BackupsFolderFor(folders.dataDir()))
                                 .entryList({"Quorbook-before-restore-*.zip"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);

    // The window goes on working on the restored data: another account's entries show.
    seams.dialogs->fileAnswers = {};
    QTest::mouseClick(
        accountGrid(*form)->viewport(), Qt::LeftButton, {},
        accountGrid(*form)->visualRect(accountGrid(*form)->model()->index(0, 1)).center());
    EXPECT_EQ(w.state().CurrentAccountCode, "A");
    EXPECT_EQ(entryDates(), QStringList{"01/31/2008"});
}

TEST_F(BackupMenuTest, TheFileMenuListsTheDataCommandsAheadOfExit) {
    TFormQuor& w = startWithAccounts();
    QMenu* fileMenu = w.menuBar()->actions().value(0)->menu();
    ASSERT_NE(fileMenu, nullptr);
    QStringList items;
    // Separators are written as "-", so the comparison covers the grouping as well as the order of
    // the commands.
    for (const QAction* a : fileMenu->actions())
        items << (a->isSeparator() ? QString("-") : a->text());
    EXPECT_EQ(items, (QStringList{"&Statement Day…", "-", "&Back Up Data…", "&Restore Data…", "-",
                                  "Export &Accounts…", "Export &Entries of This Account…",
                                  "Export A&ll Entries…", "&Import Entries…", "-", "E&xit", "-"}));
    const struct {
        QAction* action;
        const char* name;
        const char* tip;
    } commands[] = {
        {dataMenu(w).BackUpData1, "BackUpData1", "Write a backup file of all your data"},
        {dataMenu(w).RestoreData1, "RestoreData1", "Replace your data with a backup's"},
        {dataMenu(w).ExportAccounts1, "ExportAccounts1", "Write every account to a CSV file"},
        {dataMenu(w).ExportEntries1, "ExportEntries1",
         "Write the current account's entries to a CSV file"},
        {dataMenu(w).ExportAllEntries1, "ExportAllEntries1",
         "Write the entries of every account to a CSV file"},
        {dataMenu(w).ImportEntries1, "ImportEntries1",
         "Add entries to the current account from a CSV file"},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.action, nullptr);
        // The same action must be reachable three ways: through the data menu's member, by object
        // name from the window, and in the File menu itself.
        EXPECT_EQ(w.findChild<QAction*>(c.name), c.action);
        EXPECT_TRUE(fileMenu->actions().contains(c.action));
        EXPECT_EQ(c.action->statusTip(), c.tip);
    }
}

TEST_F(BackupMenuTest, RestoreShowsTheRestoredDataOnEveryPage) {
    TFormQuor& w = startWithAccounts(true);
    seams.dialogs->fileAnswers = {file("mine.zip")};
    menuCommand(w, "BackUpData1")->trigger();
    ASSERT_TRUE(QFileInfo::exists(file("mine.zip")));

    // After the backup: A gets a third entry, shown once the list is rebuilt, and the chart's
    // title changes (the restore saves it first, then replaces it).
    folders.insertRows("Detail", {{{"ADCode", "A"},
                                   {"ADDate", QDate(2008, 3, 31)},
                                   {"ADPrice", 2.0},
                                   {"ADShares", 3.0},
                                   {"ADFee", 0.0}}});
    // Rebuilding the list also reloads A's entries. The third date has to be visible now, or its
    // absence after the restore would prove nothing.
    QTest::mouseClick(viewOptions(w)->button(0), Qt::LeftButton);
    ASSERT_EQ(w.state().CurrentAccountCode, "A");
    ASSERT_EQ(entryDates(), (QStringList{"01/31/2008", "02/29/2008", "03/31/2008"}));
    // Left unsaved on purpose: the restore meets a pending edit, saves it into the data about to
    // be replaced, and must then show the backup's title in the editor.
    editChartTitle("Changed after the backup");

    seams.dialogs->fileAnswers = {file("mine.zip")};
    seams.dialogs->answers = {Answer::Yes};
    menuCommand(w, "RestoreData1")->trigger();
    EXPECT_TRUE(seams.dialogs->errors().isEmpty())
        << seams.dialogs->errors().join("\n").toStdString();
    // Checks the table first and the editor further down, since either could keep the newer title
    // while the other is right.
    EXPECT_EQ(storedTitle("Mine"), "As stored");
    EXPECT_EQ(w.state().CurrentAccountCode, "A");
    EXPECT_EQ(accountGrid(*form)->currentIndex().siblingAtColumn(0).data().toString(), "A");
    EXPECT_EQ(entryDates(), (QStringList{"01/31/2008", "02/29/2008"}))
        << "A's entries as the backup has them";
    EXPECT_EQ(control<QLineEdit>(*form, "EFCuName")->text(), "Mine");
    EXPECT_EQ(control<QLineEdit>(*form, "EFCuTitle")->text(), "As stored");
    EXPECT_FALSE(button(*form, "BtnCustomSave")->isEnabled());
    // Starts at page 1; the first page is not checked.
    for (int page = 1; page < notebook(w)->count(); ++page)
        EXPECT_TRUE(notebook(w)->isTabEnabled(page)) << page;
}

// A restore recomputes the values from the restored entries: a backup whose stored values went
// stale (written by another program, or before a value rule changed) shows what its entries say.
TEST_F(BackupMenuTest, RestoreRecomputesTheValuesFromTheRestoredEntries) {
    TFormQuor& w = startWithAccounts(true);
    // Taken before the stored value is spoiled, so the restored window can be compared with what
    // the entries gave at the start.
    const QString shown = listedValue("A");
    const QString overall = control<QLabel>(w, "LblOverallValue")->text();
    ASSERT_EQ(overall, "$55.00") << "A's latest entry: 5 shares at 11";
    // Written straight into the file before the backup is made, so the backup carries 999 while
    // its entries still say 11 times 5, or 55.
    folders.execOnFile("Accts.ADT", "UPDATE Accts SET AValue = 999 WHERE ACode = 'A'");
    seams.dialogs->fileAnswers = {file("stale.zip")};
    menuCommand(w, "BackUpData1")->trigger();
    ASSERT_TRUE(QFileInfo::exists(file("stale.zip")));

    seams.dialogs->fileAnswers = {file("stale.zip")};
    seams.dialogs->answers = {Answer::Yes};
    menuCommand(w, "RestoreData1")->trigger();
    EXPECT_TRUE(seams.dialogs->errors().isEmpty())
        << seams.dialogs->errors().join("\n").toStdString();
    EXPECT_EQ(listedValue("A"), shown);
    EXPECT_EQ(control<QLabel>(w, "LblOverallValue")->text(), overall);
    // The recomputed value must be stored as well as shown: 55 in the table, not the 999 that came
    // with the backup.
    EXPECT_EQ(folders.column("select AValue from Accts where ACode = 'A'"), QStringList{"55"});
}

TEST_F(BackupMenuTest, EveryDataCommandSavesAnUnsavedChartDefinitionFirst) {
    TFormQuor& w = startWithAccounts(true);
    // No file answer is set, so each command reaches its chooser and is cancelled there. The save
    // must have happened by then, whatever becomes of the command.
    for (const DataCommand& c : kDataCommands) {
        SCOPED_TRACE(c.caption);
        const QString title = QString("Kept by ") + c.caption;
        // The second entry export has the same caption as the first, so the title typed for it
        // equals the stored one. Retyping still counts as a change, and there the disabled Save
        // button is what shows that it was saved.
        editChartTitle(title);
        seams.dialogs->fileCaptions.clear();
        menuCommand(w, c.command)->trigger(); // the file chooser is cancelled
        EXPECT_EQ(seams.dialogs->fileCaptions, QStringList{c.caption}) << "the command went on";
        EXPECT_EQ(storedTitle("Mine"), title);
        EXPECT_FALSE(button(*form, "BtnCustomSave")->isEnabled());
    }
    EXPECT_TRUE(seams.dialogs->errors().isEmpty())
        << seams.dialogs->errors().join("|").toStdString();

    // A restore that then fails keeps the saved definition, and the editor shows it.
    writeFile("not-a-backup.zip", "Date,Price\r\n");
    // The save comes before the backup is examined, so this title is already stored when the
    // restore gives up, and nothing takes it back.
    editChartTitle("Before a failed restore");
    seams.dialogs->fileAnswers = {file("not-a-backup.zip")};
    seams.dialogs->answers = {Answer::Yes};
    menuCommand(w, "RestoreData1")->trigger();
    EXPECT_EQ(seams.dialogs->errors().size(), 1);
    EXPECT_EQ(storedTitle("Mine"), "Before a failed restore");
    EXPECT_EQ(control<QLineEdit>(*form, "EFCuTitle")->text(), "Before a failed restore");
}

TEST_F(BackupMenuTest, ARefusedSaveStopsEveryDataCommandAndKeepsTheEdit) {
    TFormQuor& w = startWithAccounts(true);
    // A refusal of the window's own connection only: a trigger in the table file would keep
    // the file from being opened at all.
    Statement::run(w.state().AdsConn,
                   "create temp trigger refuse before update on charts.Charts when new.CuTitle = "
                   "'no' begin select raise(abort, 'The chart cannot be stored.'); end");
    // Each case makes one kind of pending change that cannot be saved, tries every data command
    // against it, then mends it and sees it saved.
    struct Case {
        const char* what;
        std::function<void()> edit;  // leaves a change whose save is refused
        QAbstractButton* saveButton; // stays enabled while the change waits
        const char* error;           // the start of the reason shown
        std::function<void()> mend;  // makes the change one that saves
    } cases[] = {
        {"a chart title the store refuses", [&] { editChartTitle("no"); },
         button(*form, "BtnCustomSave"), "The chart cannot be stored.",
         [&] { editChartTitle("yes"); }},
        {"an entry moved onto another entry's date",
         [&] {
             // The current entry is the one of 02/29/2008. Moving it to 01/31/2008 collides with
             // A's other entry, while 03/31/2008, chosen by the mending step, is free.
             w.ShowPage("Entries");
             control<QCalendarWidget>(w, "CalADDate")->setSelectedDate(QDate(2008, 1, 31));
         },
         button(*form, "BtnDetailPost"), "Date \"01/31/2008\" already exists.",
         [&] { control<QCalendarWidget>(w, "CalADDate")->setSelectedDate(QDate(2008, 3, 31)); }},
        {"an account code that is taken",
         [&] {
             // B is the other account's code. Typing A again, the account's own code, is what
             // resolves the clash.
             w.ShowPage("Account Info.");
             type(control<QLineEdit>(w, "EFACode"), "B");
         },
         accountSaveButton(*form), "Account \"B\" already exists.",
         [&] { type(control<QLineEdit>(w, "EFACode"), "A"); }},
    };
    // The entry and account cases both work on A, so a different current account would make their
    // edits mean something else.
    ASSERT_EQ(w.state().CurrentAccountCode, "A");
    for (const Case& c : cases) {
        // Made once for all six commands: each refusal must leave the change waiting, or the next
        // command would find nothing to save and go on.
        c.edit();
        for (const DataCommand& command : kDataCommands) {
            SCOPED_TRACE(std::string(c.what) + " / " + command.caption);
            // Cleared for each command, so that the single error expected below is this command's
            // own.
            seams.dialogs->boxes.clear();
            seams.dialogs->fileCaptions.clear();
            // An answer is ready although no chooser should open. A command that went on
            // regardless could then write the file, which gives the check for its absence a
            // meaning.
            seams.dialogs->fileAnswers = {file("out.csv")};
            menuCommand(w, command.command)->trigger();
            EXPECT_TRUE(seams.dialogs->fileCaptions.isEmpty()) << "stopped before its chooser";
            ASSERT_EQ(seams.dialogs->errors().size(), 1);
            EXPECT_TRUE(seams.dialogs->errors()[0].contains(c.error))
                << seams.dialogs->errors()[0].toStdString();
            EXPECT_TRUE(c.saveButton->isEnabled()) << "the change still waits";
            EXPECT_FALSE(QFileInfo::exists(file("out.csv")));
        }
        // Mending and saving before the next case keeps a single change waiting at a time;
        // otherwise the next case could meet this one's error.
        c.mend();
        seams.dialogs->boxes.clear();
        seams.dialogs->fileAnswers = {file("out.csv")};
        // Any data command would do here, since each saves pending changes first; this one
        // succeeds without further questions.
        menuCommand(w, "ExportAccounts1")->trigger();
        EXPECT_TRUE(seams.dialogs->errors().isEmpty()) << c.what;
        EXPECT_FALSE(c.saveButton->isEnabled()) << c.what << ": mended, it was saved";
        // The next case expects no out.csv, so the one just exported must go.
        QFile::remove(file("out.csv"));
    }
    EXPECT_EQ(storedTitle("Mine"), "yes");
}

TEST_F(BackupMenuTest, ExportingTheAccountsEntriesFollowsAPendingCodeChange) {
    TFormQuor& w = startWithAccounts();
    w.ShowPage("Account Info.");
    // The new code is typed but not saved. The export has to save it before it looks up the
    // entries, or it would still be working on A.
    type(control<QLineEdit>(w, "EFACode"), "A2");
    seams.dialogs->fileAnswers = {file("a2.csv")};
    menuCommand(w, "ExportEntries1")->trigger();
    EXPECT_TRUE(seams.dialogs->errors().isEmpty());
    EXPECT_EQ(w.state().CurrentAccountCode, "A2");
    // The entry has moved to A2 with its account. Dates are written as year-month-day, price and
    // shares without trailing zeros, the fee with two decimals.
    EXPECT_EQ(readFile(file("a2.csv")),
              "ADCode,ADDate,ADPrice,ADShares,ADFee\r\nA2,2008-01-31,10,5,0.00\r\n");
}

TEST_F(BackupMenuTest, ABadBackupIsRefusedAndTheDataStaysAsItWas) {
    TFormQuor& w = startWithAccounts();
    // Plain text under a .zip name: the refusal has to come from the content, not from the name.
    writeFile("not-a-backup.zip", "Date,Price\r\n");
    seams.dialogs->fileAnswers = {file("not-a-backup.zip")};
    seams.dialogs->answers = {Answer::Yes};
    menuCommand(w, "RestoreData1")->trigger();
    ASSERT_EQ(seams.dialogs->errors().size(), 1);
    EXPECT_TRUE(seams.dialogs->errors()[0].startsWith(
        QString("The backup \"%1\" cannot be restored: it is not a readable backup file")
            .arg(file("not-a-backup.zip"))))
        << seams.dialogs->errors()[0].toStdString();
    EXPECT_EQ(listedCodes(), (QStringList{"A", "B"}));
    // The backup is examined before the current data is set aside, so a refused one does not even
    // create the backups folder.
    EXPECT_FALSE(QFileInfo::exists(file("backups")));

    // Answering No to the question leaves everything alone too.
    seams.dialogs->fileAnswers = {file("not-a-backup.zip")};
    seams.dialogs->answers = {Answer::No};
    menuCommand(w, "RestoreData1")->trigger();
    // Still the one error from before: after a No the bad file is not examined at all, so it
    // raises no second complaint.
    EXPECT_EQ(seams.dialogs->errors().size(), 1);
}

TEST_F(BackupMenuTest, ImportPreviewsEveryLineThenAddsAndReplacesAsChosen) {
    TFormQuor& w = startWithAccounts();
    ASSERT_EQ(w.state().CurrentAccountCode, "A");
    writeFile("entries.csv", "Date,Price,Shares,Fee\r\n"
                             "2008-01-31,12,5,1.5\r\n"
                             "2008-02-29,11,6,0\r\n"
                             "2008-03-31,ten,6,0\r\n");
    seams.dialogs->fileAnswers = {file("entries.csv")};
    QStringList outcomes;
    QString summaryBefore;
    // The lambda fills locals by reference. They outlive it, since `trigger()` returns only once
    // the dialog has closed.
    whenImportDialogOpens([&](ImportDialog& d) {
        EXPECT_TRUE(d.CKHeader->isChecked());
        // Columns are offered by their position, counted from 1, followed by the header's name for
        // them.
        EXPECT_EQ(d.CBPrice->currentText(), "2: Price");
        // The lines name no account: no chooser for it, no column of it in the preview.
        EXPECT_EQ(d.CBAccount, nullptr);
        EXPECT_TRUE(d.GridPreview->isColumnHidden(ImportDialog::Account));
        // Read before the choice below, while a taken date is still skipped; the click on
        // "replace" then changes the outcome of the first line.
        summaryBefore = d.LblSummary->text();
        QTest::mouseClick(d.RBReplaceExisting, Qt::LeftButton);
        outcomes = previewColumn(d, ImportDialog::Outcome);
        // A reason is shown whole in its cell's tooltip as well.
        EXPECT_EQ(d.GridPreview->item(0, ImportDialog::Outcome)->toolTip(), outcomes.value(0));
        EXPECT_EQ(previewColumn(d, ImportDialog::Line), (QStringList{"2", "3", "4"}));
        QTest::mouseClick(d.BtnImport, Qt::LeftButton);
    });
    menuCommand(w, "ImportEntries1")->trigger();

    EXPECT_EQ(summaryBefore, "1 to add, 1 with a date the account has (skipped), 1 that cannot "
                             "be read.");
    EXPECT_EQ(outcomes, (QStringList{
                            "replaces the stored entry: the account already has an entry on "
                            "2008-01-31",
                            "added",
                            "cannot be read: the price \"ten\" is not a number",
                        }));
    EXPECT_EQ(seams.dialogs->infos(),
              QStringList{"Entries imported into \"A\": 1 added, 1 replaced, 1 left out."});
    EXPECT_EQ(entryDates(), (QStringList{"01/31/2008", "02/29/2008"}));
    // The imported entry of 02/29/2008 is now the latest: 11 times 6 is 66. The replaced January
    // entry, 12 times 5, does not count.
    EXPECT_EQ(listedValue("A"), "66") << "the value follows the imported latest entry";
}

TEST_F(BackupMenuTest, CancellingTheImportAddsNothing) {
    TFormQuor& w = startWithAccounts();
    // No header and only three columns, so the dialog must leave its header box unchecked and find
    // no column for the fee.
    writeFile("entries.csv", "2008-02-29,11,6\r\n");
    seams.dialogs->fileAnswers = {file("entries.csv")};
    whenImportDialogOpens([](ImportDialog& d) {
        EXPECT_FALSE(d.CKHeader->isChecked());
        EXPECT_EQ(d.CBFee->currentText(), "(none)");
        // Closes the dialog as Cancel would; nothing may be stored or reported after it.
        d.reject();
    });
    menuCommand(w, "ImportEntries1")->trigger();
    EXPECT_EQ(entryDates(), QStringList{"01/31/2008"});
    EXPECT_TRUE(seams.dialogs->infos().isEmpty());
}

TEST_F(BackupMenuTest, ExportsWriteTheChosenFiles) {
    TFormQuor& w = startWithAccounts();
    // The answers are used up in order, one for each chooser, so they must stand in the order of
    // the three commands.
    seams.dialogs->fileAnswers = {file("accounts.csv"), file("a.csv"), file("all.csv")};
    menuCommand(w, "ExportAccounts1")->trigger();
    menuCommand(w, "ExportEntries1")->trigger();
    menuCommand(w, "ExportAllEntries1")->trigger();
    EXPECT_TRUE(readFile(file("accounts.csv")).startsWith("ACode,AName,ACoName,"));
    EXPECT_EQ(readFile(file("a.csv")),
              "ADCode,ADDate,ADPrice,ADShares,ADFee\r\nA,2008-01-31,10,5,0.00\r\n");
    // Only A has entries, so both exports hold the same lines. The check above has already
    // compared a.csv with literal text, so two absent files cannot pass here.
    EXPECT_EQ(readFile(file("all.csv")), readFile(file("a.csv")));
    EXPECT_TRUE(seams.dialogs->errors().isEmpty());
}

TEST_F(BackupMenuTest, ExportsAndBackUpRefuseTargetsInsideTheDataFolder) {
    TFormQuor& w = startWithAccounts();
    const QString data = folders.dataDir();
    // The folder has to exist, so that a backup aimed into it is turned away for its place and not
    // for want of a folder.
    ASSERT_TRUE(QDir().mkpath(file("backups")));
    // The tables' bytes beforehand: a refused command must not have opened either file for writing
    // and emptied it.
    const QByteArray detail = readFile(data + "/Detail.ADT");
    const QByteArray accts = readFile(data + "/Accts.ADT");
    // The third target reaches the same table file by way of "..", and the message must quote each
    // path just as it was chosen. The last one lies outside the data folder but in the program's
    // own backups folder, which is refused too.
    const struct {
        QAction* command;
        QString target;
    } cases[] = {
        {menuCommand(w, "ExportAccounts1"), data + "/Accts.ADT"},
        {menuCommand(w, "ExportEntries1"), data + "/Detail.ADT"},
        {menuCommand(w, "ExportAllEntries1"),
         data + "/../" + QFileInfo(data).fileName() + "/Detail.ADT"},
        {menuCommand(w, "BackUpData1"), data + "/Detail.ADT"},
        {menuCommand(w, "BackUpData1"), file("backups/mine.zip")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        seams.dialogs->fileAnswers = {c.target};
        // Errors pile up over the cases, so each one is checked as exactly one more than before.
        const qsizetype before = seams.dialogs->errors().size();
        c.command->trigger();
        ASSERT_EQ(seams.dialogs->errors().size(), before + 1);
        EXPECT_TRUE(seams.dialogs->errors().back().startsWith(
            QString("Quorbook does not write \"%1\"").arg(c.target)))
            << seams.dialogs->errors().back().toStdString();
    }
    EXPECT_EQ(readFile(data + "/Detail.ADT"), detail);
    EXPECT_EQ(readFile(data + "/Accts.ADT"), accts);
    EXPECT_FALSE(QFileInfo::exists(file("backups/mine.zip")));
    // The window goes on working on its data.
    EXPECT_EQ(entryDates(), QStringList{"01/31/2008"});
    // A path beside the data folder still works after the refusals.
    seams.dialogs->fileAnswers = {file("accounts.csv")};
    menuCommand(w, "ExportAccounts1")->trigger();
    EXPECT_TRUE(readFile(file("accounts.csv")).startsWith("ACode,"));
}

TEST_F(BackupMenuTest, ImportPreviewOfAMillionLinesStaysBoundedAndRefusesWhatNoEntryCanHold) {
    TFormQuor& w = startWithAccounts();
    {
        // A million lines: 3000 good ones, then values no entry can hold, over and over.
        QFile f(file("big.csv"));
        // The file is local to this block, so it is closed and fully written before the import
        // reads it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A readable date with a fee of 20 digits, where at most 9 may stand before the decimal
        // point. It comes first so that its reason shows in the preview.
        f.write("Date,Price,Shares,Fee\r\n2009-01-31,1,1,99999999999999999999\r\n");
        QDate d(1990, 1, 1);
        QByteArray chunk;
        // Runs from 1990-01-01 over 3000 days, into March 1998. None of these dates is A's
        // 2008-01-31, hence "0 with a date the account has".
        for (int i = 0; i < 3000; ++i, d = d.addDays(1))
            chunk += d.toString(Qt::ISODate).toUtf8() + ",2,3,0.5\r\n";
        f.write(chunk);
        const QByteArray bad = "-2020-01-01,1,1,0\r\n";
        // The oversized fee and the 3000 good lines make 3001, so 996,999 of these fill the
        // million. With the oversized fee that gives the 997,000 lines that cannot be read.
        for (int i = 0; i < 1'000'000 - 3001; ++i)
            f.write(bad);
    }
    seams.dialogs->fileAnswers = {file("big.csv")};
    int previewRows = 0;
    QString summary;
    QStringList firstOutcomes;
    whenImportDialogOpens([&](ImportDialog& d) {
        previewRows = d.GridPreview->rowCount();
        summary = d.LblSummary->text();
        firstOutcomes = previewColumn(d, ImportDialog::Outcome).mid(0, 2);
        QTest::mouseClick(d.BtnImport, Qt::LeftButton);
    });
    menuCommand(w, "ImportEntries1")->trigger();
    // The grid stops at its limit of 1000 rows, while the summary counts the whole file.
    EXPECT_EQ(previewRows, ImportDialog::kPreviewRows);
    EXPECT_EQ(summary, "3000 to add, 0 with a date the account has (skipped), 997000 that cannot "
                       "be read. The preview shows the first 1000 lines.");
    EXPECT_EQ(firstOutcomes,
              (QStringList{"cannot be read: the fee \"99999999999999999999\" is too large (more "
                           "than 9 digits before the decimal point)",
                           "added"}));
    EXPECT_EQ(seams.dialogs->infos(),
              QStringList{"Entries imported into \"A\": 3000 added, 0 replaced, 997000 left out."});
    // The 3000 imported entries and the one A had before.
    EXPECT_EQ(entryDates().size(), 3001) << "every good line, also those past the preview";
}

TEST_F(BackupMenuTest, EndingTheProgramBacksUpOnceADay) {
    TFormQuor& w = startWithAccounts();
    menuCommand(w, "Exit1")->trigger();
    EXPECT_EQ(seams.terminateCodes, std::vector<int>({0}));
    // The backup runs on after the window has ended, so the folder may be listed only after this
    // wait.
    WaitForEndBackups();
    QStringList made =
        QDir(BackupsFolderFor(folders.dataDir())).entryList({"Quorbook-auto-*.zip"}, QDir::Files);
    ASSERT_EQ(made.size(), 1);
    EXPECT_TRUE(made[0].startsWith("Quorbook-auto-2009-03-10-"));

    // A second run the same day adds none.
    form.reset();
    startWithAccountsAgain();
    // Ends this run by closing the window, where the first used the Exit command; both count as
    // the end of a run.
    form->close();
    WaitForEndBackups();
    made =
        QDir(BackupsFolderFor(folders.dataDir())).entryList({"Quorbook-auto-*.zip"}, QDir::Files);
    EXPECT_EQ(made.size(), 1);
}

TEST_F(BackupMenuTest, AFailedAutomaticBackupEndsTheProgramAndIsReportedAtTheNextStart) {
    TFormQuor& w = startWithAccounts();
    // With a plain file of that name in the way, the backups folder cannot be created, so the
    // backup at the end has to fail.
    QFile blocker(file("backups")); // a file where the folder would go
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    menuCommand(w, "Exit1")->trigger();
    EXPECT_EQ(seams.terminateCodes, std::vector<int>({0}));
    WaitForEndBackups();
    // The failure is not shown at the end of the run. It is kept with the data and shown by the
    // next start.
    EXPECT_TRUE(seams.dialogs->errors().isEmpty());

    form.reset();
    startWithAccountsAgain();
    ASSERT_EQ(seams.dialogs->errors().size(), 1);
    EXPECT_TRUE(seams.dialogs->errors()[0].startsWith(
        "The automatic backup when Quorbook last ended failed: The folder"))
        << seams.dialogs->errors()[0].toStdString();
    form.reset();
    // Drops the report already seen, so that an error now could only come from the third start.
    seams.dialogs->boxes.clear();
    startWithAccountsAgain();
    EXPECT_TRUE(seams.dialogs->errors().isEmpty()) << "reported once";
}

// The window closes while the backup at the end is still running (here it waits for another
// connection that holds a table file): the folder stays locked until the backup is done, and the
// backup is then complete.
TEST_F(BackupMenuTest, TheWindowClosesAtOnceWhileTheBackupAtTheEndFinishes) {
    TFormQuor& w = startWithAccounts();
    // `held` tells the test that the table is locked, `release` tells the thread to let it go.
    // Together they fix the order: lock, close the window, check, unlock.
    std::promise<void> held, release;
    std::thread holder([&] {
        {
            // Qt allows a database connection to be used only in the thread that made it, so it is
            // opened, used and removed here. The inner block ends the query and the handle before
            // `removeDatabase`, which needs them gone.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "holder");
            db.setDatabaseName(folders.dataDir() + "/DetTemp.ADT");
            db.open();
            QSqlQuery q(db);
            // An exclusive transaction shuts out readers as well, so the backup has to wait when
            // it comes to this table.
            q.exec("BEGIN EXCLUSIVE");
            held.set_value();
            // The limit matters if closing ever waits for the backup: the test would then be stuck
            // in `close()` and never reach `release`. After 10 seconds the lock goes, closing ends
            // and the check below fails instead of hanging.
            release.get_future().wait_for(std::chrono::seconds(10));
            q.exec("ROLLBACK");
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase("holder");
    });
    // Closing before the lock is held could let the backup finish first, and nothing would be
    // tested.
    held.get_future().wait();
    const QString backups = BackupsFolderFor(folders.dataDir());
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(QDir(backups).entryList({"Quorbook-auto-*.zip"}, QDir::Files).isEmpty())
        << "closing waited for the backup";
    form.reset(); // the window is gone, its lock with it, but not the backup's
    QString why;
    // The window's own lock is already gone, so a refusal here can only come from the lock the
    // running backup holds.
    EXPECT_EQ(FolderLock::acquire(folders.dataDir(), &why), nullptr)
        << "the folder was let go before its backup was done";
    // The table must be let go before the wait for the backup, which cannot finish until then.
    release.set_value();
    holder.join();
    WaitForEndBackups();
    const QStringList made = QDir(backups).entryList({"Quorbook-auto-*.zip"}, QDir::Files);
    ASSERT_EQ(made.size(), 1);
    QTemporaryDir staging;
    // `CheckBackup` gives the reason a backup is unusable, empty when it is complete. As a
    // std::string that reason is printed readably if the check fails.
    EXPECT_EQ(CheckBackup(backups + "/" + made[0], staging.path(),
                          Settings::shipped().controlTablePassword, "1")
                  .toStdString(),
              "");
    // The lock taken here is a temporary, given up at the end of the statement; getting it shows
    // that the backup released the folder.
    EXPECT_TRUE(FolderLock::acquire(folders.dataDir(), &why)) << why.toStdString();
}

// The backup at the end takes the data version start-up read: it never opens the control table
// again (deriving its key takes tens of MB), so it is made even when the password no longer
// opens the table.
TEST_F(BackupMenuTest, TheBackupAtTheEndDoesNotOpenTheControlTableAgain) {
    TFormQuor& w = startWithAccounts();
    // Changed only after start-up has read the table, so any later attempt to open it with the
    // settings' password would fail.
    w.state().settings.controlTablePassword = "not the table's";
    menuCommand(w, "Exit1")->trigger();
    WaitForEndBackups();
    // A backup that failed would have left its reason here for the next start; an empty answer
    // means none was recorded.
    EXPECT_EQ(TakeAutoBackupFailure(folders.dataDir()), QString());
    const QStringList made =
        QDir(BackupsFolderFor(folders.dataDir())).entryList({"Quorbook-auto-*.zip"}, QDir::Files);
    EXPECT_EQ(made.size(), 1);
}

TEST_F(BackupMenuTest, ATableFileWithATriggerStopsStartUpAndNothingInItRuns) {
    // Builds its data by hand, because the trigger must go in between creating the tables and
    // starting the window, which `startWithAccounts` does in one go.
    folders.createData();
    folders.insertRows("Accts", {{{"ACode", "A"}, {"AName", "Alpha"}}});
    {
        // Start-up recomputes and writes account values: this trigger would rename every account.
        QSqlDatabase s = QSqlDatabase::addDatabase("QSQLITE", "trap");
        s.setDatabaseName(folders.dataDir() + "/Accts.ADT");
        ASSERT_TRUE(s.open());
        ASSERT_TRUE(QSqlQuery(s).exec("CREATE TRIGGER rename_all AFTER UPDATE ON Accts BEGIN "
                                      "UPDATE Accts SET AName = 'gone'; END"));
        s.close();
    }
    QSqlDatabase::removeDatabase("trap");
    // Taken once the trigger is in and the connection closed, so any difference later is the
    // program's doing.
    const QByteArray before = readFile(folders.dataDir() + "/Accts.ADT");
    folders.writeIniFor(folders.dataDir());
    start();
    // `start()` still returns a window, but one already marked as ended, and the single error
    // explains why.
    EXPECT_TRUE(form->state().Terminated);
    ASSERT_EQ(seams.dialogs->errors().size(), 1);
    EXPECT_EQ(seams.dialogs->errors()[0],
              QString("Database file \"Accts.ADT\" in directory \"%1\" holds the trigger "
                      "\"rename_all\", which a Quorbook table file never holds; Quorbook does not "
                      "open such a file.")
                  .arg(folders.dataDir()));
    // Comparing all the bytes shows more than unchanged names: start-up wrote nothing to the file,
    // so the trigger had no update to answer.
    EXPECT_EQ(readFile(folders.dataDir() + "/Accts.ADT"), before);
}

} // namespace
