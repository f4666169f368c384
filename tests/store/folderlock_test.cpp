// One program per data folder: the lock refuses a second holder, names the first, and is taken
// over when its holder died.

#include "store/datafolder.h"
#include "store/folderlock.h"
#include "tests/support/temp_folders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <gtest/gtest.h>

using namespace quor;
using namespace quor::test;

namespace {

// Builds the complete refusal text, so a changed word in the message fails these tests. After the
// first call fills %1 and %2, each further arg() fills the lowest marker left, so the calls must
// stay in the order process, host, folder.
QString inUseMessage(const QString& dir, const QString& app, qint64 pid) {
    return QStringLiteral("The data folder \"%1\" is in use by \"%2\" (process %3 on host \"%4\"). "
                          "Only one program at a time may use a data folder; end the other one "
                          "first. If you are sure no program uses the folder (after a crash, say), "
                          "delete the file \"%5/Quorbook.lck\" and start again.")
        .arg(dir, app)
        .arg(pid)
        .arg(QSysInfo::machineHostName())
        .arg(dir);
}

// Writes the lock file as a kill, a crafted file or another program may leave it, aged.
void plantLock(const QString& dir, const QByteArray& bytes, int ageSeconds) {
    QFile f(dir + "/" + kFolderLockFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Flushed before the time is set, because bytes written later, on close, would move the
    // modification time back to now.
    f.flush();
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                              QFileDevice::FileModificationTime));
}

// Starts the lock-holding helper on dir and waits until it holds the lock.
void startHolder(QProcess& p, const QString& dir) {
    p.start(QStringLiteral(FOLDER_LOCK_HOLDER), {dir});
    ASSERT_TRUE(p.waitForStarted());
    ASSERT_TRUE(p.waitForReadyRead(10000)) << p.readAllStandardError().toStdString();
    ASSERT_EQ(p.readLine().trimmed(), "locked");
}

} // namespace

TEST(FolderLock, ASecondHolderIsRefusedAndToldWhoHoldsTheFolder) {
    TempFolders f;
    f.createData();
    QString error;
    auto first = FolderLock::acquire(f.dataDir(), &error);
    ASSERT_TRUE(first) << error.toStdString();

    QString refused;
    // The lock does not nest: a second request from the very process that holds it is refused too,
    // and the message names this process.
    EXPECT_EQ(FolderLock::acquire(f.dataDir(), &refused), nullptr);
    EXPECT_EQ(refused, inUseMessage(f.dataDir(), QCoreApplication::applicationName(),
                                    QCoreApplication::applicationPid()));

    // Given up, the folder is free again and no lock file is left.
    first.reset();
    EXPECT_FALSE(QFile::exists(f.dataDir() + "/" + kFolderLockFile));
    EXPECT_TRUE(FolderLock::acquire(f.dataDir(), &error)) << error.toStdString();
}

TEST(FolderLock, AnotherProcessHoldsItUntilItDiesAndThenItIsTakenOver) {
    TempFolders f;
    f.createData();
    QProcess holder;
    ASSERT_NO_FATAL_FAILURE(startHolder(holder, f.dataDir()));

    QString refused;
    EXPECT_EQ(FolderLock::acquire(f.dataDir(), &refused), nullptr);
    // The helper sets no application name, so Qt takes it from the executable's file name.
    EXPECT_EQ(refused,
              inUseMessage(f.dataDir(), QStringLiteral("folder_lock_holder"), holder.processId()));

    // Killed outright, the holder leaves its lock file behind; the next program takes it over.
    holder.kill();
    // Waiting also lets QProcess collect the dead child; until then its process id would still
    // exist and the lock could look held.
    ASSERT_TRUE(holder.waitForFinished(10000));
    ASSERT_TRUE(QFile::exists(f.dataDir() + "/" + kFolderLockFile)) << "a stale lock is left";
    QString error;
    auto taken = FolderLock::acquire(f.dataDir(), &error);
    EXPECT_TRUE(taken) << error.toStdString();

    // And the taker now holds it against others.
    QProcess late;
    late.start(QStringLiteral(FOLDER_LOCK_HOLDER), {f.dataDir()});
    ASSERT_TRUE(late.waitForFinished(10000));
    // The helper exits with 1 when the lock is refused and with 2 when its argument is missing, so
    // 1 shows that it really tried.
    EXPECT_EQ(late.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(late.readAllStandardError()).trimmed(),
              inUseMessage(f.dataDir(), QCoreApplication::applicationName(),
                           QCoreApplication::applicationPid()));
}

TEST(FolderLock, QuordataLeavesALockedFolderAlone) {
    TempFolders f;
    f.createData();
    QProcess holder;
    ASSERT_NO_FATAL_FAILURE(startHolder(holder, f.dataDir()));
    QFile accts(f.dataDir() + "/Accts.ADT");
    ASSERT_TRUE(accts.open(QIODevice::ReadOnly));
    const QByteArray before = accts.readAll();
    accts.close();

    QProcess tool;
    // Had the lock been ignored, this command would have added three accounts, which the byte
    // comparison of Accts.ADT below would show.
    tool.start(QStringLiteral(QUORDATA_BINARY), {"sample", f.dataDir(), "--accounts", "3"});
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(tool.readAllStandardError()).trimmed(),
              "quordata: " + inUseMessage(f.dataDir(), QStringLiteral("folder_lock_holder"),
                                          holder.processId()));
    ASSERT_TRUE(accts.open(QIODevice::ReadOnly));
    EXPECT_EQ(accts.readAll(), before) << "nothing was added";
    // End of input ends the helper's read loop, so it returns from main and gives the lock up in
    // the normal way, unlike the kill in the test above.
    holder.closeWriteChannel();
    EXPECT_TRUE(holder.waitForFinished(10000));
}

TEST(FolderLock, ALockFileThatNamesNoProcessIsStaleAfterAShortGrace) {
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty (killed between making and writing it)", QByteArray()},
        {"garbage", QByteArray("\x89PNG\r\n\x1a\n junk")},
        {"foreign form", QByteArray("locked by rsync\n")},
        {"huge, no line end", QByteArray(64 << 20, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolders f;
        f.createData();
        // Dated a minute back so that the file is past the grace time; a file just made could
        // belong to a program still writing its process id. The last case is 64 MB without a line
        // end.
        plantLock(f.dataDir(), c.bytes, 60);
        QString error;
        auto lock = FolderLock::acquire(f.dataDir(), &error);
        EXPECT_TRUE(lock) << error.toStdString();
    }
    // A take-over guard a kill left behind is cleared once the lock is held.
    TempFolders f;
    f.createData();
    QFile guard(f.dataDir() + "/Quorbook.lck.rmlock");
    ASSERT_TRUE(guard.open(QIODevice::WriteOnly));
    // The three lines are process id, program and host. The id is far above the highest one Linux
    // hands out (4194304), so no running process can match it.
    guard.write("999999999\nquorbook\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    guard.close();
    QString error;
    auto lock = FolderLock::acquire(f.dataDir(), &error);
    ASSERT_TRUE(lock) << error.toStdString();
    EXPECT_FALSE(QFile::exists(f.dataDir() + "/Quorbook.lck.rmlock"));
}

// A kill while a stale lock was being taken over leaves its guard beside it; the next program
// clears what is provably left over and takes the folder at once, leaving no guard behind.
TEST(FolderLock, ATakeOverGuardAKillLeftIsClearedAndTheStaleLockTaken) {
    const QByteArray dead = "999999999\nquorbook\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    const struct {
        const char* name;
        QByteArray guard;
    } cases[] = {
        {"empty (killed between making and writing it)", QByteArray()},
        {"garbage", QByteArray("\x89PNG junk")},
        {"naming a process that has ended", dead},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolders f;
        f.createData();
        plantLock(f.dataDir(), dead, 60);
        QFile guard(f.dataDir() + "/Quorbook.lck.rmlock");
        ASSERT_TRUE(guard.open(QIODevice::WriteOnly));
        guard.write(c.guard);
        guard.flush();
        // Past the grace period, not yet old enough for the guard's own stale time.
        ASSERT_TRUE(guard.setFileTime(QDateTime::currentDateTime().addSecs(-10),
                                      QFileDevice::FileModificationTime));
        guard.close();
        QString error;
        auto lock = FolderLock::acquire(f.dataDir(), &error);
        EXPECT_TRUE(lock) << error.toStdString();
        EXPECT_EQ(QDir(f.dataDir()).entryList({"Quorbook.lck*"}, QDir::Files | QDir::Hidden),
                  QStringList{"Quorbook.lck"});
    }
}

// A lock is never stale by its age: a live holder keeps its folder however long it runs. And a
// lock file that names no process yet, made this second, is given the grace period to be written
// before it is taken for a leftover.
TEST(FolderLock, ALiveHoldersOldLockHoldsAndAFreshUnwrittenOneIsWaitedFor) {
    TempFolders f;
    f.createData();
    // A lock naming a running process of this host, written an hour ago (by a holder whose file
    // lock is not there to protect it, as after a copy of the folder).
    QProcess running;
    running.start("sleep", {"30"});
    ASSERT_TRUE(running.waitForStarted());
    plantLock(f.dataDir(),
              QByteArray::number(running.processId()) + "\nsleep\n" +
                  QSysInfo::machineHostName().toUtf8() + "\n",
              3600);
    QString refused;
    EXPECT_EQ(FolderLock::acquire(f.dataDir(), &refused), nullptr);
    EXPECT_EQ(refused, inUseMessage(f.dataDir(), QStringLiteral("sleep"), running.processId()));
    running.kill();
    ASSERT_TRUE(running.waitForFinished(10000));

    // Made this second and not yet written: waited for, then (still unwritten) taken over.
    plantLock(f.dataDir(), QByteArray(), 0);
    QString error;
    auto lock = FolderLock::acquire(f.dataDir(), &error);
    EXPECT_TRUE(lock) << error.toStdString();
}
