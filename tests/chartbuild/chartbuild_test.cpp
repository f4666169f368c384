// The chart data builder on small data folders: periods, series, amounts, roundings, messages and
// the run-time table's life.

#include "charts/chartbuild.h"
#include "core/settings.h"
#include "store/datafolder.h"
#include "store/statement.h"
#include "tests/support/temp_folders.h"

#include <QDir>
#include <QFile>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <cfenv>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sqlite3.h>

using namespace quor;

namespace {

// Builds charts from accounts and entries in a temporary data folder and checks the outcome, the
// chart lists and the rows of quortemp. A test stores rows with account() and entry(), adjusts the
// request it gets from request(), runs build(), and reads the table back with column(), texts() or
// numbers(). The connection, the lists and the created flag are shared by the builds of one test,
// so loops clear or reset what the next case must not inherit. Later tests compare two builds with
// each other, across rounding modes, kept reads and storage orders. The rounding and number format
// tests work without a folder.
QDate d(int y, int m, int day) {
    return QDate(y, m, day);
}

class BuilderTest : public ::testing::Test {
protected:
    // The temporary folder itself becomes the data folder, so quortemp's file appears directly in
    // it. A fatal failure here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        test::CopyFreshDataFolder(data());
        ASSERT_TRUE(db.connect(data()));
        db.attachTables();
    }
    // Covers a test that ends, or is cut short by an ASSERT, with its table still there. After a
    // loop that dropped its last table the flag is still true, so DropChartTable also runs when
    // nothing is left to drop.
    void TearDown() override {
        if (created)
            DropChartTable(db);
    }
    QString data() const { return dir.path(); }
    QString tableFile() const { return data() + QStringLiteral("/quortemp.ADT"); }

    // A null closing date, the default, leaves the account open. The name differs from the code,
    // so a series label that came from the name would be noticed.
    void account(const QString& code, const QString& category = {}, QDate closed = {}) {
        Statement::run(
            db,
            QStringLiteral("INSERT INTO Accts (ACode, AName, ACategory, ACloseDate) VALUES "
                           "(?, ?, ?, ?)"),
            {code, code + QStringLiteral(" name"), category, closed});
    }
    // The fee is always 0 here. An entry states price and shares as they stand from its date on,
    // so the account's value is price x shares until the next entry.
    void entry(const QString& code, QDate date, double price, double shares) {
        Statement::run(
            db,
            QStringLiteral("INSERT INTO Detail (ADCode, ADDate, ADFee, ADPrice, ADShares) "
                           "VALUES (?, ?, 0, ?, ?)"),
            {code, date, price, shares});
    }
    // The worked example's account: 10 x 100 from 10 January, 12 x 100 from 20 March 2007.
    void exampleAccount(const QString& code = QStringLiteral("ACC1"),
                        const QString& category = QStringLiteral("Stocks")) {
        account(code, category);
        // February and April have no entry of their own, so they show whether the last value is
        // carried forward: 1000 from January and 1200 from March.
        entry(code, d(2007, 1, 10), 10, 100);
        entry(code, d(2007, 3, 20), 12, 100);
    }

    // The range covers all of 2007, but today is 15 May, so the monthly charts of most use here
    // end with April, the last finished month. The chart kind keeps its default unless a test sets
    // it.
    ChartRequest request(const QString& type, const QStringList& codes) const {
        ChartRequest r;
        r.type = type;
        r.codes = codes;
        r.start = d(2007, 1, 1);
        r.end = d(2007, 12, 31);
        r.today = d(2007, 5, 15);
        r.span = ChartSpan::Monthly;
        r.valueKind = ChartValueKind::Value;
        r.grouping = ChartGrouping::ByAccount;
        return r;
    }
    // Passes neither a place for the rows nor a read cache; tests of those call BuildChart
    // themselves. The outcome is returned while the lists and the created flag change in the
    // fixture.
    ChartOutcome build(const ChartRequest& r) { return BuildChart(db, r, lists, created, locale); }

    // A column of quortemp, row by row.
    std::vector<QVariant> column(const QString& name) {
        const ChartTableRows t = ReadChartTable(db);
        const int c = t.column(name);
        // An unknown name gives -1. The check records that without stopping, and the loop then
        // puts empty values in place of the cells, so no row is read at a negative index.
        EXPECT_GE(c, 0) << name.toStdString();
        std::vector<QVariant> out;
        for (const auto& row : t.rows)
            out.push_back(c >= 0 ? row[c] : QVariant());
        return out;
    }
    // A null cell becomes an empty string here and 0 in numbers(), so a test that must tell null
    // from a real value has to look at the QVariant itself.
    QStringList texts(const QString& name) {
        QStringList out;
        for (const QVariant& v : column(name))
            out << v.toString();
        return out;
    }
    std::vector<double> numbers(const QString& name) {
        std::vector<double> out;
        for (const QVariant& v : column(name))
            out.push_back(v.toDouble());
        return out;
    }

    QTemporaryDir dir;
    Database db;
    ChartLists lists;
    bool created = false;
    QLocale locale{QLocale::English, QLocale::UnitedStates};
};

// The monthly values are 10 x 100 = 1000 carried through February, then 12 x 100 = 1200. A quarter
// or a year shows its last value: the first quarter is worth 1200 because March is, and the second
// rests on April alone.
TEST_F(BuilderTest, WorkedExampleGivesItsPeriodsValuesAndTotals) {
    exampleAccount();
    struct Case {
        const char* name;
        ChartSpan span;
        // With gain/loss each period shows its change from the one before: 0, then 1200 - 1000 =
        // 200, then 0. January has no predecessor and drops out, so the ordinals begin at 2.
        bool gainLoss;
        QStringList labels;
        std::vector<double> values;
        std::vector<int> ordinals;
        QStringList marks;
    } cases[] = {
        {"monthly",
         ChartSpan::Monthly,
         false,
         {"2007-01", "2007-02", "2007-03", "2007-04"},
         {1000, 1000, 1200, 1200},
         {1, 2, 3, 4},
         {"1,000.00", "1,000.00", "1,200.00", "1,200.00"}},
        {"quarterly",
         ChartSpan::Quarterly,
         false,
         {"2007-Q1", "2007-Q2"},
         {1200, 1200},
         {1, 2},
         {"1,200.00", "1,200.00"}},
        {"yearly", ChartSpan::Yearly, false, {"2007"}, {1200}, {1}, {"1,200.00"}},
        {"monthly gain/loss",
         ChartSpan::Monthly,
         true,
         {"2007-02", "2007-03", "2007-04"},
         {0, 200, 0},
         {2, 3, 4},
         {"0.00", "200.00", "0.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartRequest r = request("B", {"ACC1"});
        r.span = c.span;
        r.gainLoss = c.gainLoss;
        ASSERT_EQ(build(r), ChartOutcome::Built);
        EXPECT_EQ(texts("ChXLabel"), c.labels);
        // A gain/loss chart takes its figures from GLField1, yet the field name in the lists stays
        // Field1 for both kinds.
        EXPECT_EQ(numbers(c.gainLoss ? "GLField1" : "Field1"), c.values);
        // With a single series the period's sum is the series itself, changes included.
        EXPECT_EQ(numbers("ChSum"), c.values);
        std::vector<int> ordinals;
        for (const QVariant& v : column("ChXValue"))
            ordinals.push_back(v.toInt());
        EXPECT_EQ(ordinals, c.ordinals);
        EXPECT_EQ(lists.markLabel, c.marks);
        EXPECT_EQ(lists.fieldName, QStringList{"Field1"});
        EXPECT_EQ(lists.fieldLabel, QStringList{"ACC1"});
        EXPECT_EQ(lists.codeUsed, QStringList{"ACC1"});
        EXPECT_EQ(lists.cat, QStringList{"Stocks"});
        // Removes the table so that the next case makes its own with its own columns.
        DropChartTable(db);
    }
}

TEST_F(BuilderTest, TableColumnsFollowTheChartKind) {
    exampleAccount("A1", "Bonds");
    exampleAccount("A2", "Stocks");
    struct Case {
        const char* name;
        const char* type;
        bool gainLoss;
        // The seven period columns come first, then a column per series. Gain/loss sets each
        // GLField right after its Field, and a pie has just an amount and a code per slice,
        // whatever its gain/loss flag says.
        QStringList columns;
        std::vector<int> month, quarter;
    } cases[] = {
        {"bar",
         "B",
         false,
         {"ChYear", "ChMonth", "ChDay", "ChQuarter", "ChXLabel", "ChXValue", "ChSum", "Field1",
          "Field2"},
         {1, 2, 3, 4},
         {1, 1, 1, 2}},
        {"gain/loss bar",
         "B",
         true,
         {"ChYear", "ChMonth", "ChDay", "ChQuarter", "ChXLabel", "ChXValue", "ChSum", "Field1",
          "GLField1", "Field2", "GLField2"},
         {2, 3, 4},
         {1, 1, 2}},
        {"pie ignores gain/loss", "P", true, {"ChSum", "ChCode"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartRequest r = request(c.type, {"A1", "A2"});
        r.gainLoss = c.gainLoss;
        ASSERT_EQ(build(r), ChartOutcome::Built);
        const ChartTableRows t = ReadChartTable(db);
        EXPECT_EQ(t.columns, c.columns);
        // A pie has no periods, so its empty month list skips the checks of the period columns,
        // which would not be found in its table.
        if (!c.month.empty()) {
            std::vector<int> month, quarter;
            for (const auto& row : t.rows) {
                month.push_back(row[t.column("ChMonth")].toInt());
                quarter.push_back(row[t.column("ChQuarter")].toInt());
                EXPECT_EQ(row[t.column("ChYear")].toInt(), 2007);
                // A period is a whole month, so the day is null and not 0.
                EXPECT_TRUE(row[t.column("ChDay")].isNull());
            }
            EXPECT_EQ(month, c.month);
            // January to March fall in quarter 1 and April in quarter 2; the gain/loss case starts
            // with February and so has one fewer of quarter 1.
            EXPECT_EQ(quarter, c.quarter);
        }
        DropChartTable(db);
    }
}

// The cases pair each outcome with its message and with how far the build got. A bare line over
// February has one point; a gain/loss line over February and March has two values but one change;
// a gain/loss bar over one year has no change at all.
TEST_F(BuilderTest, FailedRequestsGiveTheirMessages) {
    exampleAccount();
    struct Case {
        const char* name;
        const char* type;
        QStringList codes;
        QDate start, end;
        bool gainLoss;
        ChartSpan span;
        ChartOutcome outcome;
        // Tells the failures found before quortemp is made from those found after. A range before
        // every entry stops early, while a code that is no account is only noticed once the table
        // exists.
        bool tableMade;
        const char* message;
    } cases[] = {
        {"no codes",
         "L",
         {},
         d(2007, 1, 1),
         d(2007, 12, 31),
         false,
         ChartSpan::Monthly,
         ChartOutcome::NoCodes,
         false,
         "There are no codes to chart."},
        {"range backwards",
         "L",
         {"ACC1"},
         d(2007, 6, 1),
         d(2007, 5, 31),
         false,
         ChartSpan::Monthly,
         ChartOutcome::BadRange,
         false,
         "Starting calendar date must be before ending calendar date."},
        {"equal dates without a month end",
         "B",
         {"ACC1"},
         d(2007, 3, 15),
         d(2007, 3, 15),
         false,
         ChartSpan::Monthly,
         ChartOutcome::NoRecords,
         false,
         "This date range produces no records."},
        {"line over one month",
         "L",
         {"ACC1"},
         d(2007, 2, 1),
         d(2007, 2, 28),
         false,
         ChartSpan::Monthly,
         ChartOutcome::SinglePoint,
         true,
         "This date range produces a single point for this line chart. You must have two points "
         "to view a line chart."},
        {"gain/loss line over two periods",
         "L",
         {"ACC1"},
         d(2007, 2, 1),
         d(2007, 3, 31),
         true,
         ChartSpan::Monthly,
         ChartOutcome::SinglePoint,
         true,
         "This date range produces a single point for this line chart. You must have two points "
         "to view a line chart."},
        {"gain/loss bar over one period",
         "B",
         {"ACC1"},
         d(2007, 1, 1),
         d(2007, 12, 31),
         true,
         ChartSpan::Yearly,
         ChartOutcome::NoRecords,
         true,
         "This date range produces no records."},
        {"only codes that are not accounts",
         "B",
         {"NOPE"},
         d(2007, 1, 1),
         d(2007, 12, 31),
         false,
         ChartSpan::Monthly,
         ChartOutcome::NoRecords,
         true,
         "This date range produces no records."},
        {"range before every entry",
         "B",
         {"ACC1"},
         d(2006, 1, 1),
         d(2006, 12, 31),
         false,
         ChartSpan::Monthly,
         ChartOutcome::NoRecords,
         false,
         "This date range produces no records."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartRequest r = request(c.type, c.codes);
        r.start = c.start;
        r.end = c.end;
        r.gainLoss = c.gainLoss;
        r.span = c.span;
        // The flag still holds the previous case's answer, and the check below has to see what
        // this build did.
        created = false;
        const ChartOutcome outcome = build(r);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(ChartOutcomeMessage(outcome), QString::fromUtf8(c.message));
        // The table is made once the snapshots in range are known; it stays, unshown, when a
        // later check fails.
        EXPECT_EQ(created, c.tableMade);
        EXPECT_EQ(QFile::exists(tableFile()), c.tableMade);
        // Also runs for the cases that made no table, where it must do nothing, and the file has
        // to be gone either way.
        DropChartTable(db);
        EXPECT_FALSE(QFile::exists(tableFile()));
    }
}

TEST_F(BuilderTest, EqualStartAndEndOnAMonthEndGiveOnePeriod) {
    exampleAccount();
    ChartRequest r = request("B", {"ACC1"});
    // 31 March is itself a month's end, so a range of one day still holds one value, 12 x 100 =
    // 1200. The same shape of request on 15 March gives no records.
    r.start = r.end = d(2007, 3, 31);
    ASSERT_EQ(build(r), ChartOutcome::Built);
    EXPECT_EQ(texts("ChXLabel"), QStringList{"2007-03"});
    EXPECT_EQ(numbers("Field1"), std::vector<double>{1200});
}

TEST_F(BuilderTest, ClosingDatesDecideWhetherAnAccountIsCharted) {
    // OPEN starts the chart in January so every row exists; the others show what they add.
    account("OPEN", "Cash");
    entry("OPEN", d(2007, 1, 5), 1, 1);
    struct Case {
        const char* name;
        QDate closed;
        QStringList series;
        // Empty where the account is not expected to be charted at all, which skips the comparison
        // of its column.
        std::vector<double> closedField; // Field2 per month, January to April
    } cases[] = {
        {"closed before the start", d(2007, 1, 31), {"OPEN"}, {}},
        {"closed on the start", d(2007, 2, 1), {"OPEN", "SHUT"}, {0, 500, 500, 500}},
        {"closed after the start, carried forward",
         d(2007, 3, 10),
         {"OPEN", "SHUT"},
         {0, 500, 500, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the account of the previous case so that it can be stored again with another
        // closing date; the first time round it deletes nothing.
        Statement::run(db, QStringLiteral("DELETE FROM Accts WHERE ACode = 'SHUT'"));
        Statement::run(db, QStringLiteral("DELETE FROM Detail WHERE ADCode = 'SHUT'"));
        account("SHUT", "Cash", c.closed);
        // 5 x 100 = 500 from November 2006, before the range: the value is carried into February,
        // and in the last case on past the closing date of 10 March.
        entry("SHUT", d(2006, 11, 3), 5, 100);
        ChartRequest r = request("B", {"OPEN", "SHUT"});
        // The start is 1 February, so an account closed on 31 January is left out and one closed
        // on 1 February is kept.
        r.start = d(2007, 2, 1);
        ASSERT_EQ(build(r), ChartOutcome::Built);
        EXPECT_EQ(lists.fieldLabel, c.series);
        EXPECT_EQ(texts("ChXLabel"), (QStringList{"2007-02", "2007-03", "2007-04"}));
        if (!c.closedField.empty()) {
            // The expected values begin with January, which the range leaves out, so the
            // comparison starts at the second.
            EXPECT_EQ(numbers("Field2"),
                      std::vector<double>(c.closedField.begin() + 1, c.closedField.end()));
        }
        DropChartTable(db);
    }
}

TEST_F(BuilderTest, TheMonthInProgressIsChartedOnlyAsAnAccountsFirstMonth) {
    // Today is 15 May 2007.
    account("OLD", "Cash");
    // OLD is worth 1 x 100 from March and 2 x 100 from May, NEW 3 x 100 from May. May thus tells
    // an account's first month from a later one.
    entry("OLD", d(2007, 3, 2), 1, 100);
    entry("OLD", d(2007, 5, 2), 2, 100);
    account("NEW", "Cash");
    entry("NEW", d(2007, 5, 3), 3, 100);
    ChartRequest r = request("B", {"NEW", "OLD"});
    ASSERT_EQ(build(r), ChartOutcome::Built);
    EXPECT_EQ(lists.fieldLabel, (QStringList{"NEW", "OLD"}));
    EXPECT_EQ(texts("ChXLabel"), (QStringList{"2007-03", "2007-04", "2007-05"}));
    // NEW is 0 in the months before its first entry, although OLD gives those months a row.
    EXPECT_EQ(numbers("Field1"), (std::vector<double>{0, 0, 300}));
    // OLD's May entry gets no snapshot: its history began before this month.
    EXPECT_EQ(numbers("Field2"), (std::vector<double>{100, 100, 0}));
}

// The range ends with 2007 and LATE's entry is of February 2008. The account drops out of the
// codes used as well as the labels, so nothing stands in the lists without a column.
TEST_F(BuilderTest, AnAccountWhoseFirstEntryFollowsTheEndHasNoSeries) {
    exampleAccount("EARLY");
    account("LATE", "Stocks");
    entry("LATE", d(2008, 2, 1), 5, 5);
    ChartRequest r = request("L", {"EARLY", "LATE"});
    ASSERT_EQ(build(r), ChartOutcome::Built);
    EXPECT_EQ(lists.codeUsed, QStringList{"EARLY"});
    EXPECT_EQ(lists.fieldLabel, QStringList{"EARLY"});
}

TEST_F(BuilderTest, TodayOnAMonthsLastDayChartsThatMonthAndLaterSharesAreCarried) {
    account("ACC1", "Stocks");
    entry("ACC1", d(2007, 1, 10), 10, 100);
    struct Case {
        const char* name;
        // On 30 April the month counts as finished and is charted; on 29 April it is still in
        // progress and the chart ends with March.
        QDate today;
        // The third case leaves the price at 10 and changes the shares to 250, so March and April
        // must be 2500: shares are taken from the latest entry as the price is.
        double laterPrice, laterShares; // the 20 March entry
        QStringList labels;
        std::vector<double> values;
    } cases[] = {
        {"today on the last day of April",
         d(2007, 4, 30),
         12,
         100,
         {"2007-01", "2007-02", "2007-03", "2007-04"},
         {1000, 1000, 1200, 1200}},
        {"today the day before",
         d(2007, 4, 29),
         12,
         100,
         {"2007-01", "2007-02", "2007-03"},
         {1000, 1000, 1200}},
        {"the later entry changes the shares",
         d(2007, 4, 30),
         10,
         250,
         {"2007-01", "2007-02", "2007-03", "2007-04"},
         {1000, 1000, 2500, 2500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the March entry of the case before and keeps that of 10 January, which the
        // condition does not reach.
        Statement::run(db, QStringLiteral("DELETE FROM Detail WHERE ADDate > ?"), {d(2007, 1, 10)});
        entry("ACC1", d(2007, 3, 20), c.laterPrice, c.laterShares);
        ChartRequest r = request("B", {"ACC1"});
        r.today = c.today;
        ASSERT_EQ(build(r), ChartOutcome::Built);
        EXPECT_EQ(texts("ChXLabel"), c.labels);
        EXPECT_EQ(numbers("Field1"), c.values);
        DropChartTable(db);
    }
}

TEST_F(BuilderTest, FarDatesAreChartedUpToTheLastYearAnEntryMayHave) {
    struct Case {
        const char* name;
        // The dates lie on both sides of 2199 to show that values cross it like any other year's
        // end. The entry of June 3000 is charted although today is in 2007: its date is a month's
        // end and the account's first month, and 3 x 100 = 300.
        std::vector<std::pair<QDate, double>> entries; // date, price; 100 shares each
        // The case that runs to the end of 2200 stops at February because today is 15 March 2200.
        // The one that ends on 28 February 2200 includes that month, since the day is its last.
        QDate start, end, today;
        const char* type;
        ChartOutcome outcome;
        QStringList labels;
        std::vector<double> values;
    } cases[] = {
        {"a single entry after 2199, range on its date",
         {{d(2300, 5, 10), 3}},
         d(2300, 5, 10),
         d(2300, 5, 10),
         d(2007, 5, 15),
         "L",
         ChartOutcome::NoRecords,
         {},
         {}},
        {"a single entry after 2199 on a month's end",
         {{d(3000, 6, 30), 3}},
         d(3000, 6, 30),
         d(3000, 6, 30),
         d(2007, 5, 15),
         "B",
         ChartOutcome::Built,
         {"3000-06"},
         {300}},
        {"end and today after 2199: values carried across the year",
         {{d(2199, 11, 10), 2}},
         d(2199, 1, 1),
         d(2200, 12, 31),
         d(2200, 3, 15),
         "L",
         ChartOutcome::Built,
         {"2199-11", "2199-12", "2200-01", "2200-02"},
         {200, 200, 200, 200}},
        {"entries on both sides of 2199",
         {{d(2199, 12, 15), 1}, {d(2200, 1, 5), 4}},
         d(2199, 12, 1),
         d(2200, 2, 28), // 2200 is no leap year
         d(3999, 12, 31),
         "L",
         ChartOutcome::Built,
         {"2199-12", "2200-01", "2200-02"},
         {100, 400, 400}},
        {"the last day the editor accepts",
         {{d(3999, 11, 2), 5}},
         d(3999, 1, 1),
         d(3999, 12, 31),
         d(3999, 12, 31),
         "L",
         ChartOutcome::Built,
         {"3999-11", "3999-12"},
         {500, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied, since the case's single account is stored under the same code
        // each time.
        Statement::run(db, QStringLiteral("DELETE FROM Accts"));
        Statement::run(db, QStringLiteral("DELETE FROM Detail"));
        account("FAR", "Later");
        for (const auto& [date, price] : c.entries)
            entry("FAR", date, price, 100);
        ChartRequest r = request(c.type, {"FAR"});
        r.start = c.start;
        r.end = c.end;
        r.today = c.today;
        created = false;
        // The expected outcome can be NoRecords here, and the labels and values are compared for
        // built charts alone.
        ASSERT_EQ(build(r), c.outcome);
        if (c.outcome == ChartOutcome::Built) {
            EXPECT_EQ(texts("ChXLabel"), c.labels);
            EXPECT_EQ(numbers("Field1"), c.values);
        }
        DropChartTable(db);
    }
}

TEST_F(BuilderTest, MoreSeriesThanTheTableHoldsStopBeforeAnythingIsMade) {
    // 2,000 columns at most: 7 for the period, then one per series, or two with gain/loss.
    const int limit = MaxChartSeries(2000, true);
    // (2000 - 7) / 2 is 996.5, so 996 series fit with gain/loss; without it each series takes one
    // column and 1993 fit.
    ASSERT_EQ(limit, 996);
    EXPECT_EQ(MaxChartSeries(2000, false), 1993);
    QStringList codes;
    // Puts the inserts of 997 accounts and their entries into one transaction; committing each on
    // its own would make the test far slower.
    Transaction t(db);
    // The loop includes the limit itself and so stores 997 accounts, one more than fits.
    for (int i = 0; i <= limit; ++i) {
        // Four digits with leading zeros make the order of the codes the order of their numbers.
        const QString code = QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0'));
        // The remainder by 3 gives three categories, so a chart by category has three series
        // however many accounts are in it.
        account(code, QStringLiteral("Cat%1").arg(i % 3));
        entry(code, d(2007, 1, 10), 1, 1);
        codes << code;
    }
    t.commit();

    // Lists as an earlier chart left them: a refused request does not touch them.
    lists.fieldLabel = {"earlier"};
    lists.codeUsed = {"earlier"};
    struct Case {
        const char* name;
        // How many of the codes to request. The limit counts series and not accounts: 997 accounts
        // are refused by account with gain/loss, but pass by category and without gain/loss.
        int accounts;
        bool gainLoss;
        ChartGrouping grouping;
        ChartOutcome outcome;
    } cases[] = {
        {"one too many by account", limit + 1, true, ChartGrouping::ByAccount,
         ChartOutcome::TooManySeries},
        {"just fits", limit, true, ChartGrouping::ByAccount, ChartOutcome::Built},
        {"by category", limit + 1, true, ChartGrouping::ByCategory, ChartOutcome::Built},
        {"without gain/loss", limit + 1, false, ChartGrouping::ByAccount, ChartOutcome::Built},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartRequest r = request("B", codes.mid(0, c.accounts));
        r.gainLoss = c.gainLoss;
        r.grouping = c.grouping;
        created = false;
        ASSERT_EQ(build(r), c.outcome);
        if (c.outcome == ChartOutcome::TooManySeries) {
            // The refusal comes before quortemp and before the lists are refilled, so neither a
            // file nor a changed list may be seen.
            EXPECT_FALSE(created);
            EXPECT_FALSE(QFile::exists(tableFile()));
            EXPECT_EQ(lists.fieldLabel, QStringList{"earlier"});
            EXPECT_EQ(lists.codeUsed, QStringList{"earlier"});
            EXPECT_EQ(ChartOutcomeMessage(c.outcome, lists),
                      "This chart would have 997 series, more than the 996 a chart can hold. "
                      "Press \"Chart By Category\", or pick fewer accounts in a custom chart.");
        } else {
            EXPECT_EQ(lists.fieldName.size(),
                      c.grouping == ChartGrouping::ByCategory ? 3 : c.accounts);
        }
        DropChartTable(db);
    }
}

TEST_F(BuilderTest, SeriesFollowTheGroupingAndCategoriesSumTheirAccounts) {
    account("B2", "Bonds");
    // B2 is worth 100 and C3 300 from January, A1 200 from February. Bonds therefore hold 400
    // throughout, Stocks 0 and then 200, and all three together 400 and then 600.
    entry("B2", d(2007, 1, 10), 1, 100);
    account("A1", "Stocks");
    entry("A1", d(2007, 2, 10), 2, 100);
    account("C3", "Bonds");
    entry("C3", d(2007, 1, 20), 3, 100);
    struct Case {
        const char* name;
        ChartGrouping grouping;
        // OvrLine by category puts every account into one series without a label; by account it
        // changes nothing against All.
        const char* kind;
        QStringList labels;
        std::vector<std::vector<double>> fields; // per series, January to April
        // Follows the order in which the accounts are grouped: by category the two bond accounts
        // come before A1, in the single overall series the codes are simply sorted.
        QStringList codeUsed;
    } cases[] = {
        {"by account, in code order",
         ChartGrouping::ByAccount,
         "All",
         {"A1", "B2", "C3"},
         {{0, 200, 200, 200}, {100, 100, 100, 100}, {300, 300, 300, 300}},
         {"A1", "B2", "C3"}},
        {"by category, in category order",
         ChartGrouping::ByCategory,
         "All",
         {"Bonds", "Stocks"},
         {{400, 400, 400, 400}, {0, 200, 200, 200}},
         {"B2", "C3", "A1"}},
        {"overall by category: one unnamed series",
         ChartGrouping::ByCategory,
         "OvrLine",
         {""},
         {{400, 600, 600, 600}},
         {"A1", "B2", "C3"}},
        {"overall by account",
         ChartGrouping::ByAccount,
         "OvrLine",
         {"A1", "B2", "C3"},
         {{0, 200, 200, 200}, {100, 100, 100, 100}, {300, 300, 300, 300}},
         {"A1", "B2", "C3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The codes are requested out of order, so the sorted series in the results cannot come
        // from the request.
        ChartRequest r = request("S", {"C3", "A1", "B2"});
        r.grouping = c.grouping;
        r.chartKind = c.kind;
        ASSERT_EQ(build(r), ChartOutcome::Built);
        EXPECT_EQ(lists.fieldLabel, c.labels);
        EXPECT_EQ(lists.codeUsed, c.codeUsed);
        // The columns are numbered from 1, the expected series from 0.
        for (size_t k = 0; k < c.fields.size(); ++k)
            EXPECT_EQ(numbers(QStringLiteral("Field%1").arg(k + 1)), c.fields[k]) << k;
        DropChartTable(db);
    }
}

// BuildChart can hand its rows to the caller directly. They must be what a reading of quortemp
// would give, cell by cell, or a chart drawn from them would differ from the stored table.
TEST_F(BuilderTest, TheRowsHandedBackAreThoseQuortempGivesBack) {
    account("B2", "Bonds");
    entry("B2", d(2007, 1, 10), 1.125, 100);
    entry("B2", d(2007, 3, 10), 1.5, 80);
    account("A1", "Stocks");
    // 2.3333 x 12.5 is 29.16625, more decimals than cents hold, so a row handed back before
    // rounding would differ from the stored one.
    entry("A1", d(2007, 2, 10), 2.3333, 12.5);
    account("C3", "Bonds");
    entry("C3", d(2007, 1, 20), 3, 100);
    struct Case {
        const char* name;
        const char* type;
        bool gainLoss;
        ChartSpan span;
        ChartGrouping grouping;
        ChartValueKind kind;
        // The quarterly case names A1 twice, which must not make the handed-back rows part from
        // the table.
        QStringList codes;
        ChartOutcome outcome;
        // True also for two cases without records: the table was made by then, and the rows handed
        // back are still compared with it.
        bool made;
    } cases[] = {
        {"stacked by category",
         "S",
         false,
         ChartSpan::Monthly,
         ChartGrouping::ByCategory,
         ChartValueKind::Value,
         {"C3", "A1", "B2"},
         ChartOutcome::Built,
         true},
        {"bar by account, prices",
         "B",
         false,
         ChartSpan::Monthly,
         ChartGrouping::ByAccount,
         ChartValueKind::Price,
         {"A1", "B2", "C3"},
         ChartOutcome::Built,
         true},
        {"gain/loss bar, quarterly",
         "B",
         true,
         ChartSpan::Quarterly,
         ChartGrouping::ByAccount,
         ChartValueKind::Shares,
         {"A1", "B2", "C3", "A1"},
         ChartOutcome::Built,
         true},
        {"gain/loss bar over one year",
         "B",
         true,
         ChartSpan::Yearly,
         ChartGrouping::ByAccount,
         ChartValueKind::Value,
         {"A1", "B2"},
         ChartOutcome::NoRecords,
         true},
        {"pie by account",
         "P",
         false,
         ChartSpan::Monthly,
         ChartGrouping::ByAccount,
         ChartValueKind::Value,
         {"A1", "B2", "C3"},
         ChartOutcome::Built,
         true},
        {"pie by category",
         "P",
         true,
         ChartSpan::Monthly,
         ChartGrouping::ByCategory,
         ChartValueKind::Value,
         {"A1", "B2", "C3"},
         ChartOutcome::Built,
         true},
        {"no such account",
         "B",
         false,
         ChartSpan::Monthly,
         ChartGrouping::ByAccount,
         ChartValueKind::Value,
         {"NOPE"},
         ChartOutcome::NoRecords,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartRequest r = request(c.type, c.codes);
        r.gainLoss = c.gainLoss;
        r.span = c.span;
        r.grouping = c.grouping;
        r.valueKind = c.kind;
        ChartTableRows given;
        // Starts with a column of no chart, so a build that appended to the result instead of
        // replacing it would be caught.
        given.columns << QStringLiteral("left over");
        created = false;
        ASSERT_EQ(BuildChart(db, r, lists, created, locale, &given), c.outcome);
        ASSERT_EQ(created, c.made);
        const ChartTableRows read = ReadChartTable(db);
        EXPECT_EQ(given.columns, read.columns);
        // The sizes are settled with ASSERT before the loops index both tables with the same
        // numbers.
        ASSERT_EQ(given.rows.size(), read.rows.size());
        for (size_t i = 0; i < read.rows.size(); ++i) {
            ASSERT_EQ(given.rows[i].size(), read.rows[i].size()) << "row " << i;
            for (int k = 0; k < read.rows[i].size(); ++k) {
                const QVariant& g = given.rows[i][k];
                const QVariant& v = read.rows[i][k];
                // Equal values are not enough: QVariant compares numbers across types, so an int 2
                // equals a double 2.0. Type and null state are therefore compared as well.
                EXPECT_TRUE(g.typeId() == v.typeId() && g == v && g.isNull() == v.isNull())
                    << "row " << i << ", " << read.columns.value(k).toStdString() << ": "
                    << g.toString().toStdString() << " for " << v.toString().toStdString();
            }
        }
        DropChartTable(db);
    }
    // A request stopped before quortemp is made hands back nothing.
    ChartTableRows given;
    given.columns << QStringLiteral("left over");
    created = false;
    ChartRequest before = request("B", {"A1"});
    // All of 2006 lies before the first entry, so the build stops before making the table and must
    // clear the result it was given.
    before.start = d(2006, 1, 1);
    before.end = d(2006, 12, 31);
    EXPECT_EQ(BuildChart(db, before, lists, created, locale, &given), ChartOutcome::NoRecords);
    EXPECT_FALSE(created);
    EXPECT_TRUE(given.columns.isEmpty());
    EXPECT_TRUE(given.rows.empty());
}

TEST_F(BuilderTest, PieSlicesHoldTheLastValueInRange) {
    account("B2", "Bonds");
    entry("B2", d(2007, 1, 10), 1, 100);
    // The later price decides the slice: 1.5 x 100 = 150, not 100. With C3's 300 the Bonds slice
    // is 450.
    entry("B2", d(2007, 3, 10), 1.5, 100);
    account("A1", "Stocks");
    entry("A1", d(2007, 2, 10), 2, 100);
    account("C3", "Bonds");
    entry("C3", d(2007, 1, 20), 3, 100);
    account("ZZ", "Other"); // not requested
    entry("ZZ", d(2007, 1, 20), 9, 100);
    // Fills the lists as an earlier series chart would have, to show that a pie does not clear
    // them.
    lists.fieldLabel = QStringList{"kept"};
    lists.fieldName = QStringList{"Field1"};
    struct Case {
        const char* name;
        ChartGrouping grouping;
        QStringList codes;
        std::vector<double> sums;
    } cases[] = {
        {"by account", ChartGrouping::ByAccount, {"A1", "B2", "C3"}, {200, 150, 300}},
        {"by category", ChartGrouping::ByCategory, {"Bonds", "Stocks"}, {450, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartRequest r = request("P", {"A1", "B2", "C3"});
        r.grouping = c.grouping;
        ASSERT_EQ(build(r), ChartOutcome::Built);
        EXPECT_EQ(texts("ChCode"), c.codes);
        EXPECT_EQ(numbers("ChSum"), c.sums);
        // A pie leaves the series lists as they were.
        EXPECT_EQ(lists.fieldLabel, QStringList{"kept"});
        DropChartTable(db);
    }
}

// Each account's amount is rounded first: two prices of 0.125 become 0.13 each and 0.26 together,
// where rounding the sum would give 0.25. Values round half to even, so 0.5 x 0.25 = 0.125 becomes
// 0.12 and the pair 0.24.
TEST_F(BuilderTest, AmountsAreRoundedBeforeTheyAreSummed) {
    // Two accounts of one category; 0.125 and 0.375 are exact in binary, so the halves are real.
    struct Case {
        const char* name;
        ChartValueKind kind;
        double price, shares;
        double held;  // each account's amount
        double field; // the category's total
    } cases[] = {
        {"price: held amount rounds half away", ChartValueKind::Price, 0.125, 1, 0.13, 0.26},
        {"shares: held amount rounds half away", ChartValueKind::Shares, 1, 0.375, 0.38, 0.76},
        {"value: cent rounding goes half to even", ChartValueKind::Value, 0.5, 0.25, 0.12, 0.24},
        {"value: an odd cent's half goes up to even", ChartValueKind::Value, 0.5, 0.75, 0.38, 0.76},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Statement::run(db, QStringLiteral("DELETE FROM Accts"));
        Statement::run(db, QStringLiteral("DELETE FROM Detail"));
        for (const char* code : {"R1", "R2"}) {
            account(code, "Same");
            entry(code, d(2007, 4, 1), c.price, c.shares);
        }
        ChartRequest r = request("B", {"R1", "R2"});
        r.grouping = ChartGrouping::ByCategory;
        r.valueKind = c.kind;
        // The range holds the single month of April, so there is one row and the first element of
        // Field1 is the total.
        r.start = d(2007, 4, 1);
        r.end = d(2007, 4, 30);
        ASSERT_EQ(build(r), ChartOutcome::Built);
        // One amount for each account even though the chart shows a single category, so the list
        // tells the rounding of an account from the sum.
        EXPECT_EQ(lists.codeAmt, (std::vector<double>{c.held, c.held}));
        EXPECT_DOUBLE_EQ(numbers("Field1").at(0), c.field);
        DropChartTable(db);
    }
}

TEST_F(BuilderTest, AChartsFiguresAreTheSameInEveryRoundingModeAndTheModeIsGivenBack) {
    // Amounts whose products, sums and changes are not exact in binary, by category with
    // gain/loss: every rounding of the build, and the arithmetic between them.
    const double prices[] = {12.34, 0.07, 1.23, 273.965, 19.99};
    const double shares[] = {100.5, 3.3, 7.77, 1.1, 0.333};
    for (int a = 0; a < 5; ++a) {
        const QString code = QStringLiteral("R%1").arg(a);
        // The odd numbered accounts R1 and R3 share one category and the other three the second,
        // so each series is a sum of several rounded amounts.
        account(code, a % 2 ? QStringLiteral("Odd") : QStringLiteral("Even"));
        // Entries in each month from January to June change both price and shares, which gives the
        // gain/loss columns real differences to work out. Today is 15 May, so those of May and
        // June lie beyond the charted months.
        for (int m = 1; m <= 6; ++m)
            entry(code, d(2007, m, 3 + a), prices[a] * (1 + m * 0.013), shares[a] + m * 0.1);
    }
    ChartRequest r = request("B", {"R0", "R1", "R2", "R3", "R4"});
    r.grouping = ChartGrouping::ByCategory;
    r.gainLoss = true;
    // Builds once in the given rounding mode and returns every figure as text: the mark labels,
    // the table's cells row by row, then the held amounts.
    auto figures = [&](int mode) {
        std::fesetround(mode);
        const ChartOutcome outcome = build(r);
        // Read straight after the build, before the next line sets the mode for the test's own
        // work; later it would say nothing about the build.
        const bool modeBack = std::fegetround() == mode;
        // Reading the table and writing the figures as text must happen in one and the same mode,
        // or the comparison would show differences the build did not make.
        std::fesetround(FE_TONEAREST);
        EXPECT_EQ(outcome, ChartOutcome::Built) << mode;
        EXPECT_TRUE(modeBack) << "the build left the rounding mode changed: " << mode;
        QStringList out = lists.markLabel;
        // Seventeen significant digits tell any two doubles apart, so equal text means equal
        // figures to the last bit. Cells with text that is no number become 0 and compare equal.
        for (const auto& row : ReadChartTable(db).rows)
            for (const QVariant& cell : row)
                out << QString::number(cell.toDouble(), 'g', 17);
        for (double amount : lists.codeAmt)
            out << QString::number(amount, 'g', 17);
        DropChartTable(db);
        // The lambda drops its own table, so the flag is cleared for the next build and for
        // TearDown.
        created = false;
        return out;
    };
    const QStringList nearest = figures(FE_TONEAREST);
    struct {
        const char* name;
        int mode;
    } modes[] = {{"upward", FE_UPWARD}, {"downward", FE_DOWNWARD}, {"toward zero", FE_TOWARDZERO}};
    for (const auto& m : modes) {
        const QStringList got = figures(m.mode);
        // The lists of figures must be equally long before they are compared by index.
        ASSERT_EQ(got.size(), nearest.size()) << m.name;
        for (qsizetype i = 0; i < got.size(); ++i)
            ASSERT_EQ(got[i].toStdString(), nearest[i].toStdString())
                << m.name << ", figure " << i << " (mark labels, then the table's cells by row)";
    }
}

TEST(BuilderRounding, CentRoundingsTreatExactHalvesTheirOwnWay) {
    struct Case {
        // The two expected results differ just at a half: 0.125 goes to 0.12 or 0.13, while 0.375
        // gives 0.38 both ways because 38 is even. Away from zero means downward for -0.125, to
        // -0.13.
        double value, even, away;
    } cases[] = {
        {0.125, 0.12, 0.13},
        {0.375, 0.38, 0.38},
        {-0.125, -0.12, -0.13},
        {2.5, 2.5, 2.5},
        {10.0049, 10.0, 10.0},
        {0.0, 0.0, 0.0},
        // 1.005 lies just below the half in binary: to even it goes down as the binary value
        // says; the held amount goes by its text, a half, and up.
        {1.005, 1.0, 1.01},
        {273.965, 273.96, 273.97},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(RoundCentsHalfEven(c.value), c.even) << c.value;
        EXPECT_DOUBLE_EQ(RoundCentsHalfAway(c.value), c.away) << c.value;
    }
}

TEST(BuilderFormat, PercentNGroupsThousandsWithTwoDecimals) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    EXPECT_EQ(FormatN(1234567.5, us), "1,234,567.50");
    EXPECT_EQ(FormatN(-1200, us), "-1,200.00");
    // A negative zero is written without its sign, so a change of nothing never shows as -0.00.
    EXPECT_EQ(FormatN(-0.0, us), "0.00");
    EXPECT_EQ(FormatN(1234.5, de), "1.234,50");
}

// The mark labels' writer gives the locale's own text for every value, and writes the digits
// itself where the locale writes plain digits grouped by threes.
TEST(BuilderFormat, MarkLabelsReadAsTheLocaleWritesThem) {
    const struct {
        const char* locale;
        int writesDigits; // 1 yes, 0 no, -1 either (as the locale's data has it)
    } locales[] = {{"C", 1},      {"en_US", 1},  {"de_DE", 1},  {"fr_FR", -1},
                   {"de_CH", -1}, {"es_ES", -1}, {"hi_IN", -1}, {"en_IN", -1},
                   {"ar_EG", 0},  {"fa_IR", 0},  {"sv_SE", -1}, {"bn_BD", 0}};
    // The values sit where writing digits by hand goes wrong: signs on amounts that round to zero,
    // halves of a cent, and carries such as 999.995. At 562949953421312 a double still steps by
    // 0.125, so the fractions .125 and .375 there are exact halves. 1e300 and infinity go beyond
    // what whole cents can hold in an integer.
    const double values[] = {0.0,
                             -0.0,
                             0.004,
                             -0.004,
                             -0.005,
                             0.5,
                             0.01,
                             -0.07,
                             0.1 + 0.2,
                             0.125,
                             -0.375,
                             1.005,
                             2.675,
                             7,
                             12.3,
                             999.995,
                             999.999,
                             -999.999,
                             1234.56,
                             -1234567.89,
                             100000,
                             12345678901.23,
                             999999999999.99,
                             1e12,
                             -562949953421312.125,
                             562949953421312.375,
                             1e300,
                             std::numeric_limits<double>::infinity()};
    for (const auto& l : locales) {
        const QLocale locale(QString::fromLatin1(l.locale));
        const NumberFormatN formatN(locale);
        // For the locales marked -1 either way of writing is accepted, but the text below must
        // match in every case.
        if (l.writesDigits >= 0) {
            EXPECT_EQ(formatN.writesDigits(), bool(l.writesDigits)) << l.locale;
        }
        for (double v : values)
            EXPECT_EQ(formatN(v).toStdString(), FormatN(v, locale).toStdString())
                << l.locale << " " << v;
    }
    const NumberFormatN us(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us(-1234567.891), "-1,234,567.89");
    // The rounding carries through all digits and adds a thousands group; in the next line the
    // amount rounds to zero and loses its sign.
    EXPECT_EQ(us(999.999), "1,000.00");
    EXPECT_EQ(us(-0.001), "0.00");
    EXPECT_EQ(us(123456.0), "123,456.00");
}

TEST_F(BuilderTest, CodesAndDatesAreBoundNotPasted) {
    // The apostrophes in the code and the category would end a quoted SQL text early if they were
    // pasted into a statement, and the build would fail or find nothing.
    account("O'Neil", "It's");
    entry("O'Neil", d(2007, 1, 10), 1, 100);
    ChartRequest r = request("P", {"O'Neil"});
    r.grouping = ChartGrouping::ByCategory;
    ASSERT_EQ(build(r), ChartOutcome::Built);
    EXPECT_EQ(texts("ChCode"), QStringList{"It's"});
}

TEST_F(BuilderTest, AStaleTableFileIsReplaced) {
    exampleAccount();
    {
        QFile stale(tableFile());
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        // The file is no database at all, so the build cannot attach it as it stands and has to
        // put its own in its place.
        stale.write("left behind by an interrupted run");
    }
    ASSERT_EQ(build(request("B", {"ACC1"})), ChartOutcome::Built);
    EXPECT_EQ(texts("ChXLabel").size(), 4);
    DropChartTable(db);
    EXPECT_FALSE(QFile::exists(tableFile()));
    // Dropping the table removes the file and also detaches it from the connection.
    EXPECT_FALSE(ChartTableAttached(db));
}

// quortemp's file stays attached from one build to the next; what another program put into it
// meanwhile never takes part in a build: the file is made anew.
TEST_F(BuilderTest, ATableFileHoldingMoreThanTheTableIsMadeAnew) {
    exampleAccount();
    // Wraps a statement so that it runs only when the case calls it, after the first build has
    // made quortemp. The lambda keeps just the pointer, which is enough for string literals.
    auto run = [this](const char* statement) {
        return [this, statement] { Statement::run(db, QString::fromUtf8(statement)); };
    };
    struct Case {
        const char* name;
        // What happens to the file between two builds. The trigger would empty the table on each
        // insert, the other two add objects the builder did not make, and the last case ruins the
        // file itself.
        std::function<void()> meddle;
    } cases[] = {
        {"a trigger",
         run("CREATE TRIGGER quortemp.wipe AFTER INSERT ON quortemp BEGIN DELETE FROM quortemp; "
             "END")},
        {"another table", run("CREATE TABLE quortemp.other (x)")},
        {"an index", run("CREATE INDEX quortemp.bysum ON quortemp (ChSum)")},
        {"no table file any more",
         [this] {
             QFile file(tableFile());
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             // Overwrites the file at its full length while the connection still has it attached,
             // so neither its existence nor its size gives the change away.
             file.write(QByteArray(int(file.size()), 'x'));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is not dropped between the two builds, since the second has to meet the
        // attached file in its altered state.
        ASSERT_EQ(build(request("B", {"ACC1"})), ChartOutcome::Built);
        c.meddle();
        ASSERT_EQ(build(request("B", {"ACC1"})), ChartOutcome::Built);
        EXPECT_EQ(numbers("ChSum"), (std::vector<double>{1000, 1000, 1200, 1200}));
        // Lists every object of the attached file in one row. Just the name quortemp may be left,
        // so the trigger, the index and the second table are gone and not merely without effect.
        const std::vector<QVariantList> q = test::ReadRows(
            db, QStringLiteral("SELECT group_concat(name) FROM quortemp.sqlite_schema"));
        ASSERT_FALSE(q.empty());
        EXPECT_EQ(q[0].value(0).toString(), "quortemp");
    }
}

TEST_F(BuilderTest, AStoreErrorWhileMakingTheTableLeavesNoTableBehind) {
    // The connection allows eight bound values per statement: a bar chart of ten accounts has 17
    // columns, so its row insert fails once quortemp's file exists.
    const QVariant handle = db.sql().driver()->handle();
    // The driver hands its connection out as a QVariant; the type name is checked before the
    // untyped pointer is cast to it.
    ASSERT_STREQ(handle.typeName(), "sqlite3*");
    // The limit holds for this connection alone. The fixture's own inserts bind at most four
    // values and still pass.
    sqlite3_limit(*static_cast<sqlite3* const*>(handle.data()), SQLITE_LIMIT_VARIABLE_NUMBER, 8);
    QStringList codes;
    for (int i = 0; i < 10; ++i) {
        const QString code = QStringLiteral("A%1").arg(i);
        account(code, QStringLiteral("Cat"));
        entry(code, d(2007, 1, 10), 1, 1);
        codes << code;
    }
    ChartRequest r = request("B", codes);
    try {
        build(r);
        // Reached only when no exception came, which would mean the limit was not met and the
        // checks below prove nothing.
        ADD_FAILURE() << "the build went through";
    } catch (const StoreError& e) {
        // Makes sure the build failed for the number of bound variables and not for some other
        // reason.
        EXPECT_TRUE(e.text().contains("variables")) << e.what();
    }
    // The exception leaves through BuildChart after the file was made, so the flag, the file and
    // the attachment must all have been taken back by then.
    EXPECT_FALSE(created);
    EXPECT_FALSE(QFile::exists(tableFile()));
    EXPECT_FALSE(ChartTableAttached(db));
    // The same request by category has eight columns and works.
    r.grouping = ChartGrouping::ByCategory;
    // The limit is still in force: seven period columns and one series make eight, which just
    // fits. It also shows that the failed build left nothing in the way of the next.
    EXPECT_EQ(build(r), ChartOutcome::Built);
    EXPECT_EQ(lists.fieldLabel, QStringList{"Cat"});
}

// Gives SQLite's own handle for calls Qt does not offer. It belongs to the open connection and
// ends with it, so callers fetch it anew each time and do not keep it.
sqlite3* engine(Database& db) {
    return *static_cast<sqlite3* const*>(db.sql().driver()->handle().data());
}

// What a build hands back and leaves in its lists, to compare two builds.
struct Built {
    ChartOutcome outcome;
    ChartTableRows table;
    ChartLists lists;
};

// Stops at the first difference and names it in why, which stays as it was when the builds are
// equal. The outcome comes first because a different one usually explains the rest.
bool sameBuild(const Built& a, const Built& b, std::string& why) {
    if (a.outcome != b.outcome)
        return why = "outcome", false;
    if (a.table.columns != b.table.columns)
        return why = "columns", false;
    if (a.table.rows != b.table.rows)
        return why = "rows", false;
    if (a.lists.codeUsed != b.lists.codeUsed || a.lists.cat != b.lists.cat ||
        a.lists.codeAmt != b.lists.codeAmt || a.lists.fieldLabel != b.lists.fieldLabel ||
        a.lists.markLabel != b.lists.markLabel)
        return why = "lists", false;
    return true;
}

TEST_F(BuilderTest, ABuildFromKeptReadsMatchesAFreshReadAfterEveryKindOfChange) {
    // Each case builds with the cache, changes the data or the request, and builds again with the
    // cache: that build must equal one that reads afresh, and the unchanged build must too.
    const QString folder = data();
    struct Case {
        const char* name;
        // Gets both the connection and the request, since a kept read can go out of date through
        // either. An ASSERT inside leaves just the lambda, not the test.
        std::function<void(Database&, ChartRequest&)> change;
    } cases[] = {
        {"nothing changes", [](Database&, ChartRequest&) {}},
        {"an option the read does not depend on",
         [](Database&, ChartRequest& r) { r.span = ChartSpan::Quarterly; }},
        {"an entry added",
         [](Database& db, ChartRequest&) {
             Statement::run(
                 db, QStringLiteral("INSERT INTO Detail (ADCode, ADDate, ADFee, ADPrice, ADShares) "
                                    "VALUES ('A1', '2007-04-10', 0, 7, 50)"));
         }},
        {"a price changed",
         [](Database& db, ChartRequest&) {
             Statement::run(db,
                            QStringLiteral("UPDATE Detail SET ADPrice = 4 WHERE ADCode = 'B2'"));
         }},
        {"an entry deleted",
         [](Database& db, ChartRequest&) {
             // C3 is not among the requested accounts, so the chart stays the same although its
             // table changed.
             Statement::run(db, QStringLiteral("DELETE FROM Detail WHERE ADCode = 'C3'"));
         }},
        {"a category renamed",
         [](Database& db, ChartRequest&) {
             Statement::run(
                 db, QStringLiteral("UPDATE Accts SET ACategory = 'Cash' WHERE ACode = 'A1'"));
         }},
        {"an account closed before the start",
         [](Database& db, ChartRequest&) {
             // The date lies before the start on 1 January 2007, so B2 and with it the Bonds
             // series must vanish from the second build.
             Statement::run(
                 db, QStringLiteral("UPDATE Accts SET ACloseDate = '2006-06-30' WHERE ACode = "
                                    "'B2'"));
         }},
        {"another connection renames a category",
         [folder](Database&, ChartRequest&) {
             // Another connection's writes do not raise this connection's own count of changed
             // rows, so the cache has to notice them some other way. The connection closes when
             // the lambda ends, before the next build.
             Database other;
             ASSERT_TRUE(other.connect(folder));
             other.attachTables();
             Statement::run(
                 other, QStringLiteral("UPDATE Accts SET ACategory = 'Cash' WHERE ACode = 'A1'"));
         }},
        {"another connection commits an entry",
         [folder](Database&, ChartRequest&) {
             Database other;
             ASSERT_TRUE(other.connect(folder));
             other.attachTables();
             Statement::run(other,
                            QStringLiteral("INSERT INTO Detail (ADCode, ADDate, ADFee, ADPrice, "
                                           "ADShares) VALUES ('B2', '2007-02-10', 0, 9, 10)"));
         }},
        {"the tables opened again after a change elsewhere",
         [folder](Database& db, ChartRequest&) {
             // The new connection makes as many row changes of its own as the old one had: the
             // change count alone does not tell the two apart.
             const qint64 made = sqlite3_total_changes64(engine(db));
             db.disconnect();
             {
                 Database other;
                 ASSERT_TRUE(other.connect(folder));
                 other.attachTables();
                 Statement::run(
                     other, QStringLiteral("UPDATE Detail SET ADShares = 1 WHERE ADCode = 'A1'"));
             }
             ASSERT_TRUE(db.connect(folder));
             db.attachTables();
             // A temporary table lives outside the data folder, so the padding rows raise the
             // connection's change count without touching what the chart reads.
             Statement::run(db, QStringLiteral("CREATE TEMP TABLE pad (n)"));
             // Inserts one row at a time until the new connection's count has reached the old
             // one's.
             while (sqlite3_total_changes64(engine(db)) < made)
                 Statement::run(db, QStringLiteral("INSERT INTO pad VALUES (1)"));
         }},
        {"another account requested",
         [](Database&, ChartRequest& r) { r.codes << QStringLiteral("C3"); }},
        {"one account fewer", [](Database&, ChartRequest& r) { r.codes.removeAll("B2"); }},
        {"a later start", [](Database&, ChartRequest& r) { r.start = d(2007, 3, 1); }},
        {"an earlier start", [](Database&, ChartRequest& r) { r.start = d(2006, 10, 1); }},
        {"an earlier end", [](Database&, ChartRequest& r) { r.end = d(2007, 2, 28); }},
        {"another today", [](Database&, ChartRequest& r) { r.today = d(2007, 2, 15); }},
        {"every account in one group",
         [](Database&, ChartRequest& r) { r.chartKind = QStringLiteral("OvrAll"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same three accounts, whatever the one before changed or
        // deleted.
        Statement::run(db, QStringLiteral("DELETE FROM Detail"));
        Statement::run(db, QStringLiteral("DELETE FROM Accts"));
        account("A1", "Stocks");
        // An entry of September 2006, before the usual start, gives the case with the earlier
        // start months that the first read may not have covered.
        entry("A1", d(2006, 9, 15), 1.5, 10);
        entry("A1", d(2007, 1, 10), 2, 10);
        account("B2", "Bonds");
        entry("B2", d(2007, 1, 20), 3, 100);
        entry("B2", d(2007, 3, 10), 3.5, 90);
        account("C3", "Bonds");
        entry("C3", d(2007, 2, 5), 5, 20);
        ChartRequest r = request("S", {"A1", "B2"});
        r.grouping = ChartGrouping::ByCategory;
        // Each case has its own cache, so nothing read for an earlier one can serve it.
        ChartReadCache cache;
        // Builds with the given cache, or with none for a null pointer, into lists of its own, so
        // that two builds cannot agree merely by sharing what one of them left.
        auto buildWith = [&](ChartReadCache* with) {
            Built b;
            ChartLists l;
            created = false;
            b.outcome = BuildChart(db, r, l, created, locale, &b.table, with);
            b.lists = l;
            return b;
        };
        ASSERT_EQ(buildWith(&cache).outcome, ChartOutcome::Built);
        // Without this check a cache that never kept anything would pass every comparison below.
        EXPECT_TRUE(cache.holds());
        c.change(db, r);
        const Built kept = buildWith(&cache);
        // The yardstick: the same request on the same data, read without a cache.
        const Built fresh = buildWith(nullptr);
        std::string why;
        EXPECT_TRUE(sameBuild(kept, fresh, why)) << "differs in " << why;
        // And again: what the second build kept serves a third.
        const Built again = buildWith(&cache);
        EXPECT_TRUE(sameBuild(again, fresh, why)) << "third build differs in " << why;
    }
    // A change is seen at all: the fixture's "price changed" case reads differently.
    {
        // The last case changed its request and not the tables, so the three accounts stand as
        // they were stored. Doubling the prices must show in the second build, or the comparisons
        // above could pass for a chart that ignores its data.
        ChartRequest r = request("S", {"A1", "B2"});
        ChartReadCache cache;
        ChartTableRows before, after;
        ChartLists l;
        ASSERT_EQ(BuildChart(db, r, l, created, locale, &before, &cache), ChartOutcome::Built);
        Statement::run(db, QStringLiteral("UPDATE Detail SET ADPrice = ADPrice * 2"));
        ASSERT_EQ(BuildChart(db, r, l, created, locale, &after, &cache), ChartOutcome::Built);
        EXPECT_NE(before.rows, after.rows);
    }
}

TEST_F(BuilderTest, EntriesStoredOutOfOrderChartAsWhenStoredAccountByAccountInDateOrder) {
    // Four accounts; entries of each on several dates, one of them after the range's end. Each
    // request is built with the entries stored account by account in date order, then again
    // after they are stored anew newest first with the accounts taking turns: the two builds
    // must be the same. Three accounts of four are read in the table's order, one through the
    // index; the fourth account's entries are left out of the first.
    struct Entry {
        const char* code;
        QDate date;
        double price, shares;
    };
    // Listed account by account in date order; the store lambda relies on this when it picks an
    // account's entry by its position.
    const std::vector<Entry> entries = {
        {"A1", d(2007, 1, 10), 2, 10},    {"A1", d(2007, 3, 20), 2.5, 10},
        {"A1", d(2007, 3, 25), 2.75, 12}, {"A1", d(2008, 2, 1), 9, 9},
        {"B2", d(2007, 1, 20), 3, 100},   {"B2", d(2007, 2, 10), 3.5, 90},
        {"B2", d(2007, 4, 30), 4, 80},    {"C3", d(2007, 2, 5), 5, 20},
        {"C3", d(2007, 4, 1), 6, 20},     {"D4", d(2007, 1, 5), 100, 100},
        {"D4", d(2007, 3, 5), 200, 100},
    };
    account("A1", "Stocks");
    account("B2", "Bonds");
    account("C3", "Bonds");
    account("D4", "Cash");
    // Writes the same entries either as listed or taking turns, after emptying the table, so that
    // only the order of storage differs between two builds.
    auto store = [&](bool turns) {
        Statement::run(db, QStringLiteral("DELETE FROM Detail"));
        if (!turns) {
            for (const Entry& e : entries)
                entry(e.code, e.date, e.price, e.shares);
            return;
        }
        // Counts down from 3 because A1 has the most entries, four. The first round stores A1's of
        // 2008 alone, the next A1 and B2, and the last two take one entry from each of the four
        // accounts.
        for (int k = 3; k >= 0; --k)
            for (const char* code : {"A1", "B2", "C3", "D4"}) {
                std::vector<Entry> own;
                for (const Entry& e : entries)
                    if (QLatin1String(e.code) == QLatin1String(code))
                        own.push_back(e);
                // Accounts with fewer entries sit out the early rounds, and their positions stay
                // within range.
                if (k < int(own.size()))
                    entry(own[size_t(k)].code, own[size_t(k)].date, own[size_t(k)].price,
                          own[size_t(k)].shares);
            }
    };
    struct Case {
        const char* name;
        QStringList codes;
        ChartGrouping grouping;
    } cases[] = {
        {"three of four, by account", {"A1", "B2", "C3"}, ChartGrouping::ByAccount},
        {"three of four, by category", {"A1", "B2", "C3"}, ChartGrouping::ByCategory},
        {"every account", {"A1", "B2", "C3", "D4"}, ChartGrouping::ByAccount},
        {"one of four", {"B2"}, ChartGrouping::ByAccount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartRequest r = request("S", c.codes);
        r.grouping = c.grouping;
        // Reads without a cache and into new lists, so the second build has to read the newly
        // stored rows itself.
        auto buildNow = [&] {
            Built b;
            created = false;
            b.outcome = BuildChart(db, r, b.lists, created, locale, &b.table);
            return b;
        };
        store(false);
        const Built inOrder = buildNow();
        // Settled first, since two builds that both failed would also compare as equal.
        ASSERT_EQ(inOrder.outcome, ChartOutcome::Built);
        ASSERT_EQ(inOrder.table.rows.size(), 4u); // January to April (today is 15 May)
        store(true);
        const Built outOfOrder = buildNow();
        std::string why;
        EXPECT_TRUE(sameBuild(inOrder, outOfOrder, why)) << "differs in " << why;
    }
    // The fourth account is left out of the three: its 20,000 would show in the totals.
    {
        // The entries are still stored out of order from the last case, so the sum also shows that
        // the later of A1's two March entries counts.
        ChartRequest r = request("S", {"A1", "B2", "C3"});
        Built b;
        ASSERT_EQ(BuildChart(db, r, b.lists, created, locale, &b.table), ChartOutcome::Built);
        // Checked to be found before it serves as an index into the rows; row 2 is March, counting
        // from January as 0.
        const int sum = b.table.column(QStringLiteral("ChSum"));
        ASSERT_GE(sum, 0);
        // March: A1 12 x 2.75, B2 90 x 3.5, C3 20 x 5.
        EXPECT_DOUBLE_EQ(b.table.rows[2][sum].toDouble(), 33 + 315 + 100);
    }
}

} // namespace
