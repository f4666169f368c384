#include "tformconnect.h"

#include "errorbox.h"
#include "profile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

TFormConnect::TFormConnect(const QString& programDir, QWidget* parent)
    : QWidget(parent), programDir_(programDir) {
    setObjectName(QStringLiteral("FormConnect"));
    setWindowTitle(QStringLiteral("QuorConnect.ini Writer"));
    resize(272, 57);
    FormCreate();
}

// Writes the data folder chosen at installation into the QuorConnect.ini beside the program, then
// asks the application to end. Every doubtful case falls back to the program's own folder.
void TFormConnect::FormCreate() {
    // The program's own folder, without a trailing separator (the root keeps its one).
    while (programDir_.size() > 1 && programDir_.endsWith(QLatin1Char('/')))
        programDir_.chop(1);

    // The installer leaves the chosen folder in the machine-wide settings as IniTemp; the value is
    // consumed. Settings that cannot be opened for writing are not used at all (and nothing is
    // deleted); the organisation-wide fallback file is not consulted.
    QString chosen = programDir_;
    {
        QSettings key(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("BrevantInc"),
                      QStringLiteral("Quorbook"));
        key.setFallbacksEnabled(false);
        bool opened = key.status() == QSettings::NoError;
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
        // Here the key is a file. A missing one is a missing key; asking whether it could be
        // written would create its folder.
        opened = opened && QFileInfo::exists(key.fileName());
#endif
        if (opened && key.isWritable()) {
            const QString name = QStringLiteral("IniTemp");
            chosen = key.value(name).toString();
            // Only an existing value is removed, so that absent settings are never created.
            if (key.contains(name)) {
                key.remove(name);
                key.sync(); // a failure to delete is ignored
            }
        }
    }

    // Empty text and anything that is not an existing folder mean the program's own folder.
    if (!QFileInfo(chosen).isDir())
        chosen = programDir_;

    const QString iniPath =
        programDir_ + (programDir_.endsWith(QLatin1Char('/')) ? QStringLiteral("QuorConnect.ini")
                                                              : QStringLiteral("/QuorConnect.ini"));
    // The installer delivers the file; a missing one is not created.
    if (QFileInfo(iniPath).isFile()) {
        QString error;
        if (!quorconf::writeProfileString(iniPath, QStringLiteral("Connect"),
                                          QStringLiteral("DataDir"), chosen, &error)) {
            quorconf::showError(this,
                                QStringLiteral("Could not write \"%1\": %2.").arg(iniPath, error));
            exitCode_ = 1;
        }
    }

    const int code = exitCode_;
    QMetaObject::invokeMethod(
        this, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
}
