// The one read the returns take: the requested accounts and their entries up to the end.

#include "returns/returns.h"
#include "returns/returns_statements.h"

#include "store/statement.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace quor {

namespace {

// Packs the codes into one JSON array, such as ["A1","B2"], so a single "?" takes a list of any
// length and json_each unpacks it in the query.
QString codesAsJson(const QStringList& codes) {
    QJsonArray a;
    for (const QString& c : codes)
        a.append(c);
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// The Julian day number of a yyyymmdd date (Gregorian).
qint64 julianDay(int key) {
    const qint64 y = key / 10000, m = key / 100 % 100, d = key % 100;
    // The year is counted from March, so the leap day falls at its end: for 20240115, a is 1, yy
    // is 6823 and mm is 10, and the result is 2460325.
    const qint64 a = (14 - m) / 12, yy = y + 4800 - a, mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

// Fees are kept in ten-thousandths of the currency.
constexpr double kFeeUnits = 10000.0;

} // namespace

// A request that does not pass the check and one that leaves no account both return an EntriesRead
// with nothing filled in.
EntriesRead ReadReturnsEntries(Database& db, const ChartRequest& request) {
    EntriesRead out;
    if (CheckChartRequest(request) != ChartOutcome::Built)
        return out;
    QStringList requested = request.codes;
    requested.removeDuplicates();
    const qint64 start = request.start.toJulianDay();
    QHash<QString, int> index;
    {
        Statement q(db, returns_sql::kRequestedAccounts);
        for (bool row = q.exec({codesAsJson(requested)}); row; row = q.step()) {
            // An account closed before the start is left out; one closed on the start day stays,
            // as does one without a valid close date.
            const QDate closed = q.day(3);
            if (closed.isValid() && closed.toJulianDay() < start)
                continue;
            index.insert(q.text(0), int(out.accounts.size()));
            out.accounts.push_back({q.text(0), q.text(1), q.text(2), {}});
        }
    }
    if (out.accounts.empty())
        return out;
    QStringList codes;
    for (const ReturnsAccount& a : out.accounts)
        codes << a.code;
    Statement q(db, returns_sql::kRequestedEntries);
    q.bind(1, request.end);
    q.bind(2, codesAsJson(codes));
    QByteArray current;
    // Points into out.accounts, which no longer grows here; a push_back in this loop could move
    // the elements and leave the pointer dangling.
    ReturnsAccount* account = nullptr;
    while (q.step()) {
        const QByteArrayView code = q.utf8(0);
        // Rows come sorted by code, so a known account is looked up once and not for each of its
        // entries.
        if (!account || code != current) {
            current = code.toByteArray();
            const int i = index.value(QString::fromUtf8(code), -1);
            account = i >= 0 ? &out.accounts[size_t(i)] : nullptr;
            if (!account)
                continue;
        }
        // A date that is not a calendar day (a damaged row) is left out.
        const int date = q.date(1);
        if (!QDate::isValid(date / 10000, date / 100 % 100, date % 100))
            continue;
        // A stored fee of 12500 becomes 1.25.
        account->entries.push_back({julianDay(date), q.real(2), q.real(3), q.real(4) / kFeeUnits});
    }
    return out;
}

QStringList ReadAccountCodes(Database& db) {
    QStringList codes;
    Statement q(db, returns_sql::kAccountCodes);
    for (bool row = q.exec(); row; row = q.step())
        codes << q.text(0);
    return codes;
}

} // namespace quor
