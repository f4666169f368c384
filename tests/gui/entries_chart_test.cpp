// "Show Chart for this Account" on the entries page: the date range from the account's entries,
// the current entry kept, a pending entry saved first, and the current account's line chart.

#include "charts/chartwidget.h"
#include "tests/support/datafolder_fixture.h"
#include "tests/support/pages.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace quor;
using namespace quor::test;

namespace {

// Drives the entries page's chart button through real mouse and key events, then reads back the
// two chart calendars, the chart list, the entry grid and the drawn chart. Each test first writes
// the tables and the ini file, starts the window, and picks an account with select(), since the
// chart button works on the current account. The helpers all act on the fixture's form, so they
// can be used only after start().
class EntriesChartTest : public WindowTest {
protected:
    // Account A: three entries (the middle one on a month's end); S: a single entry; E: none.
    TFormQuor& startWithAccounts() {
        // The tables and the ini file are written before start(), so the window opens on finished
        // data.
        folders.createData();
        folders.insertRows("Accts", {{{"ACode", "A"}, {"AName", "Alpha"}},
                                     {{"ACode", "E"}, {"AName", "Echo"}},
                                     {{"ACode", "S"}, {"AName", "Sierra"}}});
        auto entry = [](const char* code, QDate date, double price) {
            return QVariantMap{{"ADCode", code},
                               {"ADDate", date},
                               {"ADPrice", price},
                               {"ADShares", 10.0},
                               {"ADFee", 0.0}};
        };
        folders.insertRows("Detail",
                           {entry("A", QDate(2008, 1, 15), 10), entry("A", QDate(2008, 2, 29), 11),
                            entry("A", QDate(2008, 6, 10), 12), entry("S", QDate(2008, 3, 31), 5)});
        folders.writeIniFor(folders.dataDir());
        TFormQuor& w = start();
        // In Qt a widget gets keyboard focus only while its window is active, which setFocus() in
        // type() depends on.
        QApplication::setActiveWindow(&w);
        // The chart list as the catalogue fills it.
        if (chartList(*form)->count() == 0)
            chartList(*form)->addItems({"All Accounts (Line)", "All Accounts (Pie)",
                                        "All Accounts (Stacked)", "Current Account (Line)",
                                        "Current Category (Line)", "Gain/Loss All Accounts",
                                        "Overall (Line)"});
        // Row 1 is "All Accounts (Pie)", deliberately not the "Current Account (Line)" that the
        // button selects, so a test can tell whether the click moved the choice.
        chartList(*form)->setCurrentRow(1);
        return w;
    }
    // The window's controls, found by their names in its layout.
    QCalendarWidget* chartStart() { return control<QCalendarWidget>(*form, "CalChartStart"); }
    QCalendarWidget* chartEnd() { return control<QCalendarWidget>(*form, "CalChartEnd"); }

    // Finds the account in the dataset, then clicks the grid row of the same number, so the grid
    // must list accounts in dataset order. A failed assertion ends only this helper, not the test
    // that called it.
    void select(const QString& code) {
        form->RunGuarded([&] {
            ASSERT_TRUE(form->state().QyAccts->locate("ACode", code)) << code.toStdString();
        });
        const int row = form->state().QyAccts->recNo();
        QTableView* grid = accountGrid(*form);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, 1)).center());
        ASSERT_EQ(form->state().CurrentAccountCode, code);
    }
    // The dates as the grid shows them, MM/dd/yyyy text from column 1, in row order.
    QStringList entryDates() {
        QStringList out;
        const QAbstractItemModel* m = entryGrid(*form)->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 1).data().toString();
        return out;
    }
    // A date that isn't listed gives row -1 and fails here before any click. visualRect() is in
    // viewport coordinates, so the click goes to the viewport and not to the grid itself. Callers
    // show the Entries page first.
    void clickEntry(const QString& date) {
        const int row = static_cast<int>(entryDates().indexOf(date));
        ASSERT_GE(row, 0) << date.toStdString();
        QTableView* grid = entryGrid(*form);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, 1)).center());
    }
    // With no current row the result is an empty string, which is what the account without entries
    // expects.
    QString gridEntry() {
        const QModelIndex i = entryGrid(*form)->currentIndex();
        return i.isValid() ? i.siblingAtColumn(1).data().toString() : QString();
    }
    // The old text is deleted first so the new text replaces it. Key events are used because
    // QLineEdit reports them as user edits through textEdited, which setText() does not emit.
    void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    void clickChart() {
        form->ShowPage("Entries");
        QTest::mouseClick(control<QPushButton>(*form, "BtnEntriesChart"), Qt::LeftButton);
    }
};

} // namespace

TEST_F(EntriesChartTest, TheRangeRunsFromTheFirstToTheLastEntryAndTheEntryStays) {
    const QDate empty(1899, 12, 30); // what an empty date reads as
    // Account A appears twice with different current entries, so a range taken from the chosen row
    // would fail one of them. S has one entry, so start and end are the same day; E has none, so
    // both calendars show the empty date.
    struct {
        const char* code;
        const char* current; // the entry chosen in the grid before the click
        QDate start, end;
    } cases[] = {
        {"A", "02/29/2008", QDate(2008, 1, 15), QDate(2008, 6, 10)},
        {"A", "01/15/2008", QDate(2008, 1, 15), QDate(2008, 6, 10)},
        {"S", "03/31/2008", QDate(2008, 3, 31), QDate(2008, 3, 31)},
        {"E", "", empty, empty},
    };
    TFormQuor& w = startWithAccounts();
    EXPECT_EQ(control<QPushButton>(w, "BtnEntriesChart")->text(), "Show Chart for this Account");
    EXPECT_EQ(control<QPushButton>(w, "BtnEntriesChart")->toolTip(),
              "Shows a line chart for this account");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        select(c.code);
        w.ShowPage("Entries");
        // Account E has no row to click.
        if (*c.current)
            clickEntry(c.current);
        // One window serves all the cases, and the pass before left the list on "Current Account
        // (Line)", so the choice is put back each time.
        chartList(*form)->setCurrentRow(1);
        clickChart();
        EXPECT_EQ(chartStart()->selectedDate(), c.start);
        EXPECT_EQ(chartEnd()->selectedDate(), c.end);
        EXPECT_EQ(gridEntry(), c.current) << "the current entry is kept";
        if (*c.current) {
            // The dataset's own record is checked as well as the grid's highlighted row, since
            // reading the range must disturb neither.
            EXPECT_EQ(w.state().Detail->asDate("ADDate").toString("MM/dd/yyyy"), c.current);
        }
        EXPECT_EQ(chartList(*form)->currentItem()->text(), "Current Account (Line)");
    }
}

TEST_F(EntriesChartTest, APendingEntryIsSavedFirst) {
    TFormQuor& w = startWithAccounts();
    select("A");
    w.ShowPage("Entries");
    clickEntry("06/10/2008");
    type(field(*form, "EFADPrice"), "13.5");
    entryCalendar(*form)->setSelectedDate(QDate(2008, 6, 30));
    // Proves that an edit really is pending before the chart button is clicked.
    ASSERT_TRUE(button(*form, "BtnDetailPost")->isEnabled());
    clickChart();
    EXPECT_TRUE(seams.dialogs->errors().isEmpty());
    EXPECT_FALSE(button(*form, "BtnDetailPost")->isEnabled());
    // Still three rows: the save moved the 06/10 entry to 06/30 and added none.
    EXPECT_EQ(entryDates(), QStringList({"01/15/2008", "02/29/2008", "06/30/2008"}));
    EXPECT_DOUBLE_EQ(w.state().Detail->asFloat("ADPrice"), 13.5);
    // A range read before the save would end on 10 June.
    EXPECT_EQ(chartEnd()->selectedDate(), QDate(2008, 6, 30)) << "the saved date counts";
    EXPECT_EQ(gridEntry(), "06/30/2008");
}

TEST_F(EntriesChartTest, ARefusedSaveStopsTheChart) {
    TFormQuor& w = startWithAccounts();
    // Read before the click, to show later that a refused save leaves both calendars alone.
    const QDate start = chartStart()->selectedDate(), end = chartEnd()->selectedDate();
    select("A");
    w.ShowPage("Entries");
    clickEntry("06/10/2008");
    entryCalendar(*form)->setSelectedDate(QDate(2008, 1, 15)); // another entry's date
    clickChart();
    EXPECT_EQ(seams.dialogs->errors(),
              QStringList({"Date \"01/15/2008\" already exists. Please choose a different date."}));
    EXPECT_TRUE(button(*form, "BtnDetailPost")->isEnabled()) << "the edit stays pending";
    EXPECT_EQ(chartStart()->selectedDate(), start);
    EXPECT_EQ(chartEnd()->selectedDate(), end);
    EXPECT_EQ(chartList(*form)->currentRow(), 1) << "the chart list keeps its choice";
    // The window stays on the entry that needs correcting and does not go on to the Charts page.
    EXPECT_EQ(notebook(w)->tabText(notebook(w)->currentIndex()), "Entries");
}

TEST_F(EntriesChartTest, TheChartIsDrawnOnceForTheAccount) {
    TFormQuor& w = startWithAccounts();
    select("A");
    clickChart();
    EXPECT_TRUE(seams.dialogs->boxes.empty());
    EXPECT_EQ(notebook(w)->tabText(notebook(w)->currentIndex()), "Charts");
    EXPECT_EQ(chartsPage(w).ChartKind, "Current");
    ASSERT_FALSE(currentChart(*form)->isHidden());
    // The title uses the account's name, not its code "A".
    EXPECT_EQ(currentChart(*form)->chartData().title1, "Alpha: Values");
    // One point per month end inside the range of 15 January to 10 June: 31 January up to 31 May.
    // 30 June falls after the last entry, so there is no 2008-06.
    EXPECT_EQ(currentChart(*form)->chartData().series.at(0).xLabels,
              QStringList({"2008-01", "2008-02", "2008-03", "2008-04", "2008-05"}));
}

TEST_F(EntriesChartTest, FarDatesEndInTheBuildersMessagesWithTheNormalCursor) {
    folders.createData();
    folders.insertRows("Accts", {{{"ACode", "F"}, {"AName", "Far"}},
                                 {{"ACode", "G"}, {"AName", "Gone"}},
                                 {{"ACode", "L"}, {"AName", "Late"}}});
    auto entry = [](const char* code, QDate date) {
        return QVariantMap{{"ADCode", code},
                           {"ADDate", date},
                           {"ADPrice", 2.0},
                           {"ADShares", 10.0},
                           {"ADFee", 0.0}};
    };
    // F's range is a single mid-month day with no month end in it, so no records. G's single day
    // is itself a month end, so one point. L's range holds 30 November, 31 December and 31
    // January, so three points are drawn.
    folders.insertRows("Detail", {entry("F", QDate(3000, 1, 15)), entry("G", QDate(3999, 12, 31)),
                                  entry("L", QDate(2199, 11, 5)), entry("L", QDate(2200, 2, 1))});
    folders.writeIniFor(folders.dataDir());
    // Today lies after 2199 too, so nothing stops the walk before the last entry.
    seams.clock->date = QDate(2200, 6, 15);
    TFormQuor& w = start();
    QApplication::setActiveWindow(&w);
    std::vector<bool> busyAtBox;
    // Notes whether a busy cursor is set at the moment a box opens; a check after the click could
    // not show this, as the cursor may be restored by then.
    seams.dialogs->onBox = [&](const Box&) {
        busyAtBox.push_back(QApplication::overrideCursor() != nullptr);
    };
    const QString single = "This date range produces a single point for this line chart. You "
                           "must have two points to view a line chart.";
    struct {
        const char* code;
        QString message; // empty: drawn
    } cases[] = {
        {"F", "This date range produces no records."},
        {"G", single}, // on a month's last day
        {"L", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        select(c.code);
        // Boxes and cursor notes pile up across cases, so both are emptied to count only this
        // case's click.
        seams.dialogs->boxes.clear();
        busyAtBox.clear();
        clickChart();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(seams.dialogs->boxes.empty());
            EXPECT_FALSE(currentChart(*form)->isHidden());
            EXPECT_EQ(currentChart(*form)->chartData().series.at(0).xLabels,
                      QStringList({"2199-11", "2199-12", "2200-01"}));
        } else {
            EXPECT_EQ(seams.dialogs->errors(), QStringList{c.message});
            // One element, false: exactly one box opened, and the normal cursor was already back.
            EXPECT_EQ(busyAtBox, std::vector<bool>{false});
            EXPECT_TRUE(currentChart(*form)->isHidden());
        }
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    // The chart list over a range past 2199: the account's values carry on to the end.
    select("L");
    chartStart()->setSelectedDate(QDate(2199, 1, 1));
    chartEnd()->setSelectedDate(QDate(2200, 12, 31));
    seams.dialogs->boxes.clear();
    w.ShowPage("Charts");
    chartList(*form)->setCurrentRow(3);
    // The handler is called directly because setCurrentRow() only changes the selection and sends
    // no click. The range now comes from the calendars set above and not from the account's
    // entries.
    w.chartsPage().LBChartsClick(chartList(*form));
    EXPECT_TRUE(seams.dialogs->boxes.empty());
    ASSERT_FALSE(currentChart(*form)->isHidden());
    // Labels start in November 2199, the month of the first entry, although the range opens in
    // January. They pass the last entry of 1 February 2200 and stop at May, the last month end
    // before the clock's 15 June, although the range runs to December.
    EXPECT_EQ(
        currentChart(*form)->chartData().series.at(0).xLabels,
        QStringList({"2199-11", "2199-12", "2200-01", "2200-02", "2200-03", "2200-04", "2200-05"}));
}
