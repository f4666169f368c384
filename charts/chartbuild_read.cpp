// The chart data builder's read: the requested accounts and their entries in one read, the
// month-end snapshots made of them, and the ChartReadCache that keeps them while the data stands.

#include "charts/chartbuild_read.h"

#include "charts/chart_statements.h"
#include "core/routines.h"
#include "store/schema.h"
#include "store/statement.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <limits>

namespace quor {

ChartReadCache::ChartReadCache() = default;
ChartReadCache::~ChartReadCache() = default;

void ChartReadCache::clear() {
    kept.reset();
}

namespace chartbuild {

namespace {

int monthEnd(int key) {
    const int y = yearOf(key), m = monthOf(key);
    return dayKey(y, m, int(DaysInMonth(unsigned(m), unsigned(y))));
}
int nextMonthEnd(int key) {
    int y = yearOf(key), m = monthOf(key) + 1;
    if (m > 12) {
        m = 1;
        ++y;
    }
    return dayKey(y, m, int(DaysInMonth(unsigned(m), unsigned(y))));
}

// The most snapshots a read cache keeps (about 100 MB): a larger read is not kept.
constexpr size_t kMostKeptSnapshots = size_t(4) << 20;

// A month as a running number, so that months in a range index an array.
int monthNumber(int key) {
    return yearOf(key) * 12 + monthOf(key) - 1;
}

struct Entry {
    int date;
    double price;
    double shares;
};

// Appends the snapshots of one account that fall inside the range, walking its entries (dated on
// or before the end) month by month: one for the month of the first entry, then one for every
// following month whose last day lies on or before both today and the end date. After the last
// entry its values carry on until that bound, however far ahead the dates lie.
void appendSnapshots(int account, const std::vector<Entry>& entries, int start, int end, int today,
                     std::vector<Snapshot>& out) {
    if (entries.empty())
        return;
    auto keep = [&](int date, double price, double shares) {
        if (date >= start && date <= end)
            out.push_back({account, date, price, shares});
    };
    double price = entries[0].price, shares = entries[0].shares;
    int p = monthEnd(entries[0].date);
    for (size_t i = 1;; ++i) {
        const bool more = i < entries.size();
        const int d = more ? entries[i].date : std::numeric_limits<int>::max();
        while (d > p) {
            keep(p, price, shares);
            p = nextMonthEnd(p);
            if (p > today || p > end)
                return;
        }
        if (!more) // not reached: the walk ends at a bound; kept so no read passes the entries
            return;
        price = entries[i].price;
        shares = entries[i].shares;
    }
}

// The most snapshots the accounts can have inside the range: each account one per month from
// the start up to the end or today, whichever comes first, and one more for a first month after
// today. Zero when the range is too large to be worth reserving ahead.
size_t snapshotBound(size_t accounts, int start, int end, int today) {
    const int last = std::min(end, std::max(today, start));
    const long long months = std::max(0, monthNumber(last) - monthNumber(start) + 1) + 1;
    const long long bound = months * (long long)accounts;
    constexpr long long kMostReserved = 1 << 21;
    return bound <= kMostReserved ? size_t(bound) : 0;
}

// Snapshots in date order, those of one month in the order they came (a stable counting sort:
// every snapshot lies on a month end inside the range).
std::vector<Snapshot> orderedByDate(const std::vector<Snapshot>& snaps, int start, int end) {
    std::vector<Snapshot> ordered(snaps.size());
    if (snaps.empty())
        return ordered;
    const int first = monthNumber(start);
    const size_t months = size_t(monthNumber(end) - first + 1);
    std::vector<size_t> at(months + 1, 0);
    for (const Snapshot& s : snaps)
        ++at[size_t(monthNumber(s.date) - first) + 1];
    for (size_t m = 1; m <= months; ++m)
        at[m] += at[m - 1];
    for (const Snapshot& s : snaps)
        ordered[at[size_t(monthNumber(s.date) - first)]++] = s;
    return ordered;
}

QString codesAsJson(const QStringList& codes) {
    QJsonArray a;
    for (const QString& c : codes)
        a.append(c);
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// The most entries a read in table order holds at once (about 64 MB): past it the read goes
// account by account through the index instead.
constexpr size_t kMostHeldEntries = size_t(4) << 20;

// How the entries rows' code is looked up: the accounts' codes as the store keeps them (UTF-8),
// in byte order, each with its account (of two accounts with one code, the later one, as the
// read through the index takes it).
struct CodeIndex {
    explicit CodeIndex(const std::vector<Account>& accounts) {
        keys.reserve(accounts.size());
        for (size_t i = 0; i < accounts.size(); ++i)
            keys.push_back({accounts[i].code.toUtf8(), int(i)});
        std::stable_sort(keys.begin(), keys.end(),
                         [](const Key& a, const Key& b) { return a.code < b.code; });
    }
    // The account of a code, or -1 when it is not one of them.
    int find(QByteArrayView code) const {
        const auto after =
            std::upper_bound(keys.begin(), keys.end(), code, [](QByteArrayView c, const Key& k) {
                return c.compare(QByteArrayView(k.code)) < 0;
            });
        if (after == keys.begin())
            return -1;
        const Key& k = *(after - 1);
        return QByteArrayView(k.code) == code ? k.account : -1;
    }
    struct Key {
        QByteArray code;
        int account;
    };
    std::vector<Key> keys;
};

// Reads every entry on or before the end in the order the table keeps them, sorting those of the
// accounts into each account's date order (entries of one date in the order kept, as the index
// gives them), and appends their snapshots account by account. Reading the table through once
// costs less than looking up each entry through the index when most accounts are read. False,
// with nothing appended, when more entries than kMostHeldEntries would be held.
bool readInTableOrder(Database& db, const QDate& endDate, int start, int end, int today,
                      const std::vector<Account>& accounts, std::vector<Snapshot>& snaps) {
    const CodeIndex index(accounts);
    std::vector<std::vector<Entry>> entries(accounts.size());
    size_t held = 0;
    Statement q(db, chart_sql::kEntriesUpTo, Statement::Kept{});
    q.bind(1, endDate);
    QByteArray current;
    bool any = false;
    int account = -1;
    while (q.step()) {
        const QByteArrayView code = q.utf8(0);
        if (!any || code != current) {
            any = true;
            current = code.toByteArray();
            account = index.find(code);
        }
        if (account < 0)
            continue;
        if (++held > kMostHeldEntries)
            return false;
        entries[size_t(account)].push_back({q.date(1), q.real(2), q.real(3)});
    }
    const auto byDate = [](const Entry& a, const Entry& b) { return a.date < b.date; };
    for (size_t i = 0; i < entries.size(); ++i) {
        std::vector<Entry>& e = entries[i];
        if (!std::is_sorted(e.begin(), e.end(), byDate))
            std::stable_sort(e.begin(), e.end(), byDate);
        appendSnapshots(int(i), e, start, end, today, snaps);
    }
    return true;
}

// Reads the requested accounts' entries through the index, account by account in date order,
// and appends their snapshots: the entry rows come account by account, so the code is looked up
// only where it changes.
void readThroughIndex(Database& db, const QDate& endDate, int start, int end, int today,
                      const std::vector<Account>& accounts, std::vector<Snapshot>& snaps) {
    QHash<QString, int> accountIndex;
    QStringList codes;
    for (size_t i = 0; i < accounts.size(); ++i) {
        accountIndex.insert(accounts[i].code, int(i));
        codes << accounts[i].code;
    }
    Statement q(db, chart_sql::kRequestedEntries, Statement::Kept{});
    q.bind(1, endDate);
    q.bind(2, codesAsJson(codes));
    QByteArray current;
    bool any = false;
    int account = -1;
    std::vector<Entry> entries;
    auto flush = [&] {
        if (account >= 0)
            appendSnapshots(account, entries, start, end, today, snaps);
        entries.clear();
    };
    while (q.step()) {
        const QByteArrayView code = q.utf8(0);
        if (!any || code != current) {
            flush();
            any = true;
            current = code.toByteArray();
            account = accountIndex.value(QString::fromUtf8(code), -1);
        }
        entries.push_back({q.date(1), q.real(2), q.real(3)});
    }
    flush();
}

// Reads the requested accounts that exist and were not closed before the start, in code order,
// then their entries dated on or before the end in one read, and appends the snapshots inside
// the range, account by account. When they are most of the folder's accounts (three in four or
// more) the entries are read in the table's order, otherwise through the index.
void readRequested(Database& db, const QHash<QString, int>& requested, bool overall,
                   const QDate& endDate, int start, int end, int today,
                   std::vector<Account>& accounts, std::vector<Snapshot>& snaps) {
    // The folder's accounts, counted only as far as decides the way of reading: past four in three
    // of those requested, fewer than three in four of them are read.
    const qlonglong bound = qlonglong(requested.size()) * 4 / 3 + 1;
    double all = 0;
    {
        Statement q(db, chart_sql::kRequestedAccounts, Statement::Kept{});
        for (bool row = q.exec({bound, codesAsJson(requested.keys())}); row; row = q.step()) {
            all = q.real(4);
            const QString code = q.value(0).toString();
            if (!requested.contains(code))
                continue;
            const int closed = q.date(2);
            if (closed > 0 && closed < start)
                continue;
            const QString category = overall ? QString() : q.value(1).toString();
            accounts.push_back({code, q.text(3).trimmed(), category, category.toUtf8()});
        }
    }
    if (accounts.empty())
        return;
    snaps.reserve(snapshotBound(accounts.size(), start, end, today));
    if (double(accounts.size()) * 4 >= all * 3 &&
        readInTableOrder(db, endDate, start, end, today, accounts, snaps))
        return;
    readThroughIndex(db, endDate, start, end, today, accounts, snaps);
}

} // namespace

// Whether any account (requested or not) has a month-end snapshot inside the range: the month
// of its first entry on or before the end, or any later month whose last day lies in the range
// and on or before today.
bool AnySnapshotInRange(Database& db, int start, int end, int today) {
    Statement q(db, chart_sql::kFirstEntries, Statement::Kept{});
    const int firstInRange = monthEnd(start);
    for (bool row = q.exec({QDate(yearOf(end), monthOf(end), end % 100)}); row; row = q.step()) {
        const int closed = q.date(0);
        if (closed > 0 && closed < start)
            continue;
        const int first = monthEnd(q.date(1));
        if (first >= start ? first <= end : firstInRange <= end && firstInRange <= today)
            return true;
    }
    return false;
}

// The tables whose data a kept read stands for.
QStringList ChartReadSchemas() {
    return {tables::Accts().schema, tables::Detail().schema};
}

// Reads what the request charts, or takes what the last build read for the same accounts, range
// and today while the data has not changed since; a read within the cache's bound is kept.
void ReadChartRequest(Database& db, const Build& b, ChartReadCache* cache, ChartRead& read) {
    if (!cache) {
        readRequested(db, b.requested, b.overall, b.r.end, b.start, b.end, b.today,
                      read.ownAccounts, read.ownSnaps);
        read.ownSnaps = orderedByDate(read.ownSnaps, b.start, b.end);
        return;
    }
    QStringList codes = b.requested.keys();
    codes.sort();
    const DataStamp stamp = StampData(db, ChartReadSchemas());
    const ChartReadCache::Kept* k = cache->kept.get();
    const bool same = k && k->codes == codes && k->overall == b.overall && k->start == b.start &&
                      k->end == b.end && k->today == b.today && k->stamp == stamp;
    if (!same) {
        cache->kept.reset();
        auto fresh = std::make_unique<ChartReadCache::Kept>();
        readRequested(db, b.requested, b.overall, b.r.end, b.start, b.end, b.today, fresh->accounts,
                      fresh->snaps);
        fresh->snaps = orderedByDate(fresh->snaps, b.start, b.end);
        if (fresh->snaps.size() <= kMostKeptSnapshots) {
            fresh->codes = std::move(codes);
            fresh->overall = b.overall;
            fresh->start = b.start;
            fresh->end = b.end;
            fresh->today = b.today;
            fresh->stamp = stamp;
            cache->kept = std::move(fresh);
        } else {
            read.ownAccounts = std::move(fresh->accounts);
            read.ownSnaps = std::move(fresh->snaps);
        }
    }
    read.kept = cache->kept.get();
}

} // namespace chartbuild
} // namespace quor
