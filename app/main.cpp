#include "app/tformquor.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorbook"));

    TFormQuor form(quor::Settings::shipped(), quor::productionSeams());
    form.showMaximized();
    // The first activation runs the start-up; where the window system never activates the window
    // (no window manager), it runs once the event loop starts.
    QTimer::singleShot(0, &form, [&form] { form.FormActivate(); });
    return app.exec();
}
