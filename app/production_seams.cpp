// The production side of the seams: real message boxes, the desktop's open action, the printer,
// the help window and the system clock.

#include "app/helpwindow.h"
#include "core/seams.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>

namespace quor {

namespace {

// Each box is modal: exec() holds the caller until the user answers, while the event loop keeps
// running.
class MessageBoxDialogs : public Dialogs {
public:
    void error(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok,
                        parent);
        // Messages can carry paths and error texts; plain text shows them as they are instead of
        // guessing at markup.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
    void information(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), text,
                        QMessageBox::Ok, parent);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
    Answer confirm(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
        box.setTextFormat(Qt::PlainText);
        // Pressing Enter straight away must not agree to the question, so No is the default.
        box.setDefaultButton(QMessageBox::No);
        switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        // Cancel lands here, and so does Escape or closing the box, because Cancel is its escape
        // button.
        default:
            return Answer::Cancel;
        }
    }
    Answer ask(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Quorbook"), text,
                        QMessageBox::Yes | QMessageBox::No, parent);
        box.setTextFormat(Qt::PlainText);
        box.setDefaultButton(QMessageBox::Yes);
        // With no Cancel button, Escape and closing the box are tied to No, so offerFirstStart
        // creates nothing unless Yes is chosen.
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
    QString saveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                         const QString& filter) override {
        return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
    }
    QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                         const QString& filter) override {
        return QFileDialog::getOpenFileName(parent, caption, folder, filter);
    }
};

class DesktopShell : public Shell {
public:
    bool open(const QString& target, const QString& /*workingFolder*/) override {
        QUrl url;
        // The prefix is matched in either case and rebuilt in small letters; 7 is its length.
        // Other targets go through fromUserInput, which adds a scheme to a bare host name.
        if (target.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
            url = QUrl(QStringLiteral("mailto:") + target.mid(7));
        else
            url = QUrl::fromUserInput(target);
        if (!url.isValid() || url.isEmpty())
            return false;
        // True means the desktop took the request, not that the page or mail window appeared.
        return QDesktopServices::openUrl(url);
    }
};

class DialogPrinter : public PrinterSeam {
public:
    // Each call makes a new printer, which the caller owns.
    std::unique_ptr<QPrinter> makePrinter() override {
        return std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    // The dialog works on the caller's printer, so accepted choices are in it on return; false
    // means the user cancelled.
    bool setup(QWidget* parent, QPrinter& printer) override {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
};

class SystemClock : public Clock {
public:
    QDate today() const override { return QDate::currentDate(); }
};

} // namespace

// Needs the application object, because applicationDirPath() depends on it; main creates that
// first.
Seams productionSeams() {
    Seams s;
    s.dialogs = std::make_shared<MessageBoxDialogs>();
    s.shell = std::make_shared<DesktopShell>();
    s.printer = std::make_shared<DialogPrinter>();
    // The help lies beside the built program, or in the data folder of an installed one.
    const QDir programDir(QCoreApplication::applicationDirPath());
    // For a program in /usr/bin this leads to /usr/share/quorbook/help once cleanPath has removed
    // the "..".
    const QString installedHelp = programDir.filePath(QStringLiteral("../share/quorbook/help"));
    // The folder beside the program wins when it exists, and is also the fallback when neither
    // exists; the installed one is taken only when it alone is there.
    s.help = std::make_shared<HelpWindowViewer>(
        QFileInfo::exists(programDir.filePath(QStringLiteral("help"))) ||
                !QFileInfo::exists(installedHelp)
            ? programDir.filePath(QStringLiteral("help"))
            : QDir::cleanPath(installedHelp));
    s.clock = std::make_shared<SystemClock>();
    // Sets the code exec() returns; the last call wins, so the window is closed first.
    s.terminate = [](int code) { QCoreApplication::exit(code); };
    return s;
}

} // namespace quor
