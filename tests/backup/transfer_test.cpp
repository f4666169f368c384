// Export of accounts and entries, and the import of one account's entries: the plan shown
// before anything is written, and the import as one transaction.

#include "backup/transfer.h"
#include "store/database.h"
#include "store/schema.h"
#include "tests/backup/backup_support.h"

#include <QFile>
#include <QLocale>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quor;
using namespace quor::test;

namespace {

class TransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = tmp.path() + "/data";
        MakeDataFolder(data);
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
        ASSERT_TRUE(db.connect(data));
        db.attachTables();
    }
    CsvParse read(const QString& file) {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return ParseCsv(f.readAll());
    }
    QStringList entries(const QString& code) {
        QStringList out;
        QSqlQuery q = db.exec("SELECT ADDate, ADPrice, ADShares, ADFee FROM Detail WHERE ADCode "
                              "= ? ORDER BY ADDate",
                              {code});
        while (q.next())
            out << QString("%1 %2 %3 %4")
                       .arg(q.value(0).toString(), CsvNumber(q.value(1).toDouble()),
                            CsvNumber(q.value(2).toDouble()), CsvFee(q.value(3).toLongLong()));
        return out;
    }

    QTemporaryDir tmp;
    QString data;
    Database db;
};

TEST(CsvNumbers, DotDecimalNoGroupingShortestExactText) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(CsvNumber(1234567.89), "1234567.89");
    EXPECT_EQ(CsvNumber(0.1), "0.1");
    EXPECT_EQ(CsvNumber(-2.5), "-2.5");
    EXPECT_EQ(CsvNumber(1e20), "100000000000000000000");
    EXPECT_EQ(CsvFee(75000), "7.50");
    EXPECT_EQ(CsvFee(125), "0.0125");
    EXPECT_EQ(CsvFee(-10000), "-1.00");
    EXPECT_EQ(CsvFee(0), "0.00");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST_F(TransferTest, AccountsExportEveryFieldAndReadBackUnchanged) {
    const QString file = tmp.path() + "/accounts.csv";
    ASSERT_EQ(ExportAccounts(db, file), QString());
    const CsvParse csv = read(file);
    ASSERT_EQ(csv.error, QString());
    ASSERT_EQ(csv.records.size(), 3u);
    QStringList header;
    for (const FieldDef& f : tables::Accts().fields)
        header << f.name;
    EXPECT_EQ(csv.records[0].fields, header);
    const QStringList& a = csv.records[1].fields;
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

TEST_F(TransferTest, EntriesExportedFromOneAccountImportIntoAnotherUnchanged) {
    const QString file = tmp.path() + "/entries-A.csv";
    ASSERT_EQ(ExportEntries(db, file, "A"), QString());
    const CsvParse csv = read(file);
    EXPECT_EQ(csv.records[0].fields,
              (QStringList{"ADCode", "ADDate", "ADPrice", "ADShares", "ADFee"}));
    EXPECT_EQ(csv.records[1].fields,
              (QStringList{"A", "2008-01-31", "12.34567", "1000.125", "7.50"}));

    const ImportMapping m = GuessImportMapping(csv);
    EXPECT_TRUE(m.header);
    EXPECT_EQ((std::vector<int>{m.date, m.price, m.shares, m.fee}), (std::vector<int>{1, 2, 3, 4}));
    InsertRows(data, "Accts", {{{"ACode", "N"}, {"AName", "New"}}});
    const ImportPlan plan = PlanImport(csv, m, EntryDates(db, "N"));
    const ImportOutcome out = ApplyImport(db, "N", plan, ExistingDates::Skip);
    ASSERT_EQ(out.error, QString());
    EXPECT_EQ(out.added, 2);
    EXPECT_EQ(entries("N"), entries("A"));

    // All entries, by code and date.
    ASSERT_EQ(ExportEntries(db, file), QString());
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
    EXPECT_EQ((std::vector<int>{m.date, m.price, m.shares, m.fee}), (std::vector<int>{1, 3, 2, 0}));
    const ImportPlan plan = PlanImport(csv, m, EntryDates(db, "A"));

    const struct {
        int line;
        RowFate fate;
        const char* reason;
    } expected[] = {
        {2, RowFate::Add, ""},
        {3, RowFate::Existing, "the account already has an entry on 2008-01-31"},
        {4, RowFate::Add, ""},
        {5, RowFate::Unreadable,
         "the date \"2008-02-30\" is not a date (yyyy-mm-dd or mm/dd/yyyy)"},
        {6, RowFate::Unreadable, "the price \"1,000\" is not a number"},
        {7, RowFate::Unreadable, "the date 2008-03-31 is already on line 2 of the file"},
        {8, RowFate::Unreadable, "the line has 2 field(s), so it has no price"},
        {9, RowFate::Unreadable, "the fee \"x\" is not a number"},
        {10, RowFate::Unreadable, "a quoted field is not closed; the lines after it were not read"},
    };
    ASSERT_EQ(plan.rows.size(), std::size(expected));
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        SCOPED_TRACE(expected[i].line);
        EXPECT_EQ(plan.rows[i].line, expected[i].line);
        EXPECT_EQ(plan.rows[i].fate, expected[i].fate);
        EXPECT_EQ(plan.rows[i].reason, expected[i].reason);
    }
    EXPECT_EQ(plan.rows[0].fee, 12500);
    EXPECT_DOUBLE_EQ(plan.rows[0].price, 20.5);
    EXPECT_EQ(plan.rows[2].date, QDate(2008, 4, 30));
    EXPECT_DOUBLE_EQ(plan.rows[2].shares, 1000.5);
    EXPECT_EQ(plan.rows[2].fee, 0);
}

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

TEST_F(TransferTest, ExistingDatesAreSkippedOrReplacedAsChosen) {
    const CsvParse csv = ParseCsv("Date,Price,Shares,Fee\r\n"
                                  "2008-01-31,50,6,1\r\n"
                                  "2008-04-30,51,6,0\r\n"
                                  "bad,1,1,1\r\n");
    const ImportPlan plan = PlanImport(csv, GuessImportMapping(csv), EntryDates(db, "A"));
    const QStringList before = entries("A");

    const ImportOutcome skip = ApplyImport(db, "A", plan, ExistingDates::Skip);
    EXPECT_EQ((std::vector<int>{skip.added, skip.replaced, skip.skipped}),
              (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(entries("A"), (QStringList{before[0], before[1], "2008-04-30 51 6 0.00"}));

    db.exec("DELETE FROM Detail WHERE ADDate = '2008-04-30'");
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
    const QStringList before = entries("B");
    const ImportOutcome out = ApplyImport(db, "B", plan, ExistingDates::Skip);
    EXPECT_TRUE(out.error.contains("UNIQUE")) << out.error.toStdString();
    EXPECT_EQ(out.added, 0);
    EXPECT_EQ(entries("B"), before);
}

TEST_F(TransferTest, AccountValueFollowsItsLatestEntryUnlessClosed) {
    RecomputeAccountValue(db, "B");
    RecomputeAccountValue(db, "A");
    QSqlQuery q = db.exec("SELECT ACode, AValue FROM Accts ORDER BY ACode");
    QStringList values;
    while (q.next())
        values << q.value(0).toString() + "=" + CsvNumber(q.value(1).toDouble());
    EXPECT_EQ(values, (QStringList{"A=0", "B=4"}));
}

} // namespace
