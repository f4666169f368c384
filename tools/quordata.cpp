// quordata: makes a fresh data folder, or fills one with generated sample data.
//
//   quordata create DIR [--password-stdin]
//   quordata sample DIR [--accounts N] [--years Y] [--seed S] [--end YYYY-MM-DD] [--irregular]
//   quordata backup|restore|export|import ... (tools/quordata_backup.h)
//   quordata returns ... (tools/quordata_returns.h)
//
// The control table's password is never taken from the command line, where every user of the
// machine can read it: it comes from the first line of standard input with --password-stdin,
// else from the environment variable QUORDATA_PASSWORD, else it is the shipped setting.
// Like the program, quordata works on a folder only while it holds the folder's lock.
//
// Exit codes: 0 done, 1 the work failed (the folder exists, cannot be written, ...), 2 bad
// arguments.

#include "core/settings.h"
#include "store/datafolder.h"
#include "store/folderlock.h"
#include "tools/quordata_backup.h"
#include "tools/quordata_returns.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

int usage(const QString& why) {
    QTextStream err(stderr);
    if (!why.isEmpty())
        err << "quordata: " << why << "\n";
    err << "usage: quordata create DIR [--password-stdin]\n"
           "       quordata sample DIR [--accounts N] [--years Y] [--seed S] [--end YYYY-MM-DD] "
           "[--irregular]\n"
        << quor::BackupCommandsUsage() << quor::ReturnsCommandUsage();
    return 2;
}

bool toInt(const QString& text, int lo, int hi, int& out) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return usage(args.isEmpty() ? QString() : QStringLiteral("a folder is needed"));
    const QString command = args[0];
    const QString dir = QDir::cleanPath(QDir::current().absoluteFilePath(args[1]));
    QTextStream err(stderr);
    QTextStream out(stdout);

    // Holds the folder's lock for the rest of the run; false (after saying why) when another
    // program holds it or the folder cannot be written.
    std::unique_ptr<quor::FolderLock> lock;
    auto lockFolder = [&] {
        QString why;
        lock = quor::FolderLock::acquire(dir, &why);
        if (lock)
            why = quor::recoverDataFolder(dir);
        if (!why.isEmpty()) {
            err << "quordata: " << why << "\n";
            lock.reset();
        }
        return lock != nullptr;
    };

    if (command == QLatin1String("create")) {
        QString password = quor::Settings::shipped().controlTablePassword;
        if (qEnvironmentVariableIsSet("QUORDATA_PASSWORD"))
            password = qEnvironmentVariable("QUORDATA_PASSWORD");
        for (int i = 2; i < args.size(); ++i) {
            if (args[i] == QLatin1String("--password-stdin")) {
                QTextStream in(stdin);
                password = in.readLine();
            } else {
                return usage(QStringLiteral("unknown option \"%1\"").arg(args[i]));
            }
        }
        if (password.isEmpty())
            return usage(QStringLiteral("the password cannot be empty"));
        if (!QDir().mkpath(dir)) {
            err << "quordata: Cannot create the folder \"" << QDir::toNativeSeparators(dir)
                << "\".\n";
            return 1;
        }
        if (!lockFolder())
            return 1;
        const QString error = quor::createDataFolder(dir, password);
        if (!error.isEmpty()) {
            err << "quordata: " << error << "\n";
            return 1;
        }
        out << "Created data folder " << QDir::toNativeSeparators(dir) << "\n";
        return 0;
    }

    if (command == QLatin1String("sample")) {
        quor::SampleOptions options;
        for (int i = 2; i < args.size(); ++i) {
            const QString a = args[i];
            const bool hasValue = i + 1 < args.size();
            if (a == QLatin1String("--accounts") && hasValue) {
                if (!toInt(args[++i], 0, 1000000, options.accounts))
                    return usage(QStringLiteral("--accounts takes a whole number from 0"));
            } else if (a == QLatin1String("--years") && hasValue) {
                if (!toInt(args[++i], 0, 200, options.years))
                    return usage(QStringLiteral("--years takes a whole number from 0 to 200"));
            } else if (a == QLatin1String("--seed") && hasValue) {
                int seed = 0;
                if (!toInt(args[++i], 0, 2147483647, seed))
                    return usage(QStringLiteral("--seed takes a whole number"));
                options.seed = static_cast<std::uint32_t>(seed);
            } else if (a == QLatin1String("--end") && hasValue) {
                options.end = QDate::fromString(args[++i], Qt::ISODate);
                if (!options.end.isValid())
                    return usage(QStringLiteral("--end takes a date as YYYY-MM-DD"));
            } else if (a == QLatin1String("--irregular")) {
                options.monthEnd = false;
            } else {
                return usage(QStringLiteral("unknown option \"%1\"").arg(a));
            }
        }
        // Sample data goes into a data folder made first: say how to make one.
        const QString howToMake = QStringLiteral("Make one first with: quordata create \"%1\"\n")
                                      .arg(QDir::toNativeSeparators(dir));
        if (!QFileInfo(dir).isDir()) {
            err << "quordata: \"" << QDir::toNativeSeparators(dir) << "\" is not a data folder. "
                << howToMake;
            return 1;
        }
        if (!lockFolder())
            return 1;
        const QString error = quor::fillSampleData(dir, options);
        if (!error.isEmpty()) {
            err << "quordata: " << error << "\n";
            // A folder that lacks its table files wants making; one whose file is a link does not.
            if (!quor::checkDataFolderFiles(dir).isEmpty() &&
                quor::findLinkedTableFile(dir).isEmpty())
                err << howToMake;
            return 1;
        }
        out << "Added " << options.accounts << " accounts to " << QDir::toNativeSeparators(dir)
            << "\n";
        return 0;
    }
    if (const int rc = quor::RunBackupCommand(args, quor::Settings::shipped().controlTablePassword);
        rc >= 0)
        return rc;
    if (const int rc =
            quor::RunReturnsCommand(args, quor::Settings::shipped().controlTablePassword);
        rc >= 0)
        return rc;
    return usage(QStringLiteral("unknown command \"%1\"").arg(command));
}
