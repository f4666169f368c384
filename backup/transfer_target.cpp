/*
 * Decides whether a chosen output path may be written without replacing the data folder's files or
 * its backups. CheckWriteTarget first brings the target and both folders to resolved form with
 * ResolvedPath, then tests by text whether the target lies inside either, and last looks for hard
 * links, which a comparison of paths cannot reveal. It reads the file system but changes nothing.
 */
#include "backup/transfer_target.h"

#include "backup/archive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace quor {

namespace {

// realpath() fails when a part of the path is missing; ResolvedPath relies on that to find the
// longest existing part.
bool realPath(const QString& path, QString& out) {
    char buf[PATH_MAX];
    if (!::realpath(QFile::encodeName(path).constData(), buf))
        return false;
    out = QFile::decodeName(buf);
    return true;
}

// Where the symbolic link `path` points, or empty when it is none.
QString linkTarget(const QString& path) {
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return {};
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(name.constData(), buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    return QFile::decodeName(QByteArray(buf, static_cast<int>(n)));
}

// The added slash makes the match end at a folder name, so /data2/x does not lie in /data. The
// root is its own case, because appending a slash would give "//". Both paths must be resolved
// already.
bool within(const QString& path, const QString& dir) {
    return dir == QLatin1String("/") || path == dir || path.startsWith(dir + QLatin1Char('/'));
}

QString quoted(const QString& path) {
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

// The file of `dir`, or of any folder below it, that is the same file as `target` (a hard
// link), or empty. Links to folders are not followed.
QString sameFileIn(const QString& target, const QString& dir) {
    // A file that is missing or has a single name cannot also be in the folder, which spares the
    // walk through the tree.
    struct stat t {};
    if (::stat(QFile::encodeName(target).constData(), &t) != 0 || !S_ISREG(t.st_mode) ||
        t.st_nlink < 2)
        return {};
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat f {};
        // Inode numbers are unique only within one file system, so the device must match too.
        if (::lstat(QFile::encodeName(path).constData(), &f) == 0 && f.st_dev == t.st_dev &&
            f.st_ino == t.st_ino)
            return path;
    }
    return {};
}

} // namespace

QString ResolvedPath(const QString& path) {
    QString p = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path;
    // Each turn follows one dangling link; a chain longer than the system's own limit is a loop.
    for (int turn = 0; turn < 40; ++turn) {
        const QStringList parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (qsizetype k = parts.size(); k >= 0; --k) {
            QString base;
            if (!realPath(QLatin1Char('/') + parts.mid(0, k).join(QLatin1Char('/')), base))
                continue;
            const QStringList rest = parts.mid(k);
            if (!rest.isEmpty()) {
                const QString next = QDir(base).filePath(rest.front());
                const QString link = linkTarget(next);
                if (!link.isEmpty()) {
                    // A relative link counts from the folder that holds it, so base goes in front.
                    p = (QDir::isAbsolutePath(link) ? link : base + QLatin1Char('/') + link) +
                        QLatin1Char('/') + rest.mid(1).join(QLatin1Char('/'));
                    break;
                }
            }
            return QDir::cleanPath(base + QLatin1Char('/') + rest.join(QLatin1Char('/')));
        }
    }
    return QDir::cleanPath(p);
}

QString CheckWriteTarget(const QString& target, const QString& dataDir) {
    const QString file = ResolvedPath(target);
    const QString data = ResolvedPath(dataDir);
    // Every data folder of the parent keeps its backups below this one folder.
    const QString backups = ResolvedPath(QFileInfo(BackupsFolderFor(dataDir)).absolutePath());
    const QString refused =
        QStringLiteral("Quorbook does not write %1: it lies in %2 %3, where it would replace "
                       "your data. Choose a file outside that folder.");
    if (within(file, data))
        return refused.arg(quoted(target), QStringLiteral("the data folder"), quoted(data));
    if (within(file, backups))
        return refused.arg(quoted(target), QStringLiteral("the backups folder"), quoted(backups));
    for (const QString& dir : {data, backups}) {
        const QString same = sameFileIn(file, dir);
        if (!same.isEmpty())
            return QStringLiteral("Quorbook does not write %1: it is another name of %2, where "
                                  "it would replace your data. Choose another file.")
                .arg(quoted(target), quoted(same));
    }
    return {};
}

} // namespace quor
