#pragma once
// The entries folder's SQL statements, each in one place: statement day's reads and writes and
// the entry editor's statement for Qy1 (one line per entry). Every outside value is a "?" mark,
// bound by the caller; the comments give the bound values in order.

#include <QString>
#include <QStringList>

namespace quor::entry_sql {

// An account's name, category and close date (code).
extern const QString kAccountNameCategoryClosed;
// An account's close date (code).
extern const QString kAccountClosed;
// An account's latest entry: date, price, shares (code).
extern const QString kLatestDatePriceShares;
// An account's latest entry: shares, price (code).
extern const QString kLatestSharesPrice;
// One row when the account has an entry on the date (code, date).
extern const QString kEntryOn;
// An account's entries on or after a date, newest first: date, shares, price (code, date).
extern const QString kEntriesFrom;
// A new entry (code, date, fee, price, shares).
extern const QString kInsertEntry;
// An entry replaced (fee, price, shares, code, date).
extern const QString kReplaceEntry;
// An account's value (value, code).
extern const QString kWriteValue;

// Whether an account has any entry (code), for Qy1.
extern const QStringList kAnyEntryOfAccount;

} // namespace quor::entry_sql
