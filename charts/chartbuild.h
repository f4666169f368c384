#pragma once
// The chart data builder: turns a chart request into the working lists and the run-time table
// "quortemp" (one row per period, or per slice of a pie), with no widget involved. The chart
// page reads its controls into a ChartRequest, runs BuildChart and draws what it left behind.
//
// Month-end snapshots are computed in memory for the requested accounts only, from one read of
// their entries; the rows they give are those the snapshot tables would hold for the range, so
// the working tables AccTemp and DetTemp are not written.

#include "store/database.h"
#include "store/statement.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

namespace quor {

enum class ChartSpan { Monthly, Quarterly, Yearly };
enum class ChartValueKind { Price, Shares, Value };
enum class ChartGrouping { ByAccount, ByCategory };

// What the caller prepared: the chart row's fields, the codes to chart and the page's options.
struct ChartRequest {
    QString type;          // the chart row's type: "B" bar, "L" line, "P" pie, "S" stacked
    bool gainLoss = false; // changes from one period to the next (ignored by pies)
    QStringList codes;     // the accounts to chart, in the caller's order
    QString chartKind;     // "Ovr…" puts every account into one group with an empty category
    QDate start;
    QDate end;
    QDate today; // no snapshot for a month ending after this, except an account's first
    ChartSpan span = ChartSpan::Monthly;
    ChartValueKind valueKind = ChartValueKind::Value;
    ChartGrouping grouping = ChartGrouping::ByCategory;

    bool isPie() const { return type.startsWith(QLatin1Char('P')); }
    bool isLine() const { return type.startsWith(QLatin1Char('L')); }
};

// The working lists a build leaves behind (the chart page keeps them in its hidden lists).
struct ChartLists {
    QStringList codeUsed;        // requested accounts with snapshots in range
    QStringList cat;             // their categories, same index
    std::vector<double> codeAmt; // their amounts in the last period filled, same index
    QStringList fieldLabel;      // series labels (codes or categories); kept as they were by pies
    QStringList fieldName;       // "Field1", "Field2", …, same index
    QStringList markLabel;       // each quortemp row's total as "%n" text, same order
    // Set when a request has more series than quortemp can hold: how many it has, the most
    // that fit, and whether it was charted by account.
    int seriesWanted = 0;
    int seriesLimit = 0;
    bool seriesByAccount = false;
};

enum class ChartOutcome { Built, NoCodes, BadRange, NoRecords, SinglePoint, TooManySeries };

// The error text of an outcome other than Built; `lists` gives the figures of TooManySeries.
QString ChartOutcomeMessage(ChartOutcome outcome, const ChartLists& lists = {});

// The most series a bar, line or stacked chart can have when a table holds at most
// `columnLimit` columns: seven columns are the period's own, and a gain/loss chart takes two
// columns per series.
int MaxChartSeries(int columnLimit, bool gainLoss);

// The checks made before any work: codes present and a range that does not run backwards.
ChartOutcome CheckChartRequest(const ChartRequest& request);

// quortemp's columns and rows, in the order they were appended; from a build also the names
// of the accounts it charted (by code; accounts without a name left out), which quortemp does
// not hold.
struct ChartTableRows {
    QStringList columns;
    std::vector<QVector<QVariant>> rows;
    QHash<QString, QString> names;
    int column(const QString& name) const { return columns.indexOf(name); }
};

// What a build read (the requested accounts and their month-end snapshots), kept for the next
// build over the same accounts, range and today: while the data has not changed, that build reads
// nothing again. Any row written through the connection since (quortemp's own rows apart), any
// commit by another connection to the accounts or entries, and any new opening of the tables make
// the next build read afresh.
class ChartReadCache {
public:
    ChartReadCache();
    ~ChartReadCache();
    ChartReadCache(const ChartReadCache&) = delete;
    ChartReadCache& operator=(const ChartReadCache&) = delete;

    // Forgets what was kept.
    void clear();
    bool holds() const { return bool(kept); }

    struct Account;
    struct Snapshot;
    struct Kept;
    std::unique_ptr<Kept> kept;
};

// Builds the chart data: reads the accounts and their entries, creates and fills quortemp and
// updates the lists. A request with more series than quortemp can hold stops before anything
// is made or changed, with TooManySeries. `tableCreated` is set once quortemp exists (it stays on a
// failed final check, unshown, as the chart page expects). A store error drops a half-made quortemp
// and propagates as StoreError. When `table` is given it receives quortemp's columns and rows as
// ReadChartTable would read them back, so the chart can be drawn without that read (empty when
// quortemp was not made). With a `cache` the build takes what it holds when it still stands, and
// keeps what it read otherwise.
ChartOutcome BuildChart(Database& db, const ChartRequest& request, ChartLists& lists,
                        bool& tableCreated, const QLocale& locale = QLocale(),
                        ChartTableRows* table = nullptr, ChartReadCache* cache = nullptr);

// Closes, detaches and deletes quortemp; nothing happens when it is not there.
void DropChartTable(Database& db);
bool ChartTableAttached(Database& db);

// quortemp's columns and rows as they stand.
ChartTableRows ReadChartTable(Database& db);

// The builder's roundings to cents: exact halves of value*100 go to the even cent, acting on the
// binary value as it is (RoundBinaryToCentsHalfEven); the held amount goes half away from zero,
// the half decided on the number's shortest decimal text (RoundToCentsHalfAway). Both are made in
// to-nearest whatever the rounding mode; a build holds that mode once for all its values.
double RoundCentsHalfEven(double value);
double RoundCentsHalfAway(double value);
// "%n": the locale's number with thousands separators and two decimals.
QString FormatN(double value, const QLocale& locale = QLocale());

// FormatN for many values in one locale (a build's mark labels): the same texts, written without
// the locale's number conversion where it writes ASCII digits grouped by threes, as its own text
// of a few numbers shows once when this is made.
class NumberFormatN {
public:
    explicit NumberFormatN(const QLocale& locale = QLocale());
    QString operator()(double value) const;
    // Whether the texts are written here rather than by the locale.
    bool writesDigits() const { return plain_; }

private:
    QString write(double value) const;
    QLocale grouped_;
    QString group_, decimal_, minus_;
    bool plain_ = false;
};

} // namespace quor
