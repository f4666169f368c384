#include "store/folderlock.h"

#include "store/schema.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

namespace quor {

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
        if (file == kControlFile)
            continue; // read only, never written
        QFile f(dataDir + QLatin1Char('/') + file);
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
    auto file = std::make_unique<QLockFile>(dataDir + QLatin1Char('/') + kFolderLockFile);
    // Never stale by age: a running program may hold its folder for days. A holder on this host
    // that is no longer running leaves a stale lock, which tryLock takes over.
    file->setStaleLockTime(0);
    if (file->tryLock(0))
        return std::unique_ptr<FolderLock>(new FolderLock(std::move(file)));

    QString message;
    if (file->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host, app;
        if (file->getLockInfo(&pid, &host, &app))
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
    } else {
        message = FolderNotWritableMessage(dataDir);
    }
    if (error)
        *error = message;
    return nullptr;
}

} // namespace quor
