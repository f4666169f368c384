// The chart data builder: month-end snapshots, the series, quortemp period by period, and the
// gain/loss pass.

#include "charts/chartbuild.h"

#include "core/routines.h"
#include "store/datafolder.h"
#include "store/schema.h"
#include "store/statement.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>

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

ChartReadCache::ChartReadCache() = default;
ChartReadCache::~ChartReadCache() = default;

void ChartReadCache::clear() {
    kept.reset();
}

namespace {

const QString kSchema = QStringLiteral("quortemp");

// Dates as yyyymmdd numbers: they compare like the dates and cost nothing to make.
int dayKey(int y, int m, int d) {
    return y * 10000 + m * 100 + d;
}
int dayKey(const QDate& d) {
    return d.isValid() ? dayKey(d.year(), d.month(), d.day()) : 0;
}
int yearOf(int key) {
    return key / 10000;
}
int monthOf(int key) {
    return key / 100 % 100;
}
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

using Account = ChartReadCache::Account;
using Snapshot = ChartReadCache::Snapshot;

struct Entry {
    int date;
    double price;
    double shares;
};

// One row of quortemp while it is being filled.
struct Period {
    int year = 0, month = 0, quarter = 0;
    QString label; // ChXLabel, or ChCode on a pie
    int xValue = 0;
    double sum = 0;
    std::vector<double> field;
    std::vector<double> gl;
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

// Whether any account (requested or not) has a month-end snapshot inside the range: the month
// of its first entry on or before the end, or any later month whose last day lies in the range
// and on or before today.
bool AnySnapshotInRange(Database& db, int start, int end, int today) {
    Statement q(db, QStringLiteral("SELECT a.ACloseDate, min(d.ADDate) FROM Accts a JOIN "
                                   "Detail d ON d.ADCode = a.ACode WHERE d.ADDate <= ? "
                                   "GROUP BY a.ACode"));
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

QString codesAsJson(const QStringList& codes) {
    QJsonArray a;
    for (const QString& c : codes)
        a.append(c);
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// Reads the requested accounts that exist and were not closed before the start, in code order,
// then their entries dated on or before the end in one read, and appends the snapshots inside
// the range, account by account. The entry rows come account by account: the code is looked up
// only where it changes.
void readRequested(Database& db, const QHash<QString, int>& requested, bool overall,
                   const QDate& endDate, int start, int end, int today,
                   std::vector<Account>& accounts, std::vector<Snapshot>& snaps) {
    QHash<QString, int> accountIndex;
    {
        Statement q(db,
                    QStringLiteral("SELECT ACode, ACategory, ACloseDate, AName FROM Accts WHERE "
                                   "ACode IN (SELECT value FROM json_each(?)) ORDER BY "
                                   "ACode"));
        for (bool row = q.exec({codesAsJson(requested.keys())}); row; row = q.step()) {
            const QString code = q.value(0).toString();
            if (!requested.contains(code))
                continue;
            const int closed = q.date(2);
            if (closed > 0 && closed < start)
                continue;
            const QString category = overall ? QString() : q.value(1).toString();
            accountIndex.insert(code, int(accounts.size()));
            accounts.push_back({code, q.text(3).trimmed(), category, category.toUtf8()});
        }
    }
    if (accounts.empty())
        return;
    snaps.reserve(snapshotBound(accounts.size(), start, end, today));
    QStringList codes;
    for (const Account& a : accounts)
        codes << a.code;
    Statement q(db, QStringLiteral("SELECT ADCode, ADDate, ADPrice, ADShares FROM Detail WHERE "
                                   "ADDate <= ? AND ADCode IN (SELECT value FROM json_each(?)) "
                                   "ORDER BY ADCode, ADDate"));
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

void createChartTable(Database& db, const QStringList& columnDefs) {
    if (ChartTableAttached(db))
        DropChartTable(db);
    // A table file left by an interrupted run is replaced.
    removeStaleChartTable(db.dataDir());
    db.attachFile(db.filePath(kChartTableFile), kSchema, true);
    Statement::run(db, QStringLiteral("PRAGMA quortemp.journal_mode = MEMORY"));
    Statement::run(db, QStringLiteral("PRAGMA quortemp.synchronous = OFF"));
    Statement::run(db, QStringLiteral("CREATE TABLE quortemp.quortemp (%1)")
                           .arg(columnDefs.join(QStringLiteral(", "))));
}

} // namespace

double RoundCentsHalfEven(double value) {
    // nearbyint rounds in the current mode; to-nearest sends exact halves to even.
    const int saved = std::fegetround();
    if (saved == FE_TONEAREST)
        return std::nearbyint(value * 100.0) / 100.0 + 0.0;
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(value * 100.0) / 100.0;
    std::fesetround(saved);
    return r + 0.0;
}

double RoundCentsHalfAway(double value) {
    return RoundToCentsHalfAway(value);
}

QString FormatN(double value, const QLocale& locale) {
    QLocale loc = locale;
    loc.setNumberOptions(loc.numberOptions() & ~QLocale::OmitGroupSeparator);
    QString text = loc.toString(value, 'f', 2);
    // A change of nothing reads "0.00", never "-0.00".
    if (std::fabs(value) < 0.005)
        text = loc.toString(0.0, 'f', 2);
    return text;
}

int MaxChartSeries(int columnLimit, bool gainLoss) {
    constexpr int kPeriodColumns = 7; // ChYear … ChSum
    return std::max(0, (columnLimit - kPeriodColumns) / (gainLoss ? 2 : 1));
}

QString ChartOutcomeMessage(ChartOutcome outcome, const ChartLists& lists) {
    switch (outcome) {
    case ChartOutcome::Built:
        return {};
    case ChartOutcome::NoCodes:
        return QStringLiteral("There are no codes to chart.");
    case ChartOutcome::BadRange:
        return QStringLiteral("Starting calendar date must be before ending calendar date.");
    case ChartOutcome::NoRecords:
        return QStringLiteral("This date range produces no records.");
    case ChartOutcome::SinglePoint:
        return QStringLiteral("This date range produces a single point for this line chart. You "
                              "must have two points to view a line chart.");
    case ChartOutcome::TooManySeries: {
        const QLocale loc;
        QString text =
            QStringLiteral("This chart would have %1 series, more than the %2 a chart can hold.")
                .arg(loc.toString(lists.seriesWanted), loc.toString(lists.seriesLimit));
        text += lists.seriesByAccount
                    ? QStringLiteral(" Press \"Chart By Category\", or pick fewer accounts in a "
                                     "custom chart.")
                    : QStringLiteral(" Pick fewer accounts in a custom chart.");
        return text;
    }
    }
    return {};
}

ChartOutcome CheckChartRequest(const ChartRequest& r) {
    if (r.codes.isEmpty())
        return ChartOutcome::NoCodes;
    if (r.end < r.start)
        return ChartOutcome::BadRange;
    return ChartOutcome::Built;
}

bool ChartTableAttached(Database& db) {
    Statement q(db, QStringLiteral("SELECT 1 FROM pragma_database_list WHERE name = ?"));
    return q.exec({kSchema});
}

void DropChartTable(Database& db) {
    if (ChartTableAttached(db))
        db.detach(kSchema);
    removeStaleChartTable(db.dataDir());
}

ChartTableRows ReadChartTable(Database& db) {
    ChartTableRows out;
    Statement q(db, QStringLiteral("SELECT * FROM quortemp.quortemp ORDER BY rowid"));
    const int n = q.columns();
    for (int i = 0; i < n; ++i)
        out.columns << q.name(i);
    while (q.step()) {
        QVector<QVariant> row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << q.value(i);
        out.rows.push_back(std::move(row));
    }
    return out;
}

ChartOutcome BuildChart(Database& db, const ChartRequest& r, ChartLists& lists, bool& tableCreated,
                        const QLocale& locale, ChartTableRows* table, ChartReadCache* cache) {
    if (table)
        *table = ChartTableRows();
    if (const ChartOutcome c = CheckChartRequest(r); c != ChartOutcome::Built)
        return c;
    const bool pie = r.isPie();
    const bool byAccount = r.grouping == ChartGrouping::ByAccount;
    const bool overall = r.chartKind.startsWith(QLatin1String("Ovr"));
    const int start = dayKey(r.start), end = dayKey(r.end), today = dayKey(r.today);

    QHash<QString, int> requested;
    for (const QString& c : r.codes)
        requested[c] += 1;
    // What the request reads, or what the last build read for the same accounts, range and
    // today while the data has not changed since.
    std::vector<Account> ownAccounts;
    std::vector<Snapshot> ownSnaps;
    ChartReadCache::Kept* kept = nullptr;
    const QStringList readSchemas{tables::Accts().schema, tables::Detail().schema};
    if (cache) {
        QStringList codes = requested.keys();
        codes.sort();
        const DataStamp stamp = StampData(db, readSchemas);
        const bool same = cache->kept && cache->kept->codes == codes &&
                          cache->kept->overall == overall && cache->kept->start == start &&
                          cache->kept->end == end && cache->kept->today == today &&
                          cache->kept->stamp == stamp;
        if (!same) {
            cache->kept.reset();
            auto read = std::make_unique<ChartReadCache::Kept>();
            readRequested(db, requested, overall, r.end, start, end, today, read->accounts,
                          read->snaps);
            read->snaps = orderedByDate(read->snaps, start, end);
            if (read->snaps.size() <= kMostKeptSnapshots) {
                read->codes = std::move(codes);
                read->overall = overall;
                read->start = start;
                read->end = end;
                read->today = today;
                read->stamp = stamp;
                cache->kept = std::move(read);
            } else {
                ownAccounts = std::move(read->accounts);
                ownSnaps = std::move(read->snaps);
            }
        }
        kept = cache->kept.get();
    } else {
        readRequested(db, requested, overall, r.end, start, end, today, ownAccounts, ownSnaps);
        ownSnaps = orderedByDate(ownSnaps, start, end);
    }
    const std::vector<Account>& accounts = kept ? kept->accounts : ownAccounts;
    const std::vector<Snapshot>& readSnaps = kept ? kept->snaps : ownSnaps;

    // With nothing of its own to chart, the request still makes an empty quortemp when any
    // other account has a snapshot in the range.
    if (readSnaps.empty() && !AnySnapshotInRange(db, start, end, today))
        return ChartOutcome::NoRecords;

    // Accounts with snapshots, in the order of the grouping (code, or category then code).
    std::vector<int> used;
    {
        std::vector<char> has(accounts.size(), 0);
        for (const Snapshot& s : readSnaps)
            has[size_t(s.account)] = 1;
        for (int a = 0; a < int(accounts.size()); ++a)
            if (has[size_t(a)])
                used.push_back(a);
        if (!byAccount)
            std::stable_sort(used.begin(), used.end(), [&](int x, int y) {
                return accounts[size_t(x)].categoryKey < accounts[size_t(y)].categoryKey;
            });
    }

    // Snapshot rows in the order they are read: by date (as they were kept, those of one month
    // in account order); a pie by its key, then date.
    std::vector<Snapshot> pieSnaps;
    if (pie) {
        pieSnaps = readSnaps;
        std::stable_sort(pieSnaps.begin(), pieSnaps.end(),
                         [&](const Snapshot& x, const Snapshot& y) {
                             if (byAccount)
                                 return x.account < y.account;
                             const QByteArray& cx = accounts[size_t(x.account)].categoryKey;
                             const QByteArray& cy = accounts[size_t(y.account)].categoryKey;
                             return cx != cy ? cx < cy : x.date < y.date;
                         });
    }
    const std::vector<Snapshot>& snaps = pie ? pieSnaps : readSnaps;

    // More series than the table can hold: say so before anything is made or changed.
    if (!pie) {
        int series = 0;
        QString previous;
        for (int a : used) {
            const QString& key =
                byAccount ? accounts[size_t(a)].code : accounts[size_t(a)].category;
            if (series == 0 || key != previous)
                ++series;
            previous = key;
        }
        const int limit = MaxChartSeries(ColumnLimit(db), r.gainLoss);
        if (series > limit) {
            lists.seriesWanted = series;
            lists.seriesLimit = limit;
            lists.seriesByAccount = byAccount;
            return ChartOutcome::TooManySeries;
        }
    }

    // The accounts used, and the series.
    lists.codeUsed.clear();
    lists.cat.clear();
    lists.codeAmt.clear();
    // Where each account's amount goes when a period closes: its first place in codeUsed.
    std::vector<int> usedPlace(accounts.size(), -1);
    for (int a : used) {
        usedPlace[size_t(a)] = int(lists.codeUsed.size());
        for (int n = requested.value(accounts[size_t(a)].code); n > 0; --n) {
            lists.codeUsed << accounts[size_t(a)].code;
            lists.cat << accounts[size_t(a)].category;
            lists.codeAmt.push_back(0);
        }
    }
    QStringList columnDefs;
    if (pie) {
        columnDefs << QStringLiteral("ChSum REAL") << QStringLiteral("ChCode TEXT");
    } else {
        columnDefs << QStringLiteral("ChYear INTEGER") << QStringLiteral("ChMonth INTEGER")
                   << QStringLiteral("ChDay INTEGER") << QStringLiteral("ChQuarter INTEGER")
                   << QStringLiteral("ChXLabel TEXT") << QStringLiteral("ChXValue INTEGER")
                   << QStringLiteral("ChSum REAL");
        lists.fieldLabel.clear();
        lists.fieldName.clear();
        QString previous;
        bool any = false;
        for (int a : used) {
            const QString key = byAccount ? accounts[size_t(a)].code : accounts[size_t(a)].category;
            if (any && key == previous)
                continue;
            any = true;
            previous = key;
            lists.fieldLabel << key;
            const QString name = QStringLiteral("Field%1").arg(lists.fieldLabel.size());
            lists.fieldName << name;
            columnDefs << name + QStringLiteral(" REAL");
            if (r.gainLoss)
                columnDefs << QStringLiteral("GL") + name + QStringLiteral(" REAL");
        }
    }
    const int series = int(lists.fieldName.size());

    // The series each place of codeUsed adds to.
    std::vector<int> target(lists.codeUsed.size(), 0);
    for (size_t i = 0; i < target.size(); ++i)
        target[i] = byAccount ? int(i) : int(lists.fieldLabel.indexOf(lists.cat[qsizetype(i)]));

    // Period by period.
    std::vector<Period> rows;
    lists.markLabel.clear();
    bool firstRow = true;
    int prevYear = 0, prevQuarter = 0, prevMonth = 0;
    QString prevKey;
    auto closeRow = [&] {
        Period& row = rows.back();
        for (size_t i = 0; i < lists.codeAmt.size(); ++i) {
            double* cell = nullptr;
            if (pie)
                cell = &row.sum;
            else if (target[i] >= 0 && target[i] < series)
                cell = &row.field[size_t(target[i])];
            if (!cell)
                continue;
            *cell = RoundCentsHalfEven(*cell + lists.codeAmt[i]);
        }
        if (!pie) {
            double sum = 0;
            for (double f : row.field)
                sum += f;
            row.sum = RoundCentsHalfEven(sum);
        }
        lists.markLabel << FormatN(row.sum, locale);
    };
    for (const Snapshot& s : snaps) {
        const Account& acct = accounts[size_t(s.account)];
        const int place = usedPlace[size_t(s.account)];
        if (place < 0 || s.date < start || s.date > end)
            continue;
        const int year = yearOf(s.date), month = monthOf(s.date);
        const int quarter = (month - 1) / 3 + 1;
        const QString& key = byAccount ? acct.code : acct.category;
        bool opens;
        if (pie)
            opens = key != prevKey;
        else
            opens = year != prevYear ||
                    (r.span == ChartSpan::Quarterly && quarter != prevQuarter) ||
                    (r.span == ChartSpan::Monthly && month != prevMonth);
        if (opens || firstRow) {
            if (!firstRow)
                closeRow();
            prevYear = year;
            prevQuarter = quarter;
            prevMonth = month;
            Period row;
            row.xValue = int(rows.size()) + 1;
            if (pie) {
                row.label = key;
                prevKey = key;
            } else {
                row.year = year;
                row.month = month;
                row.quarter = quarter;
                row.label = QString::number(year);
                if (r.span == ChartSpan::Quarterly)
                    row.label += QStringLiteral("-Q%1").arg(quarter);
                else if (r.span == ChartSpan::Monthly)
                    row.label += QStringLiteral("-%1").arg(month, 2, 10, QLatin1Char('0'));
                row.field.assign(size_t(series), 0.0);
            }
            rows.push_back(std::move(row));
            std::fill(lists.codeAmt.begin(), lists.codeAmt.end(), 0.0);
            firstRow = false;
        }
        double amount = 0;
        switch (r.valueKind) {
        case ChartValueKind::Price:
            amount = s.price;
            break;
        case ChartValueKind::Shares:
            amount = s.shares;
            break;
        case ChartValueKind::Value:
            amount = RoundCentsHalfEven(s.price * s.shares);
            break;
        }
        lists.codeAmt[size_t(place)] = RoundCentsHalfAway(amount);
    }
    if (!firstRow)
        closeRow();

    // Checks, and the gain/loss pass once.
    ChartOutcome outcome = ChartOutcome::Built;
    for (int pass = 0;; ++pass) {
        if (rows.empty()) {
            outcome = ChartOutcome::NoRecords;
            break;
        }
        if (rows.size() == 1 && r.isLine()) {
            outcome = ChartOutcome::SinglePoint;
            break;
        }
        if (!r.gainLoss || pie || pass != 0)
            break;
        for (Period& row : rows)
            row.gl.assign(size_t(series), 0.0);
        for (int k = 0; k < series; ++k) {
            double previous = 0;
            for (size_t j = 0; j < rows.size(); ++j) {
                if (j > 0)
                    rows[j].gl[size_t(k)] = RoundCentsHalfEven(rows[j].field[size_t(k)] - previous);
                previous = rows[j].field[size_t(k)];
            }
        }
        rows.erase(rows.begin());
        if (!rows.empty()) {
            lists.markLabel.clear();
            for (Period& row : rows) {
                double sum = 0;
                for (double g : row.gl)
                    sum += g;
                row.sum = RoundCentsHalfEven(sum);
                lists.markLabel << FormatN(row.sum, locale);
            }
        }
    }

    // quortemp as the periods stand now. Only quortemp takes part in the fill's transaction (a
    // savepoint begins a deferred one), so no other file is locked or synced.
    if (table) {
        for (const QString& def : columnDefs)
            table->columns << def.section(QLatin1Char(' '), 0, 0);
        table->rows.reserve(rows.size());
        for (int a : used)
            if (!accounts[size_t(a)].name.isEmpty())
                table->names.insert(accounts[size_t(a)].code, accounts[size_t(a)].name);
    }
    try {
        tableCreated = true;
        createChartTable(db, columnDefs);
        Statement::run(db, QStringLiteral("SAVEPOINT quortemp_fill"));
        try {
            QStringList marks;
            for (int i = 0; i < columnDefs.size(); ++i)
                marks << QStringLiteral("?");
            Statement insert(db, QStringLiteral("INSERT INTO quortemp.quortemp VALUES (%1)")
                                     .arg(marks.join(QLatin1Char(','))));
            // Each row as quortemp gives it back: whole numbers, reals, text and nulls.
            QVector<QVariant> cells;
            cells.reserve(columnDefs.size());
            for (const Period& row : rows) {
                cells.clear();
                if (pie) {
                    cells << row.sum << row.label;
                } else {
                    cells << qlonglong(row.year) << qlonglong(row.month) << QVariant()
                          << qlonglong(row.quarter) << row.label << qlonglong(row.xValue)
                          << row.sum;
                    for (int k = 0; k < series; ++k) {
                        cells << row.field[size_t(k)];
                        if (r.gainLoss)
                            cells << (row.gl.empty() ? QVariant() : QVariant(row.gl[size_t(k)]));
                    }
                }
                for (int i = 0; i < cells.size(); ++i) {
                    if (cells[i].typeId() == QMetaType::Double)
                        insert.bindDouble(i + 1, cells[i].toDouble());
                    else
                        insert.bind(i + 1, cells[i]);
                }
                insert.step();
                insert.reset();
                if (table)
                    table->rows.push_back(cells);
            }
        } catch (...) {
            Statement::tryRun(db, QStringLiteral("ROLLBACK TO quortemp_fill"));
            Statement::tryRun(db, QStringLiteral("RELEASE quortemp_fill"));
            throw;
        }
        Statement::run(db, QStringLiteral("RELEASE quortemp_fill"));
        db.noteWrite();
        // The rows just written are quortemp's own: what was read stays as it was.
        if (kept)
            kept->stamp = StampData(db, readSchemas);
    } catch (...) {
        tableCreated = false;
        if (table)
            *table = ChartTableRows();
        try {
            DropChartTable(db);
        } catch (const StoreError&) {
            // The first error is the one the user sees.
        }
        throw;
    }
    return outcome;
}

} // namespace quor
