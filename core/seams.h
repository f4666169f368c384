#pragma once
// The places where the program meets the outside world: message boxes, the shell, the printer,
// the help viewer, the clock and the request to end. Production uses the Qt versions; tests
// script them.

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

class QWidget;
class QPrinter;

namespace quor {

enum class Answer { Yes, No, Cancel };

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void error(QWidget* parent, const QString& text) = 0;
    virtual void information(QWidget* parent, const QString& text) = 0;
    // Yes, No and Cancel; only Yes goes on.
    virtual Answer confirm(QWidget* parent, const QString& text) = 0;
    // A question with only Yes and No (Yes the default); the answer is Yes or No. Where a
    // Dialogs has no box of its own for it, confirm answers.
    virtual Answer ask(QWidget* parent, const QString& text) { return confirm(parent, text); }
    // File choosers; an empty answer means the user cancelled. `filter` is in Qt's form
    // ("PNG image (*.png);;PDF document (*.pdf)").
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                                 const QString& filter) = 0;
    virtual QString openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter) = 0;
};

class Shell {
public:
    virtual ~Shell() = default;
    // Opens a document, web address or "MAILTO:" address with the desktop's default action.
    // False when the desktop did not take the request.
    virtual bool open(const QString& target, const QString& workingFolder) = 0;
};

// The window mode asked for a launched document or address (PageHost::LaunchApp): maximised.
constexpr int kShowMaximized = 3;

class PrinterSeam {
public:
    virtual ~PrinterSeam() = default;
    virtual std::unique_ptr<QPrinter> makePrinter() = 0;
    // Shows the printer set-up dialog; false when the user cancels.
    virtual bool setup(QWidget* parent, QPrinter& printer) = 0;
};

class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    virtual void showContext(QWidget* parent, const QString& helpFile, int context) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDate today() const = 0;
};

// Everything the window needs from outside, gathered so the program and the tests can each
// supply their own.
struct Seams {
    std::shared_ptr<Dialogs> dialogs;
    std::shared_ptr<Shell> shell;
    std::shared_ptr<PrinterSeam> printer;
    std::shared_ptr<HelpViewer> help;
    std::shared_ptr<Clock> clock;
    // Asks the application to end (with the exit code given).
    std::function<void(int)> terminate;
    // The folder of the program file; empty means the running executable's folder.
    QString programDir;
};

// The production seams: QMessageBox, QDesktopServices, QPrinter, the help window, the system
// clock and QCoreApplication::exit.
Seams productionSeams();

} // namespace quor
