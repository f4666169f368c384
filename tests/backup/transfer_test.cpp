// Export of accounts and entries, and the import of one account's entries: the plan shown
// before anything is written, and the import as one transaction.

#include "backup/transfer.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/statement.h"
#include "tests/backup/backup_support.h"
#include "tests/support/temp_folders.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace quor;
using namespace quor::test;

namespace {

// Drives CSV export and import over a small data folder and compares the results as text and
// counts. The import tests follow one path: parsed text gives a guessed column mapping, the
// mapping and the dates an account already has give a plan, and ApplyImport writes that plan
// through the open connection. The fixture gives each test its own folder with accounts A and B,
// filled by path before db connects to it. The plain tests need no folder and check number text,
// header detection and mandatory fees alone.
class TransferTest : public ::testing::Test {
protected:
    // The stored account values deliberately disagree with the entries: A holds 1234567.89 while
    // its last entry gives 0.1 x 3 = 0.3, and B holds 0.1 while its entry gives 2 x 2 = 4. An
    // export must show the stored value, a recomputation must change it.
    void SetUp() override {
        data = tmp.path() + "/data";
        MakeDataFolder(data);
        // The name with a comma and quotes and the address with a line break only survive a CSV
        // file when they are quoted and their quotes doubled; the accented and Japanese texts need
        // an encoding that keeps them. B leaves its dates out, which gives the export an empty
        // date to write.
        InsertRows(data, "Accts",
                   {{{"ACode", "A"},
                     {"AName", "Growth, \"Class A\""},
                     {"ACoName", "Société Générale"},
                     {"ACoAddr1", "1 Main St\r\nSuite 5"},
                     {"ACity", "東京"},
                     {"AOpenDate", QDate(2001, 2, 28)},
                     {"ACloseDate", QDate(2008, 12, 31)},
                     {"AType", "F"},
                     {"AValue", 1234567.89}},
                    {{"ACode", "B"}, {"AName", "Bravo"}, {"AValue", 0.1}}});
        // A and B both have an entry on 2008-01-31, so a date counts as taken per account and not
        // for the whole table.
        InsertRows(data, "Detail",
                   {{{"ADCode", "A"},
                     {"ADDate", QDate(2008, 1, 31)},
                     {"ADPrice", 12.34567},
                     {"ADShares", 1000.125},
                     {"ADFee", 7.5}},
                    {{"ADCode", "A"},
                     {"ADDate", QDate(2008, 2, 29)},
                     {"ADPrice", 0.1},
                     {"ADShares", 3.0},
                     {"ADFee", 0.0}},
                    {{"ADCode", "B"},
                     {"ADDate", QDate(2008, 1, 31)},
                     {"ADPrice", 2.0},
                     {"ADShares", 2.0},
                     {"ADFee", 0.0}}});
        // A fatal failure here keeps googletest from running the test body, so no test goes on
        // with a connection that did not open.
        ASSERT_TRUE(db.connect(data));
        db.attachTables();
    }
    // The ASSERT macros return without a value and cannot stand in a function that returns one,
    // hence EXPECT: a file that does not open is recorded as a failure and the caller goes on with
    // what the parse gives.
    CsvParse read(const QString& file) {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return ParseCsv(f.readAll());
    }
    QStringList entries(const QString& code) { return StoredEntries(db, code); }

    QTemporaryDir tmp;
    QString data;
    Database db;
};

// German writes a comma for decimals and dots between thousands, so number text that went through
// the default locale would come out as 1.234.567,89 and fail the first check.
TEST(CsvNumbers, DotDecimalNoGroupingShortestExactText) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(CsvNumber(1234567.89), "1234567.89");
    EXPECT_EQ(CsvNumber(0.1), "0.1");
    EXPECT_EQ(CsvNumber(-2.5), "-2.5");
    EXPECT_EQ(CsvNumber(1e20), "100000000000000000000");
    // Fees are whole numbers of ten-thousandths: 75000 is 7.5 and is written with at least two
    // decimals as 7.50, while 125 needs all four and gives 0.0125.
    EXPECT_EQ(CsvFee(75000), "7.50");
    EXPECT_EQ(CsvFee(125), "0.0125");
    EXPECT_EQ(CsvFee(-10000), "-1.00");
    EXPECT_EQ(CsvFee(0), "0.00");
    // The default locale belongs to the whole process; without this line, tests that run
    // afterwards would inherit the German one.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST_F(TransferTest, AccountsExportEveryFieldAndReadBackUnchanged) {
    const QString file = tmp.path() + "/accounts.csv";
    ASSERT_EQ(ExportAccounts(db, file), QString());
    const CsvParse csv = read(file);
    ASSERT_EQ(csv.error, QString());
    // One header record and one record for each of the two accounts; the line break inside A's
    // address must not start a record of its own.
    ASSERT_EQ(csv.records.size(), 3u);
    QStringList header;
    // The expected header is taken from the table's schema, so a field added there must appear in
    // the export too, in the same order.
    for (const FieldDef& f : tables::Accts().fields)
        header << f.name;
    EXPECT_EQ(csv.records[0].fields, header);
    const QStringList& a = csv.records[1].fields;
    // Looks a value up by column name. A name the header lacks gives index -1, for which value()
    // returns an empty string, so the comparisons with text below would fail instead of reading
    // out of range.
    auto field = [&](const char* name) { return a.value(header.indexOf(name)); };
    EXPECT_EQ(field("ACode"), "A");
    EXPECT_EQ(field("AName"), "Growth, \"Class A\"");
    EXPECT_EQ(field("ACoName"), "Société Générale");
    EXPECT_EQ(field("ACoAddr1"), "1 Main St\r\nSuite 5");
    EXPECT_EQ(field("ACity"), "東京");
    EXPECT_EQ(field("AOpenDate"), "2001-02-28");
    EXPECT_EQ(field("ACloseDate"), "2008-12-31");
    EXPECT_EQ(field("AValue"), "1234567.89");
    EXPECT_EQ(csv.records[2].fields.value(header.indexOf("AOpenDate")), ""); // no date
    EXPECT_EQ(csv.records[2].fields.value(header.indexOf("AValue")), "0.1");
}

// The file's first column names account A, yet its entries go into N: the mapping picks the date,
// price, shares and fee columns, and the account is the one given to ApplyImport.
TEST_F(TransferTest, EntriesExportedFromOneAccountImportIntoAnotherUnchanged) {
    const QString file = tmp.path() + "/entries-A.csv";
    ASSERT_EQ(ExportEntries(db, file, "A"), QString());
    const CsvParse csv = read(file);
    EXPECT_EQ(csv.records[0].fields,
              (QStringList{"ADCode", "ADDate", "ADPrice", "ADShares", "ADFee"}));
    // The stored fee 7.5 appears as 7.50, while price and shares keep just the digits they need.
    EXPECT_EQ(csv.records[1].fields,
              (QStringList{"A", "2008-01-31", "12.34567", "1000.125", "7.50"}));

    const ImportMapping m = GuessImportMapping(csv);
    EXPECT_TRUE(m.header);
    EXPECT_EQ((std::vector<int>{m.date, m.price, m.shares, m.fee}), (std::vector<int>{1, 2, 3, 4}));
    InsertRows(data, "Accts", {{{"ACode", "N"}, {"AName", "New"}}});
    // N has no entries yet, so no date is taken and both lines are planned as additions.
    const ImportPlan plan = PlanImport(csv, m, EntryDates(db, "N"));
    const ImportOutcome out = ApplyImport(db, "N", plan, ExistingDates::Skip);
    ASSERT_EQ(out.error, QString());
    EXPECT_EQ(out.added, 2);
    EXPECT_EQ(entries("N"), entries("A"));

    // All entries, by code and date.
    ASSERT_EQ(ExportEntries(db, file), QString());
    // The header, the three entries the fixture stored and the two just imported into N make six
    // records.
    EXPECT_EQ(read(file).records.size(), 6u);
}

TEST_F(TransferTest, PlanShowsAddedExistingAndUnreadableLines) {
    const QByteArray text = "Fee,Date,Shares,Price\r\n"      // 1 header, other order
                            "1.25,2008-03-31,10,20.5\r\n"    // 2 added
                            "0,2008-01-31,5,9\r\n"           // 3 date the account has
                            ",04/30/2008,\"1000.5\",3\r\n"   // 4 added, mm/dd/yyyy, no fee
                            "0,2008-02-30,1,1\r\n"           // 5 no such day
                            "0,2008-05-31,1,\"1,000\"\r\n"   // 6 grouping refused
                            "0,2008-03-31,2,2\r\n"           // 7 same date again in the file
                            "0,2008-06-30\r\n"               // 8 too few fields
                            "x,2008-07-31,1,1\r\n"           // 9 fee not a number
                            "0,2008-08-31,\"unclosed,1\r\n"; // 10 malformed: the rest not read
    const CsvParse csv = ParseCsv(text);
    const ImportMapping m = GuessImportMapping(csv);
    EXPECT_TRUE(m.header);
    // The mapping holds column numbers counted from 0: the header Fee, Date, Shares, Price puts
    // the date in 1, the price in 3, the shares in 2 and the fee in 0.
    EXPECT_EQ((std::vector<int>{m.date, m.price, m.shares, m.fee}), (std::vector<int>{1, 3, 2, 0}));
    const ImportPlan plan = PlanImport(csv, m, EntryDates(db, "A"));

    ASSERT_NO_FATAL_FAILURE(ExpectPlannedLines(
        plan, {
                  {2, RowFate::Add, ""},
                  {3, RowFate::Existing, "the account already has an entry on 2008-01-31"},
                  {4, RowFate::Add, ""},
                  {5, RowFate::Unreadable,
                   "the date \"2008-02-30\" is not a date (yyyy-mm-dd or mm/dd/yyyy)"},
                  {6, RowFate::Unreadable, "the price \"1,000\" is not a number"},
                  {7, RowFate::Unreadable, "the date 2008-03-31 is already on line 2 of the file"},
                  {8, RowFate::Unreadable, "the line has 2 field(s), so it has no price"},
                  {9, RowFate::Unreadable, "the fee \"x\" is not a number"},
                  {10, RowFate::Unreadable,
                   "a quoted field is not closed; the lines after it were not read"},
              }));
    EXPECT_EQ(plan.rows[0].fee, 12500);
    EXPECT_DOUBLE_EQ(plan.rows[0].price, 20.5);
    EXPECT_EQ(plan.rows[2].date, QDate(2008, 4, 30));
    EXPECT_DOUBLE_EQ(plan.rows[2].shares, 1000.5);
    EXPECT_EQ(plan.rows[2].fee, 0);
}

// None of the three fields is a column name, so the first line is data. With no fourth field there
// is no fee column, which the mapping marks with -1.
TEST_F(TransferTest, FileWithoutHeaderTakesDatePriceSharesFee) {
    const CsvParse csv = ParseCsv("2008-03-31,20,10\r\n");
    const ImportMapping m = GuessImportMapping(csv);
    EXPECT_FALSE(m.header);
    EXPECT_EQ((std::vector<int>{m.date, m.price, m.shares, m.fee}),
              (std::vector<int>{0, 1, 2, -1}));
    const ImportPlan plan = PlanImport(csv, m, {});
    ASSERT_EQ(plan.rows.size(), 1u);
    EXPECT_EQ(plan.rows[0].fate, RowFate::Add);
}

TEST(ImportMapping, AHeaderIsKnownByTheFirstThreeFieldsOfItsImport) {
    // The entry import's lines have date, price, shares (and fee); the price import's begin with
    // the account, date, price. Account names make no header of an entry file.
    const struct {
        QStringList first;
        // True asks for the price import, where a line names its account; false asks for the entry
        // import, where the account is chosen outside the file.
        bool linesNameAccount;
        bool header;
        // The expected account column, -1 for none. Without a header the price import falls back
        // to column 0, as for shares and fee; with the header "price per share" no column names an
        // account, so it stays -1.
        int account;
    } cases[] = {
        {{"shares", "x"}, false, true, -1},         {{"shares", "fee"}, true, false, 0},
        {{"fee", "x"}, false, false, -1},           {{"symbol", "x"}, true, true, 0},
        {{"code", "x"}, false, false, -1},          {{"code", "date", "price"}, false, true, -1},
        {{"price per share", "x"}, true, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.join(',').toStdString() + (c.linesNameAccount ? " (prices)" : ""));
        const ImportMapping m = GuessMapping(c.first, c.linesNameAccount);
        EXPECT_EQ(m.header, c.header);
        EXPECT_EQ(m.account, c.account);
    }
}

// A line that ends before the fee differs from a line whose fee field is empty: the empty field
// counts as 0, the short line is refused. The first line has four fields, which is what makes the
// mapping include a fee.
TEST(ImportPlan, AChosenFeeMustBeOnEveryLineOfAnEntryImport) {
    // Date, price, shares, fee chosen; the second line ends before the fee.
    const CsvParse csv = ParseCsv("2008-03-31,20,10,1\r\n2008-04-30,21,10\r\n");
    const ImportPlan plan = PlanImport(csv, GuessImportMapping(csv), {});
    ASSERT_NO_FATAL_FAILURE(ExpectPlannedLines(
        plan, {{1, RowFate::Add, ""},
               {2, RowFate::Unreadable, "the line has 3 field(s), so it has no fee"}}));
}

TEST_F(TransferTest, ExistingDatesAreSkippedOrReplacedAsChosen) {
    const CsvParse csv = ParseCsv("Date,Price,Shares,Fee\r\n"
                                  "2008-01-31,50,6,1\r\n"
                                  "2008-04-30,51,6,0\r\n"
                                  "bad,1,1,1\r\n");
    const ImportPlan plan = PlanImport(csv, GuessImportMapping(csv), EntryDates(db, "A"));
    const QStringList before = entries("A");

    const ImportOutcome skip = ApplyImport(db, "A", plan, ExistingDates::Skip);
    // Skip adds 2008-04-30 and passes over two lines, the existing 2008-01-31 and the unreadable
    // one. Replace below turns the existing line into a replacement, which leaves one skipped.
    EXPECT_EQ((std::vector<int>{skip.added, skip.replaced, skip.skipped}),
              (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(entries("A"), (QStringList{before[0], before[1], "2008-04-30 51 6 0.00"}));

    // The same plan is applied a second time and still marks 2008-04-30 as an addition, so the row
    // the first import stored has to go or the insert would meet its key.
    Statement::run(db, "DELETE FROM Detail WHERE ADDate = '2008-04-30'");
    const ImportOutcome replace = ApplyImport(db, "A", plan, ExistingDates::Replace);
    EXPECT_EQ((std::vector<int>{replace.added, replace.replaced, replace.skipped}),
              (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(entries("A"),
              (QStringList{"2008-01-31 50 6 1.00", before[1], "2008-04-30 51 6 0.00"}));
}

TEST_F(TransferTest, FailureInTheMiddleLeavesNothingImported) {
    const CsvParse csv = ParseCsv("Date,Price,Shares\r\n"
                                  "2009-01-31,1,1\r\n"
                                  "2009-02-28,2,2\r\n"
                                  "2009-03-31,3,3\r\n");
    const ImportPlan plan = PlanImport(csv, GuessImportMapping(csv), EntryDates(db, "B"));
    ASSERT_EQ(plan.count(RowFate::Add), 3);
    // The folder changes between the preview and the import: another program adds the third
    // date, so the third insert fails after two went in.
    InsertRows(data, "Detail",
               {{{"ADCode", "B"},
                 {"ADDate", QDate(2009, 3, 31)},
                 {"ADPrice", 9.0},
                 {"ADShares", 9.0},
                 {"ADFee", 0.0}}});
    // Taken after the outside insert, so it includes that row: the failed import must leave it
    // alone as well as removing its own two.
    const QStringList before = entries("B");
    const ImportOutcome out = ApplyImport(db, "B", plan, ExistingDates::Skip);
    EXPECT_TRUE(out.error.contains("UNIQUE")) << out.error.toStdString();
    // The first two inserts went in before the third failed, but the rollback takes them out
    // again, and the count must say so.
    EXPECT_EQ(out.added, 0);
    EXPECT_EQ(entries("B"), before);
}

// A has a closing date, so its value becomes 0 although its last entry would give 0.3. B is open
// and gets 2 x 2 = 4 in place of the stored 0.1.
TEST_F(TransferTest, AccountValueFollowsItsLatestEntryUnlessClosed) {
    RecomputeAccountValue(db, "B");
    RecomputeAccountValue(db, "A");
    QStringList values;
    for (const QVariantList& row : ReadRows(db, "SELECT ACode, AValue FROM Accts ORDER BY ACode"))
        values << row.value(0).toString() + "=" + CsvNumber(row.value(1).toDouble());
    EXPECT_EQ(values, (QStringList{"A=0", "B=4"}));
}

TEST_F(TransferTest, ValuesNoEntryCanHoldAreRefusedWithLineAndReason) {
    // Each line holds one value at or just past what the entry editor allows.
    const struct {
        const char* line;
        const char* reason; // empty: the line is added
    } cases[] = {
        {"1600-01-01,1,1,0", ""},
        {"3999-12-31,999999999.99999,999999999.99999,999999999.99", ""},
        {"1599-12-31,1,1,0", "the date \"1599-12-31\" is before 01/01/1600"},
        {"4000-01-01,1,1,0", "the date \"4000-01-01\" is after 12/31/3999"},
        {"-2020-01-01,1,1,0", "the date \"-2020-01-01\" is before 01/01/1600"},
        {"2001-01-31,1000000000,1,0",
         "the price \"1000000000\" is too large (more than 9 digits before the decimal point)"},
        {"2001-02-28,1,1e300,0",
         "the shares \"1e300\" are too large (more than 9 digits before the decimal point)"},
        {"2001-03-31,-1,1,0", "the price \"-1\" is negative"},
        {"2001-04-30,1,-0.5,0", "the shares \"-0.5\" are negative"},
        {"2001-05-31,inf,1,0", "the price \"inf\" is not a number"},
        {"2001-06-30,1,1,1000000000",
         "the fee \"1000000000\" is too large (more than 9 digits before the decimal point)"},
        {"2001-07-31,1,1,92233720368547758.08",
         "the fee \"92233720368547758.08\" is too large (more than 9 digits before the "
         "decimal point)"},
        {"2001-08-31,1,1,-0.01", "the fee \"-0.01\" is negative"},
        {"2001-09-30,1,1,0.00001", "the fee \"0.00001\" is more precise than a fee can be (more "
                                   "than 4 decimals)"},
        {"2001-10-31,1,1,1e3", "the fee \"1e3\" is not a number"},
        {"2001-11-30,1,1,0.0125", ""},
    };
    QByteArray text = "Date,Price,Shares,Fee\r\n";
    for (const auto& c : cases)
        text += QByteArray(c.line) + "\r\n";
    const CsvParse csv = ParseCsv(text);
    const ImportPlan plan = PlanImport(csv, GuessImportMapping(csv), {});
    ASSERT_EQ(plan.rows.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].line);
        EXPECT_EQ(plan.rows[i].line, int(i) + 2);
        EXPECT_EQ(plan.rows[i].fate, *cases[i].reason ? RowFate::Unreadable : RowFate::Add);
        EXPECT_EQ(plan.rows[i].reason, cases[i].reason);
    }
    // 999999999.99 in ten-thousandths is 9999999999900, which needs more than 32 bits. The last
    // line's 0.0125 uses all four decimals and gives 125.
    EXPECT_EQ(plan.rows[1].fee, 9999999999900);
    EXPECT_EQ(plan.rows.back().fee, 125);

    // What is added is stored as it was read, and the value stays a number.
    InsertRows(data, "Accts", {{{"ACode", "N"}, {"AName", "New"}}});
    // The three cases without a reason are added. In date order the one of 3999 comes last, which
    // is why entries() is read at index 2 below.
    ASSERT_EQ(ApplyImport(db, "N", plan, ExistingDates::Skip).added, 3);
    RecomputeAccountValue(db, "N");
    EXPECT_EQ(entries("N").value(2), "3999-12-31 999999999.99999 999999999.99999 999999999.99");
    const std::vector<QVariantList> q = ReadRows(db, "SELECT AValue FROM Accts WHERE ACode = 'N'");
    ASSERT_FALSE(q.empty());
    EXPECT_TRUE(std::isfinite(q[0].value(0).toDouble()));
}

TEST_F(TransferTest, BadValuesAreQuotedByAShortExcerpt) {
    // The trailing x makes the field no number. The reason quotes its first 40 characters and an
    // ellipsis, so a field of 300,000 digits cannot swell the message.
    const QString longPrice(300'000, '9');
    const CsvParse csv = ParseCsv(("2008-03-31," + longPrice + "x,1\r\n").toUtf8());
    const ImportPlan plan = PlanImport(csv, GuessImportMapping(csv), {});
    ASSERT_EQ(plan.rows.size(), 1u);
    EXPECT_EQ(plan.rows[0].reason,
              "the price \"" + QString(40, '9') + QChar(0x2026) + "\" is not a number");
}

// Text that begins with =, +, -, @, a tab or a carriage return can be taken for a formula by a
// spreadsheet. Names that begin with or contain an apostrophe are here because restoring must not
// strip one that belongs to the text.
TEST_F(TransferTest, TextThatWouldRunAsAFormulaIsNeutralisedAndImportedBackExactly) {
    const struct {
        const char* code;
        const char* name;
    } cases[] = {
        {"=1+2", "=HYPERLINK(\"http://evil\",\"x\")"},
        {"+A", "+1 fund"},
        {"-B", "-5% fund"},
        {"@C", "@SUM(A1:A9)"},
        {"'D", "'quoted"},
        {"E", "\tTabbed"},
        {"F", "\rReturn"},
        {"G'", "plain 'apostrophe' inside"},
    };
    std::vector<QVariantMap> rows;
    for (const auto& c : cases)
        rows.push_back({{"ACode", c.code}, {"AName", c.name}, {"AValue", -2.5}});
    InsertRows(data, "Accts", rows);
    InsertRows(data, "Detail",
               {{{"ADCode", "=1+2"},
                 {"ADDate", QDate(2008, 1, 31)},
                 {"ADPrice", 1.5},
                 {"ADShares", 2.0},
                 {"ADFee", 0.25}}});

    const QString file = tmp.path() + "/accounts.csv";
    ASSERT_EQ(ExportAccounts(db, file), QString());
    const CsvParse csv = read(file);
    ASSERT_EQ(csv.error, QString());
    const QStringList header = csv.records[0].fields;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Codes stand neutralised in the file, so each record's code is restored before it is
        // compared with the stored one.
        const auto it = std::find_if(csv.records.begin(), csv.records.end(), [&](const auto& r) {
            return RestoreCsvText(r.fields.value(0)) == c.code;
        });
        ASSERT_NE(it, csv.records.end());
        const QString code = it->fields.value(0);
        const QString name = it->fields.value(header.indexOf("AName"));
        EXPECT_EQ(code, NeutraliseCsvText(c.code));
        EXPECT_EQ(name, NeutraliseCsvText(c.name));
        const QString first = code.left(1) + name.left(1);
        EXPECT_FALSE(first.contains(QRegularExpression("[=+\\-@\\t\\r]"))) << first.toStdString();
        EXPECT_EQ(RestoreCsvText(name), c.name);
        EXPECT_EQ(it->fields.value(header.indexOf("AValue")), "-2.5") << "numbers stay numbers";
    }

    // Entries of an account whose code would run as a formula: the code is neutralised, the
    // numbers are not, and the file imports back unchanged.
    const QString entriesFile = tmp.path() + "/entries.csv";
    ASSERT_EQ(ExportEntries(db, entriesFile, "=1+2"), QString());
    const CsvParse exported = read(entriesFile);
    EXPECT_EQ(exported.records[1].fields, (QStringList{"'=1+2", "2008-01-31", "1.5", "2", "0.25"}));
    // Account G' has no entries, so the single exported line is an addition, and the neutralised
    // code in column 0 plays no part.
    const ImportPlan plan =
        PlanImportFile(entriesFile, GuessImportMapping(exported), EntryDates(db, "G'"));
    ASSERT_EQ(ApplyImport(db, "G'", plan, ExistingDates::Skip).added, 1);
    EXPECT_EQ(entries("G'"), entries("=1+2"));
}

TEST_F(TransferTest, AHugeFileIsPlannedWithinBoundsAndCountedWhole) {
    // 3000 lines with dates, 2500 that cannot be read: the plan keeps every readable line and
    // the first kKeptUnreadableRows others, and counts them all.
    const QString file = tmp.path() + "/big.csv";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each line gets the next day, so no line is refused for a repeated date. Every sixth has
        // a price of 2 and the rest an x, which makes 500 readable and 2500 unreadable lines.
        QDate d(1900, 1, 1);
        for (int i = 0; i < 3000; ++i, d = d.addDays(1))
            f.write(QString("%1,%2,1\r\n")
                        .arg(d.toString(Qt::ISODate), i % 6 == 0 ? "2" : "x")
                        .toUtf8());
    }
    // The mapping needs just the first record, so it is guessed without parsing the whole file
    // first.
    const ImportPlan plan = PlanImportFile(file, GuessImportMapping(FirstCsvRecord(file)), {});
    EXPECT_EQ(plan.count(RowFate::Add), 500);
    EXPECT_EQ(plan.count(RowFate::Unreadable), 2500);
    EXPECT_EQ(plan.rows.size(), size_t(500 + kKeptUnreadableRows));
    // The last readable line is number 2995; the five unreadable ones after it are past the cap
    // and only counted, so a readable row ends the plan.
    EXPECT_EQ(plan.rows.back().fate, RowFate::Add) << "readable lines after the cap are kept";
    InsertRows(data, "Accts", {{{"ACode", "N"}, {"AName", "New"}}});
    const ImportOutcome out = ApplyImport(db, "N", plan, ExistingDates::Skip);
    EXPECT_EQ((std::vector<int>{out.added, out.replaced, out.skipped}),
              (std::vector<int>{500, 0, 2500}));

    // A line longer than a record may be ends the reading, quoted by no more than its line.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("2008-01-31,1,1\r\n2008-02-29," + QByteArray(50 << 20, '7') + ",1\r\n");
    f.close();
    const ImportPlan cut = PlanImportFile(file, GuessImportMapping(FirstCsvRecord(file)), {});
    ASSERT_EQ(cut.rows.size(), 2u);
    EXPECT_EQ(cut.rows[1].line, 2);
    EXPECT_EQ(cut.rows[1].reason,
              "the line is longer than 1048576 bytes; the lines after it were not read");
}

} // namespace
