#include "store/folderlock.h"

#include "store/schema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>

namespace quor {

namespace {

// A lock file is a few short lines; more than this is not one.
constexpr qint64 kLockReadMax = 4096;
// A lock file that names no process is taken for one being written only this long.
constexpr int kGraceSeconds = 5;

// True when the file holds what a lock holder writes: a process number on its first line.
// Reads at most kLockReadMax bytes.
bool namesAProcess(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    if (f.size() > kLockReadMax)
        return false;
    const QByteArray head = f.read(kLockReadMax);
    const qsizetype end = head.indexOf('\n');
    if (end <= 0)
        return false;
    bool ok = false;
    const qint64 pid = head.left(end).trimmed().toLongLong(&ok);
    return ok && pid > 0;
}

qint64 ageSeconds(const QString& path) {
    const QFileInfo info(path);
    return info.lastModified().secsTo(QDateTime::currentDateTime());
}

// Removes a lock file that names no process (empty, unreadable, too long or of a foreign form)
// once it is older than the grace period; a younger one is waited for, since its holder may be
// writing it this moment. The removal is guarded by the ".rmlock" beside it, as every holder's
// take-over is, and the file is looked at again under that guard.
void removeForeignLock(const QString& path) {
    if (!QFileInfo::exists(path) || namesAProcess(path))
        return;
    const qint64 age = ageSeconds(path);
    if (age >= 0 && age < kGraceSeconds) {
        QThread::msleep(static_cast<unsigned long>((kGraceSeconds - age) * 1000 + 100));
        if (!QFileInfo::exists(path) || namesAProcess(path))
            return;
    }
    QLockFile guard(path + QStringLiteral(".rmlock"));
    if (!guard.tryLock(0))
        return;
    if (QFileInfo::exists(path) && !namesAProcess(path) && ageSeconds(path) >= kGraceSeconds)
        QFile::remove(path);
    guard.unlock();
}

// Removes a take-over guard (".rmlock") that is provably left over: one naming a process that
// has ended (taken over and let go), or one naming none once it is older than the grace period.
// A guard naming a live process is left alone. Left in place, an empty guard a kill left keeps
// every take-over of a stale lock from happening: the folder would be refused as held by its
// dead holder.
void removeLeftoverGuard(const QString& guard) {
    if (!QFileInfo::exists(guard))
        return;
    if (!namesAProcess(guard))
        return removeForeignLock(guard);
    QLockFile stale(guard);
    stale.setStaleLockTime(0);
    if (stale.tryLock(0))
        stale.unlock();
}

QString recoveryHint(const QString& lockPath) {
    return QStringLiteral(" If you are sure no program uses the folder (after a crash, say), "
                          "delete the file \"%1\" and start again.")
        .arg(QDir::toNativeSeparators(lockPath));
}

} // namespace

QString FolderNotWritableMessage(const QString& dataDir, const QString& file) {
    const QString what =
        file.isEmpty() ? QString() : QStringLiteral(" (its file \"%1\" is read-only)").arg(file);
    return QStringLiteral("The data folder \"%1\" cannot be written%2. Quorbook keeps every "
                          "change there at once and cannot run on a read-only folder; make the "
                          "folder and its files writable, or name another folder in "
                          "\"QuorConnect.ini\".")
        .arg(QDir::toNativeSeparators(dataDir), what);
}

QString CheckDataFolderWritable(const QString& dataDir) {
    for (const QString& file : dataFolderCheckOrder()) {
        const QString path = dataDir + QLatin1Char('/') + file;
        const QFileInfo info(path);
        // Only a file that is there and can be read may be called read-only.
        if (info.exists() && !info.isFile())
            return QStringLiteral("Database file \"%1\" in directory \"%2\" is a folder or "
                                  "another kind of entry, not a table file.")
                .arg(file, QDir::toNativeSeparators(dataDir));
        QFile reader(path);
        if (!reader.open(QIODevice::ReadOnly | QIODevice::ExistingOnly))
            return QStringLiteral("Database file \"%1\" in directory \"%2\" cannot be read: %3.")
                .arg(file, QDir::toNativeSeparators(dataDir), reader.errorString());
        if (file == kControlFile)
            continue; // read only, never written
        QFile f(path);
        if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
            return FolderNotWritableMessage(dataDir, file);
    }
    return {};
}

FolderLock::FolderLock(std::unique_ptr<QLockFile> file) : file_(std::move(file)) {}

FolderLock::~FolderLock() {
    file_->unlock();
}

std::unique_ptr<FolderLock> FolderLock::acquire(const QString& dataDir, QString* error) {
    const QString path = dataDir + QLatin1Char('/') + kFolderLockFile;
    const QString guard = path + QStringLiteral(".rmlock");
    removeLeftoverGuard(guard);
    // A file that names no process was left by a kill between making and writing it, or is not
    // a lock at all: it never holds the folder.
    removeForeignLock(path);
    auto file = std::make_unique<QLockFile>(path);
    // Never stale by age: a running program may hold its folder for days. A holder on this host
    // that is no longer running leaves a stale lock, which tryLock takes over.
    file->setStaleLockTime(0);
    if (file->tryLock(0)) {
        // A take-over guard left by a kill is free now: nothing else can be taking over.
        removeLeftoverGuard(guard);
        return std::unique_ptr<FolderLock>(new FolderLock(std::move(file)));
    }

    QString message;
    if (file->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host, app;
        if (namesAProcess(path) && file->getLockInfo(&pid, &host, &app))
            message = QStringLiteral("The data folder \"%1\" is in use by \"%2\" (process %3 on "
                                     "host \"%4\"). Only one program at a time may use a data "
                                     "folder; end the other one first.")
                          .arg(QDir::toNativeSeparators(dataDir), app)
                          .arg(pid)
                          .arg(host);
        else
            message = QStringLiteral("The data folder \"%1\" is in use by another program (its "
                                     "lock file \"%2\" cannot be read). Only one program at a "
                                     "time may use a data folder; end the other one first.")
                          .arg(QDir::toNativeSeparators(dataDir), kFolderLockFile);
        message += recoveryHint(path);
    } else {
        message = FolderNotWritableMessage(dataDir);
    }
    if (error)
        *error = message;
    return nullptr;
}

} // namespace quor
