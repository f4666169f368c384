// The table files' column check: what differs, named by file, in check order.
#include "store/database.h"
#include "store/schema.h"
#include "store/schemacheck.h"
#include "store/table.h"
#include "tests/support/temp_folders.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace quor;
using namespace quor::test;

namespace {

// Holds the column check to its exact wording: an empty string for a file whose columns are right,
// otherwise one message naming the file, its folder and what differs. Each test makes its own
// temporary data folder, puts files built from SQL text or plain bytes in place of the fresh ones,
// and compares what comes back. The last test goes through a connection instead, where such a file
// has to end in a StoreError. The table text below is shared by three of the tests and differs
// from a right Accts only by the two columns it leaves out.
const QString kAcctsWithoutTickerAndWebsite = QStringLiteral(
    "CREATE TABLE Accts (ACode TEXT NOT NULL DEFAULT '', AName TEXT, ACoName TEXT, AAcctNo TEXT, "
    "ACoAddr1 TEXT, ACoAddr2 TEXT, ACity TEXT, AState TEXT, APostal TEXT, ACountry TEXT, APhone "
    "TEXT, AFax TEXT, AContact1 TEXT, AEMail TEXT, ACategory TEXT, AOpenDate TEXT, ACloseDate "
    "TEXT, AType TEXT, AValue REAL)");

} // namespace

TEST(ColumnCheck, NamesTheFileAndWhatDiffers) {
    // The folder's path is known only once a case runs, so expected holds just the text behind the
    // head. Where it is empty, the whole message has to be empty, head included.
    struct Case {
        const char* what;
        QString file, table;
        QStringList statements; // empty: the fresh folder's file as it is
        QString expected;       // after "Database file "<file>" in directory "<dir>""
    };
    // Together the cases fix the order inside a message: missing columns first, then unknown ones,
    // then wrong types. In the older layout, ADShares is only reported missing, ADDate and ADFee
    // by their type, and ADPrice, which is right, not at all. One column and several are worded
    // differently, so both forms appear. A file without the table gets the short sentence alone,
    // with no list of columns.
    const Case cases[] = {
        {"a fresh file", "Accts.ADT", "Accts", {}, {}},
        {"every table of a fresh folder", "Detail.ADT", "Detail", {}, {}},
        {"columns missing",
         "Accts.ADT",
         "Accts",
         {kAcctsWithoutTickerAndWebsite},
         " does not hold the table \"Accts\" as Quorbook keeps it: the columns \"AWebsite\", "
         "\"ATicker\" are missing."},
        {"foreign columns",
         "Detail.ADT",
         "Detail",
         {"CREATE TABLE Detail (Code TEXT, Day TEXT, Amount REAL)"},
         " does not hold the table \"Detail\" as Quorbook keeps it: the columns \"ADCode\", "
         "\"ADDate\", \"ADFee\", \"ADPrice\", \"ADShares\" are missing; it has the unknown "
         "columns \"Code\", \"Day\", \"Amount\"."},
        {"one foreign column beside the right ones",
         "Charts.ADT",
         "Charts",
         {"CREATE TABLE Charts (CuInternal TEXT, CuName TEXT, CuTitle TEXT, CuType TEXT, CuCode "
          "TEXT, CuLegend INTEGER, CuGainLoss INTEGER, CuColour TEXT)"},
         " does not hold the table \"Charts\" as Quorbook keeps it: it has the unknown column "
         "\"CuColour\"."},
        {"an older layout: the fee as a float, dates as day numbers, no shares",
         "Detail.ADT",
         "Detail",
         {"CREATE TABLE Detail (ADCode TEXT, ADDate INTEGER, ADFee REAL, ADPrice REAL)"},
         " does not hold the table \"Detail\" as Quorbook keeps it: the column \"ADShares\" is "
         "missing; the column \"ADDate\" is INTEGER instead of TEXT, the column \"ADFee\" is "
         "REAL instead of INTEGER."},
        {"untyped columns",
         "DetTemp.ADT",
         "DetTemp",
         {"CREATE TABLE DetTemp (ADCode, ADDate, ADFee, ADPrice, ADShares)"},
         " does not hold the table \"DetTemp\" as Quorbook keeps it: the column \"ADCode\" is "
         "untyped instead of TEXT, the column \"ADDate\" is untyped instead of TEXT, the column "
         "\"ADFee\" is untyped instead of INTEGER, the column \"ADPrice\" is untyped instead of "
         "REAL, the column \"ADShares\" is untyped instead of REAL."},
        {"the wrong table",
         "Accts.ADT",
         "Accts",
         {"CREATE TABLE Detail (ADCode TEXT, ADDate TEXT, ADFee INTEGER, ADPrice REAL, ADShares "
          "REAL)"},
         " does not hold the table \"Accts\"."},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps a file replaced by one case from being seen by the
        // next.
        TempFolders f;
        f.createData();
        const QString path = f.dataDir() + "/" + c.file;
        if (!c.statements.isEmpty())
            f.replaceTableFile(c.file, c.statements);
        const QString head =
            "Database file \"" + c.file + "\" in directory \"" + f.dataDir() + "\"";
        EXPECT_EQ(CheckTableFileColumns(path, c.table),
                  c.expected.isEmpty() ? QString() : head + c.expected)
            << c.what;
    }
}

TEST(ColumnCheck, ANonTableFileOrAMissingOneIsReportedAndNeverCreated) {
    TempFolders f;
    f.createData();
    const QString garbage = f.dataDir() + "/Accts.ADT";
    {
        // The inner block closes the file at its end, so the bytes are on disk before the check
        // reads them.
        QFile g(garbage);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file needs real content: SQLite takes an empty file for an empty database, while
        // these bytes lack the header it looks for.
        g.write(QByteArray(2048, 'x'));
    }
    const QString head = "Database file \"Accts.ADT\" in directory \"" + f.dataDir() + "\"";
    const QString garbageMessage = CheckTableFileColumns(garbage, "Accts");
    // Only the start is compared, because the reason after the colon is not part of what this test
    // fixes.
    EXPECT_TRUE(garbageMessage.startsWith(head + " cannot be read: "))
        << garbageMessage.toStdString();

    const QString missing = f.dataDir() + "/Nothing.ADT";
    EXPECT_EQ(CheckTableFileColumns(missing, "Accts"),
              "Database file \"Nothing.ADT\" in directory \"" + f.dataDir() +
                  "\" cannot be found.");
    // SQLite by default creates a database that it is asked to open and does not find, so a check
    // that simply opened the path would leave a new file behind.
    EXPECT_FALSE(QFile::exists(missing));
}

TEST(ColumnCheck, TheFolderCheckNamesTheFirstDamagedFileInCheckOrder) {
    TempFolders f;
    f.createData();
    EXPECT_EQ(CheckDataFolderColumns(f.dataDir()), QString());
    // Detail is damaged before Accts, yet Accts has to be named: the order of the check decides,
    // not the order in which the files were changed.
    f.replaceTableFile("Detail.ADT", {"CREATE TABLE Detail (ADCode TEXT)"});
    f.replaceTableFile("Accts.ADT", {kAcctsWithoutTickerAndWebsite});
    EXPECT_TRUE(CheckDataFolderColumns(f.dataDir()).startsWith("Database file \"Accts.ADT\""));
}

TEST(ColumnCheck, AColumnTheFileLacksIsAnErrorNeverItsNameAsText) {
    TempFolders f;
    f.createData();
    // The row matters: SQLite can take a quoted name that matches no column as a text, and only
    // with a row to read would that show, as the value "ATicker".
    f.replaceTableFile("Accts.ADT", {kAcctsWithoutTickerAndWebsite,
                                     "INSERT INTO Accts (ACode, AName) VALUES ('A1', 'First')"});
    // Such a file is never attached, so no statement can read a missing column's name as text.
    Database db;
    // Connecting still succeeds with the odd file in the folder; the refusal is expected from the
    // steps inside the try block.
    ASSERT_TRUE(db.connect(f.dataDir()));
    try {
        db.attachTables();
        Table accts(db, tables::Accts(), true, "Accts");
        accts.open();
        FAIL() << "opened, reading ATicker as \"" << accts.asString("ATicker").toStdString()
               << "\"";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.text(), QString("Database file \"Accts.ADT\" in directory \"%1\" holds the "
                                    "table \"Accts\" with another definition than Quorbook's; "
                                    "Quorbook does not open such a file.")
                                .arg(f.dataDir()));
    }
}
