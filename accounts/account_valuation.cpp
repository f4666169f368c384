/*
 * Walks the listed rows once, writing values inside one transaction and noting each write by row
 * number. The list's own rows are left as they were, so the caller applies the noted values before
 * the row order changes.
 */
#include "accounts/account_valuation.h"

#include "entries/entry_statements.h"
#include "entries/valuation_rules.h"
#include "store/query.h"
#include "store/statement.h"

namespace quor {

ListedValues WriteListedValues(Database& db, const Query& list) {
    ListedValues out;
    Statement latest(db, entry_sql::kLatestSharesPrice);
    Statement write(db, entry_sql::kWriteValue);
    const int codeCol = list.columnIndex(QStringLiteral("ACode"));
    const int closeCol = list.columnIndex(QStringLiteral("ACloseDate"));
    const int valueCol = list.columnIndex(QStringLiteral("AValue"));
    Transaction t(db, false);
    const QVector<QVector<QVariant>>& rows = list.rows();
    for (int r = 0; r < rows.size(); ++r) {
        const QVector<QVariant>& row = rows[r];
        const QString code = row.value(codeCol).toString();
        if (row.value(closeCol).toDate().isValid()) {
            // A null value reads as 0 here, so it is not written either.
            if (row.value(valueCol).toDouble() != 0) {
                write.exec({0.0, code});
                out.written.push_back({r, 0.0});
            }
            continue;
        }
        double value = 0;
        if (latest.exec({code}))
            value = EntryValue(latest.real(0), latest.real(1));
        // The lookup is reset, with or without an entry found, before it runs for the next
        // account.
        latest.reset();
        write.exec({value, code});
        out.written.push_back({r, value});
        out.total += value;
    }
    t.commit();
    return out;
}

} // namespace quor
