// Crash safety: the rename cascade, the delete cascade and an entry save run in a child program
// that is killed at many points of its disk writes. After every kill each table file passes
// SQLite's integrity check and the folder holds exactly the data from before the operation or
// from after it, never a mixture.

#include "backup/archive.h"
#include "core/settings.h"
#include "store/database.h"
#include "store/datafolder.h"
#include "tests/support/datafolder_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>

using namespace quor;
using namespace quor::test;

namespace {

// A folder pair for one run of the child: data/ with the template's files, prog/ with the ini.
struct RunFolders {
    QTemporaryDir root;
    QString data() const { return root.path() + "/data"; }
    QString prog() const { return root.path() + "/prog"; }
    explicit RunFolders(const QString& templateDir) {
        QDir().mkpath(data());
        QDir().mkpath(prog());
        QDirIterator it(templateDir, QDir::Files);
        while (it.hasNext()) {
            it.next();
            QFile::copy(it.filePath(), data() + "/" + it.fileName());
        }
        QFile ini(prog() + "/QuorConnect.ini");
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[Connect]\nDataDir=" + data().toUtf8() + "\n");
    }
};

struct ChildRun {
    bool killed = false;
    int exitCode = -1;
    long calls = -1;
    long micros = -1;
    QString errors;
};

ChildRun runChild(const RunFolders& folders, const char* operation, const QString& killAt) {
    QProcess p;
    p.start(QStringLiteral(CRASH_CHILD), {folders.prog(), QString::fromLatin1(operation), killAt});
    ChildRun r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        r.errors = "did not end";
        return r;
    }
    r.killed = p.exitStatus() == QProcess::CrashExit;
    r.exitCode = p.exitCode();
    r.errors = QString::fromUtf8(p.readAllStandardError());
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
        if (line.startsWith("calls "))
            r.calls = line.mid(6).toLong();
        if (line.startsWith("micros "))
            r.micros = line.mid(7).toLong();
    }
    return r;
}

ChildRun runChild(const RunFolders& folders, const char* operation, long killAt) {
    return runChild(folders, operation, QString::number(killAt));
}

// Every table file's integrity check result (expected "ok" each) and the user's data as text.
// An account's value is left out: it is recomputed from the entries at every start.
struct FolderState {
    QStringList integrity;
    QStringList rows;
};

FolderState readFolder(const QString& dataDir) {
    FolderState s;
    Database db;
    if (!db.connect(dataDir)) {
        s.integrity << "cannot connect";
        return s;
    }
    try {
        db.attachTables();
        for (const TableDef* def : tables::all()) {
            for (const QVariantList& row :
                 ReadRows(db, QStringLiteral("PRAGMA %1.integrity_check").arg(def->schema)))
                s.integrity << def->file + ": " + row.value(0).toString();
        }
        const QStringList dumps{
            "SELECT ACode, AName, ACity, ATicker, ACloseDate FROM Accts ORDER BY ACode",
            "SELECT ADCode, ADDate, ADFee, ADPrice, ADShares FROM Detail ORDER BY ADCode, ADDate",
            "SELECT CuInternal, CuName, CuType, CuCode FROM Charts ORDER BY CuInternal, CuName"};
        for (const QString& sql : dumps) {
            for (const QVariantList& row : ReadRows(db, sql)) {
                QStringList fields;
                for (const QVariant& value : row)
                    fields << value.toString();
                s.rows << fields.join('|');
            }
        }
    } catch (const StoreError& e) {
        s.integrity << e.text();
    }
    return s;
}

QString describe(const QStringList& rows) {
    return rows.join(QStringLiteral("\n"));
}

} // namespace

TEST(CrashSafety, AKilledOperationLeavesTheFolderWholeAndEitherBeforeOrAfter) {
    // Account A with two entries, B with one, and a custom chart listing both.
    TempFolders tmpl;
    tmpl.createData();
    tmpl.insertRows("Accts", {{{"ACode", "A"}, {"AName", "Alpha"}, {"ACity", "Riverton"}},
                              {{"ACode", "B"}, {"AName", "Bravo"}}});
    tmpl.insertRows(
        "Detail",
        {{{"ADCode", "A"},
          {"ADDate", QDate(2008, 1, 31)},
          {"ADPrice", 10.0},
          {"ADShares", 5.0},
          {"ADFee", 7.5}},
         {{"ADCode", "A"}, {"ADDate", QDate(2008, 2, 29)}, {"ADPrice", 11.0}, {"ADShares", 5.0}},
         {{"ADCode", "B"}, {"ADDate", QDate(2008, 3, 31)}, {"ADPrice", 2.0}, {"ADShares", 1.0}}});
    tmpl.insertRows(
        "Charts",
        {{{"CuInternal", ""}, {"CuName", "Mine"}, {"CuType", "L"}, {"CuCode", "A\r\nB\r\n"}}});
    const FolderState before = readFolder(tmpl.dataDir());
    ASSERT_EQ(before.integrity.filter(": ok").size(), before.integrity.size());

    // Each operation is killed at up to this many points spread over all its write-like calls.
    constexpr long kPointsPerOperation = 8;
    for (const char* operation : {"rename", "delete", "entry"}) {
        SCOPED_TRACE(operation);
        RunFolders whole(tmpl.dataDir());
        const ChildRun complete = runChild(whole, operation, 0);
        ASSERT_EQ(complete.exitCode, 0) << complete.errors.toStdString();
        ASSERT_GT(complete.calls, 1);
        const FolderState after = readFolder(whole.data());
        ASSERT_EQ(after.integrity.filter(": ok").size(), after.integrity.size());
        ASSERT_NE(after.rows, before.rows) << "the operation changed nothing";

        const long calls = complete.calls;
        const long points = std::min(calls, kPointsPerOperation);
        std::printf("%s: %ld write-like calls, killed at %ld of them\n", operation, calls, points);
        bool sawBefore = false, sawAfter = false;
        for (long i = 0; i < points; ++i) {
            const long killAt = points == 1 ? 1 : 1 + i * (calls - 1) / (points - 1);
            RunFolders run(tmpl.dataDir());
            const ChildRun killed = runChild(run, operation, killAt);
            ASSERT_TRUE(killed.killed) << "kill point " << killAt << " of " << calls << ": "
                                       << killed.errors.toStdString();
            const FolderState state = readFolder(run.data());
            EXPECT_EQ(state.integrity.filter(": ok").size(), state.integrity.size())
                << "kill point " << killAt << ": " << describe(state.integrity).toStdString();
            const bool isBefore = state.rows == before.rows;
            const bool isAfter = state.rows == after.rows;
            EXPECT_TRUE(isBefore || isAfter)
                << "kill point " << killAt << " of " << calls << " left:\n"
                << describe(state.rows).toStdString();
            sawBefore = sawBefore || isBefore;
            sawAfter = sawAfter || isAfter;
        }
        // The points reach from before the first write to after the operation's commit.
        EXPECT_TRUE(sawBefore);
        EXPECT_TRUE(sawAfter);
    }
}

// What a killed restore may leave in the data folder besides its files, after the next start.
QStringList restoreLeftovers(const QString& dataDir) {
    return QDir(dataDir).entryList({".restore-*", "Quorbook.restore*", "*-journal", "*-wal"},
                                   QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(CrashSafety, AKilledRestoreLeavesTheFolderWhollyBeforeOrAfterAndTheNextStartClean) {
    // Before: accounts A and B. The backup: A renamed and moved, C added, many entries, so the
    // swap's files differ in every table that holds rows.
    TempFolders tmpl;
    tmpl.createData();
    tmpl.insertRows("Accts", {{{"ACode", "A"}, {"AName", "Alpha"}, {"ACity", "Riverton"}},
                              {{"ACode", "B"}, {"AName", "Bravo"}}});
    tmpl.insertRows(
        "Detail",
        {{{"ADCode", "A"}, {"ADDate", QDate(2008, 1, 31)}, {"ADPrice", 10.0}, {"ADShares", 5.0}}});
    const FolderState before = readFolder(tmpl.dataDir());
    TempFolders other;
    other.createData();
    other.insertRows("Accts", {{{"ACode", "A"}, {"AName", "Alpha II"}, {"ACity", "Lakewood"}},
                               {{"ACode", "C"}, {"AName", "Charlie"}}});
    std::vector<QVariantMap> entries;
    for (int i = 0; i < 600; ++i)
        entries.push_back({{"ADCode", i % 2 ? "A" : "C"},
                           {"ADDate", QDate(2000, 1, 1).addDays(i)},
                           {"ADPrice", 1.0 + i},
                           {"ADShares", 2.0}});
    other.insertRows("Detail", entries);
    other.insertRows("Charts", {{{"CuInternal", ""}, {"CuName", "Restored"}, {"CuType", "L"}}});
    const FolderState after = readFolder(other.dataDir());
    ASSERT_NE(after.rows, before.rows);
    QTemporaryDir zipDir;
    const QString backup = zipDir.path() + "/backup.zip";
    ASSERT_EQ(WriteBackup(other.dataDir(), backup, Settings::shipped().controlTablePassword),
              QString());

    auto prepared = [&] {
        auto run = std::make_unique<RunFolders>(tmpl.dataDir());
        QFile::copy(backup, run->prog() + "/backup.zip");
        return run;
    };
    // After a kill: the next start succeeds, and the folder is whole, either state, and clean.
    bool sawBefore = false, sawAfter = false;
    auto checkAfterKill = [&](const RunFolders& run, const QString& where) {
        const ChildRun start = runChild(run, "start", 0);
        EXPECT_EQ(start.exitCode, 0) << where.toStdString() << ": " << start.errors.toStdString();
        const FolderState state = readFolder(run.data());
        EXPECT_EQ(state.integrity.filter(": ok").size(), state.integrity.size())
            << where.toStdString() << ": " << describe(state.integrity).toStdString();
        const bool isBefore = state.rows == before.rows;
        const bool isAfter = state.rows == after.rows;
        EXPECT_TRUE(isBefore || isAfter) << where.toStdString() << " left:\n"
                                         << describe(state.rows).toStdString();
        EXPECT_EQ(restoreLeftovers(run.data()), QStringList()) << where.toStdString();
        sawBefore = sawBefore || isBefore;
        sawAfter = sawAfter || isAfter;
    };

    const auto whole = prepared();
    const ChildRun complete = runChild(*whole, "restore", "s0");
    ASSERT_EQ(complete.exitCode, 0) << complete.errors.toStdString();
    ASSERT_EQ(readFolder(whole->data()).rows, after.rows);
    // The journal's two steps, a rename per file, the journal's and the staging's removal.
    ASSERT_GE(complete.calls, 10);
    std::printf("restore: %ld swap steps, %ld us\n", complete.calls, complete.micros);

    for (long step = 1; step <= complete.calls; ++step) {
        const auto run = prepared();
        const ChildRun killed = runChild(*run, "restore", QStringLiteral("s%1").arg(step));
        ASSERT_TRUE(killed.killed) << "step " << step << ": " << killed.errors.toStdString();
        checkAfterKill(*run, QStringLiteral("killed at swap step %1").arg(step));
    }
    EXPECT_TRUE(sawBefore);
    EXPECT_TRUE(sawAfter);

    // Killed once its journal is written (the journal's two steps), the restore is finished by
    // the next start; that start is killed at each step of the finishing in turn, and the one
    // after it still finishes the restore.
    constexpr long kJournalSteps = 2;
    {
        const auto run = prepared();
        ASSERT_TRUE(runChild(*run, "restore", QStringLiteral("s%1").arg(kJournalSteps + 1)).killed);
        const ChildRun finish = runChild(*run, "start", "s0");
        ASSERT_EQ(finish.exitCode, 0) << finish.errors.toStdString();
        ASSERT_EQ(readFolder(run->data()).rows, after.rows);
        ASSERT_GE(finish.calls, 7) << "a rename per file and the journal's removal";
        std::printf("finishing a restore: %ld steps\n", finish.calls);
        for (long step = 1; step <= finish.calls; ++step) {
            const auto killedRun = prepared();
            ASSERT_TRUE(
                runChild(*killedRun, "restore", QStringLiteral("s%1").arg(kJournalSteps + 1))
                    .killed);
            const ChildRun killed = runChild(*killedRun, "start", QStringLiteral("s%1").arg(step));
            ASSERT_TRUE(killed.killed)
                << "finishing step " << step << ": " << killed.errors.toStdString();
            sawAfter = false;
            checkAfterKill(*killedRun, QStringLiteral("finishing killed at step %1").arg(step));
            EXPECT_TRUE(sawAfter) << "finishing killed at step " << step
                                  << " did not end in the restored data";
        }
    }

    // 50 moments spread at random over the whole restore (unpacking, checks, the kept copy, the
    // swap), the same ones every run.
    std::mt19937 rng(19);
    std::uniform_int_distribution<long> moment(1, std::max(2L, complete.micros * 11 / 10));
    for (int i = 0; i < 50; ++i) {
        const long at = moment(rng);
        const auto run = prepared();
        runChild(*run, "restore", QStringLiteral("t%1").arg(at));
        checkAfterKill(*run, QStringLiteral("killed %1 us into the restore").arg(at));
    }
}

// The backup at the end runs after the window closed; killed at any moment of it, the data folder
// stays whole and as it was, the next start is clean, and a backup that is there is complete.
TEST(CrashSafety, AKilledBackupAtTheEndLeavesTheFolderWholeAndNoLeftovers) {
    TempFolders tmpl;
    tmpl.createData();
    tmpl.addSample(20, 5);
    const FolderState before = readFolder(tmpl.dataDir());
    ASSERT_EQ(before.integrity.filter(": ok").size(), before.integrity.size());
    const QString password = Settings::shipped().controlTablePassword;

    RunFolders whole(tmpl.dataDir());
    const ChildRun complete = runChild(whole, "end", "t0");
    ASSERT_EQ(complete.exitCode, 0) << complete.errors.toStdString();
    const QString backups = BackupsFolderFor(whole.data());
    ASSERT_EQ(QDir(backups).entryList({"Quorbook-auto-*.zip"}, QDir::Files).size(), 1);
    std::printf("backup at the end: %ld us\n", complete.micros);

    std::mt19937 rng(23);
    std::uniform_int_distribution<long> moment(1, std::max(2L, complete.micros * 11 / 10));
    for (int i = 0; i < 20; ++i) {
        const long at = moment(rng);
        SCOPED_TRACE(QStringLiteral("killed %1 us into the end").arg(at).toStdString());
        RunFolders run(tmpl.dataDir());
        runChild(run, "end", QStringLiteral("t%1").arg(at));
        const ChildRun start = runChild(run, "start", "0");
        EXPECT_EQ(start.exitCode, 0) << start.errors.toStdString();
        const FolderState state = readFolder(run.data());
        EXPECT_EQ(state.integrity.filter(": ok").size(), state.integrity.size())
            << describe(state.integrity).toStdString();
        EXPECT_EQ(state.rows, before.rows);
        EXPECT_EQ(
            QDir(run.data())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            QStringList({"AccTemp.ADT", "Accts.ADT", "Charts.ADT", "Control.ADT", "DetTemp.ADT",
                         "Detail.ADT"}));
        const QString runBackups = BackupsFolderFor(run.data());
        const QStringList left =
            QDir(runBackups).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(left.filter(QRegularExpression("^Quorbook-auto-.*\\.zip$")), left)
            << left.join(' ').toStdString();
        for (const QString& zip : left) {
            QTemporaryDir staging;
            EXPECT_EQ(
                CheckBackup(runBackups + "/" + zip, staging.path(), password, "1").toStdString(),
                "");
        }
    }
}
