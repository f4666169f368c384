#pragma once
// The returns folder's SQL statements, each in one place: the one read of the requested accounts
// and their entries, and the list of every account. Every outside value is a "?" mark, bound by
// the caller; the comments give the bound values in order.

#include <QString>

namespace quor::returns_sql {

// The requested accounts: code, name, category ('' for none), close date, in code order (the
// codes as a JSON array).
extern const QString kRequestedAccounts;
// The requested accounts' entries on or before the end: code, date, price, shares, fee, account
// by account in date order (end date, the codes as a JSON array).
extern const QString kRequestedEntries;
// Every account's code, in code order.
extern const QString kAccountCodes;

} // namespace quor::returns_sql
