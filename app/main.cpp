// Quorbook: the program's entry, which shows the main window with the shipped settings and the real
// desktop, file and network seams.

#include "app/offscreen_check.h"
#include "app/tformquor.h"
#include "backup/archive.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorbook"));
    // Ties the window to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("quorbook"));

    QApplication::setStyle(QStringLiteral("Fusion"));
    const std::optional<quor::Answer> check = quor::offscreenCheckAnswer();
    TFormQuor form(quor::Settings::shipped(),
                   check ? quor::withOffscreenCheck(quor::productionSeams(), *check)
                         : quor::productionSeams());
    // Without a window manager "maximised" means nothing: take the screen's free area first.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        form.setGeometry(screen->availableGeometry());
    form.showMaximized();
    // The first activation runs the start-up; where the window system never activates the window
    // (no window manager), it runs once the event loop starts.
    QTimer::singleShot(0, &form, [&form, check] {
        form.FormActivate();
        if (check) {
            quor::reportOffscreenCheck(form);
            QCoreApplication::exit(form.state().Terminated ? 1 : 0);
        }
    });
    const int code = app.exec();
    // The window goes at once; the automatic backup at the end may still be running, and the
    // process waits for it.
    form.hide();
    QApplication::processEvents();
    quor::WaitForEndBackups();
    return code;
}
