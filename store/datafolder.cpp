/*
 * Finds the data folder through the ini file, checks it before it is opened, makes a fresh one and
 * fills one with sample data. The checks read directory entries with lstat, so a link is judged as
 * itself and not by its target. Failures come back as text for the user, with an empty string
 * meaning success; the version check also lets the control table's exception through. Making and
 * filling a folder use short-lived SQLite connections of their own instead of the program's
 * Database. A fill needs a folder whose table files already exist, as createDataFolder leaves it.
 */
#include "store/datafolder.h"

#include "core/inifile.h"
#include "core/routines.h"
#include "store/controltable.h"
#include "store/database.h"
#include "store/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace quor {

// Looks in the current folder, then in its parent, until the file turns up, the root has been
// tried or a parent cannot be entered. With an empty programDir the walk starts wherever the
// process already stands. When nothing is found, `found` stays false and dataDir stays empty.
IniSearch searchIni(const QString& programDir) {
    IniSearch result;
    if (!programDir.isEmpty())
        QDir::setCurrent(programDir);
    for (;;) {
        QDir current = QDir::current();
        QString candidate = current.absolutePath();
        // The root's path is already "/", so adding a separator there would give "//".
        if (!candidate.endsWith(QLatin1Char('/')))
            candidate += QLatin1Char('/');
        candidate += kIniFileName;
        if (QFileInfo::exists(candidate)) {
            result.found = true;
            result.iniPath = candidate;
            // Read without QSettings: values are raw and names are matched without case.
            const IniFile ini(candidate);
            // `found` is already true here, so a caller has to look at `error` as well before
            // using dataDir.
            if (!ini.error().isEmpty()) {
                result.error = ini.error();
                return result;
            }
            const std::optional<QString> value =
                ini.value(QStringLiteral("Connect"), QStringLiteral("DataDir"));
            result.dataDir = value.value_or(QString());
            const bool haveKey = value.has_value();
            // A missing key and an empty value differ: without the key dataDir falls back to
            // programDir, while "DataDir=" leaves it empty.
            if (!haveKey)
                result.dataDir = programDir;
            break;
        }
        // The root has been searched by now; its ".." is the root again, so without this test the
        // loop would never end.
        if (current.isRoot())
            break;
        if (!QDir::setCurrent(QStringLiteral("..")))
            break;
    }
    // Held without a trailing separator.
    while (result.dataDir.size() > 1 && result.dataDir.endsWith(QLatin1Char('/')))
        result.dataDir.chop(1);
    return result;
}

// This form deletes files before it looks, so it belongs after the folder's lock is taken;
// findDataFolderFiles is the one that leaves the folder alone.
QString checkDataFolderFiles(const QString& dataDir) {
    removeStaleChartTable(dataDir);
    return findDataFolderFiles(dataDir);
}

// Missing files and wrong kinds of entry are looked for across the whole list first, and links in
// a second pass. So a missing last file is reported ahead of a first file that is a link.
QString findDataFolderFiles(const QString& dataDir) {
    for (const QString& file : dataFolderCheckOrder()) {
        const QString path = dataDir + QLatin1Char('/') + file;
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            return QStringLiteral("Database file \"") + file +
                   QStringLiteral("\" cannot be found in directory \"") + dataDir +
                   QStringLiteral("\".");
        // Links are let through here on purpose, even ones that lead nowhere, so that
        // findLinkedTableFile can name them as links.
        if (!S_ISLNK(st.st_mode) && !S_ISREG(st.st_mode))
            return QStringLiteral("Database file \"%1\" in directory \"%2\" is a folder or "
                                  "another kind of entry, not a table file.")
                .arg(file, dataDir);
    }
    return findLinkedTableFile(dataDir);
}

// The phrase returned is fitted into the middle of findLinkedTableFile's sentence, so it has no
// capital and no full stop.
QString TableFileLinkProblem(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("is a symbolic link");
    // Tested before the link count, because a folder commonly has a count above 1 and would
    // otherwise be called a hard link.
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("is a folder or another kind of entry, not a file");
    if (st.st_nlink != 1)
        return QStringLiteral("has a second name (a hard link)");
    return {};
}

// The three texts go into one arg() call, which replaces the markers in a single pass; with
// chained calls, a folder name holding "%3" would be filled in as if it were a marker.
QString findLinkedTableFile(const QString& dataDir) {
    for (const QString& file : dataFolderCheckOrder()) {
        const QString problem = TableFileLinkProblem(dataDir + QLatin1Char('/') + file);
        if (!problem.isEmpty())
            return QStringLiteral("Database file \"%1\" in directory \"%2\" %3, so its writes "
                                  "could land in another folder's file. Quorbook opens only a "
                                  "table file of the folder's own; put a copy of the file in its "
                                  "place.")
                .arg(file, QDir::toNativeSeparators(dataDir), problem);
    }
    return {};
}

// The version is the sum of the two parts of the first row, so 2.0 and 0.0 give 2.00. A control
// table without rows counts as version 0. ControlTableError is not caught here and reaches the
// caller.
QString checkDataVersion(const QString& dataDir, const QString& password,
                         const QString& supportPhone) {
    const std::vector<ControlRow> rows =
        readControlTable(dataDir + QLatin1Char('/') + kControlFile, password);
    const double major = rows.empty() ? 0 : rows.front().majorVer;
    const double minor = rows.empty() ? 0 : rows.front().minorVer;
    return dataVersionProblem(major + minor, supportPhone);
}

QString dataVersionProblem(double dataVersion, const QString& supportPhone) {
    // Both sides get the same rounding, so that the small binary error of adding two parts (0.1 +
    // 0.2 gives 0.30000000000000004) does not count as a mismatch.
    if (RoundToCents(dataVersion) == RoundToCents(kProgramVersion))
        return {};
    return QStringLiteral("Version out of sync with data. Program is on version ") +
           FormatFixed2(kProgramVersion) + QStringLiteral(", and data is on version ") +
           FormatFixed2(dataVersion) + QStringLiteral(". Please contact Support (") + supportPhone +
           QStringLiteral(") for assistance.");
}

void removeStaleChartTable(const QString& dataDir) {
    const QString base = dataDir + QLatin1Char('/') + kChartTableFile;
    // SQLite looks for a rollback journal under the table's name plus "-journal" when it opens a
    // file, so the pair has to go together.
    DeleteFileIfExists(base + QStringLiteral("-journal"));
    DeleteFileIfExists(base);
}

namespace {

// One SQLite connection under a random name, so that it cannot clash with another connection in
// Qt's process-wide list. Declare queries after it: they are then destroyed first, as
// removeDatabase needs.
class ScratchConnection {
public:
    explicit ScratchConnection(const QString& path)
        : name_(QStringLiteral("quordata-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        // Lets the name be a "file:" URI as sqliteUri builds it, for later ATTACH statements too.
        // Has to be set before the connection is opened.
        db_.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
        db_.setDatabaseName(path);
    }
    ~ScratchConnection() {
        db_.close();
        // Drops this object's own handle first; Qt warns that the connection is still in use if
        // removeDatabase runs while a handle is alive.
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    QSqlDatabase& db() { return db_; }

private:
    QString name_;
    QSqlDatabase db_;
};

// Stops at the first statement that fails and returns the engine's text; those before it stay done
// unless the caller has a transaction open.
QString runAll(QSqlDatabase& db, const QStringList& statements) {
    for (const QString& s : statements) {
        QSqlQuery q(db);
        if (!q.exec(s))
            return q.lastError().text();
    }
    return {};
}

} // namespace

QString createDataFolder(const QString& dir, const QString& password) {
    QDir d(dir);
    for (const QString& file : dataFolderCheckOrder()) {
        // A link counts even when it leads nowhere: opening it would create its target.
        struct stat st {};
        if (::lstat(QFile::encodeName(d.filePath(file)).constData(), &st) == 0)
            return QStringLiteral(
                       "\"%1\" already holds a data folder (found \"%2\"); nothing was changed.")
                .arg(QDir::toNativeSeparators(d.absolutePath()), file);
    }
    // Makes the folder itself along with any missing parents, and succeeds when it is already
    // there.
    if (!d.mkpath(QStringLiteral(".")))
        return QStringLiteral("Cannot create the folder \"%1\".")
            .arg(QDir::toNativeSeparators(dir));

    for (const TableDef* def : tables::all()) {
        // Declared inside the loop, so each file is closed before the next one is created.
        ScratchConnection c(sqliteUri(d.filePath(def->file), true));
        if (!c.db().open())
            return QStringLiteral("Cannot create \"%1\": %2")
                .arg(def->file, c.db().lastError().text());
        QStringList statements = createStatements(*def);
        QString err = runAll(c.db(), statements);
        // Compares addresses, which works because the list and tables::Charts() refer to the same
        // definition object.
        if (err.isEmpty() && def == &tables::Charts()) {
            QSqlQuery q(c.db());
            q.prepare(
                QStringLiteral("INSERT INTO Charts (CuInternal, CuName, CuTitle, CuType, CuCode, "
                               "CuLegend, CuGainLoss) VALUES ('$', ?, '', ?, '', ?, ?)"));
            // The statement is prepared once and run per chart; all four values are bound anew
            // each time, in the order of the question marks.
            for (const BuiltinChart& b : builtinCharts()) {
                q.bindValue(0, b.name);
                q.bindValue(1, b.type);
                q.bindValue(2, b.legend ? 1 : 0);
                q.bindValue(3, b.gainLoss ? 1 : 0);
                if (!q.exec()) {
                    err = q.lastError().text();
                    break;
                }
            }
        }
        if (!err.isEmpty())
            return QStringLiteral("Cannot create \"%1\": %2").arg(def->file, err);
    }
    try {
        // checkDataVersion adds these two numbers, so a new folder reads as 2.00.
        writeControlTable(d.filePath(kControlFile), password, {ControlRow{2.0, 0.0}});
    } catch (const ControlTableError& e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

namespace {

// The lengths of these lists are repeated as plain numbers in fillSampleData: pick(16) here, then
// 6, 6, 4 and 3 for the lists below. Shorten a list without its number and the draw can read past
// the end.
const char* const kNameWords[] = {"Growth",  "Income", "Value",  "Index",    "Balanced", "Global",
                                  "Capital", "Equity", "Bond",   "Dividend", "Select",   "Heritage",
                                  "Pioneer", "Summit", "Harbor", "Frontier"};
const char* const kCompanies[] = {"Alder Investments",  "Birchwood Funds", "Cedar Brokerage",
                                  "Dunmore Securities", "Elmstead Trust",  "Fairhaven Capital"};
const char* const kCategories[] = {"Retirement", "Brokerage", "Mutual Funds",
                                   "Stocks",     "Options",   "College"};
const char* const kCities[] = {"Springfield", "Riverton", "Lakewood", "Fairview"};
const char kTypes[] = {'S', 'F', 'O'};

} // namespace

// Works in one transaction over both files, so a failed insert undoes the whole fill. The same
// seed gives the same data only for the same options, end month and number of accounts already
// present. Draws come from one sequence, so adding, removing or moving one changes what follows
// it.
QString fillSampleData(const QString& dir, const SampleOptions& options) {
    if (options.accounts < 0 || options.years < 0)
        return QStringLiteral("The number of accounts and years cannot be negative.");
    for (const QString& file : dataFolderCheckOrder())
        if (!QFileInfo::exists(QDir(dir).filePath(file)))
            return QStringLiteral("\"%1\" is not a data folder (\"%2\" is missing).")
                .arg(QDir::toNativeSeparators(dir), file);
    if (const QString linked = findLinkedTableFile(dir); !linked.isEmpty())
        return linked;

    QDate end = options.end;
    if (!end.isValid()) {
        // addMonths shortens the day where needed, so 31 March goes to the end of February and not
        // back into March.
        const QDate t = QDate::currentDate().addMonths(-1);
        end = QDate(t.year(), t.month(), 1);
    }
    // Moves any end date to its month's last day: 2024-02-10 becomes 2024-02-29.
    end = QDate(end.year(), end.month(), static_cast<int>(DaysInMonth(end.month(), end.year())));
    const int months = options.years * 12;
    // Counts the end month itself: for June 2024 and 5 years, months is 60 and going back 59 gives
    // 2019-07-01.
    const QDate startMonth = QDate(end.year(), end.month(), 1).addMonths(-(months - 1));

    std::mt19937 rng(options.seed);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    // Gives 0 to n - 1, so it can index a list of n; n must be at least 1.
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };

    // Accts is the main file and Detail is attached to it, so that one transaction covers both.
    // Passing false keeps SQLite from creating either file.
    ScratchConnection c(sqliteUri(QDir(dir).filePath(QStringLiteral("Accts.ADT")), false));
    if (!c.db().open())
        return c.db().lastError().text();
    QSqlQuery attach(c.db());
    attach.prepare(QStringLiteral("ATTACH DATABASE ? AS detail"));
    attach.addBindValue(sqliteUri(QDir(dir).filePath(QStringLiteral("Detail.ADT")), false));
    if (!attach.exec())
        return attach.lastError().text();
    // Spares the waits for the disk during a large fill. SQLite does not allow this setting to
    // change inside a transaction, so both lines come before it starts.
    QSqlQuery(c.db()).exec(QStringLiteral("PRAGMA main.synchronous=OFF"));
    QSqlQuery(c.db()).exec(QStringLiteral("PRAGMA detail.synchronous=OFF"));
    if (!c.db().transaction())
        return c.db().lastError().text();

    int existing = 0;
    {
        // The inner block ends this query before the inserts, so no read is left open when the
        // transaction commits.
        QSqlQuery q(c.db());
        q.exec(QStringLiteral("SELECT count(*) FROM Accts"));
        if (q.next())
            existing = q.value(0).toInt();
    }

    QSqlQuery acct(c.db());
    acct.prepare(QStringLiteral(
        "INSERT INTO Accts (ACode, AName, ACoName, AAcctNo, ACoAddr1, ACoAddr2, ACity, AState, "
        "APostal, ACountry, APhone, AFax, AContact1, AEMail, AWebsite, ACategory, AOpenDate, "
        "ACloseDate, ATicker, AType, AValue) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    QSqlQuery entry(c.db());
    entry.prepare(QStringLiteral(
        "INSERT INTO Detail (ADCode, ADDate, ADFee, ADPrice, ADShares) VALUES (?,?,?,?,?)"));

    for (int a = 0; a < options.accounts; ++a) {
        // Numbering goes on from the accounts present: with 12 in the table the first new code is
        // S00013. The number also ends the name, which keeps names apart when the words repeat.
        const int n = existing + a + 1;
        const QString code = QStringLiteral("S%1").arg(n, 5, 10, QLatin1Char('0'));
        const QString company = QString::fromLatin1(kCompanies[pick(6)]);
        const QString name = QStringLiteral("%1 %2 %3")
                                 .arg(QString::fromLatin1(kNameWords[pick(16)]),
                                      QString::fromLatin1(kNameWords[pick(16)]))
                                 .arg(n);
        const char type = kTypes[pick(3)];
        // With three accounts or fewer none is closed, and no draw is made for it; otherwise about
        // one in eight is. In the same way, monthEnd skips the draw on the next line, so switching
        // it changes the later data for the same seed.
        const bool closed = options.accounts > 3 && pick(8) == 0;
        const bool irregular = !options.monthEnd && pick(3) == 0;
        QString ticker;
        for (int i = 0; i < 4; ++i)
            ticker += QChar(static_cast<char16_t>(u'A' + pick(26)));

        // Entries from the opening month to the end (or the closing month).
        const int firstMonth = months > 0 ? pick(std::max(1, months / 4)) : 0;
        const int lastMonth =
            closed ? std::max(firstMonth, months - 1 - pick(std::max(1, months / 3))) : months - 1;
        double price = uniform(5, 120);
        double shares = std::round(uniform(10, 500) * 1000) / 1000;
        double lastPrice = 0, lastShares = 0;
        QDate openDate = startMonth.addMonths(firstMonth);
        QDate closeDate;
        QDate day;
        // The months test matters for zero years: a closed account then has both bounds at 0 and
        // would still get one entry.
        for (int m = firstMonth; m <= lastMonth && months > 0; ++m) {
            const QDate monthStart = startMonth.addMonths(m);
            const int dim = static_cast<int>(DaysInMonth(monthStart.month(), monthStart.year()));
            if (irregular) {
                // An irregular entry falls 20 to 44 days after the previous one, or after the
                // month's first day if there is none yet. A date outside the month being filled is
                // dropped and `day` stays: 31 January plus 44 days passes the end of February, so
                // February gets no entry.
                const QDate next = (day.isValid() ? day : monthStart).addDays(20 + pick(25));
                if (next > monthStart.addDays(dim - 1) || next < monthStart)
                    continue;
                day = next;
            } else {
                day = QDate(monthStart.year(), monthStart.month(), dim);
            }
            // Each entry moves the price by -6% to +7% of the one before, never below 0.5, and
            // keeps five decimals.
            price = std::max(0.5, price * (1.0 + uniform(-0.06, 0.07)));
            price = std::round(price * 100000) / 100000;
            // About one entry in four adds up to 25 shares; the holding never shrinks.
            if (pick(4) == 0)
                shares = std::round((shares + uniform(0, 25)) * 1000) / 1000;
            // The file holds fees in ten-thousandths, so the factor 100 makes whole cents: a draw
            // of 1234 is stored as 123400, a fee of 12.34. About nine in ten entries have no fee.
            const qlonglong fee = pick(10) == 0 ? static_cast<qlonglong>(pick(5000)) * 100 : 0;
            entry.bindValue(0, code);
            entry.bindValue(1, day.toString(Qt::ISODate));
            entry.bindValue(2, fee);
            entry.bindValue(3, price);
            entry.bindValue(4, shares);
            if (!entry.exec()) {
                c.db().rollback();
                return entry.lastError().text();
            }
            lastPrice = price;
            lastShares = shares;
        }
        // The first day of the month after the last entry month: with a start of 2019-07-01 and
        // lastMonth 45 (April 2023), this is 2023-05-01.
        if (closed)
            closeDate = startMonth.addMonths(lastMonth + 1);
        // The last shares times the last price, rounded to cents: 10.5 at 20.12345 is 211.296225
        // and gives 211.30. It stays 0 for an account without entries.
        const double value =
            closed ? 0.0
                   : std::nearbyint(static_cast<long double>(lastShares) * lastPrice * 100) / 100.0;

        // The order must match the column list of the INSERT, since values are bound by position.
        // Items in braces are evaluated from left to right, which keeps the draws in a fixed
        // order. An account still open has no valid closeDate and gets NULL.
        const QVariantList values{
            code,
            name,
            company,
            QStringLiteral("%1-%2").arg(pick(9000) + 1000).arg(pick(90000) + 10000),
            QStringLiteral("%1 Main Street").arg(pick(900) + 100),
            QString(),
            QString::fromLatin1(kCities[pick(4)]),
            QStringLiteral("NY"),
            QStringLiteral("%1").arg(pick(90000) + 10000),
            QStringLiteral("USA"),
            QStringLiteral("555-010-%1").arg(pick(9000) + 1000),
            QString(),
            QStringLiteral("Client Services"),
            QStringLiteral("service@example.com"),
            QStringLiteral("www.example.com"),
            QString::fromLatin1(kCategories[pick(6)]),
            openDate.isValid() ? QVariant(openDate.toString(Qt::ISODate)) : QVariant(),
            closeDate.isValid() ? QVariant(closeDate.toString(Qt::ISODate)) : QVariant(),
            ticker,
            QString(QChar(QLatin1Char(type))),
            value};
        for (int i = 0; i < values.size(); ++i)
            acct.bindValue(i, values[i]);
        // The account row comes after its entries because AValue needs the last price and shares.
        // A failure here takes back the entries and earlier accounts of this run too.
        if (!acct.exec()) {
            c.db().rollback();
            return acct.lastError().text();
        }
    }
    if (!c.db().commit())
        return c.db().lastError().text();
    return {};
}

} // namespace quor
