// quordata's backup, restore, export and import commands, each run on a data folder it locks.
#include "tools/quordata_backup.h"

#include "backup/archive.h"
#include "backup/price_import.h"
#include "backup/transfer.h"
#include "backup/transfer_target.h"
#include "core/settings.h"
#include "store/database.h"
#include "store/datafolder.h"
#include "store/folderlock.h"
#include "store/schemacheck.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace quor {

namespace {

// A relative path is taken from the current directory and its "." and ".." parts are removed: in
// /home/u, "data/../books" becomes /home/u/books. Locking and opening both go through this, so
// they name the same folder.
QString absolute(const QString& path) {
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

// Returns the exit code for failed work, so a command can print and leave in one statement. The
// temporary stream writes its text out when it is destroyed at the end of the line.
int fail(const QString& why) {
    QTextStream(stderr) << "quordata: " << why << "\n";
    return 1;
}

// The counterpart of fail() for wrong arguments: it adds the usage and gives exit code 2.
int bad(const QString& why) {
    QTextStream err(stderr);
    err << "quordata: " << why << "\nusage: " << BackupCommandsUsage();
    return 2;
}

} // namespace

// Goes from the cheapest check to the connection and stops at the first problem, leaving its text
// in `error` and returning false. The files must be present before the version is read, and the
// connection must stand before the tables are attached. Callers take the folder's lock first.
bool openFolder(Database& db, const QString& dir, const QString& password, QString& error) {
    error = checkDataFolderFiles(dir);
    if (!error.isEmpty())
        return false;
    try {
        error = checkDataVersion(dir, password, Settings::shipped().supportPhone);
        if (!error.isEmpty())
            return false;
        error = CheckDataFolderColumns(dir);
        if (!error.isEmpty())
            return false;
        if (!db.connect(dir)) {
            error = QStringLiteral("Connection to Quorbook failed.");
            return false;
        }
        db.attachTables();
    } catch (const std::exception& e) {
        // Turns an exception from the checks or the connection into the same kind of text, so
        // callers have one way of failing to handle.
        error = QString::fromStdString(e.what());
        return false;
    }
    return true;
}

// Gives null on failure, after printing the reason itself, so callers just return 1. The caller
// must keep the result in a variable for as long as it works on the folder, because the lock ends
// with the object.
std::unique_ptr<FolderLock> lockFolder(const QString& dir) {
    QString why;
    std::unique_ptr<FolderLock> lock = FolderLock::acquire(dir, &why);
    if (!lock) {
        fail(why);
        return lock;
    }
    // A restore cut off by a kill is finished before anything reads the folder.
    why = recoverDataFolder(dir);
    if (!why.isEmpty()) {
        fail(why);
        // Gives the lock up again: a folder that could not be recovered must not be worked on.
        lock.reset();
    }
    return lock;
}

namespace {

// What an import command was given: its options, its operands, and the first record of its file
// (the last operand), read to find the columns.
struct ImportCommand {
    bool replace = false;
    bool skipUnreadable = false;
    QStringList operands;
    QString csvFile;
    QStringList first;
};

// Reads an import command that takes `operandCount` operands into `c`: 0, or the exit code once
// it printed why its words are wrong (`usage` when the operands are too few or too many) or its
// file cannot be read.
int readImportCommand(const QStringList& args, int operandCount, const QString& usage,
                      ImportCommand& c) {
    // Starts at 1 because args[0] is the command's name. Options may stand before, between or
    // after the operands, but a file or account code that begins with "--" is taken for an option
    // and refused.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--replace"))
            c.replace = true;
        else if (args[i] == QLatin1String("--skip-unreadable"))
            c.skipUnreadable = true;
        else if (args[i].startsWith(QLatin1String("--")))
            return bad(QStringLiteral("unknown option \"%1\"").arg(args[i]));
        else
            c.operands << args[i];
    }
    if (c.operands.size() != operandCount)
        return bad(usage);
    // The count check above guarantees that there is an operand to take. Reading the first record
    // here, before the lock is taken, reports an unreadable file without touching the data folder.
    c.csvFile = absolute(c.operands.last());
    QString unreadable;
    c.first = FirstCsvRecord(c.csvFile, &unreadable);
    if (!unreadable.isEmpty())
        return fail(QStringLiteral("\"%1\" cannot be read: %2")
                        .arg(QDir::toNativeSeparators(c.csvFile), unreadable));
    return 0;
}

// quordata import-prices DATADIR FILE [--replace] [--skip-unreadable]: the columns are found by
// the header's names (account, date, price, and optionally shares and fee).
int importPrices(const QStringList& args, const QString& password) {
    ImportCommand c;
    if (const int status = readImportCommand(
            args, 2, QStringLiteral("import-prices takes a data folder and a file"), c))
        return status;
    const ImportMapping mapping = GuessPriceMapping(c.first);
    // An index below 0 means the column was not found. A header of date and price without an
    // account is refused, since nothing would say which account a price belongs to.
    if (!mapping.header || mapping.account < 0 || mapping.date < 0 || mapping.price < 0)
        return fail(QStringLiteral("\"%1\" needs a first line naming its columns: account, date, "
                                   "price, and optionally shares and fee.")
                        .arg(QDir::toNativeSeparators(c.csvFile)));
    const auto lock = lockFolder(absolute(c.operands[0]));
    if (!lock)
        return 1;
    // Declared after the lock, so it is destroyed before it: the database is closed while the
    // folder is still locked. The export and import commands keep the same order.
    Database db;
    QString error;
    if (!openFolder(db, absolute(c.operands[0]), password, error))
        return fail(error);
    // Planning and applying must be given the same choice, so it is made once here.
    const ExistingDates existing = c.replace ? ExistingDates::Replace : ExistingDates::Skip;
    ImportPlan plan;
    try {
        plan = PlanPriceImportFile(db, c.csvFile, mapping, existing);
    } catch (const StoreError& e) {
        return fail(e.text());
    }
    QTextStream err(stderr);
    // Counts the unreadable lines printed, which can be fewer than plan.count() reports because
    // plan.rows need not hold them all. With 250 unreadable lines and 100 of them in the rows, the
    // last message says 150 more.
    int listed = 0;
    for (const PlannedEntry& r : plan.rows)
        if (r.fate != RowFate::Add) {
            err << "line " << r.line << ": " << r.reason
                << (r.fate == RowFate::Existing ? (c.replace ? " (replaced)" : " (skipped)") : "")
                << "\n";
            listed += r.fate == RowFate::Unreadable ? 1 : 0;
        }
    if (listed < plan.count(RowFate::Unreadable))
        err << "... and " << plan.count(RowFate::Unreadable) - listed
            << " more line(s) that cannot be read\n";
    // Stops before anything is written, unless --skip-unreadable was given. Lines with an existing
    // date do not stop the import.
    if (plan.count(RowFate::Unreadable) > 0 && !c.skipUnreadable)
        return fail(QStringLiteral("%1 line(s) cannot be read; nothing was imported (add "
                                   "--skip-unreadable to import the others).")
                        .arg(plan.count(RowFate::Unreadable)));
    const ImportOutcome o = ApplyPriceImport(db, plan, existing);
    if (!o.error.isEmpty())
        return fail(QStringLiteral("Nothing was imported: %1").arg(o.error));
    QTextStream(stdout) << "Imported prices: " << o.added << " added, " << o.replaced
                        << " replaced, " << o.skipped << " skipped\n";
    return 0;
}

} // namespace

const char* BackupCommandsUsage() {
    // The seven leading spaces line the commands up under the word "usage: " that quordata prints
    // before its first command.
    return "       quordata backup DATADIR FILE\n"
           "       quordata restore FILE DATADIR\n"
           "       quordata export DATADIR accounts|entries FILE [--account CODE]\n"
           "       quordata import DATADIR ACCOUNTCODE FILE [--replace] [--skip-unreadable]\n"
           "       quordata import-prices DATADIR FILE [--replace] [--skip-unreadable]\n";
}

// Returns the exit code of a command it knows and -1 for any other, which lets main try the next
// group of commands. So no command here may use a negative exit code.
int RunBackupCommand(const QStringList& args, const QString& password) {
    const QString command = args.value(0);
    QTextStream out(stdout);

    if (command == QLatin1String("backup")) {
        if (args.size() != 3)
            return bad(QStringLiteral("backup takes a data folder and a file"));
        // The target is checked before the lock is taken, so a refused file name leaves the data
        // folder alone.
        if (const QString refused = CheckWriteTarget(absolute(args[2]), absolute(args[1]));
            !refused.isEmpty())
            return fail(refused);
        const auto lock = lockFolder(absolute(args[1]));
        if (!lock)
            return 1;
        const QString error = WriteBackup(absolute(args[1]), absolute(args[2]), password);
        if (!error.isEmpty())
            return fail(error);
        out << "Backed up " << QDir::toNativeSeparators(absolute(args[1])) << " to "
            << QDir::toNativeSeparators(absolute(args[2])) << "\n";
        return 0;
    }

    if (command == QLatin1String("restore")) {
        if (args.size() != 3)
            return bad(QStringLiteral("restore takes a backup file and a data folder"));
        // The operands are the other way round from backup: the file comes first, then the folder.
        // It is the folder being overwritten that gets locked.
        const QString dir = absolute(args[2]);
        const auto lock = lockFolder(dir);
        if (!lock)
            return 1;
        const RestoreResult r =
            RestoreBackup(absolute(args[1]), dir, BackupsFolderFor(dir), password,
                          Settings::shipped().supportPhone, QDateTime::currentDateTime());
        if (!r.error.isEmpty())
            return fail(r.error);
        out << "Restored " << QDir::toNativeSeparators(absolute(args[1])) << " into "
            << QDir::toNativeSeparators(dir) << "; the replaced files are in "
            << QDir::toNativeSeparators(r.safetyCopy) << "\n";
        return 0;
    }

    if (command == QLatin1String("export")) {
        QString account;
        QStringList operands;
        for (int i = 1; i < args.size(); ++i) {
            // An --account without a value falls through to the operands: "export D entries F
            // --account" then has four of them and is refused with exit code 2. Unknown options
            // are caught by the same count.
            if (args[i] == QLatin1String("--account") && i + 1 < args.size())
                account = args[++i];
            else
                operands << args[i];
        }
        if (operands.size() != 3 ||
            (operands[1] != QLatin1String("accounts") && operands[1] != QLatin1String("entries")))
            return bad(QStringLiteral("export takes a data folder, accounts or entries, and a "
                                      "file"));
        if (!account.isEmpty() && operands[1] != QLatin1String("entries"))
            return bad(QStringLiteral("--account goes with entries"));
        const auto lock = lockFolder(absolute(operands[0]));
        if (!lock)
            return 1;
        Database db;
        QString error;
        if (!openFolder(db, absolute(operands[0]), password, error))
            return fail(error);
        // An empty code means that no account was chosen, and the export is then not limited to
        // one. A code that is given must exist, so a mistyped one ends in an error before a file
        // is written.
        if (!account.isEmpty() && !AccountExists(db, account))
            return fail(QStringLiteral("There is no account \"%1\".").arg(account));
        error = operands[1] == QLatin1String("accounts")
                    ? ExportAccounts(db, absolute(operands[2]))
                    : ExportEntries(db, absolute(operands[2]), account);
        if (!error.isEmpty())
            return fail(error);
        out << "Exported " << operands[1] << " to "
            << QDir::toNativeSeparators(absolute(operands[2])) << "\n";
        return 0;
    }

    if (command == QLatin1String("import")) {
        ImportCommand c;
        if (const int status = readImportCommand(
                args, 3, QStringLiteral("import takes a data folder, an account code and a file"),
                c))
            return status;
        const auto lock = lockFolder(absolute(c.operands[0]));
        if (!lock)
            return 1;
        Database db;
        QString error;
        if (!openFolder(db, absolute(c.operands[0]), password, error))
            return fail(error);
        const QString code = c.operands[1];
        if (!AccountExists(db, code))
            return fail(QStringLiteral("There is no account \"%1\".").arg(code));
        // The file is read as a stream; the plan keeps what the import needs, bounded.
        const ImportPlan plan =
            PlanImportFile(c.csvFile, GuessImportMapping(c.first), EntryDates(db, code));
        QTextStream err(stderr);
        // Same listing and same rule as for import-prices: existing dates are noted, and
        // unreadable lines stop the import unless they may be skipped.
        int listed = 0;
        for (const PlannedEntry& r : plan.rows)
            if (r.fate != RowFate::Add) {
                err << "line " << r.line << ": " << r.reason
                    << (r.fate == RowFate::Existing ? (c.replace ? " (replaced)" : " (skipped)")
                                                    : "")
                    << "\n";
                listed += r.fate == RowFate::Unreadable ? 1 : 0;
            }
        if (listed < plan.count(RowFate::Unreadable))
            err << "... and " << plan.count(RowFate::Unreadable) - listed
                << " more line(s) that cannot be read\n";
        if (plan.count(RowFate::Unreadable) > 0 && !c.skipUnreadable)
            return fail(QStringLiteral("%1 line(s) cannot be read; nothing was imported (add "
                                       "--skip-unreadable to import the others).")
                            .arg(plan.count(RowFate::Unreadable)));
        // Here the choice between replacing and skipping is passed on when the plan is applied;
        // the plan itself just marks which dates the account already has.
        const ImportOutcome o =
            ApplyImport(db, code, plan, c.replace ? ExistingDates::Replace : ExistingDates::Skip);
        if (!o.error.isEmpty())
            return fail(QStringLiteral("Nothing was imported: %1").arg(o.error));
        // Has to follow ApplyImport, because the account's value depends on the entries just added
        // or replaced.
        try {
            RecomputeAccountValue(db, code);
        } catch (const StoreError& e) {
            return fail(e.text());
        }
        out << "Imported into \"" << code << "\": " << o.added << " added, " << o.replaced
            << " replaced, " << o.skipped << " skipped\n";
        return 0;
    }
    if (command == QLatin1String("import-prices"))
        return importPrices(args, password);
    return -1;
}

} // namespace quor
