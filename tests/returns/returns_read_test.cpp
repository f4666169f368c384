// The one read the returns take, from a real data folder, and the table as CSV.

#include "returns/returns.h"

#include "core/settings.h"
#include "store/datafolder.h"
#include "store/statement.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quor;

namespace {

// Unlike a run of the program, these tests call the library directly on a connection that stays
// open for the whole test.
class ReturnsReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QString p = dir.path() + QStringLiteral("/data");
        ASSERT_EQ(QString(), createDataFolder(p, Settings::shipped().controlTablePassword));
        ASSERT_TRUE(db.connect(p));
        db.attachTables();
    }
    // Without a closing date a null QDate is bound, which leaves the account open.
    void account(const QString& code, const QString& category, QDate closed = {}) {
        Statement::run(
            db,
            QStringLiteral("INSERT INTO Accts (ACode, AName, ACategory, ACloseDate) VALUES "
                           "(?, ?, ?, ?)"),
            {code, code + QStringLiteral(" name"), category, closed});
    }
    // The fee in ten-thousandths, as the store keeps it.
    void entry(const QString& code, QDate date, double price, double shares, qlonglong fee = 0) {
        Statement::run(
            db,
            QStringLiteral("INSERT INTO Detail (ADCode, ADDate, ADFee, ADPrice, ADShares) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {code, date, fee, price, shares});
    }
    // Passes the codes on unchanged, duplicates and unknown ones included, since sorting those out
    // is what the read is tested for. The range is the 365 days from 2020-01-01 to 2020-12-31.
    ChartRequest request(const QStringList& codes) const {
        ChartRequest r;
        r.type = QStringLiteral("S");
        r.codes = codes;
        r.chartKind = QStringLiteral("All");
        r.start = QDate(2020, 1, 1);
        r.end = QDate(2020, 12, 31);
        r.today = r.end;
        r.grouping = ChartGrouping::ByAccount;
        return r;
    }
    // Members are destroyed in reverse order, so db goes before dir removes the folder; keep db
    // declared after it.
    QTemporaryDir dir;
    Database db;
};

TEST_F(ReturnsReadTest, ReadsTheRequestedAccountsOnceWithTheirEntriesUpToTheEnd) {
    account(QStringLiteral("B"), QStringLiteral("Stocks"));
    account(QStringLiteral("A"), QString());
    // Closed one day before the range starts, so it is left out although it is requested and has
    // an entry. LATE below closes on the start day itself and is kept.
    account(QStringLiteral("OLD"), QStringLiteral("Stocks"), QDate(2019, 12, 31));
    account(QStringLiteral("LATE"), QStringLiteral("Stocks"), QDate(2020, 1, 1));
    // Has an entry inside the range but is never requested, so it must not turn up in the result.
    account(QStringLiteral("OTHER"), QStringLiteral("Stocks"));
    entry(QStringLiteral("B"), QDate(2020, 3, 1), 12.5, 4, 12500);
    entry(QStringLiteral("B"), QDate(2019, 3, 1), 10, 2);
    entry(QStringLiteral("B"), QDate(2021, 1, 1), 11, 4);
    entry(QStringLiteral("A"), QDate(2020, 12, 31), 3, 3);
    entry(QStringLiteral("OLD"), QDate(2019, 3, 1), 10, 2);
    entry(QStringLiteral("LATE"), QDate(2019, 3, 1), 10, 2);
    entry(QStringLiteral("OTHER"), QDate(2020, 3, 1), 10, 2);
    const EntriesRead read =
        ReadReturnsEntries(db, request({"B", "A", "B", "OLD", "LATE", "NONE"}));
    // Six codes go in and three accounts come out: the second B is dropped, OLD closed too early
    // and NONE does not exist. They come back as A, B, LATE, not in the order of the request.
    ASSERT_EQ(3u, read.accounts.size());
    EXPECT_EQ(QStringLiteral("A"), read.accounts[0].code);
    EXPECT_EQ(QStringLiteral("A name"), read.accounts[0].name);
    EXPECT_EQ(QString(), read.accounts[0].category);
    EXPECT_EQ(QStringLiteral("B"), read.accounts[1].code);
    EXPECT_EQ(QStringLiteral("Stocks"), read.accounts[1].category);
    EXPECT_EQ(QStringLiteral("LATE"), read.accounts[2].code); // closed on the start day
    const std::vector<ReturnsEntry>& b = read.accounts[1].entries;
    ASSERT_EQ(2u, b.size()); // the entry after the end is not read
    // The 2020 entry was inserted first, so this shows that entries come back by day and not by
    // insertion.
    EXPECT_EQ(QDate(2019, 3, 1).toJulianDay(), b[0].day);
    EXPECT_EQ(QDate(2020, 3, 1).toJulianDay(), b[1].day);
    EXPECT_DOUBLE_EQ(12.5, b[1].price);
    EXPECT_DOUBLE_EQ(4, b[1].shares);
    // Stored as 12500 ten-thousandths, read as 12500 / 10000 = 1.25.
    EXPECT_DOUBLE_EQ(1.25, b[1].fee);
    // Named twice, counted once: 2 shares at 12.50 bought and the fee.
    const ReturnsTable t = ComputeReturns(request({"B", "B"}), read);
    // The request names only B, yet there is a row for each of the three accounts read: the rows
    // follow the data handed in, and rows[1] is B.
    ASSERT_EQ(3u, t.rows.size());
    // The 2019 entry, 2 shares at 10, lies before the range and supplies the value at its start.
    EXPECT_DOUBLE_EQ(20, t.rows[1].figures.startValue);
    // Only the change in shares is money in: (4 - 2) * 12.5 = 25. The fee is reported apart from
    // it.
    EXPECT_DOUBLE_EQ(25, t.rows[1].figures.moneyIn);
    EXPECT_DOUBLE_EQ(1.25, t.rows[1].figures.fees);
    // A holds 3 * 3, B 4 * 12.5 and LATE 2 * 10; an account without an entry in the range keeps
    // its last price and shares to the end.
    EXPECT_DOUBLE_EQ(9 + 50 + 20, t.total.figures.endValue);
}

// The rows are filled in by hand and need not add up, since only the formatting is tested here.
TEST(ReturnsCsvTest, HeaderRowsThenTotalWithTwoAndTenDecimals) {
    ReturnsTable t;
    ReturnsRow a;
    // A spreadsheet would run a cell starting with "=" as a formula; the apostrophe expected in
    // front makes it plain text.
    a.series = QStringLiteral("=SUM(A1)");
    a.figures = {1234.5, -700, 0.1, 500, -34.6, 0.375, 0.12886827800639677, kNoFigure, {}, {}};
    ReturnsRow b;
    b.series = QStringLiteral("Bonds, long");
    // Rounding -0.001 to two decimals must give 0.00 and not -0.00. An undefined figure becomes an
    // empty field, so the columns after it keep their place, and the comma in the name forces
    // quotes.
    b.figures = {0, 0, 0, 0, -0.001, kNoFigure, kNoFigure, -0.2076382469898996, {}, {}};
    t.rows = {a, b};
    t.total.series = QStringLiteral("Total");
    t.total.figures = {1234.5, -700, 0.1, 500, -34.6, 0.375, 0.5, 1, {}, {}};
    EXPECT_EQ(QByteArray("series,start_value,money_in,fees,end_value,gain,twr,twr_per_year,"
                         "mwr_per_year\r\n"
                         "'=SUM(A1),1234.50,-700.00,0.10,500.00,-34.60,0.3750000000,"
                         "0.1288682780,\r\n"
                         "\"Bonds, long\",0.00,0.00,0.00,0.00,0.00,,,-0.2076382470\r\n"
                         "Total,1234.50,-700.00,0.10,500.00,-34.60,0.3750000000,0.5000000000,"
                         "1.0000000000\r\n"),
              ReturnsCsv(t));
}

} // namespace
