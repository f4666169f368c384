// quordata returns DATADIR --from YYYY-MM-DD --to YYYY-MM-DD [--by account|category]
// [--accounts CODE,...]: what ComputeReturns gives for those accounts (every account without
// --accounts, as "All Accounts" charts them), as CSV. It only reads, under the folder's lock.

#include "tools/quordata_returns.h"

#include "charts/chartbuild.h"
#include "returns/returns.h"
#include "store/database.h"
#include "store/folderlock.h"
#include "tools/quordata_backup.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTextStream>

namespace quor {

namespace {

// Reason and usage both go to standard error, leaving standard output to the CSV; the 2 is
// returned so that a caller can end with `return bad(...)`.
int bad(const QString& why) {
    QTextStream(stderr) << "quordata: " << why << "\nusage: " << ReturnsCommandUsage();
    return 2;
}

int fail(const QString& why) {
    QTextStream(stderr) << "quordata: " << why << "\n";
    return 1;
}

} // namespace

const char* ReturnsCommandUsage() {
    return "       quordata returns DATADIR --from YYYY-MM-DD --to YYYY-MM-DD "
           "[--by account|category] [--accounts CODE,...]\n";
}

// Works in stages, each leaving at its first failure: parse the arguments, check them, take the
// lock, open the tables, compute, write. Nothing touches the data folder until the arguments have
// passed, and the CSV is built whole before any of it is written, so a failed computation leaves
// standard output empty.
int RunReturnsCommand(const QStringList& args, const QString& password) {
    if (args.value(0) != QLatin1String("returns"))
        return -1;
    ChartRequest request;
    request.type = QStringLiteral("S");
    request.chartKind = QStringLiteral("All");
    request.grouping = ChartGrouping::ByCategory;
    QStringList operands;
    bool someAccounts = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        // An option takes the next argument whatever it looks like: `--from --to` reads "--to" as
        // the date and is refused. As the last argument it has no value and ends in the unknown
        // option branch. When repeated, the later value wins.
        if ((a == QLatin1String("--from") || a == QLatin1String("--to")) && hasValue) {
            const QDate d = QDate::fromString(args[++i], Qt::ISODate);
            if (!d.isValid())
                return bad(QStringLiteral("%1 takes a date as YYYY-MM-DD").arg(a));
            (a == QLatin1String("--from") ? request.start : request.end) = d;
        } else if (a == QLatin1String("--by") && hasValue) {
            const QString by = args[++i];
            if (by == QLatin1String("account"))
                request.grouping = ChartGrouping::ByAccount;
            else if (by != QLatin1String("category"))
                return bad(QStringLiteral("--by takes account or category"));
        } else if (a == QLatin1String("--accounts") && hasValue) {
            someAccounts = true;
            // Empty parts are dropped, so "A,,B," gives A and B, while "," leaves no code and is
            // refused.
            request.codes = args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts);
            if (request.codes.isEmpty())
                return bad(QStringLiteral("--accounts takes account codes separated by commas"));
        } else if (a.startsWith(QLatin1String("--"))) {
            return bad(QStringLiteral("unknown option \"%1\"").arg(a));
        } else {
            operands << a;
        }
    }
    if (operands.size() != 1 || !request.start.isValid() || !request.end.isValid())
        return bad(QStringLiteral("returns takes a data folder, --from and --to"));
    if (request.end < request.start)
        return bad(ChartOutcomeMessage(ChartOutcome::BadRange));
    // The range's own end serves as today; the clock is not read here.
    request.today = request.end;
    const QString dir = QDir::cleanPath(QDir::current().absoluteFilePath(operands[0]));
    // Declared before the database, so it is destroyed after it: the lock is held until the tables
    // are closed. lockFolder has already told why it failed, hence the bare 1 below.
    const auto lock = lockFolder(dir);
    if (!lock)
        return 1;
    Database db;
    QString error;
    if (!openFolder(db, dir, password, error))
        return fail(error);
    QByteArray csv;
    try {
        const QStringList all = ReadAccountCodes(db);
        const QSet<QString> known(all.begin(), all.end());
        if (!someAccounts)
            request.codes = all;
        // Codes must match exactly: case counts, and a space after a comma is part of the code.
        for (const QString& code : request.codes)
            if (!known.contains(code))
                return fail(QStringLiteral("There is no account \"%1\".").arg(code));
        const EntriesRead read = ReadReturnsEntries(db, request);
        csv = ReturnsCsv(ComputeReturns(request, read));
    } catch (const std::exception& e) {
        return fail(QString::fromStdString(e.what()));
    }
    // A short write or a failed flush must give exit code 1, or a truncated table would pass for a
    // whole one.
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly) || out.write(csv) != csv.size() || !out.flush())
        return fail(QStringLiteral("The table could not be written."));
    return 0;
}

} // namespace quor
