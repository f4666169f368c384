/*
 * Supplies the fixed SQL texts and one builder, ExportRows, whose optional WHERE part is
 * kOfAccount.
 */
#include "backup/backup_statements.h"

namespace quor::backup_sql {

QString ExportRows(const QString& columns, const QString& table, const QString& where,
                   const QString& order) {
    // All four texts go in by one arg call, so a percent sign within one is not taken for a later
    // placeholder. An empty where leaves only an extra space.
    return QStringLiteral("SELECT %1 FROM %2 %3 ORDER BY %4").arg(columns, table, where, order);
}
const QString kOfAccount = QStringLiteral("WHERE ADCode = ?");

const QString kEntryDates = QStringLiteral("SELECT ADDate FROM Detail WHERE ADCode = ?");
const QString kAccountExists = QStringLiteral("SELECT 1 FROM Accts WHERE ACode = ?");

const QString kAccountsToMatch = QStringLiteral("SELECT ACode, ATicker, ACloseDate FROM Accts");
const QString kLatestSharesOnOrBefore = QStringLiteral("SELECT ADDate, ADShares FROM Detail WHERE "
                                                       "ADCode = ? AND ADDate <= ? ORDER BY "
                                                       "ADDate DESC LIMIT 1");

} // namespace quor::backup_sql
