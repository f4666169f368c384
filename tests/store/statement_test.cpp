// The fast statement: bound values in and out as the store keeps them, the connection's change
// stamp, engine errors as StoreError.

#include "store/database.h"
#include "store/statement.h"
#include "store/table.h"
#include "tests/support/temp_folders.h"

#include <QSqlDriver>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sqlite3.h>

using namespace quor;
using namespace quor::test;

namespace quor {
void PrintTo(const Database::ChangeStamp& s, std::ostream* os) {
    *os << "opening " << s.opening << ", rows " << s.rows << ", undone " << s.undone;
}
} // namespace quor

namespace {

class StatementTest : public ::testing::Test {
protected:
    // Attaching needs an open connection, and the rows need the tables. If connecting fails, the
    // assertion leaves SetUp and the test body is not run.
    void SetUp() override {
        folders.createData();
        ASSERT_TRUE(db.connect(folders.dataDir()));
        db.attachTables();
        folders.insertRows("Accts", {{{"ACode", "AAA"}, {"AName", "First"}},
                                     {{"ACode", "BBB"}, {"AName", "Second"}}});
    }

    // Declared before the connection so that it is destroyed after it: the database object is gone
    // before the folder it reads.
    TempFolders folders;
    Database db;
};

TEST_F(StatementTest, AWriteIsNotedEachTimeItRunsAndAReadIsNot) {
    Statement read(db, QStringLiteral("SELECT AName FROM Accts WHERE ACode = ?"));
    Statement write(db, QStringLiteral("UPDATE Accts SET AValue = ? WHERE ACode = ?"));
    const Database::ChangeStamp before = db.changes();
    ASSERT_TRUE(read.exec({QStringLiteral("AAA")}));
    EXPECT_EQ(read.text(0), QStringLiteral("First"));
    EXPECT_FALSE(read.step());
    EXPECT_EQ(db.changes(), before);
    write.exec({12.5, QStringLiteral("AAA")});
    write.exec({7.25, QStringLiteral("BBB")});
    EXPECT_EQ(db.changes().rows, before.rows + 2);
    EXPECT_EQ(folders.column(QStringLiteral("SELECT AValue FROM Accts ORDER BY ACode")),
              QStringList({QStringLiteral("12.5"), QStringLiteral("7.25")}));
}

// One statement is run three times with different bounds. Each run has to drop the old value and
// the old position: from "B" only BBB is left, as AAA sorts before it.
TEST_F(StatementTest, RunningAgainRebindsFromTheStartAndReadsEveryRow) {
    Statement q(db, QStringLiteral("SELECT ACode FROM Accts WHERE ACode >= ? ORDER BY ACode"));
    struct {
        QString from;
        QStringList expected;
    } cases[] = {
        {QStringLiteral("A"), {QStringLiteral("AAA"), QStringLiteral("BBB")}},
        {QStringLiteral("B"), {QStringLiteral("BBB")}},
        {QStringLiteral("C"), {}},
    };
    for (const auto& c : cases) {
        QStringList got;
        // For "C" exec itself returns false, so the body is never entered and the list stays
        // empty.
        for (bool row = q.exec({c.from}); row; row = q.step())
            got << q.text(0);
        EXPECT_EQ(got, c.expected) << c.from.toStdString();
    }
}

// A date is stored as ISO text and can be read as text or as a number, year * 10000 + month * 100
// + day: 2024-02-29 gives 20240229. An invalid QVariant goes in as null and comes out invalid
// again.
TEST_F(StatementTest, ValuesGoInAndComeOutAsTheStoreKeepsThem) {
    Statement::run(db,
                   QStringLiteral("INSERT INTO Detail (ADCode, ADDate, ADPrice, ADShares, ADFee) "
                                  "VALUES (?, ?, ?, ?, ?)"),
                   {QStringLiteral("AAA"), QDate(2024, 2, 29), 10.5, QVariant(), 12345});
    // Column numbers follow this list from 0, not the order of the insert, so ADCode is 4.
    Statement q(db, QStringLiteral("SELECT ADDate, ADPrice, ADShares, ADFee, ADCode FROM Detail"));
    ASSERT_TRUE(q.exec());
    EXPECT_EQ(q.text(0), QStringLiteral("2024-02-29"));
    EXPECT_EQ(q.date(0), 20240229);
    EXPECT_DOUBLE_EQ(q.real(1), 10.5);
    EXPECT_TRUE(q.isNull(2));
    EXPECT_FALSE(q.value(2).isValid());
    EXPECT_EQ(q.value(3), QVariant(qlonglong(12345)));
    EXPECT_EQ(q.value(4), QVariant(QStringLiteral("AAA")));
    EXPECT_EQ(q.name(4), QStringLiteral("ADCode"));
    EXPECT_EQ(q.columns(), 5);
}

TEST_F(StatementTest, AnEmptyDateReadsAsZero) {
    // SetUp never fills ACloseDate, and the second column is a literal empty text; both have to
    // read as 0.
    Statement q(db, QStringLiteral("SELECT ACloseDate, '' FROM Accts WHERE ACode = 'AAA'"));
    ASSERT_TRUE(q.exec());
    EXPECT_EQ(q.date(0), 0);
    EXPECT_EQ(q.date(1), 0);
}

TEST_F(StatementTest, TheEnginesRefusalIsAStoreErrorWithItsText) {
    // An unknown column is refused while the statement is being built, before any exec.
    EXPECT_THROW(Statement(db, QStringLiteral("SELECT NoSuchField FROM Accts")), StoreError);
    try {
        // SetUp already stored AAA, so the engine refuses the second row on its key. Only the
        // presence of a text is tested, not its wording.
        Statement::run(db, QStringLiteral("INSERT INTO Accts (ACode, AName) VALUES (?, ?)"),
                       {QStringLiteral("AAA"), QStringLiteral("Again")});
        FAIL() << "a duplicate code was stored";
    } catch (const StoreError& e) {
        EXPECT_FALSE(e.text().isEmpty());
    }
    // tryRun turns the engine's refusal into false where run would throw. No savepoint of this
    // name was opened, so releasing it must fail.
    EXPECT_FALSE(Statement::tryRun(db, QStringLiteral("RELEASE no_such_savepoint")));
    EXPECT_TRUE(Statement::tryRun(db, QStringLiteral("SELECT 1")));
}

TEST_F(StatementTest, TextsBoundOnceStayForEveryRunAndARebindReplacesOnlyItsOwn) {
    folders.insertRows("Accts", {{{"ACode", QStringLiteral("Zürich")}, {"AName", "Third"}},
                                 {{"ACode", "A"}, {"AName", "Fourth"}}});
    Statement q(db, QStringLiteral("SELECT AName FROM Accts WHERE ACode = ? AND AName <> ?"));
    q.bindText(2, QStringLiteral("Second"));
    const struct {
        QString code;
        QString name; // empty: no row
    } cases[] = {
        {QStringLiteral("AAA"), QStringLiteral("First")},
        {QStringLiteral("BBB"), {}},                     // its name is the one left out
        {QStringLiteral("A"), QStringLiteral("Fourth")}, // shorter than the code before it
        {QStringLiteral("Zürich"), QStringLiteral("Third")},
        {QStringLiteral("AAA"), QStringLiteral("First")}, // after a text that was not ASCII
        {QString(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        q.bindText(1, c.code);
        ASSERT_EQ(q.rerun(), !c.name.isEmpty());
        if (!c.name.isEmpty()) {
            EXPECT_EQ(q.text(0), c.name);
        }
    }
    // Rerun without a new binding reads the same row again, also when stopped in mid-run.
    q.bindText(1, QStringLiteral("AAA"));
    ASSERT_TRUE(q.rerun());
    ASSERT_TRUE(q.rerun());
    EXPECT_EQ(q.text(0), QStringLiteral("First"));
    EXPECT_FALSE(q.step());
    // A rebind in mid-run starts over with the new value.
    Statement all(db, QStringLiteral("SELECT ACode FROM Accts WHERE ACode >= ? ORDER BY ACode"));
    all.bindText(1, QStringLiteral("A"));
    ASSERT_TRUE(all.rerun());
    EXPECT_EQ(all.text(0), QStringLiteral("A"));
    all.bindText(1, QStringLiteral("B"));
    QStringList got;
    for (bool row = all.rerun(); row; row = all.step())
        got << all.text(0);
    EXPECT_EQ(got, (QStringList{QStringLiteral("BBB"), QStringLiteral("Zürich")}));
    EXPECT_THROW(q.bindText(3, QStringLiteral("x")), StoreError);
    EXPECT_THROW(q.bindText(0, QStringLiteral("x")), StoreError);
}

TEST_F(StatementTest, ADateColumnReadsAsItsDayOrNoneWhenItIsNoDay) {
    const struct {
        QVariant stored;
        QDate day;
    } cases[] = {
        {QStringLiteral("2024-02-29"), {2024, 2, 29}},
        {QStringLiteral("1600-01-01"), {1600, 1, 1}},
        {QStringLiteral("3999-12-31"), {3999, 12, 31}},
        {QStringLiteral("2023-02-29"), {}},
        {QStringLiteral("2024-13-01"), {}},
        {QStringLiteral("2024-2-29"), {}},
        {QStringLiteral("2024-02-2x"), {}},
        {QStringLiteral("2024/02/29"), {}},
        {QStringLiteral("2024-02-290"), {}},
        {QStringLiteral(""), {}},
        {QVariant(), {}},
    };
    Statement q(db, QStringLiteral("SELECT ?"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        ASSERT_TRUE(q.exec({c.stored}));
        EXPECT_EQ(q.day(0), c.day);
        EXPECT_EQ(q.day(0).isNull(), !c.day.isValid());
    }
}

// How many statements of this text the connection holds prepared.
int preparedOf(Database& db, const char* sql) {
    sqlite3* engine = *static_cast<sqlite3* const*>(db.sql().driver()->handle().data());
    int n = 0;
    for (sqlite3_stmt* st = sqlite3_next_stmt(engine, nullptr); st;
         st = sqlite3_next_stmt(engine, st))
        n += qstrcmp(sqlite3_sql(st), sql) == 0;
    return n;
}

// A kept statement is prepared once and taken again by each use of its text, each use starting
// as a new statement would: not running, no values bound. Two uses at once have one each, and
// only one stays kept. A detach lets every kept one go.
TEST_F(StatementTest, AKeptStatementIsPreparedOnceAndEachUseStartsAsANewOne) {
    const char* sql = "SELECT ACode FROM Accts WHERE ACode >= ? ORDER BY ACode";
    const QString text = QString::fromLatin1(sql);
    for (int use = 0; use < 3; ++use) {
        Statement q(db, text, Statement::Kept{});
        EXPECT_FALSE(q.step()) << "use " << use << ": a value left bound, or a run left going";
        ASSERT_TRUE(q.exec({QStringLiteral("A")})) << "use " << use;
        EXPECT_EQ(q.text(0), QStringLiteral("AAA")); // left on its first row
        EXPECT_EQ(preparedOf(db, sql), 1) << "use " << use;
    }
    {
        Statement a(db, text, Statement::Kept{});
        Statement b(db, text, Statement::Kept{});
        ASSERT_TRUE(a.exec({QStringLiteral("B")}));
        ASSERT_TRUE(b.exec({QStringLiteral("A")}));
        EXPECT_EQ(a.text(0), QStringLiteral("BBB"));
        EXPECT_EQ(b.text(0), QStringLiteral("AAA"));
        EXPECT_EQ(preparedOf(db, sql), 2);
    }
    EXPECT_EQ(preparedOf(db, sql), 1);
    Statement::run(db, QStringLiteral("ATTACH DATABASE ':memory:' AS spare"));
    db.detach(QStringLiteral("spare"));
    EXPECT_EQ(preparedOf(db, sql), 0);
}

// A statement kept on a connection is let go when it closes: the connection opened again runs a
// statement of its own, which sees what this connection has written and not yet committed.
TEST_F(StatementTest, AKeptStatementGoesWithItsConnection) {
    const QString count = QStringLiteral("SELECT count(*) FROM Accts");
    {
        Statement q(db, count, Statement::Kept{});
        ASSERT_TRUE(q.exec());
        EXPECT_EQ(q.real(0), 2);
    }
    db.disconnect();
    ASSERT_TRUE(db.connect(folders.dataDir()));
    db.attachTables();
    Transaction t(db);
    Statement::run(db, QStringLiteral("INSERT INTO Accts (ACode) VALUES ('CCC')"));
    Statement q(db, count, Statement::Kept{});
    ASSERT_TRUE(q.exec());
    EXPECT_EQ(q.real(0), 3);
}

TEST_F(StatementTest, AClosedConnectionIsRefused) {
    // This connection was never opened, and the constructor alone has to throw.
    Database closed;
    EXPECT_THROW(Statement(closed, QStringLiteral("SELECT 1")), StoreError);
}

// A transaction's writes move the change stamp, whether it commits or not; a rollback moves it
// too, since what was read inside it is gone. The rows are what the ending says in every case.
TEST_F(StatementTest, ATransactionNotesItsWritesWhenItEnds) {
    struct {
        const char* name;
        bool savepoint;
        bool commit;
        QString expected;
    } cases[] = {
        {"committed", false, true, QStringLiteral("Renamed")},
        {"rolled back", false, false, QStringLiteral("First")},
        {"savepoint released", true, true, QStringLiteral("Renamed")},
        {"savepoint rolled back", true, false, QStringLiteral("First")},
    };
    for (const auto& c : cases) {
        Statement::run(db, QStringLiteral("UPDATE Accts SET AName = 'First' WHERE ACode = 'AAA'"));
        const Database::ChangeStamp before = db.changes();
        const DataStamp stampBefore = StampData(db, {tables::Accts().schema});
        {
            std::unique_ptr<Transaction> t =
                c.savepoint ? std::make_unique<Transaction>(db, Transaction::Savepoint{})
                            : std::make_unique<Transaction>(db);
            Statement::run(
                db, QStringLiteral("UPDATE Accts SET AName = 'Renamed' WHERE ACode = 'AAA'"));
            if (c.commit)
                t->commit();
        }
        EXPECT_GT(db.changes(), before) << c.name;
        EXPECT_FALSE(StampData(db, {tables::Accts().schema}) == stampBefore) << c.name;
        EXPECT_EQ(db.transactionDepth(), 0) << c.name;
        EXPECT_EQ(folders.column(QStringLiteral("SELECT AName FROM Accts WHERE ACode = 'AAA'")),
                  QStringList({c.expected}))
            << c.name;
    }
}

// The connection's change stamp moves with what can make a kept row stale, and stands still
// otherwise: the engine's count of changed rows, every rollback, every new opening of the tables.
TEST_F(StatementTest, TheChangeStampMovesWithWhatCanMakeAKeptRowStaleAndOnlyThen) {
    const QString folder = folders.dataDir();
    struct {
        const char* name;
        std::function<void(Database&)> act;
        bool moves;
    } cases[] = {
        {"a read", [](Database& db) { ReadRows(db, QStringLiteral("SELECT AName FROM Accts")); },
         false},
        {"an update that finds no row",
         [](Database& db) {
             Statement::run(db, QStringLiteral("UPDATE Accts SET AName = 'X' WHERE ACode = 'ZZZ'"));
         },
         false},
        {"a row changed",
         [](Database& db) {
             Statement::run(db, QStringLiteral("UPDATE Accts SET AName = 'X' WHERE ACode = 'AAA'"));
         },
         true},
        {"a row added",
         [](Database& db) {
             Statement::run(db, QStringLiteral("INSERT INTO Accts (ACode) VALUES ('CCC')"));
         },
         true},
        {"a row deleted",
         [](Database& db) {
             Statement::run(db, QStringLiteral("DELETE FROM Accts WHERE ACode = 'BBB'"));
         },
         true},
        {"a transaction rolled back", [](Database& db) { Transaction t(db); }, true},
        {"a savepoint released",
         [](Database& db) { Transaction(db, Transaction::Savepoint{}).commit(); }, false},
        {"a savepoint rolled back",
         [](Database& db) { Transaction t(db, Transaction::Savepoint{}); }, true},
        {"the tables closed", [](Database& db) { db.disconnect(); }, false},
        {"the tables opened again",
         [folder](Database& db) {
             db.disconnect();
             ASSERT_TRUE(db.connect(folder));
             db.attachTables();
         },
         true},
    };
    for (const auto& c : cases) {
        Database conn;
        ASSERT_TRUE(conn.connect(folder));
        conn.attachTables();
        const Database::ChangeStamp before = conn.changes();
        c.act(conn);
        if (c.moves)
            EXPECT_GT(conn.changes(), before) << c.name;
        else
            EXPECT_EQ(conn.changes(), before) << c.name;
    }
}

// A table browsing a row keeps its values; a committed transaction that changed the row, by
// whatever statement, makes it read the row again, and so does a rollback.
TEST_F(StatementTest, ATableKeepingARowSeesWhatACommittedTransactionChanged) {
    Table accts(db, tables::Accts(), true, QStringLiteral("Accts"));
    accts.open();
    ASSERT_TRUE(accts.findKey({QStringLiteral("AAA")}));
    EXPECT_EQ(accts.asString(QStringLiteral("AName")), QStringLiteral("First"));
    {
        Transaction t(db);
        Statement::run(db,
                       QStringLiteral("UPDATE Accts SET AName = 'Renamed' WHERE ACode = 'AAA'"));
        t.commit();
    }
    EXPECT_EQ(accts.asString(QStringLiteral("AName")), QStringLiteral("Renamed"));
    {
        Transaction t(db);
        // A changed row: the table reads the row the transaction holds, and after the
        // rollback the one the file holds again.
        Statement::run(db, QStringLiteral("UPDATE Accts SET AName = 'Gone' WHERE ACode = 'AAA'"));
        EXPECT_EQ(accts.asString(QStringLiteral("AName")), QStringLiteral("Gone"));
    }
    EXPECT_EQ(accts.asString(QStringLiteral("AName")), QStringLiteral("Renamed"));
}

// A commit the engine refuses (here a reader on another connection holds the file) rolls the
// transaction back, and a table that read inside it reads the row the file holds again: a
// transaction, or a savepoint outside any (its release is the commit).
TEST_F(StatementTest, ARefusedCommitIsRolledBackAndATableRereadsItsRow) {
    Table accts(db, tables::Accts(), true, QStringLiteral("Accts"));
    accts.open();
    ASSERT_TRUE(accts.findKey({QStringLiteral("AAA")}));
    Statement::run(db, QStringLiteral("PRAGMA busy_timeout = 0"));
    Database other;
    ASSERT_TRUE(other.connect(folders.dataDir()));
    other.attachTables();
    for (const bool savepoint : {false, true}) {
        SCOPED_TRACE(savepoint ? "a savepoint" : "a transaction");
        Statement reader(other, QStringLiteral("SELECT AName FROM Accts"));
        {
            std::optional<Transaction> t;
            if (savepoint)
                t.emplace(db, Transaction::Savepoint{});
            else
                t.emplace(db);
            Statement::run(
                db, QStringLiteral("UPDATE Accts SET AName = 'Renamed' WHERE ACode = 'AAA'"));
            EXPECT_EQ(accts.asString(QStringLiteral("AName")), QStringLiteral("Renamed"));
            ASSERT_TRUE(reader.exec());
            EXPECT_THROW(t->commit(), StoreError);
        }
        reader.reset();
        EXPECT_EQ(db.transactionDepth(), 0);
        EXPECT_EQ(accts.asString(QStringLiteral("AName")), QStringLiteral("First"));
        EXPECT_EQ(folders.column(QStringLiteral("SELECT AName FROM Accts WHERE ACode = 'AAA'")),
                  QStringList{QStringLiteral("First")});
    }
}

// A savepoint inside a transaction undoes only its own writes when left early; released, its
// writes stay with the outer transaction's, and nothing is kept until the outer one commits.
TEST_F(StatementTest, ASavepointUndoesOnlyItsOwnWrites) {
    struct {
        const char* name;
        bool releaseInner;
        bool commitOuter;
        QStringList expected; // AAA's name, BBB's name
    } cases[] = {
        {"inner left early", false, true, {QStringLiteral("Outer"), QStringLiteral("Second")}},
        {"inner released", true, true, {QStringLiteral("Outer"), QStringLiteral("Inner")}},
        {"outer left early", true, false, {QStringLiteral("First"), QStringLiteral("Second")}},
    };
    for (const auto& c : cases) {
        Statement::run(db,
                       QStringLiteral("UPDATE Accts SET AName = CASE ACode WHEN 'AAA' THEN 'First' "
                                      "ELSE 'Second' END"));
        {
            Transaction outer(db);
            Statement::run(db,
                           QStringLiteral("UPDATE Accts SET AName = 'Outer' WHERE ACode = 'AAA'"));
            {
                Transaction inner(db, Transaction::Savepoint{});
                Statement::run(
                    db, QStringLiteral("UPDATE Accts SET AName = 'Inner' WHERE ACode = 'BBB'"));
                if (c.releaseInner)
                    inner.commit();
            }
            EXPECT_EQ(db.transactionDepth(), 1) << c.name;
            if (c.commitOuter)
                outer.commit();
        }
        EXPECT_EQ(db.transactionDepth(), 0) << c.name;
        EXPECT_EQ(folders.column(QStringLiteral("SELECT AName FROM Accts ORDER BY ACode")),
                  c.expected)
            << c.name;
    }
}

// A savepoint with no transaction open takes only the files it writes: another connection
// still writes the others while it is open.
TEST_F(StatementTest, ASavepointOnItsOwnLocksOnlyTheFilesItWrites) {
    Database other;
    ASSERT_TRUE(other.connect(folders.dataDir()));
    other.attachTables();
    {
        Transaction t(db, Transaction::Savepoint{});
        Statement::run(db,
                       QStringLiteral("UPDATE Accts SET AName = 'Renamed' WHERE ACode = 'AAA'"));
        EXPECT_NO_THROW(Statement::run(other, QStringLiteral("INSERT INTO Detail (ADCode, ADDate) "
                                                             "VALUES ('BBB', '2020-01-31')")));
        t.commit();
    }
    EXPECT_EQ(folders.column(QStringLiteral("SELECT ADCode FROM Detail")),
              QStringList({QStringLiteral("BBB")}));
    EXPECT_EQ(folders.column(QStringLiteral("SELECT AName FROM Accts WHERE ACode = 'AAA'")),
              QStringList({QStringLiteral("Renamed")}));
}

} // namespace
