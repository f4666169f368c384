// quordata's backup, restore, export and import commands as scripts use them.

#include "store/datafolder.h"
#include "store/folderlock.h"
#include "tests/support/hot_journal.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The tests in this file see the tool as a script does: a command's exit code, its two output
// streams and the files it leaves behind. Code 0 is expected for work done, 1 for a refusal that
// names its reason in err, and 2 for arguments that make no command.
struct ToolResult {
    int code;
    QString out;
    QString err;
};

// Runs the tool as a separate process and waits up to 60 seconds for it to end, so that the folder
// is free again for the next call. The wait is checked with EXPECT because gtest's ASSERT macros
// can only be used in functions that return nothing.
ToolResult quordata(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(QUORDATA_BINARY), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A file that cannot be opened reads as "missing" rather than as no bytes, so a lost file cannot
// pass for an empty one in a comparison.
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
}

// Replaces what the path held before, which lets a loop use one file name for all its cases. The
// file is closed on return, so its bytes are on disk before a tool is started on it. A failed
// ASSERT ends only this helper, not the test that called it.
void write(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// The order of the steps carries the test: the backup and before.csv are both taken before the
// import, so before.csv serves twice, first to show that refused imports changed nothing and then
// to show that the restore undid the one that worked.
TEST(QuordataBackup, BackUpExportImportAndRestoreFromScripts) {
    QTemporaryDir tmp;
    const QString dir = tmp.filePath("data");
    ASSERT_EQ(quordata({"create", dir}).code, 0);
    // The fixed end date keeps the sample inside known years: the first exported row can be
    // expected in 2008, and the imported 2009-01-31 lies after every sample entry, so it counts as
    // added and not as replaced.
    ASSERT_EQ(
        quordata({"sample", dir, "--accounts", "3", "--years", "1", "--end", "2008-12-31"}).code,
        0);
    const QString zip = tmp.filePath("backup.zip");
    const ToolResult backup = quordata({"backup", dir, zip});
    ASSERT_EQ(backup.code, 0) << backup.err.toStdString();
    EXPECT_TRUE(QFileInfo(zip).isFile());

    ASSERT_EQ(quordata({"export", dir, "accounts", tmp.filePath("accounts.csv")}).code, 0);
    // Four line ends are the header and one row for each of the three sample accounts.
    EXPECT_EQ(read(tmp.filePath("accounts.csv")).count("\r\n"), 4);
    ASSERT_EQ(
        quordata({"export", dir, "entries", tmp.filePath("before.csv"), "--account", "S00001"})
            .code,
        0);
    const QByteArray before = read(tmp.filePath("before.csv"));
    EXPECT_TRUE(before.startsWith("ADCode,ADDate,ADPrice,ADShares,ADFee\r\nS00001,2008-"));

    // A file with a line that cannot be read is refused whole unless told otherwise.
    const QString csv = tmp.filePath("import.csv");
    write(csv, "Date,Price,Shares\r\n2009-01-31,10,2\r\nsoon,1,1\r\n");
    const ToolResult refused = quordata({"import", dir, "S00001", csv});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("line 3: the date \"soon\" is not a date"))
        << refused.err.toStdString();
    // The bad date is skipped here, so the unknown account is the only reason left for the
    // refusal.
    const ToolResult noAccount = quordata({"import", dir, "NOPE", csv, "--skip-unreadable"});
    EXPECT_EQ(noAccount.code, 1);
    EXPECT_TRUE(noAccount.err.contains("There is no account \"NOPE\"."));
    ASSERT_EQ(
        quordata({"export", dir, "entries", tmp.filePath("same.csv"), "--account", "S00001"}).code,
        0);
    EXPECT_EQ(read(tmp.filePath("same.csv")), before);
    const ToolResult imported = quordata({"import", dir, "S00001", csv, "--skip-unreadable"});
    EXPECT_EQ(imported.code, 0) << imported.err.toStdString();
    EXPECT_TRUE(imported.out.contains("1 added, 0 replaced, 1 skipped"))
        << imported.out.toStdString();

    // The backup brings the folder back to what it held before the import.
    const ToolResult restored = quordata({"restore", zip, dir});
    ASSERT_EQ(restored.code, 0) << restored.err.toStdString();
    ASSERT_EQ(
        quordata({"export", dir, "entries", tmp.filePath("after.csv"), "--account", "S00001"}).code,
        0);
    EXPECT_EQ(read(tmp.filePath("after.csv")), before);

    write(tmp.filePath("bad.zip"), "not a zip");
    const ToolResult bad = quordata({"restore", tmp.filePath("bad.zip"), dir});
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(bad.err.contains("cannot be restored: it is not a readable backup file"));
}

// The test process itself holds the lock while the tool runs as another process, so each command
// meets a live holder and must give up with code 1.
TEST(QuordataBackup, CommandsWaitForNoOneAndLeaveAHeldFolderAlone) {
    QTemporaryDir tmp;
    const QString dir = tmp.filePath("data");
    ASSERT_EQ(quordata({"create", dir}).code, 0);
    QString why;
    // The lock object has to live until the last command has run, because the folder is free again
    // as soon as it is destroyed.
    auto lock = quor::FolderLock::acquire(dir, &why);
    ASSERT_TRUE(lock) << why.toStdString();
    write(tmp.filePath("e.csv"), "2009-01-31,1,1\r\n");
    // The backup case is refused, so b.zip does not exist when the restore case names it. The
    // restore must still report the folder in use, which shows that the lock's refusal comes ahead
    // of any complaint about the zip.
    const QList<QStringList> cases{{"backup", dir, tmp.filePath("b.zip")},
                                   {"export", dir, "accounts", tmp.filePath("a.csv")},
                                   {"import", dir, "A", tmp.filePath("e.csv")},
                                   {"restore", tmp.filePath("b.zip"), dir}};
    for (const QStringList& args : cases) {
        const ToolResult r = quordata(args);
        EXPECT_EQ(r.code, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("is in use by")) << r.err.toStdString();
    }
    // The refusal comes before an output file is made, so no empty or partial zip or CSV is left
    // for a script to mistake for a result.
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("b.zip")));
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("a.csv")));
}

// Runs one statement in a table file, as a crafted file would carry it.
void plant(const QString& file, const QString& statement) {
    // The connection has a name of its own, so the default connection is not replaced, and the
    // name is given back below so that the next call can use it again.
    QSqlDatabase s = QSqlDatabase::addDatabase("QSQLITE", "plant");
    s.setDatabaseName(file);
    ASSERT_TRUE(s.open());
    ASSERT_TRUE(QSqlQuery(s).exec(statement)) << statement.toStdString();
    s.close();
    // Qt wants no handle left on a connection when it is removed. The query above was a temporary
    // and is already gone; assigning an empty object lets go of the last handle.
    s = QSqlDatabase();
    QSqlDatabase::removeDatabase("plant");
}

// Each case plants one object in one table file and follows it along two paths: direct use of the
// folder by import and export, and a trip through a backup into a second folder. On both, the
// message must name the object and the tables must keep their bytes.
TEST(QuordataBackup, ATableFileWithForeignObjectsIsRefusedAndNothingInItRuns) {
    const struct {
        const char* file;
        const char* statement;
        const char* named;
    } cases[] = {
        // An import of entries would delete every other account's entries.
        {"Detail.ADT",
         "CREATE TRIGGER wipe AFTER INSERT ON Detail BEGIN DELETE FROM Detail WHERE ADCode <> "
         "new.ADCode; END",
         "holds the trigger \"wipe\""},
        // A table of the same name as another file's would take its place for every read.
        {"Accts.ADT", "CREATE TABLE Detail (ADCode TEXT, ADDate TEXT)",
         "holds the table \"Detail\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QTemporaryDir tmp;
        const QString dir = tmp.filePath("data");
        ASSERT_EQ(quordata({"create", dir}).code, 0);
        ASSERT_EQ(
            quordata({"sample", dir, "--accounts", "3", "--years", "1", "--end", "2008-12-31"})
                .code,
            0);
        // This backup is taken before the object is planted, so it can put the folder right again
        // further down.
        const QString clean = tmp.filePath("clean.zip");
        ASSERT_EQ(quordata({"backup", dir, clean}).code, 0);
        plant(dir + "/" + c.file, c.statement);
        // The bytes are read after planting, since the planted statement itself changes the file.
        // From here on the tool must leave both files exactly as they are.
        const QByteArray detail = read(dir + "/Detail.ADT");
        const QByteArray accts = read(dir + "/Accts.ADT");

        // Both rows are good and S00001 exists, so the import has no other reason to fail. If the
        // trigger ran, the first insert for S00001 would delete the entries of the other two
        // accounts.
        write(tmp.filePath("two.csv"),
              "Date,Price,Shares\r\n2009-01-31,10,2\r\n2009-02-28,11,2\r\n");
        // The expected text is joined from two parts, for example: Database file "Detail.ADT" in
        // directory "..." followed by: holds the trigger "wipe".
        const QString head = QString("Database file \"%1\" in directory \"%2\" ").arg(c.file, dir);
        for (const QStringList& args :
             {QStringList{"import", dir, "S00001", tmp.filePath("two.csv")},
              QStringList{"export", dir, "entries", tmp.filePath("e.csv")}}) {
            const ToolResult r = quordata(args);
            EXPECT_EQ(r.code, 1) << args.join(' ').toStdString();
            EXPECT_TRUE(r.err.contains(head + c.named)) << r.err.toStdString();
        }
        EXPECT_EQ(read(dir + "/Detail.ADT"), detail);
        EXPECT_EQ(read(dir + "/Accts.ADT"), accts);

        // Backed up and restored elsewhere, such a file is refused before it is put in place.
        const QString trapped = tmp.filePath("trapped.zip");
        // Unlike import and export, backup accepts the folder as it is, so a zip can carry the
        // planted object and restore has to look into the zip itself.
        ASSERT_EQ(quordata({"backup", dir, trapped}).code, 0);
        const QString other = tmp.filePath("other");
        // Restoring over the planted file must work: what the folder holds now is about to be
        // replaced and may not block the way back to a good state.
        ASSERT_EQ(quordata({"restore", clean, dir}).code, 0) << "the clean one goes back in";
        ASSERT_EQ(quordata({"create", other}).code, 0);
        const QByteArray fresh = read(other + "/" + c.file);
        const ToolResult r = quordata({"restore", trapped, other});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QString("\"%1\" in it %2").arg(c.file, c.named)))
            << r.err.toStdString();
        EXPECT_EQ(read(other + "/" + c.file), fresh);
    }
}

// Builds by hand what a restore killed after writing its journal leaves: a staged folder with
// complete table files inside the data folder, and a journal that names it. An ordinary export
// must then finish the restore before it reads.
TEST(QuordataBackup, TheNextRunFinishesARestoreCutOffAfterItsJournal) {
    QTemporaryDir tmp;
    const QString dir = tmp.filePath("data");
    const QString staged = dir + "/.restore-Kill01";
    ASSERT_EQ(quordata({"create", dir}).code, 0);
    ASSERT_EQ(quordata({"create", staged}).code, 0);
    ASSERT_EQ(
        quordata({"sample", staged, "--accounts", "2", "--years", "1", "--end", "2008-12-31"}).code,
        0);
    // The staged folder was made by running the tool on it, so a lock file may lie there that is
    // no part of a restore. If there is none, the failed removal does no harm.
    QFile::remove(staged + "/Quorbook.lck");
    const QByteArray restored = read(staged + "/Detail.ADT");
    // The journal describes the staged files as they are at this moment, so this must come after
    // the last change to them. An empty string is the answer for success.
    ASSERT_EQ(quor::writeRestoreJournal(dir, ".restore-Kill01",
                                        quor::describeRestoreFiles(staged, nullptr)),
              QString());
    const ToolResult r = quordata({"export", dir, "accounts", tmp.filePath("a.csv")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Three line ends are the header and two accounts. Only the staged folder was given a sample,
    // so these rows prove that its files were put in place before the export read them.
    EXPECT_EQ(read(tmp.filePath("a.csv")).count("\r\n"), 3);
    EXPECT_EQ(read(dir + "/Detail.ADT"), restored);
    // The staged folder and the journal are both gone, so a later run finds no restore to finish.
    EXPECT_FALSE(QFileInfo::exists(staged));
    EXPECT_FALSE(QFileInfo::exists(dir + "/Quorbook.restore"));
}

// Every command that opens a folder refuses a table file that is another folder's file under a
// second name, names it, and leaves both folders as they were.
TEST(QuordataBackup, EveryCommandRefusesATableFileThatIsALink) {
    QTemporaryDir tmp;
    const QString dir = tmp.filePath("data");
    const QString other = tmp.filePath("other");
    ASSERT_EQ(quordata({"create", dir}).code, 0);
    ASSERT_EQ(quordata({"create", other}).code, 0);
    ASSERT_EQ(quordata({"sample", dir, "--accounts", "2", "--years", "1"}).code, 0);
    // The backup is made while the table file is still the folder's own, and the two CSV files
    // below are well formed, so in the loop the link is the only thing a command can object to.
    ASSERT_EQ(quordata({"backup", dir, tmp.filePath("good.zip")}).code, 0);
    write(tmp.filePath("p.csv"), "account,date,price\nS00001,2030-01-31,9\n");
    write(tmp.filePath("e.csv"), "date,price,shares\n2030-01-31,9,1\n");
    const QString mine = dir + "/Detail.ADT";
    const QString theirs = other + "/Detail.ADT";
    // These bytes are compared after every command, since a write through either kind of link
    // would show up in the other folder's file.
    const QByteArray theirBytes = read(theirs);
    const struct {
        const char* name;
        bool hard;
        const char* problem;
    } links[] = {{"symbolic", false, "is a symbolic link"},
                 {"hard", true, "has a second name (a hard link)"}};
    const QStringList commands[] = {
        {"backup", dir, tmp.filePath("b.zip")},
        {"restore", tmp.filePath("good.zip"), dir},
        {"export", dir, "entries", tmp.filePath("x.csv")},
        {"import", dir, "S00001", tmp.filePath("e.csv")},
        {"import-prices", dir, tmp.filePath("p.csv")},
        {"sample", dir, "--accounts", "1"},
    };
    for (const auto& l : links) {
        // The folder's own bytes are kept so that the second round starts from an ordinary file
        // again.
        const QByteArray saved = read(mine);
        ASSERT_TRUE(QFile::remove(mine));
        ASSERT_TRUE(QFile::copy(tmp.filePath("good.zip"), tmp.filePath("keep.zip")) ||
                    QFile::exists(tmp.filePath("keep.zip")));
        // Both calls return 0 on success and fail if the new name exists, which is why the file
        // was removed first. A hard link also needs both names on one file system, which holds
        // here because both folders lie in the same temporary directory.
        ASSERT_EQ(l.hard ? ::link(QFile::encodeName(theirs).constData(),
                                  QFile::encodeName(mine).constData())
                         : ::symlink(QFile::encodeName(theirs).constData(),
                                     QFile::encodeName(mine).constData()),
                  0);
        for (const QStringList& args : commands) {
            SCOPED_TRACE(std::string(l.name) + " link, " + args.join(' ').toStdString());
            const ToolResult r = quordata(args);
            EXPECT_EQ(r.code, 1);
            EXPECT_EQ(r.err.trimmed(),
                      QStringLiteral("quordata: Database file \"Detail.ADT\" in directory \"%1\" "
                                     "%2, so its writes could land in another folder's file. "
                                     "Quorbook opens only a table file of the folder's own; put a "
                                     "copy of the file in its place.")
                          .arg(dir, l.problem));
            EXPECT_EQ(read(theirs), theirBytes);
            EXPECT_FALSE(QFile::exists(tmp.filePath("b.zip")));
            EXPECT_FALSE(QFile::exists(tmp.filePath("x.csv")));
        }
        // Removing the name takes away only the link. Without this step the write below would go
        // through it and overwrite the other folder's file.
        ASSERT_TRUE(QFile::remove(mine));
        write(mine, saved);
    }
    // A link that leads nowhere is refused by create too, and its target is not made.
    QDir().mkpath(tmp.filePath("fresh"));
    // A check that follows links finds no file behind this name, yet opening it for writing would
    // make elsewhere.ADT outside the folder. Create must therefore count the link itself as
    // something already there.
    ASSERT_EQ(::symlink(QFile::encodeName(tmp.filePath("elsewhere.ADT")).constData(),
                        QFile::encodeName(tmp.filePath("fresh/Accts.ADT")).constData()),
              0);
    const ToolResult r = quordata({"create", tmp.filePath("fresh")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("already holds a data folder")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(tmp.filePath("elsewhere.ADT")));
}

// A write killed midway left a hot journal: the copy quordata restore keeps of the replaced
// files holds their last commit and restores.
TEST(QuordataBackup, RestoreKeepsTheLastCommitOfAFileAWriteWasKilledIn) {
    QTemporaryDir tmp;
    const QString dir = tmp.filePath("data");
    ASSERT_EQ(quordata({"create", dir}).code, 0);
    ASSERT_EQ(quordata({"sample", dir, "--accounts", "3", "--years", "2"}).code, 0);
    // Exported before the write is cut off, and for all accounts, so a HOT row that survived the
    // kill would make the final comparison fail.
    ASSERT_EQ(quordata({"export", dir, "entries", tmp.filePath("before.csv")}).code, 0);
    // The folder is overwritten from the backup of an empty one, so the old entries can come back
    // only from the copy that restore keeps.
    ASSERT_EQ(quordata({"create", tmp.filePath("empty")}).code, 0);
    ASSERT_EQ(quordata({"backup", tmp.filePath("empty"), tmp.filePath("empty.zip")}).code, 0);
    quor::test::LeaveHotJournal(dir + "/Detail.ADT",
                                "INSERT INTO Detail (ADCode, ADDate, ADFee, ADPrice, ADShares) "
                                "VALUES ('HOT', date('1990-01-01', '+%1 days'), 0, 1, 1)",
                                3000);
    const ToolResult r = quordata({"restore", tmp.filePath("empty.zip"), dir});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Takes all that follows the phrase as the path of the kept copy. If the phrase is not in the
    // output the result is empty, and the check below stops the test and shows that output.
    const QString kept = r.out.trimmed().section("the replaced files are in ", 1);
    ASSERT_TRUE(QFileInfo::exists(kept)) << r.out.toStdString();
    const ToolResult back = quordata({"restore", kept, dir});
    ASSERT_EQ(back.code, 0) << back.err.toStdString();
    ASSERT_EQ(quordata({"export", dir, "entries", tmp.filePath("after.csv")}).code, 0);
    EXPECT_EQ(read(tmp.filePath("after.csv")), read(tmp.filePath("before.csv")));
}

// The folder is never created, so code 2 instead of 1 also shows that the arguments are judged
// before the folder is looked at.
TEST(QuordataBackup, BadArgumentsExitWithTwo) {
    QTemporaryDir tmp;
    const QString dir = tmp.filePath("d");
    // The cases cover a missing argument, one too many, a table that export does not know, an
    // unknown option, and --account given with the accounts table, where it has no place.
    const QList<QStringList> cases{{"backup", dir},
                                   {"restore", "b.zip"},
                                   {"export", dir, "charts", "x.csv"},
                                   {"export", dir, "accounts", "x.csv", "--account", "A"},
                                   {"import", dir, "A"},
                                   {"import", dir, "A", "x.csv", "--merge"},
                                   {"import", dir, "A", "x.csv", "y.csv"},
                                   {"import-prices", dir, "x.csv", "y.csv"}};
    for (const QStringList& args : cases)
        EXPECT_EQ(quordata(args).code, 2) << args.join(' ').toStdString();
}

TEST(QuordataBackup, ExportAndBackupNeverWriteIntoTheDataOrBackupsFolder) {
    QTemporaryDir tmp;
    const QString dir = tmp.filePath("data");
    ASSERT_EQ(quordata({"create", dir}).code, 0);
    ASSERT_EQ(quordata({"sample", dir, "--accounts", "2", "--years", "1"}).code, 0);
    ASSERT_TRUE(QDir().mkpath(tmp.filePath("backups")));
    // The link gives the data folder a second path, which one of the cases uses to reach
    // Detail.ADT.
    ASSERT_TRUE(QFile::link(dir, tmp.filePath("link")));
    const QByteArray detail = read(dir + "/Detail.ADT");
    const QByteArray accts = read(dir + "/Accts.ADT");
    // The targets are spelled in different ways: directly, through the symbolic link, and by way
    // of "elsewhere/..", which ends at data/Accts.ADT. Comparing the start of the path text with
    // the folder's name would miss the last two.
    const QList<QStringList> cases{
        {"export", dir, "accounts", dir + "/Accts.ADT"},
        {"export", dir, "entries", dir + "/Detail.ADT"},
        {"export", dir, "entries", tmp.filePath("link/Detail.ADT"), "--account", "S00001"},
        {"export", dir, "accounts", dir + "/Quorbook.lck"},
        {"backup", dir, dir + "/Detail.ADT"},
        {"backup", dir, tmp.filePath("elsewhere/../data/Accts.ADT")},
        {"backup", dir, tmp.filePath("backups/mine.zip")},
    };
    for (const QStringList& args : cases) {
        const ToolResult r = quordata(args);
        EXPECT_EQ(r.code, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("Quorbook does not write")) << r.err.toStdString();
    }
    EXPECT_EQ(read(dir + "/Detail.ADT"), detail);
    EXPECT_EQ(read(dir + "/Accts.ADT"), accts);
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("backups/mine.zip")));
    // The folder still opens, and a target outside it is written.
    const ToolResult ok = quordata({"export", dir, "accounts", tmp.filePath("accounts.csv")});
    EXPECT_EQ(ok.code, 0) << ok.err.toStdString();
    // The zip goes beside the data and backups folders, in their common parent, which is allowed.
    EXPECT_EQ(quordata({"backup", dir, tmp.filePath("b.zip")}).code, 0);
}

// Each bad file is imported twice. With --skip-unreadable the run succeeds and reports the line on
// the error stream; without it the same file is refused with code 1.
TEST(QuordataBackup, ImportRefusesWhatNoEntryCanHoldAndEndlessOrHugeFilesByLine) {
    QTemporaryDir tmp;
    const QString dir = tmp.filePath("data");
    ASSERT_EQ(quordata({"create", dir}).code, 0);
    ASSERT_EQ(
        quordata({"sample", dir, "--accounts", "1", "--years", "1", "--end", "2008-12-31"}).code,
        0);
    const QString csv = tmp.filePath("import.csv");
    // The values sit at or past limits. The fee counted in hundredths is 9223372036854775808, one
    // more than a signed 64-bit integer holds. 1e200 times 1e200 is past the range of a double,
    // but the message names the price alone. The last field is 52428800 bytes, fifty times the
    // line limit of 1048576.
    const struct {
        const char* name;
        QByteArray text;
        const char* error;
    } cases[] = {
        {"huge fee", "Date,Price,Shares,Fee\r\n2009-01-31,1,1,92233720368547758.08\r\n",
         "line 2: the fee \"92233720368547758.08\" is too large"},
        {"overflowing value", "Date,Price,Shares\r\n2009-01-31,1e200,1e200\r\n",
         "line 2: the price \"1e200\" is too large"},
        {"negative year", "Date,Price,Shares\r\n2009-01-31,1,1\r\n-2020-01-01,1,1\r\n",
         "line 3: the date \"-2020-01-01\" is before 01/01/1600"},
        {"year 10000", "Date,Price,Shares\r\n10000-01-01,1,1\r\n",
         "line 2: the date \"10000-01-01\" is not a date"},
        {"50 MB field", "Date,Price,Shares\r\n2009-01-31," + QByteArray(50 << 20, '1') + ",1\r\n",
         "line 2: the line is longer than 1048576 bytes; the lines after it were not read"},
    };
    for (const auto& c : cases) {
        write(csv, c.text);
        // Code 0 is expected even where the file has no readable row at all, because skipped lines
        // are reported and are not a failure under this option.
        const ToolResult r = quordata({"import", dir, "S00001", csv, "--skip-unreadable"});
        EXPECT_EQ(r.code, 0) << c.name << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.error)) << c.name << ": " << r.err.left(300).toStdString();
        EXPECT_LT(r.err.size(), 1000) << c.name << ": the bad value is not echoed whole";
        const ToolResult refused = quordata({"import", dir, "S00001", csv});
        EXPECT_EQ(refused.code, 1) << c.name;
    }
    // The only line that was added is the good first line of the "negative year" file.
    ASSERT_EQ(
        quordata({"export", dir, "entries", tmp.filePath("out.csv"), "--account", "S00001"}).code,
        0);
    // The files' good row has no fee column, so its fee comes out as 0.00. The year -2020 must not
    // have been stored with its sign dropped.
    const QByteArray out = read(tmp.filePath("out.csv"));
    EXPECT_TRUE(out.contains("S00001,2009-01-31,1,1,0.00\r\n")) << out.right(200).constData();
    EXPECT_FALSE(out.contains("2020")) << out.right(200).constData();

    // An endless file is read up to the first line's limit, then refused by its line.
    const ToolResult zero = quordata({"import", dir, "S00001", "/dev/zero"});
    // The device never ends and never sends a line break, so a reader that looked for the whole
    // file or a whole line would run into the 60-second wait.
    EXPECT_EQ(zero.code, 1);
    EXPECT_TRUE(zero.err.contains("line 1: the line is longer than 1048576 bytes"))
        << zero.err.toStdString();
}

} // namespace
