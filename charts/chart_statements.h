#pragma once
// The charts folder's SQL statements, each in one place: the chart read of accounts and entries,
// the run-time table quortemp (its file's settings, its making, filling and reading back) and
// the Charts page's statement for Qy1. Every outside value is a "?" mark, bound by the caller;
// the comments give the bound values in order. quortemp's columns come from the chart's own
// definitions, never from outside input.

#include <QString>
#include <QStringList>

namespace quor::chart_sql {

// The requested accounts: code, category, close date, name and how many accounts there are (up
// to a bound), in code order (the bound, the codes as a JSON array).
extern const QString kRequestedAccounts;
// The requested accounts' entries on or before the end: code, date, price, shares, account by
// account in date order (end date, the codes as a JSON array).
extern const QString kRequestedEntries;
// Every entry on or before the end, in the order the table keeps them: code, date, price, shares
// (end date).
extern const QString kEntriesUpTo;
// Every account's close date and first entry on or before the end (end date).
extern const QString kFirstEntries;

// quortemp's file without a journal on disk and unsynced.
extern const QString kChartFileNoJournal;
extern const QString kChartFileNoSync;
// What quortemp's file holds: type, name and definition of each object.
extern const QString kChartFileObjects;
// quortemp's definition as its file keeps it, for these columns.
QString ChartTableAsKept(const QString& columns);
// quortemp made, emptied, dropped.
QString CreateChartTable(const QString& columns);
extern const QString kEmptyChartTable;
extern const QString kDropChartTable;
// One row into quortemp: a mark for each of its columns.
QString InsertChartRow(int columns);
// quortemp's rows in the order written.
extern const QString kChartTableRows;
// The connection's attached files: number, schema name, path.
extern const QString kAttachedFiles;

// The codes of a category's accounts (category, '' for none), for Qy1.
extern const QStringList kCodesOfCategory;

} // namespace quor::chart_sql
