// The chart data builder's build, from what the read gave (charts/chartbuild_read.cpp): the series,
// quortemp period by period, the gain/loss pass and quortemp's fill.

#include "charts/chartbuild.h"
#include "charts/chart_statements.h"
#include "charts/chartbuild_read.h"

#include "core/routines.h"
#include "store/datafolder.h"
#include "store/statement.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace quor {

namespace chartbuild {

namespace {

const QString kSchema = QStringLiteral("quortemp");

// One row of quortemp while it is being filled.
struct Period {
    int year = 0, month = 0, quarter = 0;
    QString label; // ChXLabel, or ChCode on a pie
    int xValue = 0;
    double sum = 0;
    std::vector<double> field;
    std::vector<double> gl;
};

// quortemp's file attached: one left by an interrupted run is replaced first. The file has no
// journal on disk and is not synced: a crash can only leave it half written, and the next start
// or build deletes it.
void attachChartTable(Database& db) {
    removeStaleChartTable(db.dataDir());
    db.attachFile(db.filePath(kChartTableFile), kSchema, true);
    Statement::run(db, chart_sql::kChartFileNoJournal);
    Statement::run(db, chart_sql::kChartFileNoSync);
}

// What quortemp's file holds for a table of the definition `create`: no file attached, that very
// table, one table quortemp of other columns (or none), or anything else (another program wrote
// into it, or over it). Asked inside the fill's savepoint, the file is read under the fill's own
// lock, so nothing can change it between this look and the fill.
enum class HeldTable { None, Same, Other, Foreign };

HeldTable heldTable(Database& db, const QString& create) {
    try {
        Statement q(db, chart_sql::kChartFileObjects, Statement::Kept{});
        HeldTable held = HeldTable::Other;
        int objects = 0;
        for (bool row = q.exec(); row; row = q.step()) {
            if (++objects > 1 || q.utf8(0) != "table" || q.utf8(1) != "quortemp")
                return HeldTable::Foreign;
            held = q.text(2) == create ? HeldTable::Same : HeldTable::Other;
        }
        return held;
    } catch (const StoreError&) {
        // Not attached, or not a table file any more.
        return ChartTableAttached(db) ? HeldTable::Foreign : HeldTable::None;
    }
}

// The fill's savepoint begun on quortemp's file ready for a table of the definition `create`:
// attached when it was not, and deleted and made anew when it holds anything but a table
// quortemp. Gives what it holds now.
HeldTable beginFill(Database& db, const QString& create, std::optional<Transaction>& fill) {
    fill.emplace(db, Transaction::Savepoint{});
    const HeldTable held = heldTable(db, create);
    if (held == HeldTable::Same || held == HeldTable::Other)
        return held;
    fill.reset(); // a file is attached and detached outside a transaction
    if (held == HeldTable::Foreign)
        DropChartTable(db);
    attachChartTable(db);
    fill.emplace(db, Transaction::Savepoint{});
    return HeldTable::None;
}

// quortemp made afresh inside the fill's savepoint. While its file stays attached (the window
// rebuilds a shown chart) the last build's table goes in the same step, so its rows are never
// seen beside the new ones and a failed fill brings nothing back: emptied when its columns are
// the ones wanted (a table with no rows, whose rowids count from 1 again, as a new one), else
// dropped and made again.
void makeChartTable(Database& db, HeldTable held, const QString& columns) {
    if (held == HeldTable::Same) {
        Statement empty(db, chart_sql::kEmptyChartTable, Statement::Kept{});
        empty.step();
        return;
    }
    if (held == HeldTable::Other)
        Statement::run(db, chart_sql::kDropChartTable);
    Statement::run(db, chart_sql::CreateChartTable(columns));
}

// The accounts with snapshots, in the order of the grouping (code, or category then code).
std::vector<int> usedAccounts(const Build& b, const ChartRead& read) {
    const std::vector<Account>& accounts = read.accounts();
    std::vector<int> used;
    std::vector<char> has(accounts.size(), 0);
    for (const Snapshot& s : read.snaps())
        has[size_t(s.account)] = 1;
    for (int a = 0; a < int(accounts.size()); ++a)
        if (has[size_t(a)])
            used.push_back(a);
    if (!b.byAccount)
        std::stable_sort(used.begin(), used.end(), [&](int x, int y) {
            return accounts[size_t(x)].categoryKey < accounts[size_t(y)].categoryKey;
        });
    return used;
}

// A pie's snapshots in the order its slices take them: by its key, then date.
std::vector<Snapshot> pieOrder(const Build& b, const ChartRead& read) {
    const std::vector<Account>& accounts = read.accounts();
    std::vector<Snapshot> snaps = read.snaps();
    std::stable_sort(snaps.begin(), snaps.end(), [&](const Snapshot& x, const Snapshot& y) {
        if (b.byAccount)
            return x.account < y.account;
        const QByteArray& cx = accounts[size_t(x.account)].categoryKey;
        const QByteArray& cy = accounts[size_t(y.account)].categoryKey;
        return cx != cy ? cx < cy : x.date < y.date;
    });
    return snaps;
}

// How many series the used accounts make: one per run of equal keys.
int seriesCount(const Build& b, const std::vector<Account>& accounts,
                const std::vector<int>& used) {
    int series = 0;
    QString previous;
    for (int a : used) {
        const QString& key = b.key(accounts[size_t(a)]);
        if (series == 0 || key != previous)
            ++series;
        previous = key;
    }
    return series;
}

// quortemp's columns and where each account's amount goes.
struct ChartColumns {
    QStringList defs;           // "Name TYPE", in the table's order
    int series = 0;             // the Field columns
    std::vector<int> usedPlace; // by account: its first place in codeUsed, or -1
    std::vector<int> target;    // by place of codeUsed: the series it adds to
};

// Fills the lists of the accounts used (each as often as it was requested) and, but on a pie,
// of the series, and gives quortemp's columns from them.
ChartColumns planColumns(const Build& b, const std::vector<Account>& accounts,
                         const std::vector<int>& used, ChartLists& lists) {
    ChartColumns c;
    lists.codeUsed.clear();
    lists.cat.clear();
    lists.codeAmt.clear();
    c.usedPlace.assign(accounts.size(), -1);
    for (int a : used) {
        c.usedPlace[size_t(a)] = int(lists.codeUsed.size());
        for (int n = b.requested.value(accounts[size_t(a)].code); n > 0; --n) {
            lists.codeUsed << accounts[size_t(a)].code;
            lists.cat << accounts[size_t(a)].category;
            lists.codeAmt.push_back(0);
        }
    }
    if (b.pie) {
        c.defs << QStringLiteral("ChSum REAL") << QStringLiteral("ChCode TEXT");
    } else {
        c.defs << QStringLiteral("ChYear INTEGER") << QStringLiteral("ChMonth INTEGER")
               << QStringLiteral("ChDay INTEGER") << QStringLiteral("ChQuarter INTEGER")
               << QStringLiteral("ChXLabel TEXT") << QStringLiteral("ChXValue INTEGER")
               << QStringLiteral("ChSum REAL");
        lists.fieldLabel.clear();
        lists.fieldName.clear();
        QString previous;
        bool any = false;
        for (int a : used) {
            const QString key = b.key(accounts[size_t(a)]);
            if (any && key == previous)
                continue;
            any = true;
            previous = key;
            lists.fieldLabel << key;
            const QString name = QStringLiteral("Field%1").arg(lists.fieldLabel.size());
            lists.fieldName << name;
            c.defs << name + QStringLiteral(" REAL");
            if (b.r.gainLoss)
                c.defs << QStringLiteral("GL") + name + QStringLiteral(" REAL");
        }
    }
    c.series = int(lists.fieldName.size());
    c.target.assign(lists.codeUsed.size(), 0);
    for (size_t i = 0; i < c.target.size(); ++i)
        c.target[i] = b.byAccount ? int(i) : int(lists.fieldLabel.indexOf(lists.cat[qsizetype(i)]));
    return c;
}

// The amount a snapshot charts: its price, its shares, or its value.
double chartedAmount(const Snapshot& s, ChartValueKind kind, const NearestRounding& nearest) {
    double amount = 0;
    switch (kind) {
    case ChartValueKind::Price:
        amount = s.price;
        break;
    case ChartValueKind::Shares:
        amount = s.shares;
        break;
    case ChartValueKind::Value:
        amount = RoundBinaryToCentsHalfEven(s.price * s.shares, nearest);
        break;
    }
    return RoundToCentsHalfAway(amount, nearest);
}

// A period's label: 2008, 2008-Q3 or 2008-07 (years of four digits, as the store's dates have).
QString periodLabel(ChartSpan span, int year, int month, int quarter) {
    if (year < 1000 || year > 9999)
        return QString::number(year) +
               (span == ChartSpan::Quarterly ? QStringLiteral("-Q%1").arg(quarter)
                : span == ChartSpan::Monthly
                    ? QStringLiteral("-%1").arg(month, 2, 10, QLatin1Char('0'))
                    : QString());
    char16_t text[7] = {char16_t(u'0' + year / 1000), char16_t(u'0' + year / 100 % 10),
                        char16_t(u'0' + year / 10 % 10), char16_t(u'0' + year % 10), u'-'};
    qsizetype n = 4;
    if (span == ChartSpan::Quarterly) {
        text[5] = u'Q';
        text[6] = char16_t(u'0' + quarter);
        n = 7;
    } else if (span == ChartSpan::Monthly) {
        text[5] = char16_t(u'0' + month / 10);
        text[6] = char16_t(u'0' + month % 10);
        n = 7;
    }
    return QString(reinterpret_cast<const QChar*>(text), n);
}

// quortemp's rows, period by period (a pie's slice by slice), from the snapshots in the order
// given; each row's total goes into the mark labels.
std::vector<Period> fillPeriods(const Build& b, const std::vector<Account>& accounts,
                                const std::vector<Snapshot>& snaps, const ChartColumns& c,
                                ChartLists& lists, const NumberFormatN& formatN,
                                const NearestRounding& nearest) {
    std::vector<Period> rows;
    lists.markLabel.clear();
    bool firstRow = true;
    int prevYear = 0, prevQuarter = 0, prevMonth = 0;
    QString prevKey;
    auto closeRow = [&] {
        Period& row = rows.back();
        for (size_t i = 0; i < lists.codeAmt.size(); ++i) {
            double* cell = nullptr;
            if (b.pie)
                cell = &row.sum;
            else if (c.target[i] >= 0 && c.target[i] < c.series)
                cell = &row.field[size_t(c.target[i])];
            if (!cell)
                continue;
            *cell = RoundBinaryToCentsHalfEven(*cell + lists.codeAmt[i], nearest);
        }
        if (!b.pie) {
            double sum = 0;
            for (double f : row.field)
                sum += f;
            row.sum = RoundBinaryToCentsHalfEven(sum, nearest);
        }
        lists.markLabel << formatN(row.sum);
    };
    const ChartSpan span = b.r.span;
    for (const Snapshot& s : snaps) {
        const int place = c.usedPlace[size_t(s.account)];
        if (place < 0 || s.date < b.start || s.date > b.end)
            continue;
        const int year = yearOf(s.date), month = monthOf(s.date);
        const int quarter = (month - 1) / 3 + 1;
        const QString& key = b.key(accounts[size_t(s.account)]);
        const bool opens = b.pie ? key != prevKey
                                 : year != prevYear ||
                                       (span == ChartSpan::Quarterly && quarter != prevQuarter) ||
                                       (span == ChartSpan::Monthly && month != prevMonth);
        if (opens || firstRow) {
            if (!firstRow)
                closeRow();
            prevYear = year;
            prevQuarter = quarter;
            prevMonth = month;
            Period row;
            row.xValue = int(rows.size()) + 1;
            if (b.pie) {
                row.label = key;
                prevKey = key;
            } else {
                row.year = year;
                row.month = month;
                row.quarter = quarter;
                row.label = periodLabel(span, year, month, quarter);
                row.field.assign(size_t(c.series), 0.0);
            }
            rows.push_back(std::move(row));
            std::fill(lists.codeAmt.begin(), lists.codeAmt.end(), 0.0);
            firstRow = false;
        }
        lists.codeAmt[size_t(place)] = chartedAmount(s, b.r.valueKind, nearest);
    }
    if (!firstRow)
        closeRow();
    return rows;
}

// The checks on the rows, and the gain/loss pass once: each series' change from the period
// before, the first period dropped and the totals and mark labels made of the changes.
ChartOutcome finishPeriods(const Build& b, int series, std::vector<Period>& rows, ChartLists& lists,
                           const NumberFormatN& formatN, const NearestRounding& nearest) {
    for (int pass = 0;; ++pass) {
        if (rows.empty())
            return ChartOutcome::NoRecords;
        if (rows.size() == 1 && b.r.isLine())
            return ChartOutcome::SinglePoint;
        if (!b.r.gainLoss || b.pie || pass != 0)
            return ChartOutcome::Built;
        for (Period& row : rows)
            row.gl.assign(size_t(series), 0.0);
        for (int k = 0; k < series; ++k) {
            double previous = 0;
            for (size_t j = 0; j < rows.size(); ++j) {
                if (j > 0)
                    rows[j].gl[size_t(k)] =
                        RoundBinaryToCentsHalfEven(rows[j].field[size_t(k)] - previous, nearest);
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
                row.sum = RoundBinaryToCentsHalfEven(sum, nearest);
                lists.markLabel << formatN(row.sum);
            }
        }
    }
}

// Makes quortemp and writes the rows into it; `table`, when given, receives each row as quortemp
// gives it back. Only quortemp takes part in the fill's transaction (a savepoint begins a
// deferred one), so no other file is locked or synced.
void writeChartTable(Database& db, const Build& b, const ChartColumns& c,
                     const std::vector<Period>& rows, ChartTableRows* table) {
    const QString columns = c.defs.join(QStringLiteral(", "));
    std::optional<Transaction> fill;
    const HeldTable held = beginFill(db, chart_sql::ChartTableAsKept(columns), fill);
    makeChartTable(db, held, columns);
    {
        Statement insert(db, chart_sql::InsertChartRow(int(c.defs.size())), Statement::Kept{});
        // Each value bound as quortemp keeps it and, when asked, kept as quortemp gives it back:
        // whole numbers, reals, text and nulls. A position left unbound is null.
        QVector<QVariant> cells;
        int at = 0;
        auto real = [&](double v) {
            insert.bindDouble(++at, v);
            if (table)
                cells.emplaceBack(v);
        };
        // Whole numbers go in through the real binding: the columns they fill are INTEGER ones,
        // which keep a real that is a whole number as that whole number.
        auto whole = [&](int v) {
            insert.bindDouble(++at, double(v));
            if (table)
                cells.emplaceBack(qlonglong(v));
        };
        auto text = [&](const QString& v) {
            insert.bindText(++at, v);
            if (table)
                cells.emplaceBack(v);
        };
        auto null = [&] {
            ++at;
            if (table)
                cells.emplaceBack();
        };
        for (const Period& row : rows) {
            at = 0;
            if (table)
                cells.reserve(c.defs.size());
            if (b.pie) {
                real(row.sum);
                text(row.label);
            } else {
                whole(row.year);
                whole(row.month);
                null(); // ChDay
                whole(row.quarter);
                text(row.label);
                whole(row.xValue);
                real(row.sum);
                for (int k = 0; k < c.series; ++k) {
                    real(row.field[size_t(k)]);
                    if (b.r.gainLoss) {
                        if (row.gl.empty())
                            null();
                        else
                            real(row.gl[size_t(k)]);
                    }
                }
            }
            insert.step();
            insert.reset();
            if (table)
                table->rows.push_back(std::exchange(cells, {}));
        }
    }
    fill->commit();
}

} // namespace
} // namespace chartbuild

using namespace chartbuild;

double RoundCentsHalfEven(double value) {
    return RoundBinaryToCentsHalfEven(value);
}

double RoundCentsHalfAway(double value) {
    return RoundToCentsHalfAway(value);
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
    Statement q(db, chart_sql::kAttachedFiles);
    for (bool row = q.exec(); row; row = q.step())
        if (q.utf8(1) == "quortemp")
            return true;
    return false;
}

void DropChartTable(Database& db) {
    if (ChartTableAttached(db))
        db.detach(kSchema);
    removeStaleChartTable(db.dataDir());
}

ChartTableRows ReadChartTable(Database& db) {
    ChartTableRows out;
    Statement q(db, chart_sql::kChartTableRows);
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
    const Build b(r);
    // Every figure of the chart is made in to-nearest whatever mode the process is in, the mode
    // read and set once for the build; held from the read to the write, so no arithmetic of the
    // build can be moved outside it.
    const NearestRounding nearest;

    // First what the request reads (through the cache), then the chart made of it.
    ChartRead read;
    ReadChartRequest(db, b, cache, read);
    const std::vector<Account>& accounts = read.accounts();

    // With nothing of its own to chart, the request still makes an empty quortemp when any
    // other account has a snapshot in the range.
    if (read.snaps().empty() && !AnySnapshotInRange(db, b.start, b.end, b.today))
        return ChartOutcome::NoRecords;

    const std::vector<int> used = usedAccounts(b, read);
    // More series than the table can hold: say so before anything is made or changed.
    if (!b.pie) {
        const int series = seriesCount(b, accounts, used);
        const int limit = MaxChartSeries(ColumnLimit(db), r.gainLoss);
        if (series > limit) {
            lists.seriesWanted = series;
            lists.seriesLimit = limit;
            lists.seriesByAccount = b.byAccount;
            return ChartOutcome::TooManySeries;
        }
    }

    const ChartColumns columns = planColumns(b, accounts, used, lists);
    // A pie takes its snapshots in the order of its slices; the others as they were read.
    std::vector<Snapshot> pieSnaps;
    if (b.pie)
        pieSnaps = pieOrder(b, read);
    const std::vector<Snapshot>& snaps = b.pie ? pieSnaps : read.snaps();
    const NumberFormatN formatN(locale);
    std::vector<Period> rows = fillPeriods(b, accounts, snaps, columns, lists, formatN, nearest);
    const ChartOutcome outcome = finishPeriods(b, columns.series, rows, lists, formatN, nearest);

    // quortemp as the periods stand now.
    if (table) {
        for (const QString& def : columns.defs)
            table->columns << def.section(QLatin1Char(' '), 0, 0);
        table->rows.reserve(rows.size());
        for (int a : used)
            if (!accounts[size_t(a)].name.isEmpty())
                table->names.insert(accounts[size_t(a)].code, accounts[size_t(a)].name);
    }
    try {
        tableCreated = true;
        writeChartTable(db, b, columns, rows, table);
        // The rows just written are quortemp's own: what was read stays as it was. Only the
        // count of rows written moves on; the tables' versions stay those taken before the read,
        // so a commit by another connection since still makes the next build read afresh.
        if (read.kept)
            read.kept->stamp.changes = StampData(db, {}).changes;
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
