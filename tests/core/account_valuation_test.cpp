// The value recomputation's batch without widgets: what it writes for each listed account, what
// it gives back to show, and that only the accounts' file takes part in its transaction.

#include "accounts/account_statements.h"
#include "accounts/account_valuation.h"
#include "store/database.h"
#include "store/query.h"
#include "store/statement.h"
#include "tests/support/temp_folders.h"

#include <gtest/gtest.h>
#include <optional>

using namespace quor;
using namespace quor::test;

namespace {

// A with entries stored out of date order, B without entries, C closed with a value and an
// entry, D closed at 0, E open with one entry; every open account starts with a stale value.
class WriteListedValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folders.createData();
        folders.insertRows("Accts",
                           {{{"ACode", "A"}, {"AValue", 7.0}},
                            {{"ACode", "B"}, {"AValue", 5.0}},
                            {{"ACode", "C"}, {"ACloseDate", QDate(2020, 1, 31)}, {"AValue", 40.0}},
                            {{"ACode", "D"}, {"ACloseDate", QDate(2021, 6, 30)}, {"AValue", 0.0}},
                            {{"ACode", "E"}, {"AValue", 1.0}}});
        folders.insertRows(
            "Detail", {entry("A", {2026, 10, 31}, 11.5, 200), entry("A", {2025, 12, 31}, 9.0, 50),
                       entry("A", {2026, 9, 30}, 10.0, 100), entry("C", {2019, 12, 31}, 3.0, 3),
                       entry("E", {2026, 11, 30}, 4.0, 4)});
        ASSERT_TRUE(db.connect(folders.dataDir()));
        db.attachTables();
        list.setText(account_sql::AccountsListStatement(0, QStringLiteral("ACode")));
        list.open();
        ASSERT_EQ(list.recordCount(), 5);
    }
    static QVariantMap entry(const QString& code, QDate date, double price, double shares) {
        return {{"ADCode", code}, {"ADDate", date}, {"ADPrice", price}, {"ADShares", shares}};
    }
    // The value as another connection reads it: only what was committed.
    QString stored(const QString& code) {
        return folders.column(QStringLiteral("SELECT AValue FROM Accts WHERE ACode = ?"), {code})
            .value(0);
    }

    TempFolders folders;
    Database db;
    Query list{db};
};

TEST_F(WriteListedValuesTest, EachAccountTakesItsLatestEntrysValueAndClosedOnesZero) {
    const ListedValues values = WriteListedValues(db, list);
    const struct {
        const char* code;
        int row;
        const char* stored;
        std::optional<double> written; // none: left as it was
    } cases[] = {
        {"A", 0, "2300", 2300.0}, // the latest by date, not the first stored
        {"B", 1, "0", 0.0},       // no entry: 0, over the stale value
        {"C", 2, "0", 0.0},       // closed: 0, whatever its entries
        {"D", 3, "0", {}},        // closed at 0 already: not written again
        {"E", 4, "16", 16.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(stored(c.code), c.stored);
        std::optional<double> written;
        for (const ListedValues::Written& w : values.written)
            if (w.row == c.row)
                written = w.value;
        EXPECT_EQ(written, c.written);
    }
    EXPECT_EQ(values.written.size(), 4u);
    EXPECT_EQ(double(values.total), 2316.0) << "the open accounts only";
}

TEST_F(WriteListedValuesTest, OnlyTheAccountsFileIsLockedForItsWrites) {
    // Another program in the middle of writing entries: the batch reads the entries committed
    // and writes the values all the same.
    Database other;
    ASSERT_TRUE(other.connect(folders.dataDir()));
    other.attachTables();
    Transaction writing(other, false);
    Statement::run(other, QStringLiteral("INSERT INTO Detail (ADCode, ADDate, ADPrice, ADShares) "
                                         "VALUES ('B', '2026-12-31', 1, 1)"));
    ASSERT_NO_THROW(WriteListedValues(db, list));
    EXPECT_EQ(stored(QStringLiteral("A")), "2300");
    EXPECT_EQ(stored(QStringLiteral("B")), "0");
}

} // namespace
