#pragma once
// What the chart data builder shares between its read and its build, inside quor_chartbuild: the
// accounts and snapshots a read gives (and a ChartReadCache keeps), dates as yyyymmdd numbers,
// the request as the build works with it, and the read itself.

#include "charts/chartbuild.h"

#include <QByteArray>
#include <QHash>
#include <vector>

namespace quor {

// A requested account as the build uses it.
struct ChartReadCache::Account {
    QString code;
    QString name;
    QString category;
    QByteArray categoryKey; // the category as the store orders text (UTF-8 bytes)
};

// One month-end snapshot inside the range, with its account (an index into the accounts).
struct ChartReadCache::Snapshot {
    int account;
    int date;
    double price;
    double shares;
};

// The accounts and snapshots one read gave, with what it was read for: the set of requested
// codes, whether categories were left out, the range and today as yyyymmdd numbers, and the
// stamp of the data it was read from.
struct ChartReadCache::Kept {
    QStringList codes;
    bool overall = false;
    int start = 0, end = 0, today = 0;
    DataStamp stamp;
    std::vector<Account> accounts;
    std::vector<Snapshot> snaps;
};

namespace chartbuild {

using Account = ChartReadCache::Account;
using Snapshot = ChartReadCache::Snapshot;

// Dates as yyyymmdd numbers: they compare like the dates and cost nothing to make.
inline int dayKey(int y, int m, int d) {
    return y * 10000 + m * 100 + d;
}
inline int dayKey(const QDate& d) {
    return d.isValid() ? dayKey(d.year(), d.month(), d.day()) : 0;
}
inline int yearOf(int key) {
    return key / 10000;
}
inline int monthOf(int key) {
    return key / 100 % 100;
}

// The request as the build works with it: its choices, the range and today as yyyymmdd numbers,
// and how many times each code was requested.
struct Build {
    explicit Build(const ChartRequest& request)
        : r(request), pie(request.isPie()), byAccount(request.grouping == ChartGrouping::ByAccount),
          overall(request.chartKind.startsWith(QLatin1String("Ovr"))), start(dayKey(request.start)),
          end(dayKey(request.end)), today(dayKey(request.today)) {
        for (const QString& c : request.codes)
            requested[c] += 1;
    }
    const ChartRequest& r;
    bool pie, byAccount, overall;
    int start, end, today;
    QHash<QString, int> requested;

    // What groups an account into a series (or a pie's slice): its code or its category.
    const QString& key(const Account& a) const { return byAccount ? a.code : a.category; }
};

// What a build read: the requested accounts and their snapshots in date order (those of one
// month in account order), its own or those the cache keeps.
struct ChartRead {
    std::vector<Account> ownAccounts;
    std::vector<Snapshot> ownSnaps;
    ChartReadCache::Kept* kept = nullptr;
    const std::vector<Account>& accounts() const { return kept ? kept->accounts : ownAccounts; }
    const std::vector<Snapshot>& snaps() const { return kept ? kept->snaps : ownSnaps; }
};

// Whether any account (requested or not) has a month-end snapshot inside the range: the month
// of its first entry on or before the end, or any later month whose last day lies in the range
// and on or before today.
bool AnySnapshotInRange(Database& db, int start, int end, int today);

// The tables whose data a kept read stands for.
QStringList ChartReadSchemas();

// Reads what the request charts, or takes what the last build read for the same accounts, range
// and today while the data has not changed since; a read within the cache's bound is kept.
void ReadChartRequest(Database& db, const Build& b, ChartReadCache* cache, ChartRead& read);

} // namespace chartbuild
} // namespace quor
