// Holds a data folder's lock until its standard input closes or it is killed: the "other
// program" of the folder-lock tests.
#include "store/folderlock.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QString error;
    auto lock = quor::FolderLock::acquire(QString::fromLocal8Bit(argv[1]), &error);
    if (!lock) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("locked\n");
    std::fflush(stdout);
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    return 0;
}
