// Statement day without widgets: the default date, the rows and their prefill, and the save as
// one transaction with the entry editor's rules.

#include "backup/transfer.h"
#include "entries/statement_day.h"
#include "entries/valuation_rules.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/statement.h"
#include "store/table.h"
#include "tests/backup/backup_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

using namespace quor;
using namespace quor::test;

namespace {

TEST(StatementDayDate, IsTheLastMonthEndOnOrBeforeToday) {
    // A month end counts as its own answer, while 12/30/2026 goes back to 11/30 because December
    // is not over. The other cases cover a leap February and January, which falls back into the
    // previous year.
    const struct {
        QDate today;
        QDate expected;
    } cases[] = {
        {{2026, 12, 16}, {2026, 11, 30}}, {{2026, 11, 30}, {2026, 11, 30}},
        {{2024, 3, 1}, {2024, 2, 29}},    {{2026, 1, 5}, {2025, 12, 31}},
        {{2024, 2, 29}, {2024, 2, 29}},   {{2023, 2, 28}, {2023, 2, 28}},
        {{2026, 12, 31}, {2026, 12, 31}}, {{2026, 12, 30}, {2026, 11, 30}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatementDayDefaultDate(c.today), c.expected) << c.today.toString().toStdString();
}

// D already has an entry on this day. The date is also written out in SQL texts and expected
// messages below, so changing it means changing those too.
const QDate kDay(2026, 11, 30);

// Accounts in a known state: A with entries stored out of date order, B without entries, C
// closed, D with an entry on the statement day, E with an entry after it.
class StatementDayTest : public ::testing::Test {
protected:
    // The rows go into the data folder first and the database connects afterwards. If connecting
    // fails, the assertion ends SetUp and the test body does not run.
    void SetUp() override {
        data = tmp.path() + "/data";
        MakeDataFolder(data);
        // A's stored value of 7 does not match its entries, so a recomputed value can be told from
        // one left alone.
        InsertRows(data, "Accts",
                   {{{"ACode", "A"}, {"AName", "Alpha"}, {"ACategory", "IRA"}, {"AValue", 7.0}},
                    {{"ACode", "B"}, {"AName", "Bravo"}, {"ACategory", "Brokerage"}},
                    {{"ACode", "C"},
                     {"AName", "Closed"},
                     {"ACloseDate", QDate(2020, 1, 31)},
                     {"AValue", 0.0}},
                    {{"ACode", "D"}, {"AName", "Delta"}, {"ATicker", "DLT"}},
                    {{"ACode", "E"}, {"AName", "Echo"}}});
        // A's newest entry is stored first and E's later one before its older one. Code that took
        // the last stored row for the latest entry would read 12/31/2025 for A.
        InsertRows(data, "Detail",
                   {entry("A", {2026, 10, 31}, 11.5, 200, 0),
                    entry("A", {2026, 9, 30}, 10.0, 100, 1.5),
                    entry("A", {2025, 12, 31}, 9.0, 50, 0), entry("C", {2019, 12, 31}, 3.0, 3, 0),
                    entry("D", {2026, 10, 31}, 2.0, 10, 0), entry("D", kDay, 2.5, 10, 0.25),
                    entry("E", {2026, 12, 15}, 4.0, 4, 0), entry("E", {2026, 10, 31}, 3.0, 4, 0)});
        ASSERT_TRUE(db.connect(data));
        db.attachTables();
    }
    // The fee is given here as a plain amount, while StatementRow holds ten-thousandths: 0.25 here
    // corresponds to 2500 there.
    static QVariantMap entry(const QString& code, QDate date, double price, double shares,
                             double fee) {
        return {{"ADCode", code},
                {"ADDate", date},
                {"ADPrice", price},
                {"ADShares", shares},
                {"ADFee", fee}};
    }
    QStringList entries(const QString& code) { return StoredEntries(db, code); }
    double value(const QString& code) { return StoredValue(db, code); }
    // Every stored row, to show that nothing changed.
    QStringList everything() { return Dump(data, "Accts") + Dump(data, "Detail"); }
    // The first row is returned after a failed lookup only because a reference must be returned;
    // the failure is already recorded. The list must not be empty.
    StatementRow& row(std::vector<StatementRow>& rows, const QString& code) {
        for (StatementRow& r : rows)
            if (r.code == code)
                return r;
        ADD_FAILURE() << "no row " << code.toStdString();
        return rows.front();
    }

    // Members are destroyed in reverse order, so db goes before tmp removes the folder its files
    // are in. Keep tmp declared first.
    QTemporaryDir tmp;
    QString data;
    Database db;
};

TEST_F(StatementDayTest, RowsFollowTheGivenOrderAndLeaveOutClosedUnknownAndRepeatedCodes) {
    // C is closed, NOPE does not exist and A comes twice. A keeps its first place, which leaves E,
    // A, B, D.
    const std::vector<StatementRow> rows =
        LoadStatementRows(db, {"E", "C", "A", "NOPE", "B", "A", "D"});
    QStringList codes;
    for (const StatementRow& r : rows)
        codes << r.code;
    EXPECT_EQ(codes, (QStringList{"E", "A", "B", "D"}));
    EXPECT_EQ(rows[1].name, "Alpha");
    EXPECT_EQ(rows[1].category, "IRA");
    for (const StatementRow& r : rows) {
        EXPECT_FALSE(r.changed) << r.code.toStdString();
        EXPECT_FALSE(r.replace) << r.code.toStdString();
    }
}

TEST_F(StatementDayTest, PrefillIsWhatAddCarriesOverFromTheLatestEntry) {
    // Add reads the latest entry through a cursor filtered on the account, at its last row.
    Table detail2(db, tables::Detail(), true, "Detail2");
    // One cursor serves all the accounts; the loop sets its filter for each and clears it again
    // before the next.
    detail2.open();
    const std::vector<StatementRow> rows = LoadStatementRows(db, {"A", "B", "D", "E"});
    ASSERT_EQ(rows.size(), 4u);
    for (const StatementRow& r : rows) {
        SCOPED_TRACE(r.code.toStdString());
        detail2.setFilter("ADCode", r.code);
        // B has no entries, so its row must have an invalid latest date and zero figures.
        if (detail2.isEmpty()) {
            EXPECT_FALSE(r.latestDate.isValid());
            EXPECT_EQ(r.price, 0);
            EXPECT_EQ(r.shares, 0);
        } else {
            detail2.last();
            EXPECT_EQ(r.latestDate, detail2.asDate("ADDate"));
            // Exact comparison of doubles is right here, as both sides read the same stored figure
            // and nothing is calculated.
            EXPECT_EQ(r.latestPrice, detail2.asFloat("ADPrice"));
            EXPECT_EQ(r.latestShares, detail2.asFloat("ADShares"));
            EXPECT_EQ(r.price, detail2.asFloat("ADPrice"));
            EXPECT_EQ(r.shares, detail2.asFloat("ADShares"));
        }
        EXPECT_EQ(r.fee, 0) << "a new entry's fee starts at 0";
        detail2.clearFilter();
    }
    // The figures themselves, so the cursor cannot agree with a wrong reading.
    EXPECT_EQ(rows[0].latestDate, QDate(2026, 10, 31));
    EXPECT_EQ(rows[0].price, 11.5);
    EXPECT_EQ(rows[0].shares, 200);
}

TEST_F(StatementDayTest, SaveWritesOnlyChangedRowsAndRefusesOrReplacesATakenDatePerRow) {
    // Four rows are loaded each time, and skipped counts the unchanged ones. One refusal stops the
    // whole save: with A and D changed and D refused, A is in no count, so added and replaced are
    // 0 and skipped is 2.
    const struct {
        const char* name;
        std::vector<std::tuple<QString, bool, bool>> marks; // code, changed, replace
        int added, replaced, skipped;
        QStringList refused;
    } cases[] = {
        {"nothing changed", {}, 0, 0, 4, {}},
        {"two changed", {{"A", true, false}, {"B", true, false}}, 2, 0, 2, {}},
        {"taken date refused", {{"A", true, false}, {"D", true, false}}, 0, 0, 2, {"D"}},
        {"taken date replaced", {{"A", true, false}, {"D", true, true}}, 1, 1, 2, {}},
        {"replace with a free date adds", {{"B", true, true}}, 1, 0, 3, {}},
        {"replace without a change writes nothing", {{"D", false, true}}, 0, 0, 4, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, because the undo at the end restores the entries but not the
        // account values that a save has updated.
        const QStringList before = everything();
        std::vector<StatementRow> rows = LoadStatementRows(db, {"A", "B", "D", "E"});
        // The figures are also set on a row marked only for Replace. If such a row were written by
        // mistake, they would show up in its entries.
        for (const auto& [code, changed, replace] : c.marks) {
            StatementRow& r = row(rows, code);
            r.changed = changed;
            r.replace = replace;
            r.price = 20.25;
            r.shares = 3;
            r.fee = 12500;
        }
        const StatementSaveResult res = SaveStatementDay(db, kDay, rows);
        EXPECT_EQ(res.error, QString());
        EXPECT_EQ(res.added, c.added);
        EXPECT_EQ(res.replaced, c.replaced);
        EXPECT_EQ(res.skipped, c.skipped);
        QStringList refused;
        for (const StatementRefusal& f : res.refused)
            refused << f.code;
        EXPECT_EQ(refused, c.refused);
        if (!res.refused.empty()) {
            EXPECT_TRUE(res.refused[0].reason.contains("Date \"11/30/2026\" already exists"))
                << res.refused[0].reason.toStdString();
            // The refusal carries the row's position in the list passed in: D is at index 2 of A,
            // B, D, E.
            EXPECT_EQ(res.refused[0].row, 2);
        }
        for (const StatementRow& r : rows) {
            // A changed row counts as written only if the save as a whole went through. The text
            // looked for holds date, price, shares and fee, and differs from D's original 2.5, 10
            // and 0.25, so the old entry cannot match.
            const bool written = r.changed && res.saved();
            EXPECT_EQ(entries(r.code).contains("2026-11-30 20.25 3 1.25"), written)
                << r.code.toStdString() << ": " << entries(r.code).join("; ").toStdString();
        }
        if (!res.saved() || c.added + c.replaced == 0) {
            EXPECT_EQ(everything(), before) << "a refused or empty save writes nothing";
        }
        // Undo for the next case.
        Statement::run(db, "DELETE FROM Detail WHERE ADDate = '2026-11-30' AND ADCode <> 'D'");
        Statement::run(
            db, "UPDATE Detail SET ADPrice = 2.5, ADShares = 10, ADFee = 2500 WHERE ADCode = "
                "'D' AND ADDate = '2026-11-30'");
    }
}

TEST_F(StatementDayTest, ValuesOfTheWrittenAccountsFollowTheirLatestEntry) {
    std::vector<StatementRow> rows = LoadStatementRows(db, {"A", "B", "D", "E"});
    // Replace is set on every row, but only D needs it; A and E have the date free and simply get
    // a new entry. B stays unchanged and must not be written.
    for (StatementRow& r : rows) {
        r.changed = r.code != "B";
        r.replace = true;
        // The product 0.125 is exact in binary and lies halfway between 0.12 and 0.13, so it shows
        // which way a half is rounded.
        r.price = 0.125;
        r.shares = 1;
    }
    const double untouched = value("B");
    const StatementSaveResult res = SaveStatementDay(db, kDay, rows);
    ASSERT_TRUE(res.saved());
    EXPECT_EQ(value("A"), 0.12) << "the new entry is the latest: an exact half goes to even";
    EXPECT_EQ(value("D"), 0.12) << "the replaced entry is the latest";
    // E's entry of 12/15 is later than the statement day, so its 4.0 * 4 = 16 still gives the
    // value, not the 0.125 just saved.
    EXPECT_EQ(value("E"), 16.0) << "an entry after the statement day stays the latest";
    EXPECT_EQ(value("B"), untouched) << "an unchanged row is not written";
}

// With two entries after the statement day, the account's value is the newest one's, not the
// first one found after the day.
TEST_F(StatementDayTest, TheNewestOfSeveralLaterEntriesGivesTheValue) {
    // E now has two entries after the statement day. The one of 12/29 gives 5.0 * 4 = 20, the one
    // of 12/15 would give 16 and the saved one 0.5, so each possible mistake shows a different
    // value.
    InsertRows(data, "Detail", {entry("E", {2026, 12, 29}, 5.0, 4, 0)});
    std::vector<StatementRow> rows = LoadStatementRows(db, {"E"});
    row(rows, "E").changed = true;
    row(rows, "E").price = 0.5;
    row(rows, "E").shares = 1;
    ASSERT_TRUE(SaveStatementDay(db, kDay, rows).saved());
    EXPECT_EQ(value("E"), 20.0) << "the entry of 12/29/2026 is the latest";
}

TEST_F(StatementDayTest, ValuesTheEntryEditorWouldRefuseAreRefusedWithTheirReason) {
    // The limits are the entry editor's. 1e9 has 10 digits before the point, and the fee of
    // 10000000000000 ten-thousandths is also 1,000,000,000. Each reason is only a part of the full
    // message.
    const struct {
        const char* name;
        double price, shares;
        qint64 fee;
        QDate date;
        const char* reason;
    } cases[] = {
        {"negative price", -1, 1, 0, kDay, "The price \"-1.00000\" is negative."},
        {"price too large", 1e9, 1, 0, kDay, "too large (more than 9 digits"},
        {"negative shares", 1, -0.5, 0, kDay, "The shares \"-0.50000\" are negative."},
        {"fee too large", 1, 1, 10000000000000LL, kDay, "The fee"},
        {"negative fee", 1, 1, -1, kDay, "negative"},
        {"not a price", std::nan(""), 1, 0, kDay, "not a number"},
        {"date too late", 1, 1, 0, QDate(4000, 1, 31), "The date 01/31/4000 is after 12/31/3999."},
        {"no date", 1, 1, 0, QDate(), "not a date"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = everything();
        std::vector<StatementRow> rows = LoadStatementRows(db, {"A", "B"});
        // A is changed too and keeps its valid prefill, so the test can show that one bad row
        // holds back a good one.
        rows[0].changed = rows[1].changed = true;
        rows[1].price = c.price;
        rows[1].shares = c.shares;
        rows[1].fee = c.fee;
        const StatementSaveResult res = SaveStatementDay(db, c.date, rows);
        ASSERT_FALSE(res.refused.empty());
        // A bad date concerns both rows, so A may be refused as well. B comes second in the list,
        // and its refusal is therefore read from the end.
        const StatementRefusal& f = res.refused.back();
        EXPECT_EQ(f.code, "B");
        EXPECT_TRUE(f.reason.contains(c.reason)) << f.reason.toStdString();
        EXPECT_EQ(res.added, 0);
        EXPECT_EQ(everything(), before) << "the good row A is not written either";
    }
}

TEST_F(StatementDayTest, AnAccountClosedDeletedOrListedTwiceSinceLoadingIsRefused) {
    std::vector<StatementRow> rows = LoadStatementRows(db, {"A", "B", "E"});
    // The copy goes to the end, so the list is A, B, E, A. The first A is acceptable and only the
    // repeat is refused, which is why its refusal comes last.
    rows.push_back(rows[0]); // A twice
    for (StatementRow& r : rows)
        r.changed = true;
    // These changes are made after the rows were loaded, so the save has to look the accounts up
    // again instead of relying on what loading found.
    Statement::run(db, "UPDATE Accts SET ACloseDate = '2026-11-01' WHERE ACode = 'B'");
    Statement::run(db, "DELETE FROM Accts WHERE ACode = 'E'");
    const QStringList before = everything();
    const StatementSaveResult res = SaveStatementDay(db, kDay, rows);
    ASSERT_EQ(res.refused.size(), 3u);
    EXPECT_EQ(res.refused[0].reason, "The account \"B\" is closed.");
    EXPECT_EQ(res.refused[1].reason, "There is no account \"E\".");
    EXPECT_EQ(res.refused[2].reason, "The account \"A\" is listed twice.");
    EXPECT_EQ(everything(), before);
}

TEST_F(StatementDayTest, AStoreFailureInTheMiddleLeavesNothingWritten) {
    // The insert for D's neighbour E fails after A's and B's went in.
    Statement::run(
        db, "CREATE TEMP TRIGGER fail_e BEFORE INSERT ON detail.Detail WHEN NEW.ADCode = 'E' "
            "BEGIN SELECT RAISE(ABORT, 'disk on fire'); END");
    // Taken while the trigger is in place, before any save, so that it can be compared with the
    // store after the failure.
    const QStringList before = everything();
    // The order matters: A and B are inserted before E fails, and D's replacement would come after
    // it. The save must undo the first two.
    std::vector<StatementRow> rows = LoadStatementRows(db, {"A", "B", "E", "D"});
    for (StatementRow& r : rows) {
        r.changed = true;
        // Without this, D would be refused for its taken date, and the save would never reach the
        // insert that fails.
        r.replace = true;
        r.price = 99;
    }
    const StatementSaveResult res = SaveStatementDay(db, kDay, rows);
    EXPECT_TRUE(res.error.contains("disk on fire")) << res.error.toStdString();
    EXPECT_FALSE(res.saved());
    // The counts must be 0 although two inserts had succeeded before the failure, since nothing of
    // them remains.
    EXPECT_EQ(res.added + res.replaced, 0);
    // The trigger has to go before the second save, which would otherwise fail at E again.
    Statement::run(db, "DROP TRIGGER temp.fail_e");
    EXPECT_EQ(everything(), before);
    // The connection is usable again: the same save now goes through.
    EXPECT_TRUE(SaveStatementDay(db, kDay, rows).saved());
    // E had two entries, of 10/31 and 12/15, and the repeated save adds the statement day's as the
    // third.
    EXPECT_EQ(entries("E").size(), 3);
}

TEST(StatementDayTyped, RowsReadAgainKeepOnlyWhatTheUserChanged) {
    // The latest price starts equal to the new price, so a difference between the two in the
    // result must come from KeepTypedValues.
    auto make = [](const QString& code, double price, bool changed = false, bool replace = false) {
        StatementRow r;
        r.code = code;
        r.price = r.latestPrice = price;
        r.shares = 5;
        r.changed = changed;
        r.replace = replace;
        return r;
    };
    std::vector<StatementRow> typed{make("A", 12, true, true), make("B", 7), make("GONE", 3, true),
                                    make("D", 4, true)};
    typed[0].shares = 9;
    typed[0].fee = 12500;
    // Read again: A and B have new latest entries, D is listed first now, GONE is no more.
    std::vector<StatementRow> fresh{make("D", 1), make("A", 13), make("B", 8), make("E", 2)};
    // Rows are matched by code, not by place: D is last in the typed list and first in the fresh
    // one. A changed row hands over its price, shares, fee and both flags, while the order and the
    // latest figures stay those of the fresh list.
    KeepTypedValues(fresh, typed);
    // A shows both halves: the typed price 12 is kept although the latest is now 13. B was not
    // changed, so its old 7 gives way to 8. GONE has no fresh row and is dropped, and E, which was
    // not there before, stays as read.
    const struct {
        const char* code;
        double price;
        double shares;
        qint64 fee;
        bool changed;
        bool replace;
        double latestPrice;
    } expected[] = {
        {"D", 4, 5, 0, true, false, 1},
        {"A", 12, 9, 12500, true, true, 13},
        {"B", 8, 5, 0, false, false, 8}, // not changed: the new latest price is the prefill
        {"E", 2, 5, 0, false, false, 2},
    };
    // This has to stop the test on a mismatch, as the loop uses the same index for both lists.
    ASSERT_EQ(fresh.size(), std::size(expected));
    for (size_t i = 0; i < fresh.size(); ++i) {
        const auto& e = expected[i];
        const StatementRow& r = fresh[i];
        SCOPED_TRACE(e.code);
        EXPECT_EQ(r.code, e.code);
        EXPECT_EQ(r.price, e.price);
        EXPECT_EQ(r.shares, e.shares);
        EXPECT_EQ(r.fee, e.fee);
        EXPECT_EQ(r.changed, e.changed);
        EXPECT_EQ(r.replace, e.replace);
        EXPECT_EQ(r.latestPrice, e.latestPrice) << "the latest entry is the one read again";
    }
}

TEST_F(StatementDayTest, EntriesOnTheDateAreFoundPerAccount) {
    // Latest entries: A 10/31, D on the statement day, E 12/15 (with an older one on 10/31); B
    // has none.
    const std::vector<StatementRow> rows = LoadStatementRows(db, {"A", "B", "D", "E"});
    // A latest entry on another day does not settle the question: D's latest is 11/30, yet it also
    // has one on 10/31. The day before E's 12/15 entry, a day after all entries, one before them
    // and an invalid date must all find nothing.
    const struct {
        QDate date;
        QSet<QString> taken;
    } cases[] = {
        {kDay, {"D"}},
        {{2026, 10, 31}, {"A", "D", "E"}}, // D and E: entries before their latest
        {{2026, 12, 15}, {"E"}},
        {{2026, 12, 14}, {}},
        {{2025, 12, 31}, {"A"}},
        {{2026, 12, 31}, {}},
        {{1999, 1, 1}, {}},
        {QDate(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(AccountsWithEntryOn(db, c.date, rows), c.taken);
        // Every account looked up, as the store answers.
        QSet<QString> stored;
        // An invalid date turns into an empty text, and filtering by that would match every entry,
        // so the lookup is skipped.
        if (c.date.isValid())
            for (const QString& code : QStringList{"A", "B", "D", "E"})
                if (!entries(code).filter(c.date.toString(Qt::ISODate)).isEmpty())
                    stored.insert(code);
        EXPECT_EQ(stored, c.taken);
    }
    EXPECT_TRUE(AccountsWithEntryOn(db, kDay, {}).isEmpty());
}

TEST_F(StatementDayTest, RecomputedValuesAreZeroForClosedAccountsAndWithoutEntries) {
    // With 123 everywhere, an account set to 0 can be told from one that was not touched.
    Statement::run(db, "UPDATE Accts SET AValue = 123");
    // A comes to 11.5 * 200 = 2300 from its latest entry. C has an entry worth 3.0 * 3 = 9 but is
    // closed, so it gets 0. NOPE matches no account and must not disturb the others.
    RecomputeAccountValues(db, {"A", "B", "C", "E", "NOPE"});
    EXPECT_EQ(value("A"), 2300.0);
    EXPECT_EQ(value("B"), 0.0);
    EXPECT_EQ(value("C"), 0.0);
    EXPECT_EQ(value("E"), 16.0);
    EXPECT_EQ(value("D"), 123.0) << "an account not asked for keeps its value";
}

} // namespace
