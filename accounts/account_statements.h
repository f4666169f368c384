#pragma once
// The accounts folder's SQL statements, each in one place: the account list's statement, the
// handlers' statements for Qy1 (one line per entry). Every
// outside value is a "?" mark, bound by the caller.

#include <QString>
#include <QStringList>

namespace quor::account_sql {

// The list's statement lines for a view (0 all, 1 active only, 2 closed only) and order; text
// columns sort without regard to case (see CaselessOrder).
QStringList AccountsListStatement(int viewIndex, const QString& order);

// An account's entries (its code bound), to copy them to a new account.
extern const QStringList kEntriesOfAccount;
// Deletes an account's entries (its code bound).
extern const QStringList kDeleteEntriesOfAccount;
// Moves an account's entries to its new code (new code, old code).
extern const QStringList kRenameEntriesOfAccount;

} // namespace quor::account_sql
