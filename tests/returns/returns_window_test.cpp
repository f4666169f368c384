// The returns window through the real window: the Charts page's "Returns…" button follows the
// chart shown, the window shows the figures the core computes for a built-in and a custom chart,
// sorts with the total last, reads out through the accessibility bus, and copies, exports and
// prints the figures shown.

#include "charts/chartwidget.h"
#include "entries/valuation_rules.h"
#include "returns/returns.h"
#include "returns/returns_model.h"
#include "tests/support/datafolder_fixture.h"
#include "tests/support/pages.h"

#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace quor;
using namespace quor::test;

namespace {

// The "-" argument sends the text to standard output, where it is read back, and "-layout" keeps
// the table's columns side by side. If the tool is missing or still running after 30 seconds, the
// result is empty or cut short, so the callers' contains() checks fail rather than pass.
QString pdfText(const QString& file) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A test calls startWithAccounts() first, brings up a chart, and then gets the window from
// openReturns(). It compares shown(), the texts in the window's table, with expectedTable() of
// coreTable(), the same figures computed without the window.
class ReturnsWindowTest : public WindowTest {
protected:
    // Today is 03/01/2009; the calendars span 2008.
    // B1 (Bonds): 100 shares at 10 from 01/15/2008, at 12 from 03/10/2008.
    // S1 (Stocks): 50 shares at 20 from 02/05/2008, 60 at 22 from 06/30/2008 with a fee of 5.
    // S2 (Stocks): 10 shares at 5 from 01/20/2008.
    void startWithAccounts() {
        // The folder, its rows and the ini that names it are all written before start().
        folders.createData();
        folders.insertRows("Accts",
                           {{{"ACode", "B1"}, {"AName", "Bond"}, {"ACategory", "Bonds"}},
                            {{"ACode", "S1"}, {"AName", "Stock"}, {"ACategory", "Stocks"}},
                            {{"ACode", "S2"}, {"AName", "Small"}, {"ACategory", "Stocks"}}});
        auto entry = [](const char* code, QDate date, double price, double shares, double fee) {
            return QVariantMap{{"ADCode", code},
                               {"ADDate", date},
                               {"ADPrice", price},
                               {"ADShares", shares},
                               {"ADFee", fee}};
        };
        folders.insertRows("Detail", {entry("B1", QDate(2008, 1, 15), 10, 100, 0),
                                      entry("B1", QDate(2008, 3, 10), 12, 100, 0),
                                      entry("S1", QDate(2008, 2, 5), 20, 50, 0),
                                      entry("S1", QDate(2008, 6, 30), 22, 60, 5),
                                      entry("S2", QDate(2008, 1, 20), 5, 10, 0)});
        // The codes are stored one to a line, S1 before B1. The returns table of this chart puts
        // B1 first, so its test also tells the two orders apart.
        folders.insertRows("Charts", {{{"CuInternal", ""},
                                       {"CuName", "Mine"},
                                       {"CuType", "L"},
                                       {"CuCode", "S1\r\nB1\r\n"},
                                       {"CuLegend", false},
                                       {"CuGainLoss", false}}});
        folders.writeIniFor(folders.dataDir());
        start();
        // Qt gives keyboard focus only inside the active window, and the entry test types into a
        // field.
        QApplication::setActiveWindow(form.get());
        // coreTable() repeats these two dates by hand, so a change here needs the same change
        // there or the expected figures cover another range.
        control<QCalendarWidget>(*form, "CalChartStart")->setSelectedDate(QDate(2008, 1, 1));
        control<QCalendarWidget>(*form, "CalChartEnd")->setSelectedDate(QDate(2008, 12, 31));
    }
    QPushButton* returnsButton() { return control<QPushButton>(*form, "BtnChartReturns"); }
    void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    void clickEntry(const QString& entry) { clickChartEntry(*form, entry); }
    // The row is found by the text of its first column and selected with a real click, since the
    // button works on the grid's selection. A name that matches no row goes unnoticed here, so the
    // caller checks which chart came up.
    void showCustom(const QString& name) {
        form->ShowPage("Custom Charts");
        auto* grid = control<QTableView>(*form, "DBGChartsC");
        const QAbstractItemModel* m = grid->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toString() == name) {
                const QRect rect = grid->visualRect(m->index(r, 0));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
            }
        click(control<QPushButton>(*form, "BtnCustomChart"));
    }
    // Presses "Returns…" and gives the window it opened.
    QDialog* openReturns() {
        // The click has to return while the window is open, or the test could not go on to read
        // it. The result is null when there is no child of that name, which is how a click on the
        // disabled button is checked.
        click(returnsButton());
        return form->findChild<QDialog*>(QStringLiteral("ReturnsWindow"));
    }
    // The core's table for these codes, read through a connection of the test's own.
    ReturnsTable coreTable(const QStringList& codes, ChartGrouping grouping) {
        // A second connection reads what is stored on disk, so the expected figures do not come
        // from anything the form holds in memory. The range is fixed to the one
        // startWithAccounts() sets, so a test that moves the calendars cannot compare against this
        // table.
        Database db;
        EXPECT_TRUE(db.connect(folders.dataDir()));
        db.attachTables();
        ChartRequest r;
        // The custom chart's test uses this same request, though its chart is stored with type L
        // and shown as kind Work. Only the codes and the grouping vary between callers.
        r.type = QStringLiteral("S");
        r.codes = codes;
        r.chartKind = QStringLiteral("All");
        r.start = QDate(2008, 1, 1);
        r.end = QDate(2008, 12, 31);
        r.today = QDate(2009, 3, 1);
        r.grouping = grouping;
        return ComputeReturns(r, ReadReturnsEntries(db, r));
    }
    // Every cell of the window's table as shown.
    static std::vector<QStringList> shown(QDialog* w) {
        // The cells come from the view's own model, so the rows are in the order on screen, after
        // any sorting, and the total is among them.
        auto* view = control<QTableView>(*w, "ReturnsTable");
        std::vector<QStringList> out;
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < view->model()->columnCount(); ++c)
                cells << view->model()->index(r, c).data().toString();
            out.push_back(cells);
        }
        return out;
    }
    // The series name is a separate argument because the total's row takes the label "Total"
    // instead of a name from the core. The order of the nine texts has to match the window's
    // columns, as whole rows are compared.
    static QStringList expectedCells(const ReturnsRow& row, const QString& series) {
        const ReturnsFigures& f = row.figures;
        return {series,
                ReturnsMoneyText(f.startValue),
                ReturnsMoneyText(f.moneyIn),
                ReturnsMoneyText(f.fees),
                ReturnsMoneyText(f.endValue),
                ReturnsMoneyText(f.gain),
                ReturnsPercentText(f.twr),
                ReturnsPercentText(f.twrPerYear),
                ReturnsPercentText(f.mwrPerYear)};
    }
    // The core keeps the total apart from its rows, so it is added at the end, where the window
    // shows it.
    static std::vector<QStringList> expectedTable(const ReturnsTable& t) {
        std::vector<QStringList> out;
        for (const ReturnsRow& r : t.rows)
            out.push_back(expectedCells(r, r.series));
        out.push_back(expectedCells(t.total, QStringLiteral("Total")));
        return out;
    }
};

TEST_F(ReturnsWindowTest, TheButtonFollowsTheChartShown) {
    startWithAccounts();
    ASSERT_TRUE(returnsButton());
    EXPECT_FALSE(returnsButton()->isEnabled()) << "no chart at start";
    EXPECT_EQ(returnsButton()->text(), QStringLiteral("Returns\u2026"));
    clickEntry("All Accounts (Stacked)");
    EXPECT_TRUE(returnsButton()->isEnabled()) << "a chart shown";
    clickEntry("All Accounts (Pie)");
    EXPECT_TRUE(returnsButton()->isEnabled()) << "a pie shown";

    // An entry saved through the Entries page hides the chart, and the button with it.
    form->ShowPage("Entries");
    // The old price is selected and deleted before typing, so the field holds 13 and not 13 joined
    // to the earlier digits.
    QLineEdit* price = field(*form, "EFADPrice");
    price->setFocus();
    price->selectAll();
    QTest::keyClick(price, Qt::Key_Delete);
    QTest::keyClicks(price, "13");
    click(button(*form, "BtnDetailPost"));
    // A refused save would make the next checks say nothing about saving, so the test stops here
    // if an error was shown.
    ASSERT_TRUE(seams.dialogs->errors().isEmpty())
        << seams.dialogs->errors().join("|").toStdString();
    EXPECT_FALSE(returnsButton()->isEnabled()) << "after an entry save";
    EXPECT_EQ(nullptr, openReturns()) << "a click on the disabled button opens nothing";

    clickEntry("All Accounts (Stacked)");
    EXPECT_TRUE(returnsButton()->isEnabled());
    // A chart that cannot be built leaves none shown.
    control<QCalendarWidget>(*form, "CalChartStart")->setSelectedDate(QDate(2001, 1, 1));
    // The start was moved first, so it never lies after the end on the way from 2008 to 2001. The
    // earliest entry is from 01/15/2008, so no account has anything to draw in 2001.
    control<QCalendarWidget>(*form, "CalChartEnd")->setSelectedDate(QDate(2001, 12, 31));
    clickEntry("All Accounts (Line)");
    // The button was enabled by the stacked chart just before, so a failed build has to switch it
    // off, not merely leave it as it was.
    EXPECT_FALSE(returnsButton()->isEnabled()) << "after a failed build";
}

TEST_F(ReturnsWindowTest, ABuiltInChartsWindowShowsTheCoresFiguresWithTheTotalLast) {
    startWithAccounts();
    clickEntry("All Accounts (Stacked)");
    QDialog* w = openReturns();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    // The window is modal, yet the click that opened it has already returned, so it is not run in
    // a loop that blocks the caller.
    EXPECT_TRUE(w->isModal());
    const ReturnsTable core = coreTable({"B1", "S1", "S2"}, ChartGrouping::ByCategory);
    EXPECT_EQ(expectedTable(core), shown(w));
    // The total, worked by hand: everything came in during the range, 1,000 + 1,000 + 50 and
    // 10 more shares of S1 at 22, with a fee of 5; it ends at 1,200 + 1,320 + 50.
    const QStringList total = shown(w).back();
    // Nothing was held before 2008, so the start value is 0. Money in is 100 x 10 + 50 x 20 + 10 x
    // 5 + 10 x 22 = 2,270, and the gain is 2,570 - 2,270 - 5 = 295. The three percentages are left
    // out here, since the comparison with the core above covers them.
    EXPECT_EQ(total.mid(0, 6), QStringList({"Total", FormatMoney(0), FormatMoney(2270),
                                            FormatMoney(5), FormatMoney(2570), FormatMoney(295)}));
    auto* view = control<QTableView>(*w, "ReturnsTable");
    // Row 1 is Stocks, and its tool tip lists the accounts grouped in it, one to a line.
    EXPECT_EQ(view->model()->index(1, 0).data(Qt::ToolTipRole).toString(),
              QStringLiteral("S1 \u2014 Stock\nS2 \u2014 Small"));

    // Sorting by end value, both ways: the total stays last.
    const int endColumn = int(ReturnsColumn::EndValue);
    // The section's position is taken in the header viewport's coordinates, because the clicks are
    // sent to that viewport.
    const QRect header(view->horizontalHeader()->sectionViewportPosition(endColumn), 0,
                       view->horizontalHeader()->sectionSize(endColumn),
                       view->horizontalHeader()->height());
    QStringList order;
    // The first click sorts upwards, Bonds at 1,200 before Stocks at 1,370. The total of 2,570
    // would come last there in a plain sort too, so it is the second click, downwards, that shows
    // it is held in place.
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(view->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          header.center());
        QStringList series;
        for (const QStringList& row : shown(w))
            series << row[0];
        order << series.join(',');
    }
    EXPECT_EQ(order, QStringList({"Bonds,Stocks,Total", "Stocks,Bonds,Total"}));

    // The charts draw the total's returns over time by default, one point per month.
    const ChartData& overTime = control<ChartWidget>(*w, "ReturnsOverTimeChart")->chartData();
    // The sizes are asserted, not just expected, because the lines below index the series and take
    // front() and back(), which are undefined on an empty list.
    ASSERT_EQ(overTime.series.size(), 2u);
    ASSERT_EQ(overTime.series[0].yValues.size(), core.periods.size());
    EXPECT_EQ(overTime.series[0].xLabels.front(), QStringLiteral("2008-01"));
    // The core gives returns as fractions and the chart draws percent, hence the factor of 100.
    EXPECT_NEAR(overTime.series[0].yValues.back(), core.total.figures.twr * 100, 1e-9);
    // Over the range's 365 days the money-weighted return so far is the one per year.
    EXPECT_NEAR(overTime.series[1].yValues.back(), core.total.figures.mwrPerYear * 100, 1e-9);
    // The chart counts the fee as money in, unlike the table's column: January 1,050, February
    // 1,000 and June 220 + 5, which makes 2,275 against the table's 2,270.
    const ChartData& change = control<ChartWidget>(*w, "ReturnsValueChangeChart")->chartData();
    ASSERT_EQ(change.series.size(), 2u);
    double moneyIn = 0;
    for (double v : change.series[0].yValues)
        moneyIn += v;
    EXPECT_NEAR(moneyIn, 2275, 1e-9) << "money in with the fee, period by period";
    // The pointer is read again after the click, so closing must hide the window without
    // destroying it on the spot.
    click(control<QPushButton>(*w, "BtnReturnsClose"));
    EXPECT_FALSE(w->isVisible());
}

TEST_F(ReturnsWindowTest, ACustomChartByAccountShowsItsOwnAccountsAndARowChartsItsReturns) {
    startWithAccounts();
    form->ShowPage("Charts");
    // The grouping is chosen before the chart is drawn, so the chart has one line per account and
    // the returns table one row per account.
    click(option(*form, "BGChartByAcct"));
    showCustom("Mine");
    // This catches a custom chart that was not found or not drawn, which showCustom() does not
    // report.
    ASSERT_EQ(chartsPage(*form).ChartKind, QStringLiteral("Work"));
    // The colours the accounts' lines have in the chart shown, which their returns keep.
    QHash<QString, QColor> chartColours;
    // The colours are copied by account code before the returns window opens, to be compared with
    // the lines it draws later.
    for (const ChartSeries& s : control<ChartWidget>(*form, "ChartCurrent")->chartData().series)
        chartColours.insert(s.title, s.color);
    // A missing key gives an invalid colour from QHash, so without these checks the comparisons
    // below could be made against no colour at all.
    ASSERT_TRUE(chartColours.value(QStringLiteral("B1")).isValid());
    ASSERT_TRUE(chartColours.value(QStringLiteral("S1")).isValid());
    QDialog* w = openReturns();
    ASSERT_TRUE(w);
    const ReturnsTable core = coreTable({"S1", "B1"}, ChartGrouping::ByAccount);
    ASSERT_EQ(core.rows.size(), 2u);
    EXPECT_EQ(expectedTable(core), shown(w));
    // B1 leads although the chart lists S1 first, and the clicks below rely on B1 being row 0 and
    // S1 row 1.
    EXPECT_EQ(shown(w)[0][0], QStringLiteral("B1"));
    auto* view = control<QTableView>(*w, "ReturnsTable");
    EXPECT_EQ(view->model()->index(0, 0).data(Qt::ToolTipRole).toString(),
              QStringLiteral("B1 \u2014 Bond"));
    // B1's row, clicked, draws B1's returns: 20 % from March on.
    const QRect cell = view->visualRect(view->model()->index(0, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    const ChartData& overTime = control<ChartWidget>(*w, "ReturnsOverTimeChart")->chartData();
    ASSERT_FALSE(overTime.series.empty());
    EXPECT_TRUE(overTime.title1.endsWith(QStringLiteral("B1"))) << overTime.title1.toStdString();
    ASSERT_EQ(overTime.series[0].yValues.size(), 12u) << "a point per month";
    // The price goes from 10 to 12 while the 100 shares stay the same, so no money moves and the
    // return is 12 / 10 - 1 = 20 %. One chart serves both rows, so B1's checks all come before the
    // click on S1.
    EXPECT_NEAR(overTime.series[0].yValues.back(), 20.0, 1e-9);
    EXPECT_EQ(overTime.series[0].color, chartColours.value(QStringLiteral("B1")));
    // S1's row draws in S1's colour (at most one of the two can be the palette's first).
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(1, 1)).center());
    const ChartData& s1 = control<ChartWidget>(*w, "ReturnsOverTimeChart")->chartData();
    ASSERT_FALSE(s1.series.empty());
    EXPECT_TRUE(s1.title1.endsWith(QStringLiteral("S1"))) << s1.title1.toStdString();
    EXPECT_EQ(s1.series[0].color, chartColours.value(QStringLiteral("S1")));
}

TEST_F(ReturnsWindowTest, EveryFigureReadsOutThroughTheAccessibilityBus) {
    startWithAccounts();
    // A range of one day after every entry: no return per year exists.
    control<QCalendarWidget>(*form, "CalChartStart")->setSelectedDate(QDate(2008, 12, 31));
    // The end already stands on this day from startWithAccounts(), so start and end are now the
    // same date.
    control<QCalendarWidget>(*form, "CalChartEnd")->setSelectedDate(QDate(2008, 12, 31));
    clickEntry("All Accounts (Pie)");
    QDialog* w = openReturns();
    ASSERT_TRUE(w);
    auto* view = control<QTableView>(*w, "ReturnsTable");
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
    ASSERT_TRUE(table && table->tableInterface());
    EXPECT_EQ(table->text(QAccessible::Name), QStringLiteral("Returns table"));
    const int rows = view->model()->rowCount();
    // With equal row counts the loop reaches each row through both interfaces, the total's
    // included.
    ASSERT_EQ(table->tableInterface()->rowCount(), rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < int(ReturnsColumn::Count); ++c) {
            QAccessibleInterface* cell = table->tableInterface()->cellAt(r, c);
            ASSERT_TRUE(cell);
            const QString shownText = view->model()->index(r, c).data().toString();
            const QString read = cell->text(QAccessible::Name);
            // A figure that does not exist is shown as a dash, which says nothing when read aloud,
            // so the cell's accessible name gives the reason in words. Other cells read exactly as
            // shown.
            if (shownText == QStringLiteral("\u2014"))
                EXPECT_EQ(read, QStringLiteral("none: The range is a single day."))
                    << r << "," << c;
            else
                EXPECT_EQ(read, shownText) << r << "," << c;
        }
    // The loop would also pass if no cell showed a dash, so this check ties the reason to one
    // per-year figure of the total.
    EXPECT_EQ(view->model()
                  ->index(rows - 1, int(ReturnsColumn::MwrPerYear))
                  .data(Qt::ToolTipRole)
                  .toString(),
              QStringLiteral("The range is a single day."));
}

TEST_F(ReturnsWindowTest, CopyExportAndPrintGiveTheFiguresShown) {
    startWithAccounts();
    clickEntry("All Accounts (Stacked)");
    QDialog* w = openReturns();
    ASSERT_TRUE(w);
    const std::vector<QStringList> cells = shown(w);

    click(control<QPushButton>(*w, "BtnReturnsCopy"));
    // Empty parts are dropped so that a line break at the end does not count as a line. Bonds,
    // Stocks and the total make three rows, and the header makes four lines.
    const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), int(cells.size()) + 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Series\tStart Value\tMoney In")));
    for (size_t i = 0; i < cells.size(); ++i)
        EXPECT_EQ(lines[int(i) + 1], cells[i].join('\t'));

    const QString csv = folders.root() + "/returns.csv";
    // The answer for the file dialog has to be in place before the click that asks for it.
    seams.dialogs->fileAnswers = {csv};
    click(control<QPushButton>(*w, "BtnReturnsCsv"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), ReturnsCsv(coreTable({"B1", "S1", "S2"}, ChartGrouping::ByCategory)));

    // Into the data folder: refused, nothing written.
    const QString inside = folders.dataDir() + "/returns.csv";
    seams.dialogs->fileAnswers = {inside};
    click(control<QPushButton>(*w, "BtnReturnsCsv"));
    // The list of errors grows through the whole test: one after this refusal, still one after
    // printing and exporting, and two after the printer fails.
    EXPECT_EQ(seams.dialogs->errors().size(), 1);
    EXPECT_FALSE(QFile::exists(inside));

    click(control<QPushButton>(*w, "BtnReturnsPrint"));
    const QString printed = pdfText(folders.root() + "/out.pdf");
    // The name is given without an ending and the file is read back with ".pdf", so the export has
    // to add it.
    const QString pdf = folders.root() + "/returns";
    seams.dialogs->fileAnswers = {pdf};
    click(control<QPushButton>(*w, "BtnReturnsPdf"));
    const QString exported = pdfText(pdf + ".pdf");
    // Both outputs must carry the same titles and figures. The check finds a text anywhere on the
    // pages, so it proves that each figure is present, not that it stands in the right column.
    for (const QString& text : {printed, exported}) {
        EXPECT_TRUE(text.contains(QStringLiteral("Value change by period: Total")));
        EXPECT_TRUE(text.contains(QStringLiteral("Return from the start, in percent: Total")));
        for (const QStringList& row : cells)
            for (const QString& cell : row)
                EXPECT_TRUE(text.contains(cell)) << cell.toStdString();
    }
    EXPECT_EQ(seams.dialogs->errors().size(), 1);

    // A printer that cannot start says so; a cancelled set-up prints nothing.
    seams.printer->path = folders.root() + "/no such folder/out.pdf";
    click(control<QPushButton>(*w, "BtnReturnsPrint"));
    // The first error is the refused CSV from above, so only what follows it is compared.
    EXPECT_EQ(seams.dialogs->errors().mid(1), QStringList({"The printer could not be started."}));
    seams.printer->path = folders.root() + "/cancelled.pdf";
    seams.printer->accept = false;
    click(control<QPushButton>(*w, "BtnReturnsPrint"));
    // This path is in a folder that exists, so the missing file comes from the cancelled set-up
    // and not from a printer that could not write.
    EXPECT_FALSE(QFile::exists(seams.printer->path));
    EXPECT_EQ(seams.dialogs->errors().size(), 2);
}

} // namespace
