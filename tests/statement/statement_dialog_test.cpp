// The statement day dialog, driven with the keyboard as a user would, on a seeded data folder;
// boxes go through the scripted Dialogs seam and results are read back from the grid and the
// stored rows.

#include "backup/import_dialog.h"
#include "backup/transfer.h"
#include "entries/statement_day_dialog.h"
#include "store/database.h"
#include "tests/backup/backup_support.h"
#include "tests/support/fakes.h"

#include "ui/datefield.h"
#include <QApplication>
#include <QBrush>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace quor;
using namespace quor::test;
using Col = StatementDayDialog::Column;

namespace {

// Fixed, so the expected dates hold whatever day the tests run. open() hands it to the dialog, and
// the tests expect the month end before it, 11/30/2026, as the default date; in the seeded rows D
// alone has an entry on that day.
const QDate kToday(2026, 12, 16); // the default date is 11/30/2026

// Each test gets its own temporary folder and database. Nothing is shown until open() builds the
// dialog, and the grid and key helpers dereference it, so a test calls open() before any of them.
// The tests then type through the focus widget, read the grid through its model, and check the
// stored rows through the database or a dump of the folder.
class StatementDialogTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes googletest skip the test body, so no test runs on a database that
    // did not connect.
    void SetUp() override {
        data = tmp.path() + "/data";
        MakeDataFolder(data);
        // Each account stands for a case: C has a close date and must get no row, D can also be
        // found by its ticker, and B has no entries, so nothing can be prefilled for it.
        InsertRows(data, "Accts",
                   {{{"ACode", "A"}, {"AName", "Alpha Growth"}, {"ACategory", "IRA"}},
                    {{"ACode", "B"}, {"AName", "Bravo"}, {"ACategory", "Brokerage"}},
                    {{"ACode", "C"}, {"AName", "Closed"}, {"ACloseDate", QDate(2020, 1, 31)}},
                    {{"ACode", "D"}, {"AName", "Delta"}, {"ATicker", "DLT"}},
                    {{"ACode", "E"}, {"AName", "Echo"}}});
        // A's newer entry goes in before its older one. Code that took the last inserted row as
        // the latest would show 10 and 100 instead of 11.5 and 200.
        InsertRows(data, "Detail",
                   {entry("A", {2026, 10, 31}, 11.5, 200), entry("A", {2026, 9, 30}, 10, 100),
                    entry("D", {2026, 11, 30}, 2.5, 10), entry("E", {2026, 10, 31}, 3, 4)});
        ASSERT_TRUE(db.connect(data));
        db.attachTables();
    }
    // The dialog works on db and dialogs, so it is destroyed while both still exist.
    void TearDown() override { dialog.reset(); }
    // Builds one Detail row by field name. The fee is always 0 here, so any other fee found later
    // came from the test's own typing.
    static QVariantMap entry(const QString& code, QDate date, double price, double shares) {
        return {{"ADCode", code},
                {"ADDate", date},
                {"ADPrice", price},
                {"ADShares", shares},
                {"ADFee", 0.0}};
    }
    // The default codes are out of alphabetical order and include the closed C. The grid therefore
    // has row 0 = E, 1 = A, 2 = B and 3 = D, and the row numbers in the tests rest on this.
    StatementDayDialog& open(const QStringList& codes = {"E", "A", "C", "B", "D"}) {
        dialog = std::make_unique<StatementDayDialog>(db, codes, kToday, *dialogs);
        // The import is passed in as a callback. It reads dialog.get() when it runs, so the import
        // box gets the dialog that is open at that moment as its parent.
        dialog->setPriceImport([this] { return ImportPricesFromFile(db, *dialogs, dialog.get()); });
        dialog->show();
        // press() and type() send keys to QApplication::focusWidget(), which is null while no
        // window of the program is active. Activating the window and focusing the grid gives the
        // first key a target.
        QApplication::setActiveWindow(dialog.get());
        dialog->GridRows->setFocus();
        return *dialog;
    }
    QTableView& grid() { return *dialog->GridRows; }
    QAbstractItemModel& model() { return *grid().model(); }
    int rowCount() { return model().rowCount(); }
    QModelIndex at(int row, int column) { return model().index(row, column); }
    // What a cell shows, and how.
    QString cell(int row, int column) { return at(row, column).data().toString(); }
    Qt::ItemFlags flags(int row, int column) { return model().flags(at(row, column)); }
    QVariant role(int row, int column, Qt::ItemDataRole r) { return at(row, column).data(r); }
    QStringList column(int c) {
        QStringList out;
        for (int r = 0; r < rowCount(); ++r)
            out << cell(r, c);
        return out;
    }
    // Gives -1 when the grid has no current cell, as an invalid index does.
    int currentRow() { return grid().currentIndex().row(); }
    int currentColumn() { return grid().currentIndex().column(); }
    // Keys go where the keyboard focus is, as they would for the user.
    void press(Qt::Key key) {
        // The focus widget is looked up for each key, because a key can open or close a cell
        // editor and so move the focus.
        QTest::keyClick(QApplication::focusWidget(), key);
        QCoreApplication::processEvents();
    }
    // Sends one character at a time. The first one opens the cell's editor, which takes the focus,
    // and the rest must go to that editor. Characters outside Latin-1 would turn into 0, so the
    // test texts keep to plain ones.
    void type(const QString& text) {
        for (QChar ch : text) {
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
            QCoreApplication::processEvents();
        }
    }
    void goTo(int row, int column) { grid().setCurrentIndex(at(row, column)); }
    // Each entry reads as date, price, shares and fee, for example "2026-11-30 12.5 200 0.00". The
    // tests use last() for the newest one.
    QStringList entries(const QString& code) { return StoredEntries(db, code); }
    double value(const QString& code) { return StoredValue(db, code); }
    // Both tables as text, read from the data folder. Comparing a copy taken before an action with
    // one taken after shows that nothing at all was written.
    QStringList everything() { return Dump(data, "Accts") + Dump(data, "Detail"); }

    // Members are destroyed in reverse order, so the folder declared first goes last, after the
    // dialog and the database that use it.
    QTemporaryDir tmp;
    QString data;
    Database db;
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    std::unique_ptr<StatementDayDialog> dialog;
};

// Price and shares are prefilled from the latest entry of each account, and B, which has none,
// gets zeros. The fee starts at 0.00 in every row and is not part of what the latest entry
// supplies.
TEST_F(StatementDialogTest, ShowsOpenAccountsInTheListOrderPrefilledAsAddWould) {
    StatementDayDialog& d = open();
    EXPECT_EQ(d.EFDate->date(), QDate(2026, 11, 30));
    EXPECT_EQ(d.EFDate->text(), "11/30/2026");
    EXPECT_EQ(column(Col::Code), (QStringList{"E", "A", "B", "D"}));
    EXPECT_EQ(column(Col::Name), (QStringList{"Echo", "Alpha Growth", "Bravo", "Delta"}));
    EXPECT_EQ(column(Col::LatestDate), (QStringList{"10/31/2026", "10/31/2026", "", "11/30/2026"}));
    EXPECT_EQ(column(Col::LatestPrice), (QStringList{"3.00000", "11.50000", "", "2.50000"}));
    EXPECT_EQ(column(Col::NewPrice), (QStringList{"3.00000", "11.50000", "0.00000", "2.50000"}));
    EXPECT_EQ(column(Col::NewShares), (QStringList{"4.00000", "200.00000", "0.00000", "10.00000"}));
    EXPECT_EQ(column(Col::Fee), (QStringList{"0.00", "0.00", "0.00", "0.00"}));
    // Only D has an entry on the date: only its row offers Replace.
    for (int r = 0; r < rowCount(); ++r) {
        // r == 3 is D's row. The flag says whether the box can be ticked, and the check state role
        // says whether there is a box to draw at all, so both are tested.
        EXPECT_EQ(bool(flags(r, Col::Replace) & Qt::ItemIsUserCheckable), r == 3) << r;
        EXPECT_EQ(role(r, Col::Replace, Qt::CheckStateRole).isValid(), r == 3) << r;
    }
    EXPECT_EQ(cell(3, Col::Note), "has an entry on this date");
    // Only the new values can be typed into.
    for (int c = 0; c < Col::ColumnCount; ++c)
        EXPECT_EQ(bool(flags(0, c) & Qt::ItemIsEditable),
                  c == Col::NewPrice || c == Col::NewShares || c == Col::Fee)
            << c;
}

// Covers the whole path from typing to storage: keys fill the cells, the Note column announces
// what a save will do, and Save writes the rows whose values differ from the prefilled ones.
TEST_F(StatementDialogTest, TypingReplacesACellEnterMovesDownAndSavePostsOnlyTheChangedRows) {
    StatementDayDialog& d = open();
    goTo(1, Col::NewPrice); // A
    type("12.5");
    press(Qt::Key_Return);
    EXPECT_EQ(cell(1, Col::NewPrice), "12.50000") << "the typed text replaced 11.50000";
    EXPECT_EQ(currentRow(), 2) << "Enter moved down";
    EXPECT_EQ(currentColumn(), int(Col::NewPrice));
    // B: price, then shares and fee along the row.
    type("7");
    // Tab has to commit the price and move right from inside the open editor, so that a row can be
    // filled without the mouse.
    press(Qt::Key_Tab);
    EXPECT_EQ(currentColumn(), int(Col::NewShares));
    type("3");
    press(Qt::Key_Tab);
    type("1.25");
    press(Qt::Key_Return);
    EXPECT_EQ(currentRow(), 3);
    // Return in a QDialog normally presses the default button. This one, on the last row with no
    // editor open, must not, or the dialog would save or close while the user is just moving down.
    press(Qt::Key_Return); // past D without typing: nothing changes, no button is pressed
    EXPECT_TRUE(dialogs->boxes.empty());
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(cell(1, Col::Note), "new entry");
    EXPECT_EQ(cell(0, Col::Note), "");

    // Taken before the save, so that the skipped accounts can be shown to hold exactly what they
    // held.
    const QStringList untouched = entries("E") + entries("D");
    QTest::mouseClick(d.BtnSave, Qt::LeftButton);
    // The counts add up to the four rows: A and B were changed and are added, while E and D were
    // left as prefilled and are skipped.
    ASSERT_EQ(dialogs->infos(),
              QStringList{"Statement day 11/30/2026: 2 entries added, 0 replaced, 2 skipped."});
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    EXPECT_TRUE(d.wroteEntries());
    EXPECT_EQ(entries("A").last(), "2026-11-30 12.5 200 0.00") << "shares carried, fee 0";
    EXPECT_EQ(entries("B"), QStringList{"2026-11-30 7 3 1.25"});
    EXPECT_EQ(entries("E") + entries("D"), untouched);
    // The value is the latest price times its shares: 12.5 x 200 = 2500 for A and 7 x 3 = 21 for
    // B. B's fee of 1.25 does not enter into it.
    EXPECT_EQ(value("A"), 2500.0);
    EXPECT_EQ(value("B"), 21.0);
}

// Refused characters are dropped one by one and the rest is kept. In "1234567890" the tenth digit
// goes; "1.1234567" is cut to 1.12345, not rounded to 1.12346; "-2x.505" loses the minus, the x
// and the third decimal and leaves 2.50.
TEST_F(StatementDialogTest, NumberCellsRefuseWhatTheEntryEditorsPicturesRefuse) {
    StatementDayDialog& d = open();
    const struct {
        int column;
        const char* typed;
        const char* shown;
        const char* note;
    } cases[] = {
        {Col::NewPrice, "1234567890", "123,456,789.00000",
         "New price takes only digits, at most 9 before the decimal point and 5 after it."},
        {Col::NewShares, "1.1234567", "1.12345",
         "New shares takes only digits, at most 9 before the decimal point and 5 after it."},
        {Col::Fee, "-2x.505", "2.50",
         "Fee takes only digits, at most 9 before the decimal point and 2 after it."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Cleared for each case, so the message checked below comes from this case's typing and
        // not from the one before.
        d.LblNote->clear();
        goTo(2, c.column);
        type(c.typed);
        press(Qt::Key_Return);
        EXPECT_EQ(cell(2, c.column), c.shown);
        EXPECT_EQ(d.LblNote->text(), c.note);
    }
}

// A is a valid new entry and D clashes with its entry of 11/30/2026. One refused row must hold
// back the whole save, and marking D alone then lets both through.
TEST_F(StatementDialogTest, ATakenDateIsRefusedPerRowUntilThatRowIsMarkedReplace) {
    StatementDayDialog& d = open();
    goTo(1, Col::NewPrice); // A
    type("12");
    press(Qt::Key_Return);
    goTo(3, Col::NewPrice); // D, which has an entry on 11/30/2026
    type("2.75");
    press(Qt::Key_Return);
    const QStringList before = everything();
    QTest::mouseClick(d.BtnSave, Qt::LeftButton);
    // Counts the refused rows only, so D gives 1 although two rows were changed.
    ASSERT_EQ(dialogs->errors(), QStringList{"1 row(s) cannot be saved, so nothing was saved. The "
                                             "reasons are shown in the rows."});
    EXPECT_TRUE(d.isVisible()) << "the dialog stays open";
    EXPECT_EQ(d.result(), 0);
    EXPECT_EQ(cell(3, Col::Note), "Date \"11/30/2026\" already exists. Please choose a different "
                                  "date, or replace the entry.");
    EXPECT_EQ(role(3, Col::Note, Qt::ForegroundRole).value<QBrush>().color(), QColor(176, 0, 0));
    // Save leaves the current cell on the refused row's Replace column. The Space key pressed
    // further down relies on this, as the test does not move there itself.
    EXPECT_EQ(currentRow(), 3) << "the refused row is shown";
    EXPECT_EQ(currentColumn(), int(Col::Replace)) << "at its Replace choice";
    EXPECT_EQ(everything(), before) << "A was not saved either";
    // Saves a picture when QUOR_SHOT_DIR names a folder. Nothing is checked with it, and without
    // the variable the step is skipped.
    if (const QString shots = qEnvironmentVariable("QUOR_SHOT_DIR"); !shots.isEmpty())
        d.grab().save(QDir(shots).filePath("statement_day_refused.png"));

    // Replace, chosen with the keyboard on D's row only.
    press(Qt::Key_Space);
    EXPECT_EQ(role(3, Col::Replace, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(cell(3, Col::Note), "replaces the entry on this date");
    QTest::mouseClick(d.BtnSave, Qt::LeftButton);
    // A is added, D replaced, and the unchanged E and B are skipped.
    EXPECT_EQ(dialogs->infos(),
              QStringList{"Statement day 11/30/2026: 1 entries added, 1 replaced, 2 skipped."});
    // D still has a single entry, so the old one was replaced and not joined by a second. Its 10
    // shares were carried over from the prefilled cell.
    EXPECT_EQ(entries("D"), QStringList{"2026-11-30 2.75 10 0.00"});
    EXPECT_EQ(entries("A").last(), "2026-11-30 12 200 0.00");
}

// The Replace boxes depend on the chosen date. On 10/31/2026 E and A have entries, and D, which
// has one on 11/30/2026, no longer gets a box.
TEST_F(StatementDialogTest, AnotherDateOffersReplaceWhereThatDateIsTaken) {
    StatementDayDialog& d = open();
    d.EFDate->setFocus();
    d.EFDate->setDate(QDate(2026, 10, 31));
    QStringList offered;
    for (int r = 0; r < rowCount(); ++r)
        if (flags(r, Col::Replace) & Qt::ItemIsUserCheckable)
            offered << cell(r, Col::Code);
    EXPECT_EQ(offered, (QStringList{"E", "A"}));
    // A row marked on one date is not carried to a date where it means nothing.
    grid().setFocus();
    goTo(0, Col::Replace);
    press(Qt::Key_Space);
    // Stops the test if the mark was never set, as the check after the date change would then pass
    // without proving anything.
    ASSERT_TRUE(d.rows()[0].replace);
    // No account has an entry on 12/31/2026, so E's mark has nothing to replace there and must be
    // cleared.
    d.EFDate->setDate(QDate(2026, 12, 31));
    EXPECT_FALSE(d.rows()[0].replace);
}

TEST_F(StatementDialogTest, TheDateCanBePickedOnTheCalendarBesideIt) {
    StatementDayDialog& d = open();
    QTest::mouseClick(d.EFDate->calendarButton(), Qt::LeftButton);
    QCalendarWidget* cal = d.EFDate->calendar();
    ASSERT_TRUE(cal->isVisible());
    EXPECT_EQ(cal->selectedDate(), QDate(2026, 11, 30)) << "the calendar opens on the date";
    // A day back with the arrow key and Enter: 11/29/2026; then a month back to 10/31/2026,
    // where E and A have entries.
    QWidget* view = cal->findChild<QWidget*>("qt_calendar_calendarview");
    // The keys go to the calendar's inner view, found by the object name Qt itself gives it. Left
    // and Return choose 11/29/2026 and close the calendar.
    QTest::keyClick(view, Qt::Key_Left);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_FALSE(cal->isVisible());
    EXPECT_EQ(d.date(), QDate(2026, 11, 29));
    EXPECT_EQ(d.EFDate->text(), "11/29/2026");
    QTest::mouseClick(d.EFDate->calendarButton(), Qt::LeftButton);
    // Page Up goes back a month, from 11/29 to 10/29, and two steps right reach 10/31. The same
    // view pointer is used, so the calendar must not be rebuilt between two openings.
    QTest::keyClick(view, Qt::Key_PageUp);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(d.EFDate->text(), "10/31/2026");
    QStringList offered;
    for (int r = 0; r < rowCount(); ++r)
        if (flags(r, Col::Replace) & Qt::ItemIsUserCheckable)
            offered << cell(r, Col::Code);
    EXPECT_EQ(offered, (QStringList{"E", "A"})) << "the grid follows the picked date";
}

// Escape and the Cancel button must both ask first. No keeps the dialog open with the typed rows,
// and Yes closes it with the stored rows unchanged.
TEST_F(StatementDialogTest, ClosingWithChangedRowsAsksAndWritesNothing) {
    StatementDayDialog& d = open();
    goTo(0, Col::NewPrice);
    type("9");
    press(Qt::Key_Return);
    const QStringList before = everything();
    // The answer is scripted before the key is pressed, because the question comes up and is
    // answered while the key is still being handled.
    dialogs->answers = {Answer::No};
    press(Qt::Key_Escape);
    EXPECT_EQ(dialogs->texts(Box::Confirm),
              QStringList{"Close Statement Day without saving the changed rows?"});
    EXPECT_TRUE(d.isVisible());
    dialogs->answers = {Answer::Yes};
    QTest::mouseClick(d.BtnCancel, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(d.wroteEntries());
    EXPECT_EQ(everything(), before);
}

// The four lines cover the outcomes: A by its code, D by its ticker in lower case, an unknown
// symbol, and a date D already has. The import writes at once and on its own, without closing the
// dialog or saving B's typed price.
TEST_F(StatementDialogTest, ImportPricesPreviewsEachLineThenWritesAndKeepsTypedRows) {
    StatementDayDialog& d = open();
    goTo(2, Col::NewPrice); // B, typed before the import
    type("8");
    press(Qt::Key_Return);
    const QString csv = tmp.path() + "/prices.csv";
    {
        // The inner block closes the file, so its text is on disk before the import reads it.
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("symbol,date,price\r\nA,2026-12-15,13\r\ndlt,2026-12-15,3\r\nZZZ,2026-12-15,1\r\n"
                "D,2026-11-30,2\r\n");
    }
    dialogs->fileAnswers = {csv};
    QStringList outcomes;
    bool seen = false;
    // The click on the import button does not return while the modal box is open. A timer running
    // in the box's own event loop is therefore what reads the preview and presses its button.
    auto* timer = new QTimer(&d);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [&] {
        // Until the import box is the active modal widget the cast gives null, and the timer tries
        // again 10 ms later.
        auto* p = qobject_cast<ImportDialog*>(QApplication::activeModalWidget());
        if (!p)
            return;
        // Stopped before anything else, so that events handled further down cannot run this code a
        // second time.
        timer->stop();
        seen = true;
        // The lines name their account: its chooser and its column are shown.
        EXPECT_NE(p->CBAccount, nullptr);
        EXPECT_FALSE(p->GridPreview->isColumnHidden(ImportDialog::Account));
        for (int r = 0; r < p->GridPreview->rowCount(); ++r)
            outcomes << p->GridPreview->item(r, ImportDialog::Account)->text() + ": " +
                            p->GridPreview->item(r, ImportDialog::Outcome)->text();
        EXPECT_EQ(p->LblSummary->text(), "2 to add, 1 with a date the account has (skipped), 1 "
                                         "that cannot be read.");
        if (const QString shots = qEnvironmentVariable("QUOR_SHOT_DIR"); !shots.isEmpty())
            p->grab().save(QDir(shots).filePath("import_prices.png"));
        // Closes the box, which lets the outer click on BtnImportPrices return.
        QTest::mouseClick(p->BtnImport, Qt::LeftButton);
    });
    timer->start();
    QTest::mouseClick(d.BtnImportPrices, Qt::LeftButton);
    ASSERT_TRUE(seen);
    EXPECT_EQ(outcomes,
              (QStringList{"A: added", "D (dlt): added",
                           "ZZZ: cannot be read: unknown account: no account has the code or "
                           "market symbol \"ZZZ\"",
                           "D: skipped: the account \"D\" already has an entry on 11/30/2026"}));
    // The 2 left out are the skipped date and the unreadable line together.
    EXPECT_EQ(dialogs->infos(), QStringList{"Prices imported: 2 added, 0 replaced, 2 left out."});
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.wroteEntries());
    // The file has no shares column, so A's 200 shares are carried over, giving a value of 13 x
    // 200 = 2600.
    EXPECT_EQ(entries("A").last(), "2026-12-15 13 200 0.00");
    EXPECT_EQ(value("A"), 2600.0);
    // The grid shows the new latest entries; B keeps what was typed.
    EXPECT_EQ(cell(1, Col::LatestDate), "12/15/2026");
    // A was not typed into, so its prefilled price follows the imported entry. B's 8 is unsaved
    // typing and must survive the reload.
    EXPECT_EQ(cell(1, Col::NewPrice), "13.00000");
    EXPECT_EQ(cell(2, Col::NewPrice), "8.00000");
    EXPECT_EQ(cell(2, Col::Note), "new entry");
}

TEST_F(StatementDialogTest, WithOnlyClosedAccountsItSaysWhyAndTheImportRefusesThemAsSaveDoes) {
    StatementDayDialog& all = open();
    EXPECT_FALSE(all.LblNoAccounts->isVisible()) << "rows are listed";
    // Closes the first dialog before the second is built, so the two are never open side by side.
    dialog.reset();

    StatementDayDialog& d = open({"C"}); // the "Closed Only" view lists C alone
    EXPECT_EQ(rowCount(), 0);
    EXPECT_TRUE(d.LblNoAccounts->isVisible());
    EXPECT_TRUE(d.LblNoAccounts->text().startsWith("No open account is listed"));
    EXPECT_TRUE(d.LblNoAccounts->text().contains("choose \"Active Only\" or \"All Accounts\" "
                                                 "on the Accounts page"))
        << d.LblNoAccounts->text().toStdString();

    const QString csv = tmp.path() + "/closed.csv";
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file names the closed C and also A, which this dialog does not list. A is still
        // added, so the import goes by the accounts in the database and not by the rows in the
        // grid.
        f.write("account,date,price,shares\r\nC,2026-11-30,5,1\r\nA,2026-11-30,12,200\r\n");
    }
    dialogs->fileAnswers = {csv};
    QStringList outcomes;
    auto* timer = new QTimer(&d);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [&] {
        auto* p = qobject_cast<ImportDialog*>(QApplication::activeModalWidget());
        if (!p)
            return;
        timer->stop();
        for (int r = 0; r < p->GridPreview->rowCount(); ++r)
            outcomes << p->GridPreview->item(r, ImportDialog::Account)->text() + ": " +
                            p->GridPreview->item(r, ImportDialog::Outcome)->text();
        QTest::mouseClick(p->BtnImport, Qt::LeftButton);
    });
    timer->start();
    QTest::mouseClick(d.BtnImportPrices, Qt::LeftButton);
    EXPECT_EQ(outcomes, (QStringList{"C: cannot be read: closed account: the account \"C\" is "
                                     "closed and takes no new entries",
                                     "A: added"}));
    EXPECT_EQ(entries("C"), QStringList{}) << "a closed account takes no entry from the file";
    EXPECT_EQ(entries("A").last(), "2026-11-30 12 200 0.00");
}

// Each data line gives a different outcome, from a short "added" to reasons that must wrap. The
// row heights are compared with a separate measurement of the same text.
TEST_F(StatementDialogTest, ThePricePreviewShowsEveryReasonWholeAndGrowsWithTheDialog) {
    StatementDayDialog& d = open();
    const QString csv = tmp.path() + "/reasons.csv";
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("account,date,price\r\n"
                "D,2026-11-30,2\r\n"                               // a date D has
                "E,2026-12-15,1\r\nE,12/15/2026,2\r\n"             // the same date twice
                "A Fund Nobody Has Ever Heard Of,2026-12-15,1\r\n" // a long unknown name
                "B,2026-02-30,1\r\n");                             // no such day
    }
    dialogs->fileAnswers = {csv};
    struct Seen {
        QString text, tip;
        int height = 0, needed = 0;
    };
    std::vector<Seen> seen;
    int grown = 0;
    bool opened = false;
    auto* timer = new QTimer(&d);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [&] {
        auto* p = qobject_cast<ImportDialog*>(QApplication::activeModalWidget());
        if (!p)
            return;
        timer->stop();
        opened = true;
        // Inside this function the name grid means the preview table and hides the fixture's
        // grid().
        QTableWidget* grid = p->GridPreview;
        // Narrow, so that the reasons need more than one line.
        p->resize(640, 600);
        QCoreApplication::processEvents(); // the layout, then the rows measured at its widths
        QCoreApplication::processEvents();
        const int before = grid->height();
        for (int r = 0; r < grid->rowCount(); ++r) {
            QTableWidgetItem* item = grid->item(r, ImportDialog::Outcome);
            // Measures the text wrapped at a little less than the column's width. The height of
            // 10000 is just a bound large enough not to limit the result.
            const int width = grid->columnWidth(ImportDialog::Outcome) - 8;
            const QRect box = grid->fontMetrics().boundingRect(QRect(0, 0, width, 10000),
                                                               Qt::TextWordWrap, item->text());
            seen.push_back({item->text(), item->toolTip(), grid->rowHeight(r), box.height()});
        }
        // The box gains 200 pixels in height, of which the table must take at least 150.
        p->resize(640, 800);
        QCoreApplication::processEvents();
        grown = grid->height() - before;
        // Closes the box without importing, since the preview is all that is tested.
        p->reject();
    });
    timer->start();
    QTest::mouseClick(d.BtnImportPrices, Qt::LeftButton);
    ASSERT_TRUE(opened);
    const QStringList expected{
        "skipped: the account \"D\" already has an entry on 11/30/2026", "added",
        "cannot be read: duplicate date: 12/15/2026 of the account \"E\" is already on line 3 "
        "of the file",
        "cannot be read: unknown account: no account has the code or market symbol \"A Fund "
        "Nobody Has Ever Heard Of\"",
        "cannot be read: the date \"2026-02-30\" is not a date (yyyy-mm-dd or mm/dd/yyyy)"};
    // An ASSERT, because the loop below uses the same index for both lists.
    ASSERT_EQ(seen.size(), size_t(expected.size()));
    for (size_t r = 0; r < seen.size(); ++r) {
        SCOPED_TRACE(expected[int(r)].toStdString());
        EXPECT_EQ(seen[r].text, expected[int(r)]);
        EXPECT_EQ(seen[r].tip, expected[int(r)]) << "the tooltip holds the whole reason";
        EXPECT_GE(seen[r].height, seen[r].needed) << "the row holds every wrapped line";
        // Two text lines of slack allow for cell padding while still catching a row that is far
        // too tall.
        EXPECT_LE(seen[r].height, seen[r].needed + 2 * grid().fontMetrics().height())
            << "and leaves no empty lines below them";
    }
    // Makes sure that the unknown name really needs more than one line; otherwise the height
    // checks would prove nothing about wrapping.
    EXPECT_GT(seen[3].needed, grid().fontMetrics().height()) << "the long reason wraps";
    EXPECT_GE(grown, 150) << "the preview takes the height the dialog gains";
}

TEST_F(StatementDialogTest, FortyAccountsFitTheDialogWithNoTextCutShort) {
    std::vector<QVariantMap> accounts;
    std::vector<QVariantMap> rows;
    QStringList codes;
    const QStringList categories{"Retirement", "Brokerage", "College Savings", "Mutual Fund"};
    for (int i = 1; i <= 40; ++i) {
        // Pads the number to two digits: 1 gives ACCT01 and 40 gives ACCT40.
        const QString code = QString("ACCT%1").arg(i, 2, 10, QChar('0'));
        codes << code;
        accounts.push_back({{"ACode", code},
                            {"AName", QString("Account number %1 of a long name").arg(i)},
                            {"ACategory", categories[i % 4]}});
        // Prices rise while shares fall, so the widest texts are in different rows: ACCT01 has
        // 3,950,617.284 shares, and ACCT40 has a price of 49,382.7156.
        rows.push_back(entry(code, {2026, 10, 31}, 1234.56789 * i, 98765.4321 * (41 - i)));
    }
    InsertRows(data, "Accts", accounts);
    InsertRows(data, "Detail", rows);
    StatementDayDialog& d = open(codes);
    // The test screen is narrower than a desktop's: give the dialog the width it asks for.
    d.resize(d.preferredWidth(), 700);
    // The new size takes effect on the columns and the scroll bar once the pending layout events
    // have run.
    QCoreApplication::processEvents();
    EXPECT_FALSE(grid().horizontalScrollBar()->isVisible()) << "every column fits";
    // These columns hold codes, dates and numbers, where a cut text would mislead. Name and Note
    // are left out of the check. The 6 added pixels leave room beside the text.
    for (int c : {Col::Code, Col::LatestDate, Col::LatestPrice, Col::LatestShares, Col::NewPrice,
                  Col::NewShares, Col::Fee})
        for (int r = 0; r < rowCount(); ++r)
            EXPECT_LE(grid().fontMetrics().horizontalAdvance(cell(r, c)) + 6, grid().columnWidth(c))
                << r << "," << c << ": " << cell(r, c).toStdString();
    const QString shots = qEnvironmentVariable("QUOR_SHOT_DIR");
    if (!shots.isEmpty())
        d.grab().save(QDir(shots).filePath("statement_day_40.png"));
}

} // namespace
