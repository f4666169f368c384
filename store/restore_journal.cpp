// The restore journal: written once a restore's checked files are complete in their staging
// folder, acted on until every file is in place, then removed.

#include "store/datafolder.h"
#include "store/schema.h"
#include "store/sha256.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quor {

namespace {

RestoreStepHook stepHook = nullptr;

bool syncPath(const QString& path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Version 1 named only the staging folder; version 2 also names each staged file with its size
// and checksum.
const QString kJournalHeader1 = QStringLiteral("Quorbook restore 1");
const QString kJournalHeader = QStringLiteral("Quorbook restore 2");
constexpr qint64 kJournalMaxBytes = 4096;

bool isStagingName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^\\.restore-[A-Za-z0-9]{6,32}$"));
    return pattern.match(name).hasMatch();
}

QString osError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString quoted(const QString& s) {
    return QLatin1Char('"') + s + QLatin1Char('"');
}

struct Journal {
    bool present = false;
    bool readable = false; // a header and a staging folder's name this program writes
    QString staging;
    std::vector<RestoreFile> files; // every table file; size -1 where version 1 gave none
    QString damage;                 // set when the file list cannot be read
};

Journal readJournal(const QString& path) {
    Journal j;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return j;
    j.present = true;
    if (!S_ISREG(st.st_mode)) {
        j.readable = true;
        j.damage = QStringLiteral("its journal %1 is a link or another kind of entry, not a file")
                       .arg(quoted(kRestoreJournal));
        return j;
    }
    QFile f(path);
    QByteArray text;
    if (f.open(QIODevice::ReadOnly))
        text = f.read(kJournalMaxBytes);
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    const bool one = lines.value(0) == kJournalHeader1;
    if (lines.size() < 2 || (!one && lines[0] != kJournalHeader) || !isStagingName(lines[1]))
        return j;
    j.readable = true;
    j.staging = lines[1];
    const QStringList names = dataFolderCheckOrder();
    if (one) {
        for (const QString& name : names)
            j.files.push_back({name, -1, {}});
        return j;
    }
    for (qsizetype i = 2; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        const QStringList parts = lines[i].split(QLatin1Char('\t'));
        bool sized = false;
        const qint64 size = parts.value(1).toLongLong(&sized);
        const bool known = names.contains(parts.value(0)) &&
                           std::none_of(j.files.begin(), j.files.end(), [&](const RestoreFile& r) {
                               return r.name == parts.value(0);
                           });
        if (parts.size() != 3 || !known || !sized || size < 0 || parts[2].size() != 64) {
            j.damage = QStringLiteral("its journal %1 cannot be read").arg(quoted(kRestoreJournal));
            return j;
        }
        j.files.push_back({parts[0], size, parts[2]});
    }
    if (j.files.size() != static_cast<size_t>(names.size()))
        j.damage = QStringLiteral("its journal %1 does not name every table file")
                       .arg(quoted(kRestoreJournal));
    return j;
}

// A file as it is on the disk: missing, or why it is not a plain file of its own, or its size
// and checksum. Opened without following a link, and looked at through the open file.
struct FileLook {
    bool missing = false;
    QString problem;
    qint64 size = 0;
    QString sha256;
};

FileLook lookAt(const QString& path, bool hash) {
    FileLook look;
    look.problem = TableFileLinkProblem(path);
    if (!look.problem.isEmpty())
        return look;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        look.missing = errno == ENOENT;
        if (!look.missing)
            look.problem = QStringLiteral("cannot be read (%1)").arg(osError());
        return look;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        ::close(fd);
        look.problem = QStringLiteral("is not a file of its own");
        return look;
    }
    look.size = st.st_size;
    if (hash) {
        QString error;
        look.sha256 = Sha256OfDescriptor(fd, error);
        if (!error.isEmpty())
            look.problem = QStringLiteral("cannot be read (%1)").arg(error);
    }
    ::close(fd);
    return look;
}

bool matches(const FileLook& look, const RestoreFile& file) {
    return look.problem.isEmpty() && !look.missing &&
           (file.size < 0 || (look.size == file.size && look.sha256 == file.sha256));
}

// Every file the journal names is either still staged as recorded or already in place as
// recorded. The staged files to move, or the reason the restore cannot be finished.
QString planSwap(const QDir& dir, const Journal& journal, QStringList& toMove) {
    const QString staging = dir.filePath(journal.staging);
    struct stat st {};
    const bool stagingThere = ::lstat(QFile::encodeName(staging).constData(), &st) == 0;
    if (stagingThere && !S_ISDIR(st.st_mode))
        return QStringLiteral("its folder %1 is a link or another kind of entry, not a folder")
            .arg(quoted(journal.staging));
    for (const RestoreFile& file : journal.files) {
        const QString shown = quoted(journal.staging + QLatin1Char('/') + file.name);
        const bool checked = file.size >= 0;
        const FileLook staged = lookAt(QDir(staging).filePath(file.name), checked);
        if (!staged.missing) {
            if (!staged.problem.isEmpty())
                return shown + QLatin1Char(' ') + staged.problem;
            if (!matches(staged, file))
                return QStringLiteral("%1 is not the file the restore checked (its size or "
                                      "checksum differs)")
                    .arg(shown);
            toMove << file.name;
            continue;
        }
        // Moved before the kill: the folder's file is the one recorded.
        if (!checked || !matches(lookAt(dir.filePath(file.name), true), file))
            return QStringLiteral("%1 is missing").arg(shown);
    }
    return {};
}

QString cannotFinish(const QString& dataDir, const QString& why) {
    return QStringLiteral("A restore into the data folder %1 was interrupted and cannot be "
                          "finished: %2. Nothing in the folder was changed.")
        .arg(quoted(QDir::toNativeSeparators(dataDir)), why);
}

} // namespace

void setRestoreStepHook(RestoreStepHook hook) {
    stepHook = hook;
}

void restoreStep() {
    if (stepHook)
        stepHook();
}

bool syncFile(const QString& path) {
    return syncPath(path, O_RDONLY);
}

bool syncFolder(const QString& path) {
    return syncPath(path, O_RDONLY | O_DIRECTORY);
}

std::vector<RestoreFile> describeRestoreFiles(const QString& stagingDir, QString* error) {
    std::vector<RestoreFile> files;
    for (const QString& name : dataFolderCheckOrder()) {
        const FileLook look = lookAt(QDir(stagingDir).filePath(name), true);
        if ((look.missing || !look.problem.isEmpty()) && error && error->isEmpty())
            *error = quoted(name) + QLatin1Char(' ') +
                     (look.missing ? QStringLiteral("is missing") : look.problem);
        files.push_back({name, look.size, look.sha256});
    }
    return files;
}

QString writeRestoreJournal(const QString& dataDir, const QString& stagingName,
                            const std::vector<RestoreFile>& files) {
    if (!isStagingName(stagingName))
        return QStringLiteral("\"%1\" is not a staging folder of a restore.").arg(stagingName);
    const QString path = dataDir + QLatin1Char('/') + kRestoreJournal;
    const QString fresh = path + QStringLiteral(".new");
    QString text = kJournalHeader + QLatin1Char('\n') + stagingName + QLatin1Char('\n');
    for (const RestoreFile& f : files)
        text += QStringLiteral("%1\t%2\t%3\n").arg(f.name).arg(f.size).arg(f.sha256);
    const QByteArray bytes = text.toUtf8();
    restoreStep();
    {
        QFile f(fresh);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return f.errorString();
        if (f.write(bytes) != bytes.size() || !f.flush()) {
            const QString why = f.errorString();
            f.close();
            QFile::remove(fresh);
            return why;
        }
        if (::fsync(f.handle()) != 0) {
            const QString why = osError();
            f.close();
            QFile::remove(fresh);
            return why;
        }
    }
    restoreStep();
    if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) !=
        0) {
        const QString why = osError();
        QFile::remove(fresh);
        return why;
    }
    if (!syncFolder(dataDir))
        return osError();
    return {};
}

QString recoverDataFolder(const QString& dataDir) {
    const QDir dir(dataDir);
    const QString journalPath = dir.filePath(kRestoreJournal);
    const Journal journal = readJournal(journalPath);
    if (journal.readable) {
        if (!journal.damage.isEmpty())
            return cannotFinish(dataDir, journal.damage);
        QStringList toMove;
        const QString refused = planSwap(dir, journal, toMove);
        // A version-1 journal whose folder is gone names nothing left to do.
        const bool gone = !QFileInfo::exists(dir.filePath(journal.staging)) &&
                          !journal.files.empty() && journal.files.front().size < 0;
        if (!refused.isEmpty() && !gone)
            return cannotFinish(dataDir, refused);
        // Every staged file was complete and on the disk before the journal was written: put
        // each one still staged in place. A journal left beside a replaced file would be played
        // into the new one, so it goes first.
        const QDir staging(dir.filePath(journal.staging));
        for (const QString& file : gone ? QStringList() : toMove) {
            const QString target = dir.filePath(file);
            for (const QString& suffix :
                 {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
                struct stat st {};
                if (::lstat(QFile::encodeName(target + suffix).constData(), &st) == 0) {
                    restoreStep();
                    QFile::remove(target + suffix);
                }
            }
            restoreStep();
            if (std::rename(QFile::encodeName(staging.filePath(file)).constData(),
                            QFile::encodeName(target).constData()) != 0)
                return QStringLiteral("A restore into the data folder \"%1\" was interrupted "
                                      "and cannot be finished: \"%2\" cannot be put in place "
                                      "(%3). The restored files are in \"%4\".")
                    .arg(QDir::toNativeSeparators(dataDir), file, osError(),
                         QDir::toNativeSeparators(staging.path()));
        }
        if (!syncFolder(dataDir))
            return QStringLiteral("A restore into the data folder \"%1\" cannot be written to "
                                  "the disk: %2")
                .arg(QDir::toNativeSeparators(dataDir), osError());
    }
    // The journal goes before the staging folder: once it is gone, nothing names the folder.
    if (journal.present) {
        restoreStep();
        QFile::remove(journalPath);
        syncFolder(dataDir);
    }
    QFile::remove(journalPath + QStringLiteral(".new"));
    // Under the folder's lock no restore is running: every staging folder is a leftover.
    for (const QString& name :
         dir.entryList({kRestoreStagingPrefix + QLatin1Char('*')},
                       QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (!isStagingName(name))
            continue;
        restoreStep();
        QDir(dir.filePath(name)).removeRecursively();
    }
    return {};
}

} // namespace quor
