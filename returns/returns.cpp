// The returns of the requested accounts: each series' day-by-day changes of value and money put
// in, the figures over the range, and the returns from the start to every period end.

#include "returns/returns.h"

#include "entries/valuation_rules.h"
#include "returns/rate.h"

#include <algorithm>
#include <cmath>

namespace quor {

namespace {

// Money is summed in whole cents, so that a sum over thousands of accounts is exact.
qint64 cents(double money) {
    return std::llround(money * 100.0);
}
double money(qint64 c) {
    return double(c) / 100.0;
}

// What changed on one day inside the range: the value, and the money put in (shares bought less
// sold at the entry's price, and the fees).
struct DayChange {
    qint64 day;
    qint64 value;  // change of value, in cents
    qint64 bought; // in cents
    qint64 fees;   // in cents
    qint64 flow() const { return bought + fees; }
};

// A series as the figures need it: its value at the start, and its changes day by day.
struct SeriesChanges {
    qint64 start = 0;
    std::vector<DayChange> changes; // by day, one per day
};

// Adds one account's value at the start and its changes inside (start, end] to `out` (unsorted).
// Of the entries on or before the start only the last one counts.
void addAccount(const ReturnsAccount& a, qint64 start, qint64 end, SeriesChanges& out) {
    const auto first =
        std::upper_bound(a.entries.begin(), a.entries.end(), start,
                         [](qint64 day, const ReturnsEntry& e) { return day < e.day; });
    double shares = 0;
    qint64 value = 0;
    if (first != a.entries.begin()) {
        const ReturnsEntry& held = *(first - 1);
        shares = held.shares;
        value = cents(EntryValue(held.shares, held.price));
        out.start += value;
    }
    for (auto e = first; e != a.entries.end() && e->day <= end; ++e) {
        const qint64 now = cents(EntryValue(e->shares, e->price));
        const qint64 bought =
            e->shares == shares ? 0 : cents(EntryValue(e->shares - shares, e->price));
        out.changes.push_back({e->day, now - value, bought, cents(e->fee)});
        value = now;
        shares = e->shares;
    }
}

// Makes one change of each day's, in day order: summed in place of a day-indexed array when the
// range is not much longer than the changes are many, else sorted.
void mergeDays(std::vector<DayChange>& changes, qint64 start, qint64 end) {
    const qint64 days = end - start;
    if (days <= 0 || changes.empty())
        return;
    if (days <= 16 * qint64(changes.size()) + 4096) {
        std::vector<DayChange> byDay(size_t(days), DayChange{0, 0, 0, 0});
        std::vector<char> seen(size_t(days), 0);
        for (const DayChange& c : changes) {
            const size_t at = size_t(c.day - start - 1);
            DayChange& k = byDay[at];
            k.day = c.day;
            k.value += c.value;
            k.bought += c.bought;
            k.fees += c.fees;
            seen[at] = 1;
        }
        changes.clear();
        for (size_t i = 0; i < byDay.size(); ++i)
            if (seen[i])
                changes.push_back(byDay[i]);
        return;
    }
    std::stable_sort(changes.begin(), changes.end(),
                     [](const DayChange& x, const DayChange& y) { return x.day < y.day; });
    size_t kept = 0;
    for (size_t i = 0; i < changes.size(); ++i) {
        if (kept > 0 && changes[kept - 1].day == changes[i].day) {
            DayChange& k = changes[kept - 1];
            k.value += changes[i].value;
            k.bought += changes[i].bought;
            k.fees += changes[i].fees;
        } else {
            changes[kept++] = changes[i];
        }
    }
    changes.resize(kept);
}

// The time-weighted return, piece by piece: a piece ends at every day with money in.
struct TimeWeighted {
    long double chain = 1;
    qint64 pieceStart = 0; // the value at the start of the current piece, in cents
    bool any = false;
    void money(qint64 valueAfter, qint64 flow) {
        if (pieceStart != 0) {
            chain *= (long double)(valueAfter - flow) / (long double)pieceStart;
            any = true;
        }
        pieceStart = valueAfter;
    }
    // The return so far with the value `now`; NaN when every piece started at 0.
    double upTo(qint64 now) const {
        if (pieceStart != 0)
            return double(chain * (long double)now / (long double)pieceStart - 1);
        return any ? double(chain - 1) : kNoFigure;
    }
};

const QString kSingleDay = QStringLiteral("The range is a single day.");

ReturnsFigures figuresOf(const SeriesChanges& s, qint64 start, qint64 end) {
    ReturnsFigures f;
    qint64 value = s.start, bought = 0, fees = 0;
    TimeWeighted tw;
    tw.pieceStart = s.start;
    std::vector<RateFlow> flows;
    flows.reserve(s.changes.size());
    for (const DayChange& c : s.changes) {
        value += c.value;
        bought += c.bought;
        fees += c.fees;
        if (c.flow() != 0) {
            tw.money(value, c.flow());
            flows.push_back({c.day, money(c.flow())});
        }
    }
    f.startValue = money(s.start);
    f.endValue = money(value);
    f.moneyIn = money(bought);
    f.fees = money(fees);
    f.gain = money(value - s.start - bought - fees);
    f.twr = tw.upTo(value);
    if (std::isnan(f.twr))
        f.twrReason = QStringLiteral("The value was 0 all through this range.");
    const qint64 days = end - start;
    if (days == 0) {
        f.twrPerYear = kNoFigure;
        f.mwrPerYear = kNoFigure;
        if (!std::isnan(f.twr))
            f.twrReason = kSingleDay;
        f.mwrReason = kSingleDay;
        return f;
    }
    if (!std::isnan(f.twr)) {
        f.twrPerYear = std::pow(1 + f.twr, 365.0 / double(days)) - 1;
        if (!std::isfinite(f.twrPerYear)) {
            f.twrPerYear = kNoFigure;
            f.twrReason = QStringLiteral("The return per year is too large to be shown.");
        }
    }
    const RateResult r = SolveYearlyRate(f.startValue, start, flows, f.endValue, end);
    if (r.found && std::isfinite(r.rate))
        f.mwrPerYear = r.rate;
    else
        f.mwrReason =
            r.found ? QStringLiteral("The rate of return is too large to be shown.") : r.reason;
    return f;
}

// The day each period of the span ends on (cut to the range), with its label.
std::vector<ReturnsPeriod> periodsOf(const ChartRequest& r) {
    std::vector<ReturnsPeriod> out;
    QDate d = r.start;
    while (d.isValid() && d <= r.end) {
        const int months = r.span == ChartSpan::Yearly      ? 12 - d.month() + 1
                           : r.span == ChartSpan::Quarterly ? 3 - (d.month() - 1) % 3
                                                            : 1;
        QDate periodEnd = QDate(d.year(), d.month(), 1).addMonths(months).addDays(-1);
        QString label = QString::number(d.year());
        if (r.span == ChartSpan::Quarterly)
            label += QStringLiteral("-Q%1").arg((d.month() - 1) / 3 + 1);
        else if (r.span == ChartSpan::Monthly)
            label += QStringLiteral("-%1").arg(d.month(), 2, 10, QLatin1Char('0'));
        if (periodEnd > r.end)
            periodEnd = r.end;
        if (periodEnd > r.start) {
            ReturnsPeriod p;
            p.end = periodEnd;
            p.label = label;
            out.push_back(p);
        }
        d = periodEnd.addDays(1);
    }
    return out;
}

std::vector<ReturnsPeriod> overTime(const ChartRequest& r, const SeriesChanges& s) {
    std::vector<ReturnsPeriod> periods = periodsOf(r);
    const qint64 start = r.start.toJulianDay();
    qint64 value = s.start, previousValue = s.start, flowInPeriod = 0;
    TimeWeighted tw;
    tw.pieceStart = s.start;
    std::vector<RateFlow> flows;
    size_t next = 0;
    double guess = 0;
    for (ReturnsPeriod& p : periods) {
        const qint64 periodEnd = p.end.toJulianDay();
        for (; next < s.changes.size() && s.changes[next].day <= periodEnd; ++next) {
            const DayChange& c = s.changes[next];
            value += c.value;
            flowInPeriod += c.flow();
            if (c.flow() != 0) {
                tw.money(value, c.flow());
                flows.push_back({c.day, money(c.flow())});
            }
        }
        p.twr = tw.upTo(value);
        const RateResult rate =
            SolveYearlyRate(money(s.start), start, flows, money(value), periodEnd, guess);
        if (rate.found && std::isfinite(rate.rate))
            guess = rate.rate;
        if (rate.found)
            p.mwr = std::pow(1 + rate.rate, double(periodEnd - start) / 365.0) - 1;
        if (!std::isfinite(p.mwr))
            p.mwr = kNoFigure;
        p.valueChange = money(value - previousValue);
        p.moneyIn = money(flowInPeriod);
        p.marketGain = money(value - previousValue - flowInPeriod);
        previousValue = value;
        flowInPeriod = 0;
    }
    return periods;
}

// The accounts that take part (an entry on or before the end), in the chart's order of series:
// by code, or by category and then code; with their series' keys.
struct Grouped {
    std::vector<const ReturnsAccount*> accounts;
    QStringList keys; // one per account
};

Grouped groupedOf(const ChartRequest& r, const EntriesRead& read) {
    const bool byAccount = r.grouping == ChartGrouping::ByAccount;
    const bool overall = r.chartKind.startsWith(QLatin1String("Ovr"));
    const qint64 end = r.end.toJulianDay();
    Grouped g;
    for (const ReturnsAccount& a : read.accounts)
        if (!a.entries.empty() && a.entries.front().day <= end)
            g.accounts.push_back(&a);
    std::stable_sort(g.accounts.begin(), g.accounts.end(),
                     [](const ReturnsAccount* x, const ReturnsAccount* y) {
                         return x->code.toUtf8() < y->code.toUtf8();
                     });
    auto keyOf = [&](const ReturnsAccount* a) {
        return byAccount ? a->code : overall ? QString() : a->category;
    };
    if (!byAccount)
        std::stable_sort(g.accounts.begin(), g.accounts.end(),
                         [&](const ReturnsAccount* x, const ReturnsAccount* y) {
                             return keyOf(x).toUtf8() < keyOf(y).toUtf8();
                         });
    for (const ReturnsAccount* a : g.accounts)
        g.keys << keyOf(a);
    return g;
}

const QString kTotal = QStringLiteral("Total");

} // namespace

ReturnsTable ComputeReturns(const ChartRequest& r, const EntriesRead& read) {
    ReturnsTable t;
    t.start = r.start;
    t.end = r.end;
    t.total.series = kTotal;
    t.outcome = CheckChartRequest(r);
    if (t.outcome != ChartOutcome::Built)
        return t;
    const Grouped g = groupedOf(r, read);
    if (g.accounts.empty()) {
        t.outcome = ChartOutcome::NoRecords;
        return t;
    }
    const qint64 start = r.start.toJulianDay(), end = r.end.toJulianDay();
    SeriesChanges total;
    for (size_t i = 0; i < g.accounts.size();) {
        ReturnsRow row;
        row.series = g.keys[qsizetype(i)];
        SeriesChanges s;
        for (; i < g.accounts.size() && g.keys[qsizetype(i)] == row.series; ++i) {
            row.accounts << g.accounts[i]->code;
            t.total.accounts << g.accounts[i]->code;
            addAccount(*g.accounts[i], start, end, s);
        }
        total.start += s.start;
        total.changes.insert(total.changes.end(), s.changes.begin(), s.changes.end());
        if (row.accounts.size() > 1)
            mergeDays(s.changes, start, end);
        row.figures = figuresOf(s, start, end);
        t.rows.push_back(std::move(row));
    }
    mergeDays(total.changes, start, end);
    t.total.accounts.sort();
    t.total.figures = figuresOf(total, start, end);
    t.periods = overTime(r, total);
    return t;
}

std::vector<ReturnsPeriod> ReturnsOverTime(const ChartRequest& r, const EntriesRead& read,
                                           const ReturnsRow& row) {
    if (CheckChartRequest(r) != ChartOutcome::Built)
        return {};
    SeriesChanges s;
    for (const ReturnsAccount& a : read.accounts)
        if (row.accounts.contains(a.code))
            addAccount(a, r.start.toJulianDay(), r.end.toJulianDay(), s);
    mergeDays(s.changes, r.start.toJulianDay(), r.end.toJulianDay());
    return overTime(r, s);
}

} // namespace quor
