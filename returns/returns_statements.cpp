/*
 * Holds the SQL of the returns as constants, so the reading code only binds values and walks the
 * rows.
 */
#include "returns/returns_statements.h"

namespace quor::returns_sql {

const QString kRequestedAccounts =
    QStringLiteral("SELECT ACode, AName, ifnull(ACategory, ''), ACloseDate FROM Accts WHERE ACode "
                   "IN (SELECT value FROM json_each(?)) ORDER BY ACode");
// ADCode leads the sort because the reader switches account when the code changes.
const QString kRequestedEntries =
    QStringLiteral("SELECT ADCode, ADDate, ADPrice, ADShares, ADFee FROM Detail WHERE ADDate <= ? "
                   "AND ADCode IN (SELECT value FROM json_each(?)) ORDER BY ADCode, ADDate");
const QString kAccountCodes = QStringLiteral("SELECT ACode FROM Accts ORDER BY ACode");

} // namespace quor::returns_sql
