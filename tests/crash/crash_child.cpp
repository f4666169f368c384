// The program killed by the crash test: it starts the main window on the data folder named by
// the QuorConnect.ini in its program folder, makes the chosen account "A" current, and does one
// operation as a user would, with the killing VFS armed just before the final click.
//
//   crash_child PROGRAM_DIR rename|delete|entry KILL_AT
//   crash_child PROGRAM_DIR restore sN|tN     restores PROGRAM_DIR/backup.zip through the File
//                                             menu, killed at its Nth swap step or N µs in
//   crash_child PROGRAM_DIR start 0|sN        only starts (and so finishes what a kill left),
//                                             killed at the Nth step of finishing a restore
//   crash_child PROGRAM_DIR end tN            starts and closes the window, killed N µs into
//                                             the backup at the end (0: not killed)
//
// Prints "calls N" (the write-like calls, or swap steps, the operation made) and exits 0 when it
// was not killed; a restore also prints "micros N", the time it took.

#include "tests/crash/killing_vfs.h"
#include "tests/support/fakes.h"
#include "tests/support/pages.h"

#include "app/tformquor.h"
#include "backup/archive.h"
#include "store/datafolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

using namespace quor;
using quor::test::control;
using quor::test::menuCommand;

namespace {

int fail(const QString& why, int code) {
    std::fprintf(stderr, "crash_child: %s\n", qPrintable(why));
    return code;
}

long restoreSteps = 0;
long restoreKillStep = 0;

void onRestoreStep() {
    if (++restoreSteps == restoreKillStep)
        std::raise(SIGKILL);
}

void type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 4)
        return fail(QStringLiteral("usage: crash_child PROGRAM_DIR OPERATION KILL_AT"), 2);
    const QString programDir = QString::fromLocal8Bit(argv[1]);
    const QString operation = QString::fromLatin1(argv[2]);
    const QString killArg = QString::fromLatin1(argv[3]);
    const long killAt = std::atol(argv[3]);

    crash::InstallKillingVfs();
    auto killAfter = [](long micros) {
        if (micros <= 0)
            return;
        std::thread([micros] {
            std::this_thread::sleep_for(std::chrono::microseconds(micros));
            std::raise(SIGKILL);
        }).detach();
    };
    if (operation == QLatin1String("start") && killArg.startsWith(QLatin1Char('s'))) {
        restoreKillStep = killArg.mid(1).toLong();
        setRestoreStepHook(onRestoreStep);
    }
    test::TestSeams seams;
    seams.dialogs->answers = {Answer::Yes};
    TFormQuor w(Settings::shipped(), seams.make(programDir));
    w.resize(1280, 900);
    w.show();
    w.FormActivate();
    if (w.state().Terminated)
        return fail(QStringLiteral("start-up ended: ") + seams.dialogs->errors().join('|'), 3);
    if (operation == QLatin1String("start")) {
        std::printf("calls %ld\n", restoreSteps);
        return 0;
    }
    if (operation == QLatin1String("end")) {
        // As the program's entry does: the window closes, the process waits for the backup.
        const auto start = std::chrono::steady_clock::now();
        killAfter(killArg.mid(1).toLong());
        w.close();
        WaitForEndBackups();
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count();
        std::printf("micros %lld\n", static_cast<long long>(micros));
        std::fflush(stdout);
        std::_Exit(0);
    }
    if (operation == QLatin1String("restore")) {
        seams.dialogs->fileAnswers = {programDir + QStringLiteral("/backup.zip")};
        seams.dialogs->answers = {Answer::Yes};
        const long n = killArg.mid(1).toLong();
        if (killArg.startsWith(QLatin1Char('s')))
            restoreKillStep = n;
        else
            killAfter(n);
        setRestoreStepHook(onRestoreStep);
        const auto start = std::chrono::steady_clock::now();
        menuCommand(w, "RestoreData1")->trigger();
        const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count();
        if (!seams.dialogs->errors().isEmpty())
            return fail(QStringLiteral("the restore failed: ") + seams.dialogs->errors().join('|'),
                        4);
        std::printf("calls %ld\nmicros %lld\n", restoreSteps, static_cast<long long>(micros));
        std::fflush(stdout);
        std::_Exit(0);
    }
    QApplication::setActiveWindow(&w);

    bool found = false;
    w.RunGuarded(
        [&] { found = w.state().QyAccts->locate(QStringLiteral("ACode"), QStringLiteral("A")); });
    if (!found)
        return fail(QStringLiteral("account A is not listed"), 3);
    const int row = w.state().QyAccts->recNo();
    QTableView* accounts = control<QTableView>(w, "DBGAccts");
    QTest::mouseClick(accounts->viewport(), Qt::LeftButton, {},
                      accounts->visualRect(accounts->model()->index(row, 1)).center());
    if (w.state().CurrentAccountCode != QLatin1String("A"))
        return fail(QStringLiteral("account A did not become current"), 3);

    QAbstractButton* button = nullptr;
    if (operation == QLatin1String("rename")) {
        type(control<QLineEdit>(w, "EFACode"), QStringLiteral("Q"));
        button = control<QAbstractButton>(w, "BtnAcctInfoPost");
    } else if (operation == QLatin1String("delete")) {
        button = control<QAbstractButton>(w, "BtnAcctDel");
    } else if (operation == QLatin1String("entry")) {
        w.ShowPage(QStringLiteral("Entries"));
        type(control<QLineEdit>(w, "EFADPrice"), QStringLiteral("20"));
        button = control<QAbstractButton>(w, "BtnDetailPost");
    } else {
        return fail(QStringLiteral("unknown operation ") + operation, 2);
    }
    crash::ArmKillingVfs(killAt);
    QTest::mouseClick(button, Qt::LeftButton);
    if (!seams.dialogs->errors().isEmpty())
        return fail(QStringLiteral("the operation failed: ") + seams.dialogs->errors().join('|'),
                    4);
    std::printf("calls %ld\n", crash::KillingVfsCalls());
    return 0;
}
