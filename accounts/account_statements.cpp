/*
 * Holds the SQL text as lists of lines. Only the account list's statement is assembled at run
 * time, from a view number and an order text; the others are fixed.
 */
#include "accounts/account_statements.h"

#include "accounts/account_rules.h"

namespace quor::account_sql {

QStringList AccountsListStatement(int viewIndex, const QString& order) {
    QStringList lines{QStringLiteral("Select * from Accts")};
    // An index other than 1 or 2 adds no condition and lists every account.
    if (viewIndex == 1)
        lines << QStringLiteral("Where (ACloseDate is null)");
    else if (viewIndex == 2)
        lines << QStringLiteral("Where (ACloseDate is not null)");
    if (!order.isEmpty())
        lines << QStringLiteral("Order By ") + CaselessOrder(order);
    return lines;
}

// "distinct" returns entries identical in every column once.
const QStringList kEntriesOfAccount{QStringLiteral("Select distinct * from Detail"),
                                    QStringLiteral("Where ADCode = ?")};
const QStringList kDeleteEntriesOfAccount{QStringLiteral("Delete from Detail"),
                                          QStringLiteral("Where ADCode = ?")};
// The new code is bound first, then the old.
const QStringList kRenameEntriesOfAccount{QStringLiteral("Update Detail"),
                                          QStringLiteral("Set ADCode = ?"),
                                          QStringLiteral("Where ADCode = ?")};

} // namespace quor::account_sql
