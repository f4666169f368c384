// The store's tables and queries: key and file order, posted changes, edits, types, filters,
// transactions and bound values.
#include "store/database.h"
#include "store/query.h"
#include "store/table.h"
#include "tests/support/temp_folders.h"

#include <gtest/gtest.h>

using namespace quor;
using namespace quor::test;

namespace {

// Runs tables and queries against real files in a temporary folder, through one connection that
// four tables share: two on Accts in key order, one on Accts in file order, and one on Detail.
// Rows are mostly written through one table and read through another, which shows what reached the
// store and not just what one cursor holds. The helpers post what they add, so a test can read it
// back at once.
class StoreTest : public ::testing::Test {
protected:
    // The order is fixed: the files must exist before the connection is made, and the tables open
    // only after they are attached. If connecting fails, the test body is skipped and the pointers
    // stay null, which TearDown can reset all the same.
    void SetUp() override {
        folders.createData();
        ASSERT_TRUE(db.connect(folders.dataDir()));
        db.attachTables();
        accts = std::make_unique<Table>(db, tables::Accts(), true, "Accts");
        accts2 = std::make_unique<Table>(db, tables::Accts(), true, "Accts2");
        acctsTab = std::make_unique<Table>(db, tables::Accts(), false, "AcctsTab");
        detail = std::make_unique<Table>(db, tables::Detail(), true, "Detail");
        for (Table* t : {accts.get(), accts2.get(), acctsTab.get(), detail.get()})
            t->open();
    }
    void TearDown() override {
        accts.reset();
        accts2.reset();
        acctsTab.reset();
        detail.reset();
    }
    // Without a name the row gets one made from its code, "B" giving "B name"; several tests
    // compare with that text.
    void addAccount(const QString& code, const QString& name = {}) {
        accts->append();
        accts->setValue("ACode", code);
        accts->setValue("AName", name.isEmpty() ? code + " name" : name);
        accts->post();
    }
    void addEntry(const QString& code, QDate date, double price, double shares, double fee = 0) {
        detail->append();
        detail->setValue("ADCode", code);
        detail->setValue("ADDate", date);
        detail->setValue("ADPrice", price);
        detail->setValue("ADShares", shares);
        detail->setValue("ADFee", fee);
        detail->post();
    }
    // Moves the table's own cursor and leaves it at the end, so a caller cannot count on the place
    // it had before. Rows come in the table's order and within its filter.
    QStringList walk(Table& t, const QString& field) {
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << t.asString(field);
        return out;
    }

    // Members are destroyed in reverse order, so the tables go before the connection and the
    // connection before the folder whose files it has open.
    TempFolders folders;
    Database db;
    std::unique_ptr<Table> accts, accts2, acctsTab, detail;
};

} // namespace

TEST_F(StoreTest, KeyOrderIsExactAndFileOrderIsInsertionOrder) {
    for (const char* code : {"B", "a", "A", "C"})
        addAccount(code);
    // Capitals sort before small letters because codes compare by character value: "C" is 67 and
    // "a" is 97. An order that ignored case would put "a" beside "A".
    EXPECT_EQ(walk(*accts, "ACode"), QStringList({"A", "B", "C", "a"}));
    EXPECT_EQ(walk(*acctsTab, "ACode"), QStringList({"B", "a", "A", "C"}));
    EXPECT_EQ(accts->recordCount(), 4);
}

TEST_F(StoreTest, EndAndBeginningTestsBehaveLikeADataSet) {
    EXPECT_TRUE(accts->eof());
    EXPECT_TRUE(accts->bof());
    EXPECT_TRUE(accts->isEmpty());
    addAccount("A");
    addAccount("B");
    accts->first();
    EXPECT_TRUE(accts->bof());
    EXPECT_FALSE(accts->eof());
    // Reaching the last row is not yet the end: this step goes from A to B, and only the next one,
    // finding no further row, sets eof. A loop like the one in walk needs this, or it would leave
    // out the last row. Calling last() sets eof at once, as first() sets bof.
    accts->next();
    EXPECT_EQ(accts->asString("ACode"), "B");
    accts->next();
    EXPECT_TRUE(accts->eof());
    EXPECT_EQ(accts->asString("ACode"), "B") << "the cursor stays on the last row";
    accts->last();
    EXPECT_TRUE(accts->eof());
    accts->prior();
    EXPECT_EQ(accts->asString("ACode"), "A");
    accts->prior();
    EXPECT_TRUE(accts->bof());
}

TEST_F(StoreTest, OutsideTextIsStoredAndFoundExactly) {
    // No code is longer than the ten characters the field keeps; the last one has exactly ten. A
    // cut code would make the searches below fail for another reason.
    const QStringList codes{"O'Brien", "a;b--", "100%", "Zoë", "\"q\"", "x'OR'1'='1"};
    for (const QString& c : codes)
        addAccount(c, c + " ünïcode; DROP TABLE Accts;");
    for (const QString& c : codes) {
        ASSERT_TRUE(accts2->findKey({c})) << c.toStdString();
        EXPECT_EQ(accts2->asString("ACode"), c);
        EXPECT_EQ(accts2->asString("AName"), c + " ünïcode; DROP TABLE Accts;");
        ASSERT_TRUE(acctsTab->locate("ACode", c));
        EXPECT_EQ(acctsTab->asString("ACode"), c);
    }
    EXPECT_FALSE(accts2->findKey({"o'brien"})) << "codes compare case-sensitively";
    addEntry("O'Brien", QDate(2008, 1, 31), 1, 1);
    addEntry("x'OR'1'='1", QDate(2008, 1, 31), 1, 1);
    // The second entry is there to be left out: a filter whose quotes broke the condition could
    // fail or match both rows, giving a count of 2.
    detail->setFilter("ADCode", "O'Brien");
    EXPECT_EQ(detail->recordCount(), 1);
    EXPECT_EQ(detail->asString("ADCode"), "O'Brien");
}

TEST_F(StoreTest, AnEmptyTextFindsRowsWithEmptyText) {
    accts->append();
    accts->setValue("ACode", "A");
    accts->setValue("ACategory", "Bonds");
    accts->post();
    accts->append();
    accts->setValue("ACode", "B");
    accts->setValue("ACategory", QString());
    accts->post();
    // Qt tells a null string from an empty one, and in SQL nothing equals NULL. If the null string
    // were bound as NULL, the filter would find no row, so both forms have to find B.
    for (const QVariant& empty : {QVariant(QString()), QVariant(QStringLiteral(""))}) {
        accts2->setFilter("ACategory", empty);
        EXPECT_EQ(accts2->recordCount(), 1);
        EXPECT_EQ(accts2->asString("ACode"), "B");
        accts2->clearFilter();
        EXPECT_FALSE(accts2->findKey({empty})) << "no account has an empty code";
    }
}

TEST_F(StoreTest, ComponentsSeeEachOthersPostedChanges) {
    addAccount("A");
    addAccount("B");
    ASSERT_TRUE(accts2->findKey({"B"}));
    ASSERT_TRUE(acctsTab->locate("ACode", "B"));
    acctsTab->setValue("AName", "Renamed");
    // Another table over the same connection sees an edit only after post; until then the value
    // belongs to acctsTab alone.
    EXPECT_EQ(accts2->asString("AName"), "B name") << "not posted yet";
    acctsTab->post();
    EXPECT_EQ(accts2->asString("AName"), "Renamed");

    // A row deleted elsewhere: the other cursor stands on the row that followed it.
    ASSERT_TRUE(accts->findKey({"A"}));
    // Both cursors stand on A before the delete, so accts2 loses its row without having moved and
    // has to find the next one in key order.
    ASSERT_TRUE(accts2->findKey({"A"}));
    accts->remove();
    EXPECT_EQ(accts2->asString("ACode"), "B");
}

TEST_F(StoreTest, EditCancelAndDeleteKeepTheCursorSensible) {
    for (const char* code : {"A", "B", "C"})
        addAccount(code);
    ASSERT_TRUE(accts->findKey({"B"}));
    // Setting a value on a browsing table starts the edit by itself, with no separate call.
    accts->setValue("AName", "changed");
    EXPECT_EQ(accts->state(), Table::State::Edit);
    accts->cancel();
    EXPECT_EQ(accts->asString("AName"), "B name");
    EXPECT_EQ(accts->state(), Table::State::Browse);

    // With B gone the cursor takes the following row, C. Removing C leaves nothing after it, so it
    // falls back to A, and removing A empties the table, where reading a field gives an empty text
    // and no error.
    accts->remove();
    EXPECT_EQ(accts->asString("ACode"), "C");
    accts->remove();
    EXPECT_EQ(accts->asString("ACode"), "A") << "deleting the last row moves back";
    accts->remove();
    EXPECT_TRUE(accts->isEmpty());
    EXPECT_TRUE(accts->eof());
    EXPECT_EQ(accts->asString("ACode"), QString());
}

TEST_F(StoreTest, MovingPostsPendingChangesAndAnInsertCanBeCancelled) {
    addAccount("A");
    addAccount("B");
    accts->first();
    accts->setValue("AName", "kept");
    // The move posts the pending name first, which is why accts2 can read "kept" without any call
    // to post.
    accts->next();
    ASSERT_TRUE(accts2->findKey({"A"}));
    EXPECT_EQ(accts2->asString("AName"), "kept");

    accts->append();
    accts->setValue("ACode", "Z");
    accts->cancel();
    EXPECT_EQ(accts->recordCount(), 2);
    // The cancelled insert returns to the row the cursor had before append, which is B, since
    // next() had moved there from A.
    EXPECT_EQ(accts->asString("ACode"), "B");
}

TEST_F(StoreTest, ADuplicateKeyIsRefusedAndTheEditKept) {
    addAccount("A");
    accts->append();
    accts->setValue("ACode", "A");
    EXPECT_THROW(accts->post(), StoreError);
    // After the refusal the table is still inserting with its values in place, so changing the
    // code alone is enough for the second post to succeed.
    EXPECT_EQ(accts->state(), Table::State::Insert);
    accts->setValue("ACode", "A2");
    accts->post();
    EXPECT_EQ(accts->recordCount(), 2);
}

TEST_F(StoreTest, TypesRoundTrip) {
    accts->append();
    accts->setValue("ACode", "0123456789ABC"); // longer than the field
    accts->setValue("AOpenDate", QDate(1999, 12, 31));
    accts->setValue("AValue", 1234.5);
    accts->post();
    // Thirteen characters went in and the first ten were kept, with no error for the rest.
    EXPECT_EQ(accts->asString("ACode"), "0123456789");
    EXPECT_EQ(accts->asDate("AOpenDate"), QDate(1999, 12, 31));
    EXPECT_FALSE(accts->asDate("ACloseDate").isValid()) << "an empty date reads as no date";
    EXPECT_TRUE(accts->value("ACloseDate").isNull());
    EXPECT_DOUBLE_EQ(accts->asFloat("AValue"), 1234.5);

    addEntry("0123456789", QDate(2008, 2, 29), 12.345, 100, 0.1 + 0.2);
    // As a double, 0.1 + 0.2 is slightly more than 0.3. The fee is kept as a whole number of
    // ten-thousandths, so 0.3 becomes exactly 3000.
    EXPECT_EQ(detail->asCurrencyUnits("ADFee"), 3000) << "the fee is exact fixed point";
    EXPECT_EQ(detail->asDate("ADDate"), QDate(2008, 2, 29));
}

TEST_F(StoreTest, FilterAndKeyOrderOfEntries) {
    addEntry("A", QDate(2008, 3, 31), 3, 1);
    addEntry("B", QDate(2008, 1, 31), 9, 1);
    addEntry("A", QDate(2008, 1, 31), 1, 1);
    addEntry("A", QDate(2007, 12, 31), 0.5, 1);
    detail->setFilter("ADCode", "A");
    QStringList dates;
    for (detail->first(); !detail->eof(); detail->next())
        dates << detail->asDate("ADDate").toString(Qt::ISODate);
    // As mm/dd/yyyy text, 12/31/2007 would sort behind both dates of 2008; here it comes first
    // although it was added last.
    EXPECT_EQ(dates, QStringList({"2007-12-31", "2008-01-31", "2008-03-31"}))
        << "dates compare as dates, not as mm/dd/yyyy text";
    // last() stays within the filter: it stops at A's entry of March with price 3, not at B's with
    // price 9.
    detail->last();
    EXPECT_DOUBLE_EQ(detail->asFloat("ADPrice"), 3);
    Table detail2(db, tables::Detail(), true, "Detail2");
    detail2.open();
    // The key is the code and the date together, so the same code with another date is not found
    // below.
    EXPECT_TRUE(detail2.findKey({"B", QDate(2008, 1, 31)}));
    EXPECT_DOUBLE_EQ(detail2.asFloat("ADPrice"), 9);
    EXPECT_FALSE(detail2.findKey({"B", QDate(2008, 2, 29)}));
    EXPECT_EQ(detail2.asString("ADCode"), "B") << "a failed seek leaves the cursor";
}

TEST_F(StoreTest, AFieldsTextsFollowTheViewsOrderFilterAndPostedChanges) {
    for (const char* code : {"B", "a", "A", "C"})
        addAccount(code);
    EXPECT_EQ(accts2->texts("ACode"), walk(*accts2, "ACode")) << "key order";
    // The field name is written in small letters here on purpose: names match without regard to
    // case, unlike the codes stored in the field.
    EXPECT_EQ(acctsTab->texts("acode"), walk(*acctsTab, "ACode")) << "file order";
    EXPECT_EQ(accts2->texts("AName"), QStringList({"A name", "B name", "C name", "a name"}));
    // The changes go through accts while accts2 is read, so its list has to be taken from the
    // store again: C is gone and D stands in its key place, before "a".
    accts->findKey({"C"});
    accts->remove();
    addAccount("D");
    EXPECT_EQ(accts2->texts("ACode"), QStringList({"A", "B", "D", "a"})) << "others' posts";
    addEntry("A", QDate(2008, 3, 31), 3, 1);
    addEntry("B", QDate(2008, 1, 31), 9, 1);
    addEntry("A", QDate(2007, 12, 31), 0.5, 1);
    detail->setFilter("ADCode", "A");
    EXPECT_EQ(detail->texts("ADCode"), QStringList({"A", "A"}));
    Table closed(db, tables::Accts(), true, "Closed");
    EXPECT_THROW(closed.texts("ACode"), StoreError);
    EXPECT_THROW(accts2->texts("NoSuchField"), StoreError);
}

TEST_F(StoreTest, ATransactionLeftEarlyChangesNothing) {
    addAccount("A");
    addEntry("A", QDate(2008, 1, 31), 1, 1);
    {
        // The block changes Detail by a query and Accts by a posted edit, so the checks after it
        // show that one transaction covers both ways of writing and both files.
        Transaction t(db);
        Query q(db);
        q.setText({"Update Detail set ADCode = ?", "Where ADCode = ?"}, {"B", "A"});
        q.execSQL();
        ASSERT_TRUE(accts->findKey({"A"}));
        accts->setValue("ACode", "B");
        accts->post();
        // no commit: leaving the block rolls both files back
    }
    EXPECT_TRUE(accts2->findKey({"A"}));
    detail->setFilter("ADCode", "A");
    EXPECT_EQ(detail->recordCount(), 1);
}

TEST_F(StoreTest, QueriesBindValuesAndReturnTypedColumns) {
    addAccount("A");
    addAccount("B");
    addEntry("A", QDate(2008, 1, 31), 2, 10);
    addEntry("A", QDate(2008, 2, 29), 3, 10);
    addEntry("B", QDate(2008, 2, 29), 5, 1);
    Query q(db);
    q.setText({"Select a.ACode, d.ADDate, d.ADPrice * d.ADShares as V", "from Accts a",
               "join Detail d on d.ADCode = a.ACode", "where d.ADDate >= ?",
               "order by a.ACode desc"},
              {QDate(2008, 2, 1)});
    q.open();
    // A's entry of 31 January lies before the bound date, which leaves two of the three.
    // Descending order puts B first, then A with 3 * 10 = 30.
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.asString("ACode"), "B");
    EXPECT_EQ(q.asDate("ADDate"), QDate(2008, 2, 29));
    q.next();
    EXPECT_DOUBLE_EQ(q.asFloat("V"), 30);
    q.next();
    EXPECT_TRUE(q.eof());
    // The cursor is at the end by now, so finding B in the first row shows that locate also looks
    // at the rows before it. Record numbers start at 0.
    EXPECT_TRUE(q.locate("ACode", "B"));
    EXPECT_EQ(q.recNo(), 0);
    EXPECT_THROW(q.value("Nope"), StoreError);
}
