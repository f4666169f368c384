// Prices for many accounts from CSV: matching by code or market symbol, the carry-over of shares
// and fee, each line's fate, the all-or-nothing apply and a round trip with the entries export.

#include "backup/price_import.h"
#include "store/database.h"
#include "store/statement.h"
#include "tests/backup/backup_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace quor;
using namespace quor::test;

namespace {

// Each test starts from its own temporary folder with the same accounts and entries. plan() turns
// CSV text into a plan without storing any price, the tests check the fate of its lines, and those
// that go further hand the plan to ApplyPriceImport() and read the entries back.
class PriceImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = tmp.path() + "/data";
        MakeDataFolder(data);
        // The rows are chosen for the ways a name can match: XYZ is one account's code and
        // another's symbol, and DUP and dup differ only in case.
        InsertRows(data, "Accts",
                   {{{"ACode", "A"}, {"ATicker", "AAA"}},
                    {{"ACode", "B"}, {"ATicker", "BBB"}},
                    {{"ACode", "T1"}, {"ATicker", "DUP"}},
                    {{"ACode", "T2"}, {"ATicker", "dup"}},
                    {{"ACode", "XYZ"}},
                    {{"ACode", "Q"}, {"ATicker", "XYZ"}},
                    {{"ACode", "Old"}, {"ACloseDate", QDate(2020, 1, 31)}, {"AValue", 5.0}},
                    // A symbol kept by a closed account and its open successor, and one kept
                    // by closed accounts only.
                    {{"ACode", "Gone"}, {"ATicker", "NEWCO"}, {"ACloseDate", QDate(2019, 6, 30)}},
                    {{"ACode", "Now"}, {"ATicker", "NEWCO"}},
                    {{"ACode", "Past1"}, {"ATicker", "PAST"}, {"ACloseDate", QDate(2018, 1, 31)}},
                    {{"ACode", "Past2"}, {"ATicker", "PAST"}, {"ACloseDate", QDate(2018, 1, 31)}},
                    {{"ACode", "Shut"}, {"ATicker", "SHUT"}, {"ACloseDate", QDate(2021, 3, 31)}}});
        // A's later entry is inserted first, so finding the latest one cannot rest on the order of
        // the rows.
        InsertRows(data, "Detail",
                   {entry("A", {2026, 10, 31}, 11, 200, 0), entry("A", {2026, 9, 30}, 10, 100, 1.5),
                    entry("T1", {2026, 9, 30}, 1, 1, 0)});
        // The rows go in before this connection opens. A failure here is fatal, so googletest does
        // not run the test's body on a half-built folder.
        ASSERT_TRUE(db.connect(data));
        db.attachTables();
    }
    static QVariantMap entry(const QString& code, QDate date, double price, double shares,
                             double fee) {
        return {{"ADCode", code},
                {"ADDate", date},
                {"ADPrice", price},
                {"ADShares", shares},
                {"ADFee", fee}};
    }
    // The counter gives every call a new file, as some tests plan many texts. EXPECT is used
    // because ASSERT cannot return from a function with a result, and the file is closed on
    // return, so its text is written out before it is read.
    QString file(const QByteArray& text) {
        const QString path = tmp.path() + QString("/prices%1.csv").arg(++files);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
    // The mapping is guessed from the file's own first record. A test that applies the plan passes
    // the same choice for existing dates again, since the plan and the apply each take it.
    ImportPlan plan(const QByteArray& text, ExistingDates existing = ExistingDates::Skip) {
        const QString path = file(text);
        return PlanPriceImportFile(db, path, GuessPriceMapping(FirstCsvRecord(path)), existing);
    }
    QStringList entries(const QString& code) { return StoredEntries(db, code); }
    double value(const QString& code) { return StoredValue(db, code); }

    // Members are destroyed in reverse order, so the database declared below is closed before this
    // folder is removed.
    QTemporaryDir tmp;
    QString data;
    Database db;
    int files = 0;
};

TEST(PriceMapping, HeaderNamesFindTheColumnsInAnyOrderElseTheyAreTakenInOrder) {
    const struct {
        QStringList first;
        // The values are the column numbers of account, date, price, shares and fee, counted from
        // 0 with -1 for none, and then whether the first line is a header. In the first case the
        // account is in column 2, the date in 0 and the price in 1.
        ImportMapping expected;
    } cases[] = {
        {{"date", "Price", "account"}, {2, 0, 1, -1, -1, true}},
        {{"Symbol", "Date", "Price", "Shares", "Fee"}, {0, 1, 2, 3, 4, true}},
        {{"ADCode", "ADDate", "ADPrice", "ADShares", "ADFee"}, {0, 1, 2, 3, 4, true}},
        {{"fee", " ticker ", "DATE", "price", "x"}, {1, 2, 3, -1, 0, true}},
        {{"A", "2026-11-30", "1"}, {0, 1, 2, -1, -1, false}},
        {{"A", "2026-11-30", "1", "2", "3", "4"}, {0, 1, 2, 3, 4, false}},
    };
    for (const auto& c : cases) {
        // Names match in any case and with spaces around them, and an unknown one such as "x" is
        // passed over. Without any known name the columns count from the left, and a sixth one is
        // ignored.
        const ImportMapping m = GuessPriceMapping(c.first);
        SCOPED_TRACE(c.first.join(',').toStdString());
        EXPECT_EQ(m.account, c.expected.account);
        EXPECT_EQ(m.date, c.expected.date);
        EXPECT_EQ(m.price, c.expected.price);
        EXPECT_EQ(m.shares, c.expected.shares);
        EXPECT_EQ(m.fee, c.expected.fee);
        EXPECT_EQ(m.header, c.expected.header);
    }
}

TEST_F(PriceImportTest, LinesMatchByCodeElseByAUniqueMarketSymbol) {
    // The reason is a part of the text to look for, so an empty one accepts any reason. A closed
    // account still gives its code, while an unknown or ambiguous name gives none.
    const struct {
        const char* account;
        RowFate fate;
        const char* code;
        const char* reason;
    } cases[] = {
        {"A", RowFate::Add, "A", ""},
        {"aaa", RowFate::Add, "A", ""},
        {"BBB", RowFate::Add, "B", ""},
        {"XYZ", RowFate::Add, "XYZ", ""}, // a code wins over another account's symbol
        {"DUP", RowFate::Unreadable, "",
         "ambiguous ticker: \"DUP\" is the market symbol of 2 "
         "accounts (T1, T2)"},
        {"NOPE", RowFate::Unreadable, "",
         "unknown account: no account has the code or market "
         "symbol \"NOPE\""},
        {"", RowFate::Unreadable, "", "unknown account"},
        {"a", RowFate::Unreadable, "", "unknown account"}, // codes compare exactly
        // Closed accounts take no new entries, as the statement grid's save says.
        {"Old", RowFate::Unreadable, "Old",
         "closed account: the account \"Old\" is closed and takes no new entries"},
        {"newco", RowFate::Add, "Now", ""}, // the one open account with the symbol
        {"Gone", RowFate::Unreadable, "Gone", "closed account: the account \"Gone\" is closed"},
        {"SHUT", RowFate::Unreadable, "Shut", "closed account: the account \"Shut\" is closed"},
        {"PAST", RowFate::Unreadable, "",
         "ambiguous ticker: \"PAST\" is the market symbol of 2 closed accounts (Past1, Past2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        // Each case is planned but never applied, so the same date stays free for the next one.
        const ImportPlan p =
            plan(QByteArray("account,date,price\r\n") + c.account + ",2026-11-30,5\r\n");
        ASSERT_EQ(p.rows.size(), 1u);
        EXPECT_EQ(p.rows[0].fate, c.fate);
        EXPECT_EQ(p.rows[0].code, c.code);
        EXPECT_TRUE(p.rows[0].reason.contains(c.reason)) << p.rows[0].reason.toStdString();
        EXPECT_EQ(p.rows[0].line, 2);
    }
}

TEST_F(PriceImportTest, MissingSharesComeFromTheLatestEntryOnOrBeforeTheDateAMissingFeeIsZero) {
    // Lines of the file count as entries once written, whatever their order in the file. A fee
    // is charged once: a line without one has fee 0, even after the stored fee of 1.50 and the
    // file's own fee of 2.
    const QByteArray text = "account,date,price,shares,fee\r\n"
                            "A,2027-01-31,7,,\r\n"  // after the file's 2026-12-31
                            "A,2026-10-15,5,,\r\n"  // between the stored entries
                            "A,2026-11-30,6,,2\r\n" // after the latest stored one
                            "A,2026-12-31,6.5,300\r\n"
                            "A,2026-01-31,4,,\r\n"     // before any entry
                            "B,2026-11-30,1,,\r\n"     // an account without entries
                            "A,2026-10-31,12,,\r\n"    // a stored date
                            "A,2026-09-30,10.5,,\r\n"; // a stored date with a fee
    const struct {
        ExistingDates existing;
        // Each text holds date, price, shares and fee, for account A alone.
        QStringList expected;
    } cases[] = {
        {ExistingDates::Skip,
         {"2026-01-31 4 0 0.00", "2026-09-30 10 100 1.50", "2026-10-15 5 100 0.00",
          "2026-10-31 11 200 0.00", "2026-11-30 6 200 2.00", "2026-12-31 6.5 300 0.00",
          "2027-01-31 7 300 0.00"}},
        {ExistingDates::Replace,
         {"2026-01-31 4 0 0.00", "2026-09-30 10.5 100 0.00", "2026-10-15 5 100 0.00",
          "2026-10-31 12 200 0.00", "2026-11-30 6 200 2.00", "2026-12-31 6.5 300 0.00",
          "2027-01-31 7 300 0.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.existing == ExistingDates::Skip ? "skip" : "replace");
        // Both cases must start from the same stored entries, so these are kept to be put back at
        // the end of the loop.
        const QStringList before = Dump(data, "Detail");
        const ImportPlan p = plan(text, c.existing);
        // The counts are the same for Skip and Replace: a line on a stored date is planned as
        // Existing either way, and the choice shows only in what the apply writes. With Replace
        // such a line keeps the stored shares, 100 and 200 here, but not the stored fee of 1.50.
        EXPECT_EQ(p.count(RowFate::Add), 6);
        EXPECT_EQ(p.count(RowFate::Existing), 2);
        EXPECT_EQ(p.count(RowFate::Unreadable), 0);
        const ImportOutcome o = ApplyPriceImport(db, p, c.existing);
        EXPECT_EQ(o.error, QString());
        EXPECT_EQ(entries("A"), c.expected);
        EXPECT_EQ(entries("B"), QStringList{"2026-11-30 1 0 0.00"});
        // The value is price times shares of the latest entry, 7 x 300 = 2,100, although that line
        // came first in the file.
        EXPECT_EQ(value("A"), 2100.0) << "the latest entry, 2027-01-31, sets the value";
        // Back to the stored state for the next case.
        Statement::run(db, "DELETE FROM Detail");
        // A dumped line holds the five columns of the table in their order, split by "|", so the
        // parts can be bound one by one.
        for (const QString& line : before) {
            const QStringList f = line.split('|');
            Statement::run(db, "INSERT INTO Detail VALUES (?,?,?,?,?)",
                           {f[0], f[1], f[2], f[3], f[4]});
        }
    }
}

// With Replace, a line that replaces a stored entry is the entry a later line carries shares
// from; its fee is charged once, so the later line without a fee takes fee 0.
TEST_F(PriceImportTest, ALaterLineCarriesTheSharesOfTheLineThatReplacedAStoredEntry) {
    const ImportPlan p = plan("account,date,price,shares,fee\r\n"
                              "A,2026-10-31,12,250,0.5\r\n"
                              "A,2026-11-15,13,,\r\n",
                              ExistingDates::Replace);
    ASSERT_EQ(ApplyPriceImport(db, p, ExistingDates::Replace).error, QString());
    // The carried shares are 250 from the file's line, where the replaced entry would have given
    // 200. The September entry is not named in the file and keeps its fee.
    EXPECT_EQ(entries("A"), QStringList({"2026-09-30 10 100 1.50", "2026-10-31 12 250 0.50",
                                         "2026-11-15 13 250 0.00"}));
}

TEST_F(PriceImportTest, EachLineSaysWhyItCannotBeImported) {
    const ImportPlan p = plan("account,date,price,shares,fee\r\n"
                              "A,2026-11-30,5,1\r\n"
                              "AAA,11/30/2026,6,1\r\n"
                              "A,2026-10-31,5,1\r\n"
                              "B,soon,1,1\r\n"
                              "B,2026-11-30,-1,1\r\n"
                              "B,2026-11-30,1,lots\r\n"
                              "B,2026-11-30,1,1,0.00001\r\n"
                              "B\r\n"
                              "B,2026-12-31,1,1,1\r\n"
                              "B,\"2026-12-31\r\n");
    // A fatal failure inside the helper would only leave the helper, so the macro is needed to
    // stop the test as well.
    ASSERT_NO_FATAL_FAILURE(ExpectPlannedLines(
        p,
        {
            {2, RowFate::Add, ""},
            {3, RowFate::Unreadable,
             "duplicate date: 11/30/2026 of the account \"A\" is already on line 2 of the file"},
            {4, RowFate::Existing, "the account \"A\" already has an entry on 10/31/2026"},
            {5, RowFate::Unreadable, "the date \"soon\" is not a date (yyyy-mm-dd or mm/dd/yyyy)"},
            {6, RowFate::Unreadable, "the price \"-1\" is negative"},
            {7, RowFate::Unreadable, "the shares \"lots\" are not a number"},
            {8, RowFate::Unreadable, "the fee \"0.00001\" is more precise than a fee can be"},
            {9, RowFate::Unreadable, "the line has 1 field(s), so it has no date"},
            {10, RowFate::Add, ""},
            {11, RowFate::Unreadable,
             "a quoted field is not closed; the lines after it were not read"},
        },
        true));
    EXPECT_EQ(p.count(RowFate::Unreadable), 7);
}

TEST_F(PriceImportTest, AFailureInTheMiddleOfTheApplyLeavesNothing) {
    const ImportPlan p = plan("account,date,price\r\nA,2026-11-30,5\r\nB,2026-11-30,5\r\n"
                              "T1,2026-11-30,5\r\n");
    ASSERT_EQ(p.count(RowFate::Add), 3);
    // The trigger lets A through and fails on B, the second of three prices. ABORT undoes only the
    // failing statement, so A's entry would stay unless the apply rolls back everything. SQLite
    // needs a TEMP trigger here, as the table is in an attached database.
    Statement::run(
        db, "CREATE TEMP TRIGGER fail_b BEFORE INSERT ON detail.Detail WHEN NEW.ADCode = 'B' "
            "BEGIN SELECT RAISE(ABORT, 'no room'); END");
    // Both tables are compared because an import also sets the account's value.
    const QStringList before = Dump(data, "Detail") + Dump(data, "Accts");
    const ImportOutcome o = ApplyPriceImport(db, p, ExistingDates::Skip);
    EXPECT_TRUE(o.error.contains("no room")) << o.error.toStdString();
    EXPECT_EQ(o.added, 0);
    EXPECT_EQ(Dump(data, "Detail") + Dump(data, "Accts"), before);
}

TEST_F(PriceImportTest, ExportedEntriesOfEveryAccountImportBackUnchanged) {
    // These values are hard to carry through text unchanged: a leap day, a year far back, 0.1,
    // which has no exact binary form, a very small number of shares and a price with many digits.
    InsertRows(data, "Detail",
               {entry("B", {2008, 2, 29}, 0.1, 3, 0),
                entry("XYZ", {1600, 1, 1}, 123456789.12345, 0.00001, 9999.99)});
    const QString exported = tmp.path() + "/all.csv";
    ASSERT_EQ(ExportEntries(db, exported), QString());
    // The copy is taken after the new rows and before the delete. The accounts stay, so the
    // exported codes still find them.
    const QStringList before = Dump(data, "Detail");
    Statement::run(db, "DELETE FROM Detail");
    const ImportMapping m = GuessPriceMapping(FirstCsvRecord(exported));
    ASSERT_TRUE(m.header);
    const ImportPlan p = PlanPriceImportFile(db, exported, m, ExistingDates::Skip);
    // With the table emptied no date is taken, so all five entries have to be planned as new.
    EXPECT_EQ(p.count(RowFate::Add), before.size());
    EXPECT_EQ(p.count(RowFate::Unreadable), 0);
    ASSERT_EQ(ApplyPriceImport(db, p, ExistingDates::Skip).error, QString());
    EXPECT_EQ(Dump(data, "Detail"), before);
}

TEST_F(PriceImportTest, AFileWithMoreLinesThanThePlanHoldsIsRefusedPastThem) {
    QByteArray text = "account,date,price,shares\r\n";
    // A line takes 18 bytes, so 24 for each leaves room and the text is not copied again and again
    // as it grows.
    text.reserve(kMaxPlannedPrices * 24);
    const QDate start(2100, 1, 1);
    // The loop runs once more than the limit. Each line has its own day, so none is turned down as
    // a duplicate before the limit is reached.
    for (int i = 0; i <= kMaxPlannedPrices; ++i)
        text += "A," + start.addDays(i).toString(Qt::ISODate).toLatin1() + ",1,1\r\n";
    const ImportPlan p = plan(text);
    EXPECT_EQ(p.count(RowFate::Add), kMaxPlannedPrices);
    ASSERT_FALSE(p.rows.empty());
    EXPECT_EQ(p.rows.back().fate, RowFate::Unreadable);
    EXPECT_EQ(p.rows.back().line, kMaxPlannedPrices + 2);
    EXPECT_TRUE(p.rows.back().reason.contains("more than 200000 prices"))
        << p.rows.back().reason.toStdString();
}

} // namespace
