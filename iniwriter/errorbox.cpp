/*
 * Reports an error to the user in a modal box, or in a test build appends it to a log file
 * instead.
 */
#include "errorbox.h"

#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>

namespace quorconf {

void showError(QWidget* parent, const QString& text) {
    const QString caption = QGuiApplication::applicationDisplayName();
#ifdef QUORCONF_TEST_BUILD
    const QString logPath = qEnvironmentVariable("QUORCONF_ERROR_LOG");
    if (!logPath.isEmpty()) {
        QFile log(logPath);
        // A log that cannot be opened falls through to the box below.
        if (log.open(QIODevice::WriteOnly | QIODevice::Append)) {
            log.write((caption + QStringLiteral(": ") + text + QLatin1Char('\n')).toUtf8());
            return;
        }
    }
#endif
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace quorconf
