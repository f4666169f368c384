#pragma once
// The backup folder's SQL statements, each in one place: the CSV export's read and the imports'
// reads. Their writes and value reads are statement day's (entries/entry_statements.h). Every
// outside value is a "?" mark, bound by the caller; the comments give the bound values in order.

#include <QString>

namespace quor::backup_sql {

// The export's read of a table: its columns and name from the table's definition, never from
// outside input, a WHERE text (empty, or kOfAccount) and the order.
QString ExportRows(const QString& columns, const QString& table, const QString& where,
                   const QString& order);
// The export's WHERE text for one account's entries (code).
extern const QString kOfAccount;

// The dates of an account's entries (code).
extern const QString kEntryDates;
// One row when the account exists (code).
extern const QString kAccountExists;

// Every account's code, market symbol and close date: what a price line may name.
extern const QString kAccountsToMatch;
// An account's latest entry on or before a date: date, shares (code, date).
extern const QString kLatestSharesOnOrBefore;

} // namespace quor::backup_sql
