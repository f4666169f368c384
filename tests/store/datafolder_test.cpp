// Data folders: what a new one holds, the folder check, the data version, the control table and
// the ini search.
#include "core/settings.h"
#include "store/controltable.h"
#include "store/database.h"
#include "store/datafolder.h"
#include "store/query.h"
#include "tests/support/temp_folders.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace quor;
using namespace quor::test;

namespace {
// The folders are created and read with the same password, since readControlTable() throws on a
// different one.
const QString kPassword = Settings::shipped().controlTablePassword;
// Passed to checkDataVersion(), which puts it into the message shown when the versions differ.
const QString kPhone = QStringLiteral("555-0100");
} // namespace

// The check functions return an empty string when all is well and the message for the user
// otherwise, so isEmpty() means passed.
TEST(DataFolder, ANewFolderHoldsTheTablesTheChartRowsAndVersionTwo) {
    TempFolders f;
    f.createData();
    EXPECT_TRUE(checkDataFolderFiles(f.dataDir()).isEmpty());
    EXPECT_TRUE(checkDataVersion(f.dataDir(), kPassword, kPhone).isEmpty());

    Database db;
    ASSERT_TRUE(db.connect(f.dataDir()));
    db.attachTables();
    Query q(db);
    q.setText({"Select CuInternal, CuName, CuType, CuGainLoss from Charts order by CuName"});
    q.open();
    QStringList rows;
    // Joins each row into one text, with "+GL" added when CuGainLoss is true. The query sorts by
    // name, so the list can be compared in a fixed order.
    for (; !q.eof(); q.next())
        rows << q.asString("CuInternal") + q.asString("CuName") + "=" + q.asString("CuType") +
                    (q.value("CuGainLoss").toBool() ? "+GL" : "");
    EXPECT_EQ(rows, QStringList({"$All Accounts=S", "$All Accounts Line=L", "$All Accounts Pie=P",
                                 "$Current Account=L", "$Current Category=L",
                                 "$Gain/Loss All Accounts=B+GL", "$Overall Line=L"}));
}

TEST(DataFolder, CreateRefusesAFolderThatHoldsData) {
    TempFolders f;
    f.createData();
    // One file is removed, so the folder is incomplete but still holds data. Creation must refuse
    // it all the same, and the file staying absent shows that it stopped before writing.
    QFile::remove(f.dataDir() + "/Accts.ADT");
    const QString err = createDataFolder(f.dataDir(), kPassword);
    EXPECT_TRUE(err.contains("already holds a data folder")) << err.toStdString();
    EXPECT_FALSE(QFile::exists(f.dataDir() + "/Accts.ADT")) << "nothing was changed";
}

// With two files gone, the one reported depends on the order of the check: Control before Detail,
// Accts before Charts, and AccTemp before DetTemp.
TEST(DataFolder, TheFirstMissingFileInCheckOrderIsNamed) {
    struct {
        QStringList remove;
        QString named;
    } cases[] = {{{"DetTemp.ADT"}, "DetTemp.ADT"},
                 {{"Detail.ADT", "Control.ADT"}, "Control.ADT"},
                 {{"Charts.ADT", "Accts.ADT"}, "Accts.ADT"},
                 {{"AccTemp.ADT", "DetTemp.ADT"}, "AccTemp.ADT"}};
    for (const auto& c : cases) {
        // A new folder for each case, so files removed for one case are not missing in the next.
        TempFolders f;
        f.createData();
        for (const QString& file : c.remove)
            QFile::remove(f.dataDir() + "/" + file);
        EXPECT_EQ(checkDataFolderFiles(f.dataDir()), "Database file \"" + c.named +
                                                         "\" cannot be found in directory \"" +
                                                         f.dataDir() + "\".");
    }
}

// The check also cleans up: it deletes a leftover chart table and its journal and still reports
// the folder as good.
TEST(DataFolder, AStaleChartTableIsRemovedByTheCheck) {
    TempFolders f;
    f.createData();
    for (const QString& name : {kChartTableFile, kChartTableFile + "-journal"}) {
        QFile stale(f.dataDir() + "/" + name);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("left by an interrupted run");
    }
    EXPECT_TRUE(checkDataFolderFiles(f.dataDir()).isEmpty());
    EXPECT_FALSE(QFile::exists(f.dataDir() + "/" + kChartTableFile));
    EXPECT_FALSE(QFile::exists(f.dataDir() + "/" + kChartTableFile + "-journal"));
}

// The two numbers of a control row are added and rounded to cents, then compared with 2.00. So 2 +
// 0.004 and 1 + 0.995 both pass as 2.00, 2 + 0.015 is reported as 2.02, and a table without rows
// counts as 0.00.
TEST(DataVersion, RoundsToCentsBeforeComparing) {
    struct {
        std::vector<ControlRow> rows;
        QString shown; // empty: passes
    } cases[] = {{{{2, 0.004}}, {}},
                 {{{1, 0.995}}, {}},
                 {{{2, 0.015}}, "2.02"},
                 {{{1, 0.5}}, "1.50"},
                 {{}, "0.00"}};
    TempFolders f;
    f.createData();
    const QString control = f.dataDir() + "/Control.ADT";
    for (const auto& c : cases) {
        // Replaces the control table for each case, which is why one folder serves them all.
        writeControlTable(control, kPassword, c.rows);
        const QString message = checkDataVersion(f.dataDir(), kPassword, kPhone);
        if (c.shown.isEmpty()) {
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();
        } else {
            EXPECT_EQ(message, "Version out of sync with data. Program is on version 2.00, and "
                               "data is on version " +
                                   c.shown + ". Please contact Support (555-0100) for assistance.");
        }
    }
}

TEST(ControlTable, AWrongPasswordOrADamagedFileIsRefused) {
    TempFolders f;
    f.createData();
    const QString control = f.dataDir() + "/Control.ADT";
    EXPECT_THROW(readControlTable(control, "not-the-password"), ControlTableError);

    QFile file(control);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Flips a single bit near the end and keeps the length, so the damage can be noticed from the
    // content but not from the size.
    bytes[bytes.size() - 3] = static_cast<char>(bytes[bytes.size() - 3] ^ 0x40);
    // readAll() left the position at the end of the file. Without going back, the write would
    // append a second copy instead of overwriting the first.
    file.seek(0);
    file.write(bytes);
    file.close();
    EXPECT_THROW(readControlTable(control, kPassword), ControlTableError);

    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Five bytes in place of a table, so the reader must raise its own error on a file that is too
    // short.
    file.write("short");
    file.close();
    EXPECT_THROW(readControlTable(control, kPassword), ControlTableError);
}

// The steps build on each other: the ini file written to /a stays there, so the later ones also
// show that a file in the program folder is found before one higher up.
TEST(IniSearch, FindsTheFileFromTheProgramFolderUpwards) {
    TempFolders f;
    const QString prog = f.root() + "/a/b/prog";
    QDir().mkpath(prog);

    // Nothing up to the root.
    IniSearch s = searchIni(prog);
    // Holds as long as no folder above the temporary one has an ini file, since the search goes
    // through all of them.
    EXPECT_FALSE(s.found);
    EXPECT_EQ(QDir::currentPath(), "/") << "the search ends at the root";

    // In the parent of the parent: used, and the current directory stays there.
    f.writeIni(f.root() + "/a", "[connect]\r\ndatadir=/some/where/\r\n");
    s = searchIni(prog);
    ASSERT_TRUE(s.found);
    // The section and key are matched without regard to case, and the closing slash of the value
    // is dropped.
    EXPECT_EQ(s.dataDir, "/some/where");
    // The current directory is reported with symbolic links resolved, so the expected path is
    // resolved too.
    EXPECT_EQ(QDir::currentPath(), QDir(f.root() + "/a").canonicalPath());

    // In the program folder, without the key: the program folder is the data folder.
    f.writeIni(prog, "[Connect]\nOther=1\n");
    s = searchIni(prog);
    ASSERT_TRUE(s.found);
    EXPECT_EQ(s.dataDir, prog);

    // An empty value is found but names nothing.
    f.writeIni(prog, "[Connect]\nDataDir=\n");
    s = searchIni(prog);
    // A key with an empty value differs from a missing key: the first gives an empty folder name,
    // the second falls back to the program folder.
    EXPECT_TRUE(s.found);
    EXPECT_TRUE(s.dataDir.isEmpty());

    // A key of another section does not count.
    f.writeIni(prog, "[Elsewhere]\nDataDir=/x\n");
    s = searchIni(prog);
    EXPECT_EQ(s.dataDir, prog);
}
