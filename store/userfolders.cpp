/*
 * Works out where a user's ini and data folder lie, and reads and writes that ini. The two path
 * functions go through baseFolder and pass on its empty string when no usable base folder is
 * known, so callers must test for empty before using a path. The reader and the writer share the
 * section Connect and the key DataDir, and no state is kept between calls.
 */
#include "store/userfolders.h"

#include "core/inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace quor {

namespace {

// A base folder from its environment variable, or HOME + fallback. The rules allow only an
// absolute path; anything else is ignored.
QString baseFolder(const char* variable, const QString& fallback) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    const QString home = qEnvironmentVariable("HOME");
    // A relative HOME counts as none: joined with the fallback, it would make the result depend on
    // the current directory.
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        return QString();
    return QDir::cleanPath(home + QLatin1Char('/') + fallback);
}

bool hasLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

bool runsFromInstalledLayout(const QString& programDir) {
    if (programDir.isEmpty())
        return false;
    const QDir bin(programDir);
    // For example "/opt/q/bin" passes when "/opt/q/share/quorbook" is a folder.
    return bin.dirName() == QStringLiteral("bin") &&
           QFileInfo(bin.filePath(QStringLiteral("../share/quorbook"))).isDir();
}

QString userIniPath() {
    const QString base = baseFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
    return base.isEmpty() ? QString() : base + QStringLiteral("/Quorbook/") + kIniFileName;
}

QString userDataFolder() {
    const QString base = baseFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
    return base.isEmpty() ? QString() : base + QStringLiteral("/Quorbook");
}

IniSearch readUserIni(const QString& path) {
    IniSearch result;
    if (path.isEmpty() || !QFileInfo::exists(path))
        return result;
    result.found = true;
    result.iniPath = path;
    const IniFile ini(path);
    // found and iniPath are already set here, so a caller can tell an ini with an error from no
    // ini.
    if (!ini.error().isEmpty()) {
        result.error = ini.error();
        return result;
    }
    result.dataDir =
        ini.value(QStringLiteral("Connect"), QStringLiteral("DataDir")).value_or(QString());
    // The size test keeps the root folder "/" whole, while "/data//" becomes "/data".
    while (result.dataDir.size() > 1 && result.dataDir.endsWith(QLatin1Char('/')))
        result.dataDir.chop(1);
    return result;
}

QString writeUserIni(const QString& path, const QString& dataDir) {
    if (hasLineBreak(dataDir) || hasLineBreak(path))
        return QStringLiteral("The folder name \"%1\" holds a line break.")
            .arg(QString(dataDir).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return QStringLiteral("The folder \"%1\" cannot be made.")
            .arg(QFileInfo(path).absolutePath());
    // QSaveFile writes beside the target and renames on commit, so an early return leaves an
    // existing ini as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write("[Connect]\n");
    file.write("DataDir=" + dataDir.toUtf8() + "\n");
    if (!file.commit())
        return file.errorString();
    return QString();
}

} // namespace quor
