#pragma once
// What the money earned over a chart's range: per series (an account or a category) and for all
// of them, the start and end values, the money put in, the fees, the gain, the time-weighted
// return and the money-weighted return (the yearly rate that grows the start value and every
// sum put in to the end value), and the same returns from the start to every period end. No
// widgets: the returns window and quordata are thin over it.
//
// A change in an account's shares counts as a purchase or a sale at that entry's price; its fee
// as a cost paid in.

#include "charts/chartbuild.h"
#include "store/database.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <limits>
#include <vector>

namespace quor {

// One entry as the returns read it: its day (a Julian day number), price, shares and fee.
struct ReturnsEntry {
    qint64 day = 0;
    double price = 0;
    double shares = 0;
    double fee = 0;
};

// A requested account with its entries dated on or before the range's end, in date order.
struct ReturnsAccount {
    QString code, name, category;
    std::vector<ReturnsEntry> entries;
};

// What one read of the requested accounts gave, in code order.
struct EntriesRead {
    std::vector<ReturnsAccount> accounts;
};

// Reads the request's accounts that exist and were not closed before the start (as the chart
// builder takes them; every account once however often it is named), and their entries dated on
// or before the end, in one pass. A store error propagates as StoreError.
EntriesRead ReadReturnsEntries(Database& db, const ChartRequest& request);

// Every account code of the data folder, in code order: what "All Accounts" takes.
QStringList ReadAccountCodes(Database& db);

constexpr double kNoFigure = std::numeric_limits<double>::quiet_NaN();

// The figures of one series over the range. Money is in currency units, rounded to cents;
// returns are fractions (0.05 is 5 %); a return that does not exist is NaN, and its reason says
// why in words.
struct ReturnsFigures {
    double startValue = 0;
    double moneyIn = 0; // the shares bought less those sold, at the entries' prices; no fees
    double fees = 0;
    double endValue = 0;
    double gain = 0; // end value - start value - money in - fees
    double twr = kNoFigure;
    double twrPerYear = kNoFigure;
    double mwrPerYear = kNoFigure;
    QString twrReason, mwrReason;
};

// One period of the span (month, quarter or year; the first and last cut to the range), with the
// returns from the range's start to its end, both for the whole time so far (not per year).
struct ReturnsPeriod {
    QDate end;
    QString label; // "2024-05", "2024-Q2" or "2024", as the chart's periods are named
    double twr = kNoFigure;
    double mwr = kNoFigure;
    double valueChange = 0; // end value of the period less that of the one before
    double moneyIn = 0;     // money put in during the period, fees included
    double marketGain = 0;  // valueChange - moneyIn
};

struct ReturnsRow {
    QString series;       // the account's code, or the category ("" for accounts without one)
    QStringList accounts; // the codes of the accounts it sums, in code order
    ReturnsFigures figures;
};

struct ReturnsTable {
    ChartOutcome outcome = ChartOutcome::Built; // NoCodes, BadRange or NoRecords: nothing to show
    QDate start, end;
    std::vector<ReturnsRow> rows;       // in the chart's order of series
    ReturnsRow total;                   // series "Total"
    std::vector<ReturnsPeriod> periods; // the total's returns over time
};

// The figures of the request's accounts that have an entry on or before the end, grouped by
// account or by category as the chart is (a chart of kind "Ovr…" has one group), over its range
// and span.
ReturnsTable ComputeReturns(const ChartRequest& request, const EntriesRead& read);

// The returns over time of one row's accounts, as ComputeReturns gives the total's.
std::vector<ReturnsPeriod> ReturnsOverTime(const ChartRequest& request, const EntriesRead& read,
                                           const ReturnsRow& row);

// The table as CSV with the program's CSV rules: the header
// series,start_value,money_in,fees,end_value,gain,twr,twr_per_year,mwr_per_year, a line per row,
// then Total; money with two decimals, returns as fractions with ten decimals, empty where none.
QByteArray ReturnsCsv(const ReturnsTable& table);
// Writes ReturnsCsv to `path` as one replace (the old file stays whole when it fails); the
// reason when it cannot.
QString WriteReturnsCsv(const ReturnsTable& table, const QString& path);

} // namespace quor
