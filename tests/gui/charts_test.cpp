// The chart page through the real window: a request as the chart list prepares it, the chart
// drawn from the run-time table, the option buttons, the pie spinner and HideCharts.

#include "charts/chartbuild.h"
#include "charts/chartwidget.h"
#include "store/statement.h"
#include "tests/support/datafolder_fixture.h"
#include "tests/support/pages.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <map>

using namespace quor;
using namespace quor::test;

namespace {

class ChartsTest : public WindowTest {
protected:
    // Today is 03/01/2009; the calendars are set to 01/01/2008 and 12/31/2008.
    // B1 (Bonds): 100 shares at 10 from 01/15/2008, at 12 from 03/10/2008.
    // S1 (Stocks): 50 shares at 20 from 02/05/2008.
    // S2 (Stocks): 10 shares at 5 from 01/20/2008.
    // `charts` are added to the Charts table beside the built-in rows.
    TFormQuor& startWithAccounts(const std::vector<QVariantMap>& charts = {}) {
        folders.createData();
        folders.insertRows("Accts",
                           {
                               {{"ACode", "B1"}, {"AName", "Bond"}, {"ACategory", "Bonds"}},
                               {{"ACode", "S1"}, {"AName", "Stock"}, {"ACategory", "Stocks"}},
                               {{"ACode", "S2"}, {"AName", "Small"}, {"ACategory", "Stocks"}},
                           });
        auto entry = [](const char* code, QDate date, double price, double shares) {
            return QVariantMap{{"ADCode", code},
                               {"ADDate", date},
                               {"ADPrice", price},
                               {"ADShares", shares},
                               {"ADFee", 0.0}};
        };
        folders.insertRows("Detail", {entry("B1", QDate(2008, 1, 15), 10, 100),
                                      entry("B1", QDate(2008, 3, 10), 12, 100),
                                      entry("S1", QDate(2008, 2, 5), 20, 50),
                                      entry("S2", QDate(2008, 1, 20), 5, 10)});
        if (!charts.empty())
            folders.insertRows("Charts", charts);
        folders.writeIniFor(folders.dataDir());
        start();
        calendar("CalChartStart")->setSelectedDate(QDate(2008, 1, 1));
        calendar("CalChartEnd")->setSelectedDate(QDate(2008, 12, 31));
        return *form;
    }

    // What the chart list does: position the built-in row, fill the codes, set the kind, show.
    void request(const QString& builtin, const QStringList& codes, const QString& kind,
                 const QString& title = {}) {
        ASSERT_TRUE(form->state().Charts->findKey({QStringLiteral("$"), builtin}))
            << builtin.toStdString();
        form->state().Charts->setValue(QStringLiteral("CuTitle"), title);
        form->state().Charts->post();
        QListWidget* used = control<QListWidget>(*form, "LBCode");
        used->clear();
        used->addItems(codes);
        chartsPage(*form).ChartKind = kind;
        form->chartsPage().ShowChart(chartList(*form));
    }
    // The page's controls, found by their names.
    QCalendarWidget* calendar(const char* name) const {
        return control<QCalendarWidget>(*form, name);
    }
    QLineEdit* rotation() const { return control<QLineEdit>(*form, "EFChartPieRotation"); }
    QString tableFile() const { return folders.dataDir() + QStringLiteral("/quortemp.ADT"); }
    QString currentPage() const {
        return notebook(*form)->tabText(notebook(*form)->currentIndex());
    }
    QStringList list(QListWidget* l) const {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // A chart picked in the chart list, as a user picks it.
    void pick(const QString& name) {
        QListWidget* charts = chartList(*form);
        charts->setCurrentItem(charts->findItems(name, Qt::MatchExactly).value(0));
        form->chartsPage().LBChartsClick(charts);
    }
};

TEST_F(ChartsTest, StackedChartMarksOnlyItsTopSeriesWithThePeriodTotals) {
    startWithAccounts();
    option(*form, "BGChartMarksShow")->press();
    request("All Accounts", {"B1", "S1", "S2"}, "All", "All Accounts");

    EXPECT_TRUE(seams.dialogs->errors().isEmpty())
        << seams.dialogs->errors().join("|").toStdString();
    EXPECT_EQ(currentPage(), "Charts");
    EXPECT_FALSE(currentChart(*form)->isHidden());
    EXPECT_TRUE(pieChart(*form)->isHidden());
    EXPECT_TRUE(QFile::exists(tableFile()));

    const ChartData& data = currentChart(*form)->chartData();
    EXPECT_EQ(data.title1, "All Accounts: Values");
    EXPECT_EQ(data.title2, "01/01/2008 to 12/31/2008");
    ASSERT_EQ(data.series.size(), 2u);
    EXPECT_EQ(data.series[0].title, "Bonds");
    EXPECT_EQ(data.series[1].title, "Stocks");
    for (const ChartSeries& s : data.series)
        EXPECT_EQ(s.kind, SeriesKind::StackedBar);
    EXPECT_FALSE(data.series[0].marksVisible);
    EXPECT_TRUE(data.series[1].marksVisible);
    // Sample periods: January holds B1 1,000 and S2 50; March B1 1,200, S1 1,000, S2 50.
    EXPECT_EQ(data.series[0].xLabels.mid(0, 3), (QStringList{"2008-01", "2008-02", "2008-03"}));
    EXPECT_EQ(data.series[0].yValues.at(2), 1200);
    EXPECT_EQ(data.series[1].yValues.at(2), 1050);
    ASSERT_TRUE(data.series[1].markText);
    EXPECT_EQ(data.series[1].markText(0), "1,050.00");
    EXPECT_EQ(data.series[1].markText(2), "2,250.00");
    EXPECT_EQ(list(control<QListWidget>(*form, "LBMarkLabel")).at(2), "2,250.00");
    EXPECT_EQ(data.valueFormat, "#,##0.00");
    EXPECT_TRUE(data.legendVisible);
    EXPECT_TRUE(data.view3D);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Hide Values: no marks at all.
    option(*form, "BGChartMarksHide")->press();
    request("All Accounts", {"B1", "S1", "S2"}, "All");
    for (const ChartSeries& s : currentChart(*form)->chartData().series)
        EXPECT_FALSE(s.marksVisible);
}

TEST_F(ChartsTest, TitlesAndFormatsFollowThePrefixAndTheValueKind) {
    startWithAccounts();
    struct Case {
        const char* title;
        const char* button;
        const char* line1;
        const char* format;
    } cases[] = {
        {"", "BGChartValueValue", "Values", "#,##0.00"},
        {"Current Account", "BGChartValuePrice", "Current Account: Share Prices", "#,##0.00000"},
        {"Current Account", "BGChartValueShares", "Current Account: Shares", "#,##0.00000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line1);
        option(*form, c.button)->press();
        request("Current Account", {"B1"}, "Current", c.title);
        const ChartData& data = currentChart(*form)->chartData();
        EXPECT_EQ(data.title1, c.line1);
        EXPECT_EQ(data.valueFormat, c.format);
        ASSERT_EQ(data.series.size(), 1u);
        EXPECT_EQ(data.series[0].kind, SeriesKind::Line);
        // The built-in current account chart has no legend.
        EXPECT_FALSE(data.legendVisible);
    }
}

TEST_F(ChartsTest, PieShowsPercentAndLegendOrLabelsByTheMarksOption) {
    startWithAccounts();
    struct Case {
        const char* name;
        const char* marks;
        MarkStyle style;
        bool legend;
    } cases[] = {
        {"show values", "BGChartMarksShow", MarkStyle::Percent, true},
        {"hide values", "BGChartMarksHide", MarkStyle::LabelPercent, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        option(*form, c.marks)->press();
        request("All Accounts Pie", {"B1", "S1", "S2"}, "AllPie");
        EXPECT_TRUE(currentChart(*form)->isHidden());
        ASSERT_FALSE(pieChart(*form)->isHidden());
        const ChartData& data = pieChart(*form)->chartData();
        ASSERT_EQ(data.series.size(), 1u);
        const ChartSeries& s = data.series[0];
        EXPECT_EQ(s.kind, SeriesKind::Pie);
        // By category: Bonds 1,200, Stocks 1,000 + 50 at their last month-end in range.
        EXPECT_EQ(s.xLabels, (QStringList{"Bonds", "Stocks"}));
        EXPECT_EQ(s.yValues, (std::vector<double>{1200, 1050}));
        EXPECT_TRUE(s.marksVisible);
        EXPECT_EQ(s.markStyle, c.style);
        EXPECT_EQ(data.legendVisible, c.legend);
        EXPECT_EQ(data.legendStyle, LegendStyle::Values);
        EXPECT_EQ(data.percentFormat, "##0.00%");
    }
}

TEST_F(ChartsTest, GainLossChartReadsTheChangesFromTheSecondPeriod) {
    startWithAccounts();
    option(*form, "BGChartByAcct")->press();
    request("Gain/Loss All Accounts", {"B1", "S1", "S2"}, "GLAll");
    const ChartData& data = currentChart(*form)->chartData();
    ASSERT_EQ(data.series.size(), 3u);
    EXPECT_EQ(data.series[0].kind, SeriesKind::Bar);
    EXPECT_EQ(data.series[0].xLabels.first(), "2008-02");
    EXPECT_EQ(data.series[0].xValues.front(), 2);
    // B1 gains 200 in March; S1 gains 1,000 in February, its first month.
    EXPECT_EQ(data.series[0].yValues.at(1), 200);
    EXPECT_EQ(data.series[1].yValues.at(0), 1000);
    EXPECT_EQ(list(control<QListWidget>(*form, "LBMarkLabel")).first(), "1,000.00");
}

TEST_F(ChartsTest, FailedRequestsShowTheirMessageAndNoChart) {
    startWithAccounts();
    struct Case {
        const char* name;
        QStringList codes;
        QDate start, end;
        const char* builtin;
        const char* message;
        bool tableStays; // a failed check after the fill keeps the table, unshown
    } cases[] = {
        {"no codes",
         {},
         QDate(2008, 1, 1),
         QDate(2008, 12, 31),
         "All Accounts",
         "There are no codes to chart.",
         false},
        {"backwards",
         {"B1"},
         QDate(2008, 5, 1),
         QDate(2008, 4, 30),
         "All Accounts",
         "Starting calendar date must be before ending calendar date.",
         false},
        {"no month end",
         {"B1"},
         QDate(2008, 5, 2),
         QDate(2008, 5, 20),
         "All Accounts",
         "This date range produces no records.",
         false},
        {"one point on a line",
         {"B1"},
         QDate(2008, 5, 1),
         QDate(2008, 5, 31),
         "Current Account",
         "This date range produces a single point for this line chart. You must have two points "
         "to view a line chart.",
         true},
    };
    // A chart shown before the request is gone by the time its message shows, and so is its
    // table's file unless this build made its own table in it.
    bool chartShownAtBox = false;
    bool tableAtBox = false;
    seams.dialogs->onBox = [&](const auto&) {
        chartShownAtBox = !currentChart(*form)->isHidden() || !pieChart(*form)->isHidden();
        tableAtBox = QFile::exists(tableFile());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calendar("CalChartStart")->setSelectedDate(QDate(2008, 1, 1));
        calendar("CalChartEnd")->setSelectedDate(QDate(2008, 12, 31));
        request("All Accounts", {"B1", "S1", "S2"}, "All");
        ASSERT_FALSE(currentChart(*form)->isHidden());
        form->ShowPage("Accounts");
        seams.dialogs->boxes.clear();
        calendar("CalChartStart")->setSelectedDate(c.start);
        calendar("CalChartEnd")->setSelectedDate(c.end);
        request(c.builtin, c.codes, "All");
        EXPECT_EQ(seams.dialogs->errors(), QStringList{c.message});
        EXPECT_FALSE(chartShownAtBox);
        EXPECT_EQ(tableAtBox, c.tableStays);
        EXPECT_EQ(QFile::exists(tableFile()), c.tableStays);
        EXPECT_EQ(chartsPage(*form).ChartTableCreated, c.tableStays);
        EXPECT_TRUE(currentChart(*form)->isHidden());
        EXPECT_TRUE(pieChart(*form)->isHidden());
        EXPECT_EQ(currentPage(), "Accounts");
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(ChartsTest, AStoreErrorDuringABuildShowsItsTextAndLeavesNothingBehind) {
    startWithAccounts();
    Statement::run(form->state().AdsConn, "ALTER TABLE detail.Detail RENAME TO Gone");
    request("All Accounts", {"B1"}, "All");
    ASSERT_EQ(seams.dialogs->errors().size(), 1);
    EXPECT_TRUE(seams.dialogs->errors().first().contains("Detail"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(form->state().Qy1->active());
    EXPECT_FALSE(form->state().Qy2->active());
    EXPECT_FALSE(QFile::exists(tableFile()));
    EXPECT_FALSE(chartsPage(*form).ChartTableCreated);
    EXPECT_TRUE(currentChart(*form)->isHidden());
}

TEST_F(ChartsTest, AStoreErrorWhileRebuildingAShownChartLeavesNoTableBehind) {
    startWithAccounts();
    pick("All Accounts (Stacked)");
    ASSERT_TRUE(QFile::exists(tableFile()));
    bool tableAtBox = true;
    seams.dialogs->onBox = [&](const auto&) { tableAtBox = QFile::exists(tableFile()); };
    Statement::run(form->state().AdsConn, "ALTER TABLE detail.Detail RENAME TO Gone");
    // The span click rebuilds the chart over a new range; its read fails.
    calendar("CalChartStart")->setSelectedDate(QDate(2008, 2, 1));
    click(option(*form, "BGChartSpanQuarter"));
    ASSERT_EQ(seams.dialogs->errors().size(), 1);
    EXPECT_TRUE(seams.dialogs->errors().first().contains("Detail"));
    EXPECT_FALSE(tableAtBox);
    EXPECT_FALSE(QFile::exists(tableFile()));
    EXPECT_FALSE(ChartTableAttached(form->state().AdsConn));
    EXPECT_FALSE(chartsPage(*form).ChartTableCreated);
    EXPECT_TRUE(currentChart(*form)->isHidden());
}

// Every rebuild of a shown chart leaves quortemp holding its own rows alone, in its own columns,
// whether the columns stay (span, value kind) or change (grouping, a pie).
TEST_F(ChartsTest, ARebuildLeavesOnlyItsOwnRowsInTheTable) {
    startWithAccounts();
    pick("All Accounts (Stacked)");
    ASSERT_EQ(ReadChartTable(form->state().AdsConn).rows.size(), 12u);
    struct Case {
        const char* name;
        std::function<void()> act;
        QStringList columns;
        int rows;
    } cases[] = {
        {"quarterly, same columns",
         [&] { click(option(*form, "BGChartSpanQuarter")); },
         {"ChYear", "ChMonth", "ChDay", "ChQuarter", "ChXLabel", "ChXValue", "ChSum", "Field1",
          "Field2"},
         4},
        {"by account, more columns",
         [&] { click(option(*form, "BGChartByAcct")); },
         {"ChYear", "ChMonth", "ChDay", "ChQuarter", "ChXLabel", "ChXValue", "ChSum", "Field1",
          "Field2", "Field3"},
         4},
        {"yearly, same columns",
         [&] { click(option(*form, "BGChartSpanYear")); },
         {"ChYear", "ChMonth", "ChDay", "ChQuarter", "ChXLabel", "ChXValue", "ChSum", "Field1",
          "Field2", "Field3"},
         1},
        // The same rows and labels as long as before, but another total: the list takes it.
        {"a price written since",
         [&] {
             Statement::run(form->state().AdsConn,
                            QStringLiteral("UPDATE Detail SET ADPrice = 6 WHERE ADCode = 'S2'"));
             click(option(*form, "BGChartSpanYear"));
         },
         {"ChYear", "ChMonth", "ChDay", "ChQuarter", "ChXLabel", "ChXValue", "ChSum", "Field1",
          "Field2", "Field3"},
         1},
        {"a pie", [&] { pick("All Accounts (Pie)"); }, {"ChSum", "ChCode"}, 3},
        {"the pie by category",
         [&] { click(option(*form, "BGChartByCategory")); },
         {"ChSum", "ChCode"},
         2},
        {"the stacked chart again",
         [&] { pick("All Accounts (Stacked)"); },
         {"ChYear", "ChMonth", "ChDay", "ChQuarter", "ChXLabel", "ChXValue", "ChSum", "Field1",
          "Field2"},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        ASSERT_TRUE(seams.dialogs->errors().isEmpty())
            << seams.dialogs->errors().join("|").toStdString();
        const ChartTableRows t = ReadChartTable(form->state().AdsConn);
        EXPECT_EQ(t.columns, c.columns);
        ASSERT_EQ(int(t.rows.size()), c.rows);
        // Row by row the table holds what the chart was drawn from, rowids counting from 1.
        const QStringList marks = list(control<QListWidget>(*form, "LBMarkLabel"));
        ASSERT_EQ(marks.size(), c.rows);
        for (int i = 0; i < c.rows; ++i)
            EXPECT_EQ(FormatN(t.rows[size_t(i)][t.column("ChSum")].toDouble()), marks[i]) << i;
        const std::vector<QVariantList> q =
            ReadRows(form->state().AdsConn, "SELECT min(rowid) FROM quortemp.quortemp");
        ASSERT_FALSE(q.empty());
        EXPECT_EQ(q[0].value(0).toInt(), 1);
    }
}

TEST_F(ChartsTest, OptionButtonsDoNothingBeforeTheFirstRequest) {
    startWithAccounts();
    form->ShowPage("Accounts");
    for (OptionButton* b : {option(*form, "BGChartSpanQuarter"), option(*form, "BGChartMarksShow"),
                            option(*form, "BGChartValuePrice"), option(*form, "BGChartByAcct"),
                            option(*form, "BGChart3DNo")})
        click(b);
    EXPECT_TRUE(seams.dialogs->boxes.empty());
    EXPECT_TRUE(currentChart(*form)->isHidden());
    EXPECT_TRUE(pieChart(*form)->isHidden());
    EXPECT_FALSE(QFile::exists(tableFile()));
    EXPECT_EQ(currentPage(), "Accounts");
}

TEST_F(ChartsTest, AChartAskedForAgainAfterAnEntryIsSavedShowsTheSavedPrice) {
    startWithAccounts();
    request("All Accounts", {"B1", "S1", "S2"}, "All");
    auto bondsInMarch = [&] {
        const ChartData& data = currentChart(*form)->chartData();
        return data.series.empty() || data.series[0].yValues.size() < 3
                   ? -1.0
                   : data.series[0].yValues.at(2);
    };
    ASSERT_EQ(bondsInMarch(), 1200);
    // Two clicks on the same accounts and range: the second build may take what the first read.
    click(option(*form, "BGChartSpanQuarter"));
    click(option(*form, "BGChartSpanMonth"));
    ASSERT_EQ(bondsInMarch(), 1200);

    // B1's March entry gets a new price through the Entries page, as a user saves it.
    ASSERT_EQ(form->state().CurrentAccountCode, "B1");
    form->ShowPage("Entries");
    ASSERT_EQ(control<QCalendarWidget>(*form, "CalADDate")->selectedDate(), QDate(2008, 3, 10));
    QLineEdit* price = field(*form, "EFADPrice");
    price->setFocus();
    price->selectAll();
    QTest::keyClick(price, Qt::Key_Delete);
    QTest::keyClicks(price, "13");
    click(button(*form, "BtnDetailPost"));
    ASSERT_TRUE(seams.dialogs->errors().isEmpty())
        << seams.dialogs->errors().join("|").toStdString();

    // The save hid the chart; the same chart asked for again shows the new price.
    EXPECT_TRUE(currentChart(*form)->isHidden());
    request("All Accounts", {"B1", "S1", "S2"}, "All");
    EXPECT_EQ(bondsInMarch(), 1300);
    EXPECT_TRUE(seams.dialogs->errors().isEmpty())
        << seams.dialogs->errors().join("|").toStdString();
}

TEST_F(ChartsTest, ThreeDTogglesTheShownChartWithoutARebuild) {
    startWithAccounts();
    request("All Accounts", {"B1", "S1", "S2"}, "All");
    ASSERT_TRUE(currentChart(*form)->view3D());
    // A rebuild would make the table afresh; this mark shows it was left alone.
    Statement::run(form->state().AdsConn, "UPDATE quortemp.quortemp SET ChSum = -1");
    click(option(*form, "BGChart3DNo"));
    EXPECT_FALSE(currentChart(*form)->view3D());
    click(option(*form, "BGChart3DYes"));
    EXPECT_TRUE(currentChart(*form)->view3D());
    const std::vector<QVariantList> q =
        ReadRows(form->state().AdsConn, "SELECT count(*) FROM quortemp.quortemp WHERE ChSum = -1");
    ASSERT_FALSE(q.empty());
    EXPECT_GT(q[0].value(0).toInt(), 0);
    // The flat view is used by the next chart too.
    click(option(*form, "BGChart3DNo"));
    request("All Accounts Pie", {"B1"}, "AllPie");
    EXPECT_FALSE(pieChart(*form)->view3D());
}

TEST_F(ChartsTest, PieSpinnerWrapsAtBothEndsAndTurnsAShownPie) {
    startWithAccounts();
    QToolButton* left = control<QToolButton>(*form, "SpnChartPieRotationLeft");
    QToolButton* right = control<QToolButton>(*form, "SpnChartPieRotationRight");
    EXPECT_EQ(rotation()->text(), "0");
    click(left);
    EXPECT_EQ(rotation()->text(), "360");
    click(right);
    EXPECT_EQ(rotation()->text(), "0");
    click(left);
    click(left);
    EXPECT_EQ(rotation()->text(), "359");

    request("All Accounts Pie", {"B1", "S1"}, "AllPie");
    EXPECT_EQ(pieChart(*form)->pieRotation(), 359);
    click(right);
    EXPECT_EQ(pieChart(*form)->pieRotation(), 360);
    click(right);
    EXPECT_EQ(rotation()->text(), "0");
    EXPECT_EQ(pieChart(*form)->pieRotation(), 0);

    // With a bar chart shown, the angle waits for the next pie.
    request("All Accounts", {"B1", "S1"}, "All");
    click(right);
    EXPECT_EQ(rotation()->text(), "1");
    EXPECT_EQ(pieChart(*form)->pieRotation(), 0);
    request("All Accounts Pie", {"B1", "S1"}, "AllPie");
    EXPECT_EQ(pieChart(*form)->pieRotation(), 1);
}

TEST_F(ChartsTest, HideChartsRemovesTheTableFile) {
    startWithAccounts();
    request("All Accounts", {"B1", "S1", "S2"}, "All");
    ASSERT_TRUE(QFile::exists(tableFile()));
    // A recomputation of values hides the charts, as every change of their data does.
    form->accountList().CalcValue();
    EXPECT_FALSE(QFile::exists(tableFile()));
    EXPECT_FALSE(chartsPage(*form).ChartTableCreated);
    EXPECT_TRUE(currentChart(*form)->isHidden());
    // The next request makes it again.
    request("All Accounts", {"B1"}, "All");
    EXPECT_TRUE(QFile::exists(tableFile()));
}

} // namespace

namespace {

// Collects the regions painted by a widget and all inside it, in the coordinates of that widget.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* root) : root_(root) {
        root->installEventFilter(this);
        for (QWidget* w : root->findChildren<QWidget*>())
            w->installEventFilter(this);
    }
    std::map<QString, QRegion> painted; // by object name, or class name when it has none
    QRegion paintedBy(QWidget* w) const {
        const auto it = painted.find(nameOf(w));
        return it == painted.end() ? QRegion() : it->second;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            auto* w = static_cast<QWidget*>(watched);
            const QRegion r = static_cast<QPaintEvent*>(e)->region();
            painted[nameOf(w)] += r.translated(w->mapTo(root_, QPoint(0, 0)));
        }
        return false;
    }

private:
    static QString nameOf(QWidget* w) {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) +
                                               QString::number(quintptr(w), 16)
                                         : w->objectName();
    }
    QWidget* root_;
};

// Clicks each option of the chart shown on the Charts page (a stacked chart, monthly, by value,
// by category, in 3D) and checks that the chart alone repaints, whole, beside the clicked box.
void expectOptionClicksRepaintTheChartAndTheClickedBoxAlone(TFormQuor& form, TestSeams& seams) {
    QWidget* page = notebookPage(form, "Charts");
    auto click = [](QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); };
    ChartWidget* shown = control<ChartWidget>(form, "ChartCurrent");
    struct {
        const char* name;
        QAbstractButton* button;
    } clicks[] = {{"span", control<OptionButton>(form, "BGChartSpanQuarter")},
                  {"value kind", control<OptionButton>(form, "BGChartValueShares")},
                  {"grouping", control<OptionButton>(form, "BGChartByAcct")},
                  {"view", control<OptionButton>(form, "BGChart3DNo")},
                  {"span back", control<OptionButton>(form, "BGChartSpanMonth")}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.name);
        PaintRecorder recorder(page);
        click(c.button);
        QApplication::processEvents();
        ASSERT_TRUE(seams.dialogs->errors().isEmpty())
            << seams.dialogs->errors().join('|').toStdString();
        ASSERT_FALSE(shown->isHidden());
        const QRect chart(shown->mapTo(page, QPoint(0, 0)), shown->size());
        EXPECT_EQ(recorder.paintedBy(shown), QRegion(chart)) << "the chart, whole";
        // Beside the chart only the box of the button clicked is painted; nothing is painted
        // beneath the chart.
        QWidget* box = c.button->parentWidget();
        const QRect boxRect(box->mapTo(page, QPoint(0, 0)), box->size());
        for (const auto& [name, region] : recorder.painted) {
            if (name == "ChartCurrent")
                continue;
            EXPECT_TRUE((region - QRegion(boxRect)).isEmpty())
                << name.toStdString() << " painted outside the clicked box";
        }
    }
}

TEST_F(ChartsTest, RenamingAnAccountHidesTheChartsShown) {
    startWithAccounts();
    request("All Accounts", {"B1", "S1", "S2"}, "All");
    ASSERT_TRUE(QFile::exists(tableFile()));
    form->ShowPage("Account Info.");
    QLineEdit* code = control<QLineEdit>(*form, "EFACode");
    code->setFocus();
    code->selectAll();
    QTest::keyClicks(code, "QX");
    click(accountSaveButton(*form));
    ASSERT_TRUE(seams.dialogs->errors().isEmpty())
        << seams.dialogs->errors().join('\n').toStdString();
    ASSERT_EQ(form->state().CurrentAccountCode, "QX");
    // The chart was drawn over the old code: it goes, with its table.
    EXPECT_FALSE(QFile::exists(tableFile()));
    EXPECT_TRUE(currentChart(*form)->isHidden());
}

} // namespace

TEST_F(ChartsTest, AnOptionClickOnAShownChartRepaintsTheChartAndTheClickedBoxAlone) {
    startWithAccounts();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->ShowPage("Charts");
    auto* lists = chartList(*form);
    lists->setCurrentItem(lists->findItems("All Accounts (Stacked)", Qt::MatchExactly).value(0));
    form->chartsPage().LBChartsClick(lists);
    ASSERT_FALSE(currentChart(*form)->isHidden());
    // What the first showing left to paint is painted.
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QTest::qWait(10);
    }

    expectOptionClicksRepaintTheChartAndTheClickedBoxAlone(*form, seams);
}

TEST_F(ChartsTest, AnOptionClickOnAShownCustomChartRepaintsTheChartAndTheClickedBoxAlone) {
    startWithAccounts({{{"CuInternal", ""},
                        {"CuName", "Mine"},
                        {"CuType", "S"},
                        {"CuCode", "B1\r\nS1\r\nS2\r\n"},
                        {"CuLegend", false},
                        {"CuGainLoss", false}}});
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->ShowPage("Custom Charts");
    ASSERT_EQ(form->state().ChartsC->asString("CuName"), "Mine");
    click(control<QPushButton>(*form, "BtnCustomChart"));
    ASSERT_EQ(currentPage(), "Charts");
    ASSERT_EQ(chartsPage(*form).ChartKind, "Work");
    ASSERT_FALSE(currentChart(*form)->isHidden());
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QTest::qWait(10);
    }
    // The page came up with the focus in the chart list, which put its current row on the first
    // chart; the first redraw takes that off (no chart of the list is the one shown), and the
    // list repaints once. The clicks after it are the ones watched.
    click(option(*form, "BGChartValueValue"));
    QApplication::processEvents();
    ASSERT_EQ(chartList(*form)->currentRow(), -1);
    expectOptionClicksRepaintTheChartAndTheClickedBoxAlone(*form, seams);

    // A redraw that fails hides the chart before its message, and leaves no table behind.
    bool chartShownAtBox = false;
    seams.dialogs->onBox = [&](const auto&) {
        chartShownAtBox = !currentChart(*form)->isHidden() || !pieChart(*form)->isHidden();
    };
    calendar("CalChartStart")->setSelectedDate(QDate(2008, 5, 2));
    calendar("CalChartEnd")->setSelectedDate(QDate(2008, 5, 20));
    click(option(*form, "BGChartSpanQuarter"));
    EXPECT_EQ(seams.dialogs->errors(), QStringList{"This date range produces no records."});
    EXPECT_FALSE(chartShownAtBox);
    EXPECT_TRUE(currentChart(*form)->isHidden());
    EXPECT_FALSE(QFile::exists(tableFile()));
}
