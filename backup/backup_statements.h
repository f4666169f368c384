#pragma once
// The backup folder's SQL statements, each in one place: the CSV export's read, the imports'
// reads and writes, and the value of one account. Every outside value is a "?" mark, bound by
// the caller; the comments give the bound values in order.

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
// A new entry (code, date, fee, price, shares).
extern const QString kInsertEntry;
// An entry replaced (fee, price, shares, code, date).
extern const QString kReplaceEntry;
// An account's close date (code).
extern const QString kAccountClosed;
// An account's latest entry: shares, price (code).
extern const QString kLatestSharesPrice;
// An account's value (value, code).
extern const QString kWriteValue;
// One row when the account exists (code).
extern const QString kAccountExists;

// Every account's code, market symbol and close date: what a price line may name.
extern const QString kAccountsToMatch;
// One row when the account has an entry on the date (code, date).
extern const QString kEntryOn;
// An account's latest entry on or before a date: date, shares (code, date).
extern const QString kLatestSharesOnOrBefore;

} // namespace quor::backup_sql
