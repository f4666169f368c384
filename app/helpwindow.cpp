/*
 * Turns a numeric help context into an HTML topic and shows it in one browser window shared by all
 * viewers, with a plain message in its place when the topic file is missing.
 */
#include "app/helpwindow.h"

#include "entries/statement_day_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

namespace quor {

QString helpTopicFile(int context) {
    switch (context) {
    case 40:
        return QStringLiteral("accounts.html");
    case 50:
        return QStringLiteral("account-info.html");
    case 60:
        return QStringLiteral("entries.html");
    case 80:
        return QStringLiteral("charts.html");
    case 90:
        return QStringLiteral("custom-charts.html");
    // The number comes from the dialog's own constant; giving it a value already listed here would
    // stop the build.
    case StatementDayDialog::kHelpContext:
        return QStringLiteral("statement-day.html");
    default:
        return QStringLiteral("index.html");
    }
}

HelpWindowViewer::HelpWindowViewer(QString helpFolder) : folder_(std::move(helpFolder)) {}

void HelpWindowViewer::showContext(QWidget* parent, const QString& /*helpFile*/, int context) {
    // Closing the window deletes it, and so does destroying its parent; QPointer then reads null
    // and the next call builds a new one.
    static QPointer<QTextBrowser> window;
    if (!window) {
        window = new QTextBrowser(parent);
        // Keeps it a separate top-level window although it has a parent.
        window->setWindowFlag(Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("Quorbook Help"));
        window->setOpenExternalLinks(true);
        window->setSearchPaths({folder_});
        window->resize(720, 640);
    }
    const QString file = QDir(folder_).filePath(helpTopicFile(context));
    if (QFileInfo::exists(file))
        window->setSource(QUrl::fromLocalFile(file));
    else
        window->setPlainText(QStringLiteral("The help topics were not found in \"%1\".")
                                 .arg(QDir::toNativeSeparators(folder_)));
    // All three calls matter when the window is already open behind others.
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace quor
