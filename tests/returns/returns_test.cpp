// Returns on hand-worked cases: the table's figures per series and in total, the yearly rate,
// the returns over time, the one read of the entries and the CSV text.

#include "returns/rate.h"
#include "returns/returns.h"

#include "core/settings.h"
#include "store/datafolder.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace quor;

namespace {

// Julian day numbers turn date arithmetic into subtraction: day(2020, 12, 31) - day(2020, 1, 1) is
// 365, as 2020 is a leap year.
qint64 day(int y, int m, int d) {
    return QDate(y, m, d).toJulianDay();
}

// One entry as the cases write it. The shares are the total held after the entry, so 100 followed
// by 200 at price 12 means 100 bought for 1200. The fee is in money here, not in the
// ten-thousandths of the store.
struct E {
    int y, m, d;
    double price, shares, fee = 0;
};

// Keeps the entries in the order given and does not sort them, so write the cases in date order,
// as the database read would deliver them.
ReturnsAccount account(const QString& code, const QString& category, std::vector<E> entries) {
    ReturnsAccount a{code, QStringLiteral("Name of ") + code, category, {}};
    for (const E& e : entries)
        a.entries.push_back({day(e.y, e.m, e.d), e.price, e.shares, e.fee});
    return a;
}

// Asks for exactly the accounts in the read. The quarterly span shapes only the returns over time;
// the tests that need another span or chart kind change the request afterwards.
ChartRequest request(QDate start, QDate end, ChartGrouping grouping, const EntriesRead& read) {
    ChartRequest r;
    r.type = QStringLiteral("L");
    for (const ReturnsAccount& a : read.accounts)
        r.codes << a.code;
    r.chartKind = QStringLiteral("All");
    r.start = start;
    r.end = end;
    r.today = end;
    r.span = ChartSpan::Quarterly;
    r.grouping = grouping;
    return r;
}

// Short form for the case tables. expectReturn recognises it with isnan, so it stands for a figure
// that must be undefined.
constexpr double N = kNoFigure;

// The figures stand in the order of the table's columns, which lets a case be written as one line
// of numbers.
struct Expected {
    QString series;
    double start, moneyIn, fees, end, gain, twr, twrPerYear, mwr;
};

// Equal to 1e-9, or both undefined.
void expectReturn(double expected, double actual, const char* what, const QString& where) {
    // NaN compares unequal even to itself, so EXPECT_NEAR would fail for two undefined figures;
    // they need a check of their own.
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << qPrintable(where) << " " << what << " = " << actual;
    else
        EXPECT_NEAR(expected, actual, 1e-9) << qPrintable(where) << " " << what;
}

// Uses EXPECT throughout, so one wrong figure does not hide the others of the row. Amounts must
// match to within a few rounding steps, whereas returns, which go through powers and a solver, are
// compared to 1e-9.
void expectRow(const Expected& x, const ReturnsRow& row, const QString& where) {
    const QString at = where + QStringLiteral(" / ") + x.series;
    EXPECT_EQ(x.series, row.series) << qPrintable(at);
    const ReturnsFigures& f = row.figures;
    EXPECT_DOUBLE_EQ(x.start, f.startValue) << qPrintable(at) << " start value";
    EXPECT_DOUBLE_EQ(x.moneyIn, f.moneyIn) << qPrintable(at) << " money in";
    EXPECT_DOUBLE_EQ(x.fees, f.fees) << qPrintable(at) << " fees";
    EXPECT_DOUBLE_EQ(x.end, f.endValue) << qPrintable(at) << " end value";
    // Gain is end value less start value, money in and fees. In the case with fees: 1500 - 1000 -
    // 500 - 10 = -10.
    EXPECT_DOUBLE_EQ(x.gain, f.gain) << qPrintable(at) << " gain";
    expectReturn(x.twr, f.twr, "twr", at);
    expectReturn(x.twrPerYear, f.twrPerYear, "twr per year", at);
    expectReturn(x.mwr, f.mwrPerYear, "mwr per year", at);
}

const QString C1 = QStringLiteral("Funds");

// The expected rows hold the series in table order and then the total, so there is always one more
// than the table has rows.
struct Case {
    const char* name;
    std::vector<ReturnsAccount> accounts;
    QDate start, end;
    ChartGrouping grouping;
    std::vector<Expected> rows; // the total last
};

TEST(ReturnsTable, HandWorkedCases) {
    // Over 365 days the exponent 365 / days is 1, so in cases using this range the yearly
    // time-weighted return equals the plain one.
    const QDate s(2020, 1, 1), e(2020, 12, 31); // 365 days apart
    // A time-weighted return multiplies the growth of the pieces between money movements. Buying
    // before a fall gives 1200 / 1000 * 1800 / 2400 - 1 = -0.1. With a full sale it is 1100 / 1000
    // * 500 / 400 - 1 = 0.375, the piece without a holding left out. A fee counts as a movement:
    // (1500 - 507.5) / 1000 * (1500 - 2.5) / 1500 - 1 = -0.0091541667, and the fee of 5 on the
    // start day changes nothing.
    const Case cases[] = {
        {"bought once and held: the return is the price change",
         {account("A", C1, {{2020, 1, 1, 10, 100}, {2020, 7, 1, 12, 100}})},
         s,
         e,
         ChartGrouping::ByAccount,
         {{"A", 1000, 0, 0, 1200, 200, 0.2, 0.2, 0.2},
          {"Total", 1000, 0, 0, 1200, 200, 0.2, 0.2, 0.2}}},
        {"buying more before a fall",
         {account("A", C1, {{2020, 1, 1, 10, 100}, {2020, 4, 1, 12, 200}, {2020, 12, 31, 9, 200}})},
         s,
         e,
         ChartGrouping::ByAccount,
         {{"A", 1000, 1200, 0, 1800, -400, -0.1, -0.1, -0.20763824698989963},
          {"Total", 1000, 1200, 0, 1800, -400, -0.1, -0.1, -0.20763824698989963}}},
        {"a full sale and a re-purchase: the piece starting at 0 is skipped",
         {account("A", C1,
                  {{2020, 1, 1, 10, 100},
                   {2020, 3, 1, 11, 0},
                   {2020, 6, 1, 8, 50},
                   {2020, 12, 31, 10, 50}})},
         s,
         e,
         ChartGrouping::ByCategory,
         {{C1, 1000, -700, 0, 500, 200, 0.375, 0.375, 0.6085270899362212},
          {"Total", 1000, -700, 0, 500, 200, 0.375, 0.375, 0.6085270899362212}}},
        {"fees are money paid in; a fee on the start day belongs to the start value",
         {account(
             "A", C1,
             {{2020, 1, 1, 10, 100, 5}, {2020, 6, 30, 10, 150, 7.5}, {2020, 9, 30, 10, 150, 2.5}})},
         s,
         e,
         ChartGrouping::ByAccount,
         {{"A", 1000, 500, 10, 1500, -10, -0.009154166666666685, -0.009154166666666685,
           -0.007955612146497426},
          {"Total", 1000, 500, 10, 1500, -10, -0.009154166666666685, -0.009154166666666685,
           -0.007955612146497426}}},
        {"two accounts of one category entering on different dates",
         {account("A", C1, {{2020, 1, 1, 100, 10}, {2020, 5, 1, 105, 10}, {2020, 12, 31, 110, 10}}),
          account("B", C1, {{2020, 5, 1, 50, 20}, {2020, 12, 31, 47, 20}})},
         s,
         e,
         ChartGrouping::ByCategory,
         {{C1, 1000, 1000, 0, 2040, 40, 0.044878048780487845, 0.044878048780487845,
           0.024011614315408103},
          {"Total", 1000, 1000, 0, 2040, 40, 0.044878048780487845, 0.044878048780487845,
           0.024011614315408103}}},
        {"the same two accounts by account",
         {account("A", C1, {{2020, 1, 1, 100, 10}, {2020, 5, 1, 105, 10}, {2020, 12, 31, 110, 10}}),
          account("B", C1, {{2020, 5, 1, 50, 20}, {2020, 12, 31, 45, 20}})},
         s,
         e,
         ChartGrouping::ByAccount,
         {{"A", 1000, 0, 0, 1100, 100, 0.1, 0.1, 0.1},
          {"B", 0, 1000, 0, 900, -100, -0.1, -0.1, -0.14581627023656818},
          {"Total", 1000, 1000, 0, 2000, 0, 1.05 * 2000 / 2050 - 1, 1.05 * 2000 / 2050 - 1, 0}}},
        {"the range starting before the first entry (549 days)",
         {account("A", C1, {{2020, 1, 1, 10, 100}, {2020, 12, 31, 12, 100}})},
         QDate(2019, 7, 1),
         e,
         ChartGrouping::ByAccount,
         {{"A", 0, 1000, 0, 1200, 200, 0.2, 0.12886827800639677, 0.2},
          {"Total", 0, 1000, 0, 1200, 200, 0.2, 0.12886827800639677, 0.2}}},
        {"a range of one day",
         {account("A", C1, {{2020, 6, 30, 10, 100}, {2020, 7, 1, 10.1, 100}})},
         QDate(2020, 6, 30),
         QDate(2020, 7, 1),
         ChartGrouping::ByAccount,
         {{"A", 1000, 0, 0, 1010, 10, 0.01, 36.78343433288728, 36.78343433288728},
          {"Total", 1000, 0, 0, 1010, 10, 0.01, 36.78343433288728, 36.78343433288728}}},
        {"a range that starts and ends on one day has no return per year",
         {account("A", C1, {{2020, 6, 30, 10, 100}})},
         QDate(2020, 6, 30),
         QDate(2020, 6, 30),
         ChartGrouping::ByAccount,
         {{"A", 1000, 0, 0, 1000, 0, 0, N, N}, {"Total", 1000, 0, 0, 1000, 0, 0, N, N}}},
        {"a group where one account is empty",
         {account("A", C1, {{2020, 1, 1, 10, 100}, {2020, 7, 1, 12, 100}}), account("B", C1, {}),
          account("C", C1, {{2021, 1, 5, 10, 100}})},
         s,
         e,
         ChartGrouping::ByCategory,
         {{C1, 1000, 0, 0, 1200, 200, 0.2, 0.2, 0.2},
          {"Total", 1000, 0, 0, 1200, 200, 0.2, 0.2, 0.2}}},
        {"a long range with few entries, two accounts buying on one day",
         {account("A", C1,
                  {{2000, 1, 1, 10, 100}, {2010, 6, 30, 12, 110}, {2020, 12, 31, 15, 110}}),
          account("B", C1, {{2010, 6, 30, 50, 10}, {2020, 12, 31, 60, 10}})},
         QDate(2000, 1, 1),
         e,
         ChartGrouping::ByCategory,
         {{C1, 1000, 620, 0, 2250, 630, 0.48351648351648358, 0.018946689124872407,
           0.019238954310476952},
          {"Total", 1000, 620, 0, 2250, 630, 0.48351648351648358, 0.018946689124872407,
           0.019238954310476952}}},
        {"the public example as sales: 37.3363 % a year",
         {account("X", C1,
                  {{2008, 1, 1, 100, 100},
                   {2008, 3, 1, 110, 75},
                   {2008, 10, 30, 170, 50},
                   {2009, 2, 15, 130, 25},
                   {2009, 4, 1, 110, 25}})},
         QDate(2008, 1, 1),
         QDate(2009, 4, 1),
         ChartGrouping::ByAccount,
         {{"X", 10000, -10250, 0, 2750, 3000, 0.1, 0.07927546099548666, 0.37336253351883153},
          {"Total", 10000, -10250, 0, 2750, 3000, 0.1, 0.07927546099548666, 0.37336253351883153}}},
        {"no money ever in: the value is 0 all through",
         {account("A", C1, {{2019, 5, 1, 10, 0}, {2020, 5, 1, 11, 0}})},
         s,
         e,
         ChartGrouping::ByAccount,
         {{"A", 0, 0, 0, 0, 0, N, N, N}, {"Total", 0, 0, 0, 0, 0, N, N, N}}},
    };
    // The yearly figures part ways when the range is not 365 days. Over 549 days a growth of 1.2
    // gives 1.2^(365/549) - 1 = 0.1289 time-weighted, but 0.2 money-weighted, because the money
    // was in for only 365 of them. A gain of 1 % in one day becomes 1.01^365 - 1 = 36.78, that is
    // 3678 %.
    for (const Case& c : cases) {
        EntriesRead read{c.accounts};
        const ReturnsTable t = ComputeReturns(request(c.start, c.end, c.grouping, read), read);
        const QString where = QString::fromUtf8(c.name);
        ASSERT_EQ(ChartOutcome::Built, t.outcome) << c.name;
        // Must be an ASSERT: the loop below indexes t.rows by the expected rows and would run past
        // the end if the table were shorter.
        ASSERT_EQ(c.rows.size(), t.rows.size() + 1) << c.name;
        // Stops before the last expected row, which is the total. Writing i + 1 < size instead of
        // i < size - 1 avoids unsigned wrap-around if a case had no rows.
        for (size_t i = 0; i + 1 < c.rows.size(); ++i)
            expectRow(c.rows[i], t.rows[i], where);
        expectRow(c.rows.back(), t.total, where);
    }
}

TEST(ReturnsTable, UndefinedReturnsSayWhy) {
    // A has an entry but holds 0 shares, so its value is 0 throughout; B holds 5 shares worth 50
    // from 2020-06-30. Each is computed alone so that the total shows the reason of that one
    // account.
    EntriesRead read{
        {account("A", C1, {{2019, 5, 1, 10, 0}}), account("B", C1, {{2020, 6, 30, 10, 5}})}};
    // Both returns are undefined here, but each gives its own wording: the time-weighted one has
    // no piece with a starting value, the money-weighted one has only zero amounts.
    const ReturnsTable zero =
        ComputeReturns(request(QDate(2020, 1, 1), QDate(2020, 3, 1), ChartGrouping::ByAccount,
                               EntriesRead{{read.accounts[0]}}),
                       EntriesRead{{read.accounts[0]}});
    EXPECT_EQ(QStringLiteral("The value was 0 all through this range."),
              zero.total.figures.twrReason);
    EXPECT_EQ(QStringLiteral("All values are 0 over this range."), zero.total.figures.mwrReason);
    // The value is 50 on this day, so the missing time and not a missing value is what leaves both
    // without a yearly return.
    const ReturnsTable oneDay =
        ComputeReturns(request(QDate(2020, 6, 30), QDate(2020, 6, 30), ChartGrouping::ByAccount,
                               EntriesRead{{read.accounts[1]}}),
                       EntriesRead{{read.accounts[1]}});
    EXPECT_EQ(QStringLiteral("The range is a single day."), oneDay.total.figures.mwrReason);
    EXPECT_EQ(QStringLiteral("The range is a single day."), oneDay.total.figures.twrReason);
    // The range starts before B's first entry, so the 50 comes in on its 30th day or so and stays
    // unchanged. A return of 0 is still a defined one, and the reasons stay empty.
    const ReturnsTable defined =
        ComputeReturns(request(QDate(2020, 6, 1), QDate(2020, 7, 30), ChartGrouping::ByAccount,
                               EntriesRead{{read.accounts[1]}}),
                       EntriesRead{{read.accounts[1]}});
    EXPECT_TRUE(defined.total.figures.mwrReason.isEmpty());
    EXPECT_TRUE(defined.total.figures.twrReason.isEmpty());
}

TEST(ReturnsTable, SeriesFollowTheChartsOrderAndSkipAccountsWithoutEntries) {
    // The accounts are listed out of order on purpose and priced at 1, so the number of shares is
    // the value and tells which accounts were added up. The first entry of B4 falls after the
    // range, which must drop the account.
    EntriesRead read{{account("Z1", QStringLiteral("Bonds"), {{2020, 1, 1, 1, 1}}),
                      account("A2", QStringLiteral("Stocks"), {{2020, 1, 1, 1, 2}}),
                      account("M3", QStringLiteral("Bonds"), {{2020, 1, 1, 1, 3}}),
                      account("B4", QStringLiteral("Stocks"), {{2021, 2, 1, 1, 4}})}};
    const QDate s(2020, 1, 1), e(2020, 6, 30);
    const ReturnsTable byAccount =
        ComputeReturns(request(s, e, ChartGrouping::ByAccount, read), read);
    QStringList series;
    for (const ReturnsRow& r : byAccount.rows)
        series << r.series;
    EXPECT_EQ(QStringList({"A2", "M3", "Z1"}), series);
    // The accounts of the total are those that made it into a series, so B4 is missing here as
    // well.
    EXPECT_EQ(QStringList({"A2", "M3", "Z1"}), byAccount.total.accounts);
    const ReturnsTable byCategory =
        ComputeReturns(request(s, e, ChartGrouping::ByCategory, read), read);
    ASSERT_EQ(2u, byCategory.rows.size());
    EXPECT_EQ(QStringLiteral("Bonds"), byCategory.rows[0].series);
    EXPECT_EQ(QStringList({"M3", "Z1"}), byCategory.rows[0].accounts);
    // M3 with 3 and Z1 with 1.
    EXPECT_DOUBLE_EQ(4.0, byCategory.rows[0].figures.endValue);
    EXPECT_EQ(QStringLiteral("Stocks"), byCategory.rows[1].series);
    ChartRequest overall = request(s, e, ChartGrouping::ByCategory, read);
    // This chart kind puts the accounts into a single unnamed series, even though the request
    // still asks for categories: 1 + 2 + 3 = 6.
    overall.chartKind = QStringLiteral("Ovr");
    const ReturnsTable one = ComputeReturns(overall, read);
    ASSERT_EQ(1u, one.rows.size());
    EXPECT_EQ(QString(), one.rows[0].series);
    EXPECT_DOUBLE_EQ(6.0, one.rows[0].figures.endValue);
    // A chart with nothing in its range.
    const ReturnsTable none = ComputeReturns(
        request(QDate(2019, 1, 1), QDate(2019, 6, 30), ChartGrouping::ByAccount, read), read);
    // A valid range without entries and a range that runs backwards are told apart by the outcome,
    // so a caller has to look at it before using the rows.
    EXPECT_EQ(ChartOutcome::NoRecords, none.outcome);
    // Start and end are swapped compared with the requests above.
    ChartRequest backwards = request(e, s, ChartGrouping::ByAccount, read);
    EXPECT_EQ(ChartOutcome::BadRange, ComputeReturns(backwards, read).outcome);
}

TEST(ReturnsOverTimeTest, EveryPeriodEndFromTheStart) {
    EntriesRead read{
        {account("A", C1, {{2020, 1, 1, 10, 100}, {2020, 4, 1, 12, 200}, {2020, 12, 31, 9, 200}})}};
    const ReturnsTable t = ComputeReturns(
        request(QDate(2020, 1, 1), QDate(2020, 12, 31), ChartGrouping::ByAccount, read), read);
    // twr and mwr run from the start of the range to the period's end and are not yearly; change,
    // money in and market gain belong to the period alone. In Q2 the value goes from 1000 to 2400:
    // 1400 of change, 1200 of it paid in on April 1, leaves 200 from the market. Q1 ends the day
    // before that purchase and so shows nothing.
    struct {
        const char* label;
        QDate end;
        double twr, mwr, change, moneyIn, market;
    } rows[] = {
        {"2020-Q1", QDate(2020, 3, 31), 0, 0, 0, 0, 0},
        {"2020-Q2", QDate(2020, 6, 30), 0.2, 0.12667834350544127, 1400, 1200, 200},
        {"2020-Q3", QDate(2020, 9, 30), 0.2, N, 0, 0, 0},
        {"2020-Q4", QDate(2020, 12, 31), -0.1, -0.20763824698989963, -600, 0, -600},
    };
    // Guards the indexing of t.periods in the loop, and of periods[1] and back() further down.
    ASSERT_EQ(std::size(rows), t.periods.size());
    for (size_t i = 0; i < std::size(rows); ++i) {
        const ReturnsPeriod& p = t.periods[i];
        const QString where = QString::fromUtf8(rows[i].label);
        EXPECT_EQ(where, p.label);
        EXPECT_EQ(rows[i].end, p.end) << rows[i].label;
        expectReturn(rows[i].twr, p.twr, "twr", where);
        // In this table N means "not compared" for mwr, unlike in the cases above, where it
        // demands an undefined figure. Q3 is the only row that uses it.
        if (!std::isnan(rows[i].mwr))
            expectReturn(rows[i].mwr, p.mwr, "mwr", where);
        EXPECT_DOUBLE_EQ(rows[i].change, p.valueChange) << rows[i].label;
        EXPECT_DOUBLE_EQ(rows[i].moneyIn, p.moneyIn) << rows[i].label;
        EXPECT_DOUBLE_EQ(rows[i].market, p.marketGain) << rows[i].label;
    }
    // The last period's money-weighted return is the range's, for its 365 days.
    EXPECT_NEAR(t.total.figures.mwrPerYear, t.periods.back().mwr, 1e-9);
    // One row's returns over time are those of its accounts alone.
    const std::vector<ReturnsPeriod> own = ReturnsOverTime(
        request(QDate(2020, 1, 1), QDate(2020, 12, 31), ChartGrouping::ByAccount, read), read,
        t.rows[0]);
    // With a single account its row and the total cover the same entries, so both must give the
    // same periods; the size is checked before own[1] is read.
    ASSERT_EQ(t.periods.size(), own.size());
    EXPECT_NEAR(t.periods[1].mwr, own[1].mwr, 1e-12);
}

TEST(ReturnsOverTimeTest, PeriodsAreCutToTheRangeAndNamedAsTheChartNamesThem) {
    EntriesRead read{{account("A", C1, {{2020, 1, 1, 10, 100}})}};
    // A period that ends on the start day has no length and is left out: from January 31 the first
    // month is 2020-02, and from 2019-12-31 the first year is 2020. Starting on January 15 keeps
    // 2020-01 as a partial month. At the other end the last period stops with the range, so
    // 2020-03 ends on March 10 and 2020-Q3 on July 1, under their usual names.
    struct {
        ChartSpan span;
        QDate start, end;
        QStringList labels;
        QDate lastEnd;
    } cases[] = {
        {ChartSpan::Monthly,
         QDate(2020, 1, 15),
         QDate(2020, 3, 10),
         {"2020-01", "2020-02", "2020-03"},
         QDate(2020, 3, 10)},
        {ChartSpan::Monthly,
         QDate(2020, 1, 31),
         QDate(2020, 3, 31),
         {"2020-02", "2020-03"},
         QDate(2020, 3, 31)},
        {ChartSpan::Quarterly,
         QDate(2020, 2, 29),
         QDate(2020, 7, 1),
         {"2020-Q1", "2020-Q2", "2020-Q3"},
         QDate(2020, 7, 1)},
        {ChartSpan::Yearly,
         QDate(2019, 12, 31),
         QDate(2021, 12, 31),
         {"2020", "2021"},
         QDate(2021, 12, 31)},
    };
    for (const auto& c : cases) {
        ChartRequest r = request(c.start, c.end, ChartGrouping::ByAccount, read);
        // Replaces the quarterly span that request() sets.
        r.span = c.span;
        const ReturnsTable t = ComputeReturns(r, read);
        QStringList labels;
        for (const ReturnsPeriod& p : t.periods)
            labels << p.label;
        const QString where = c.start.toString(Qt::ISODate) + QLatin1Char('/') + labels.join(',');
        EXPECT_EQ(c.labels, labels) << qPrintable(where);
        // Calling back() on an empty vector is undefined behaviour, so the test has to stop here
        // first.
        ASSERT_FALSE(t.periods.empty()) << qPrintable(where);
        EXPECT_EQ(c.lastEnd, t.periods.back().end) << qPrintable(where);
    }
}

TEST(YearlyRate, PublicExampleAndTheCasesWithoutOneRate) {
    // -10,000 on 01/01/2008, then 2,750 on 03/01/2008, 4,250 on 10/30/2008, 3,250 on
    // 02/15/2009 and 2,750 on 04/01/2009: 37.3363 % a year.
    const std::vector<RateFlow> out{
        {day(2008, 3, 1), -2750}, {day(2008, 10, 30), -4250}, {day(2009, 2, 15), -3250}};
    // Start value and start day, the flows in between, then end value and end day. Flows are
    // positive for money in and negative for money out, so the three sales are negative, while the
    // 2,750 left at the end is passed as a positive value.
    const RateResult r = SolveYearlyRate(10000, day(2008, 1, 1), out, 2750, day(2009, 4, 1));
    ASSERT_TRUE(r.found) << qPrintable(r.reason);
    // Checks against the rounded percentage first, within half of its last digit; the next line
    // pins the result much more tightly.
    EXPECT_NEAR(0.373363, r.rate, 5e-7);
    EXPECT_NEAR(0.37336253351883153, r.rate, 1e-10);

    // Two fitting rates: with x as the growth per 365 days, 1000x² - 2300x + 1320 is 0 at both 1.1
    // and 1.2, so no single rate can be given. After a complete sale a rate of -100 % would also
    // end at 0, but 1000 * 1.1 - 1100 = 0 makes 0.1 the wanted answer. Losing 2 % in a day comes
    // to about -0.9994 a year, so the solver has to stay exact close to -1.
    struct {
        const char* name;
        double start;
        std::vector<RateFlow> flows;
        double end;
        qint64 endDay;
        bool found;
        double rate;
        const char* reason;
    } cases[] = {
        {"all values 0", 0, {}, 0, day(2021, 1, 1), false, 0, "All values are 0 over this range."},
        {"no money in",
         0,
         {{day(2020, 3, 1), 0}},
         0,
         day(2021, 1, 1),
         false,
         0,
         "All values are 0 over this range."},
        {"a value without money ever in",
         0,
         {},
         50,
         day(2021, 1, 1),
         false,
         0,
         "No money was ever in over this range."},
        {"everything lost", 1000, {}, 0, day(2021, 1, 1), true, -1, ""},
        {"sold at a gain, nothing left: the gain's rate, not -100 %",
         1000,
         {{day(2020, 12, 31), -1100}},
         0,
         day(2021, 6, 30),
         true,
         0.1,
         ""},
        {"two rates fit (10 % and 20 % over two years of 365 days)",
         1000,
         {{day(2020, 12, 31), -2300}},
         -1320,
         day(2021, 12, 31),
         false,
         0,
         "More than one rate of return fits these amounts."},
        {"nothing grows a sale into a holding",
         0,
         {{day(2020, 6, 1), -500}},
         100,
         day(2021, 1, 1),
         false,
         0,
         "No rate of return turns these amounts into the end value."},
        {"a loss of 2 % in a day",
         1000,
         {},
         980,
         day(2020, 1, 2),
         true,
         std::pow(0.98, 365) - 1,
         ""},
    };
    // These cases share the start day 2020-01-01; an end day of 2021-12-31 is therefore 730 days
    // later, exactly two years of 365 days.
    for (const auto& c : cases) {
        const RateResult x = SolveYearlyRate(c.start, day(2020, 1, 1), c.flows, c.end, c.endDay);
        EXPECT_EQ(c.found, x.found) << c.name << ": " << qPrintable(x.reason);
        // The rate is compared only when one was found, otherwise the reason is, word for word. In
        // the case where everything is lost, -1 is a proper result and not a failure.
        if (c.found)
            EXPECT_NEAR(c.rate, x.rate, 1e-10) << c.name;
        else
            EXPECT_EQ(QString::fromUtf8(c.reason), x.reason) << c.name;
    }
}

} // namespace
