// quordata import-prices as scripts use it: columns found by the header's names, unreadable lines
// refusing the whole file unless skipped, dates the accounts have skipped or replaced, the
// folder's lock respected.

#include "store/folderlock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The two streams are kept apart because the tests look for the summary in the output and for the
// remarks on single lines in the errors.
struct ToolResult {
    int code;
    QString out;
    QString err;
};

// The tool runs as a process of its own, so the tests see only what a script would: the exit code,
// the two streams and the folder.
ToolResult quordata(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(QUORDATA_BINARY), args);
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A failed ASSERT leaves only this function, not the test. The file is closed on return, so the
// tool finds the whole text.
void write(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A file that cannot be opened gives the word "missing", which none of the searches in the tests
// would match.
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
}

class QuordataPrices : public ::testing::Test {
protected:
    void SetUp() override {
        dir = tmp.filePath("data");
        ASSERT_EQ(quordata({"create", dir}).code, 0);
        // Two sample accounts, S00001 and S00002, with month-end entries through 2008.
        ASSERT_EQ(
            quordata({"sample", dir, "--accounts", "2", "--years", "1", "--end", "2008-12-31"})
                .code,
            0);
        csv = tmp.filePath("prices.csv");
    }
    // The stored state is read through the tool's own export, so comparing two results shows
    // whether an import changed any entry.
    QByteArray entries() {
        const QString out = tmp.filePath("out.csv");
        EXPECT_EQ(quordata({"export", dir, "entries", out}).code, 0);
        return read(out);
    }
    QTemporaryDir tmp;
    QString dir;
    QString csv;
};

TEST_F(QuordataPrices, ImportsByHeaderNamesCarryingSharesAndSkippingOrReplacingTakenDates) {
    const QByteArray before = entries();
    // The line of S00001's last entry is cut out up to its line break and split at the commas.
    // Field 3, after code, date and price, is the number of shares that the January price should
    // carry over.
    const int s1 = before.indexOf("S00001,2008-12-31,");
    ASSERT_GE(s1, 0);
    const QList<QByteArray> last = before.mid(s1, before.indexOf("\r\n", s1) - s1).split(',');
    const QByteArray shares = last.value(3);

    // The columns are in an unusual order, one date is written mm/dd/yyyy, and the last line falls
    // on a date that S00002 already has.
    write(csv, "Price,Date,Account\r\n"
               "12.5,2009-01-31,S00001\r\n"
               "3,01/31/2009,S00002\r\n"
               "4,2008-12-31,S00002\r\n");
    const ToolResult r = quordata({"import-prices", dir, csv});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Imported prices: 2 added, 0 replaced, 1 skipped"))
        << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("line 4: the account \"S00002\" already has an entry on "
                               "12/31/2008 (skipped)"))
        << r.err.toStdString();
    const QByteArray after = entries();
    EXPECT_TRUE(after.contains("S00001,2009-01-31,12.5," + shares + ","))
        << after.right(300).data();
    EXPECT_TRUE(after.contains("S00002,2009-01-31,3,")) << after.right(300).data();
    EXPECT_FALSE(after.contains("S00002,2008-12-31,4,"));

    // The first run stored both January prices, so the same file now meets three taken dates and
    // adds nothing.
    const ToolResult replaced = quordata({"import-prices", dir, csv, "--replace"});
    EXPECT_EQ(replaced.code, 0) << replaced.err.toStdString();
    EXPECT_TRUE(replaced.out.contains("0 added, 3 replaced, 0 skipped"))
        << replaced.out.toStdString();
    EXPECT_TRUE(entries().contains("S00002,2008-12-31,4,"));
}

TEST_F(QuordataPrices, AnUnreadableLineRefusesTheFileUnlessSkipped) {
    const QByteArray before = entries();
    write(csv, "account,date,price\r\nS00001,2009-01-31,1\r\nNOPE,2009-01-31,1\r\n"
               "S00002,2009-01-31,x\r\n");
    const ToolResult refused = quordata({"import-prices", dir, csv});
    // Both bad lines are reported, not just the first, and the good line for S00001 is held back
    // with them.
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("line 3: unknown account")) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains("line 4: the price \"x\" is not a number"));
    EXPECT_TRUE(refused.err.contains("2 line(s) cannot be read; nothing was imported"));
    EXPECT_EQ(entries(), before);
    // The same file now adds its one good line and counts the other two as skipped.
    const ToolResult skipped = quordata({"import-prices", dir, csv, "--skip-unreadable"});
    EXPECT_EQ(skipped.code, 0) << skipped.err.toStdString();
    EXPECT_TRUE(skipped.out.contains("1 added, 0 replaced, 2 skipped"))
        << skipped.out.toStdString();
}

TEST_F(QuordataPrices, FilesWithoutTheNamedColumnsEndlessOrHeldFoldersAreRefused) {
    const struct {
        const char* name;
        QByteArray text;
        // An empty path means that the text is written to the test's own file; otherwise the path
        // is read as it stands. /dev/zero never ends and has no line break, so the tool must stop
        // by itself while looking for a header.
        QString file;
        int code;
        const char* error;
    } cases[] = {
        {"no header", "S00001,2009-01-31,1\r\n", {}, 1, "needs a first line naming its columns"},
        {"no price column",
         "account,date,shares\r\nS00001,2009-01-31,1\r\n",
         {},
         1,
         "needs a first line naming its columns"},
        {"endless file", {}, "/dev/zero", 1, "needs a first line naming its columns"},
        {"missing file", {}, "/nonexistent/prices.csv", 1, "cannot be read"},
    };
    const QByteArray before = entries();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString path = c.file;
        if (path.isEmpty()) {
            path = csv;
            write(csv, c.text);
        }
        const ToolResult r = quordata({"import-prices", dir, path});
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.err.contains(c.error)) << r.err.left(300).toStdString();
        // The message must stay short even when the first line is endless, so it cannot repeat
        // what was read.
        EXPECT_LT(r.err.size(), 2000);
    }
    // A line too long for the reader is refused by its line; nothing after it is read.
    write(csv, "account,date,price\r\nS00001,2009-01-31," + QByteArray(3 << 20, '1') +
                   "\r\nS00002,2009-01-31,1\r\n");
    // The price has 3,145,728 digits, three times the limit. Skipping turns the exit code to 0,
    // but S00002's good line after it is still not imported.
    const ToolResult huge = quordata({"import-prices", dir, csv, "--skip-unreadable"});
    EXPECT_EQ(huge.code, 0) << huge.err.left(300).toStdString();
    EXPECT_TRUE(huge.err.contains("line 2: the line is longer than 1048576 bytes"))
        << huge.err.left(300).toStdString();
    EXPECT_TRUE(huge.out.contains("0 added")) << huge.out.toStdString();
    EXPECT_EQ(entries(), before);

    write(csv, "account,date,price\r\nS00001,2009-01-31,1\r\n");
    QString why;
    // The test's own process holds the lock while the tool runs as another one. The file is valid,
    // so only the lock can cause the refusal.
    auto lock = quor::FolderLock::acquire(dir, &why);
    ASSERT_TRUE(lock) << why.toStdString();
    const ToolResult held = quordata({"import-prices", dir, csv});
    EXPECT_EQ(held.code, 1);
    EXPECT_TRUE(held.err.contains("is in use by")) << held.err.toStdString();
    // The lock is released before the export that checks that nothing was stored.
    lock.reset();
    EXPECT_EQ(entries(), before);

    // A missing argument or an unknown option ends with 2, which scripts can tell from the 1 of a
    // refused import.
    EXPECT_EQ(quordata({"import-prices", dir}).code, 2);
    EXPECT_EQ(quordata({"import-prices", dir, csv, "--force"}).code, 2);
}

} // namespace
