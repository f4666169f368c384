// Quorconf: run once by the installer. It writes the data folder chosen at installation into the
// QuorConnect.ini beside it and ends. It reads no command-line arguments.

#include "tformconnect.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Quorbook Ini File Updater"));

    // Creating the window does the work and asks the application to end; the window may appear
    // for a moment before it does.
    TFormConnect form(QCoreApplication::applicationDirPath());
    form.show();
    return app.exec();
}
