/*
 * The SQL behind statement day and the entry editor, held as constants that carry no values of
 * their own. Callers read the columns by position and bind the marks by position, so reordering
 * either means changing each caller with it.
 */
#include "entries/entry_statements.h"

namespace quor::entry_sql {

const QString kAccountNameCategoryClosed =
    QStringLiteral("SELECT AName, ACategory, ACloseDate FROM Accts WHERE ACode = ?");
const QString kAccountClosed = QStringLiteral("SELECT ACloseDate FROM Accts WHERE ACode = ?");
const QString kLatestDatePriceShares = QStringLiteral(
    "SELECT ADDate, ADPrice, ADShares FROM Detail WHERE ADCode = ? ORDER BY ADDate DESC LIMIT 1");
// Shares come before price here, the order in which EntryValue takes them.
const QString kLatestSharesPrice = QStringLiteral(
    "SELECT ADShares, ADPrice FROM Detail WHERE ADCode = ? ORDER BY ADDate DESC LIMIT 1");
const QString kEntryOn = QStringLiteral("SELECT 1 FROM Detail WHERE ADCode = ? AND ADDate = ?");
const QString kEntriesFrom = QStringLiteral("SELECT ADDate, ADShares, ADPrice FROM Detail WHERE "
                                            "ADCode = ? AND ADDate >= ? ORDER BY ADDate DESC");
const QString kInsertEntry = QStringLiteral(
    "INSERT INTO Detail (ADCode, ADDate, ADFee, ADPrice, ADShares) VALUES (?,?,?,?,?)");
// The account and date are bound last, unlike in kInsertEntry, though both statements take the
// same five values.
const QString kReplaceEntry = QStringLiteral(
    "UPDATE Detail SET ADFee = ?, ADPrice = ?, ADShares = ? WHERE ADCode = ? AND ADDate = ?");
const QString kWriteValue = QStringLiteral("UPDATE Accts SET AValue = ? WHERE ACode = ?");

const QStringList kAnyEntryOfAccount{QStringLiteral("Select * from Detail"),
                                     QStringLiteral("Where ADCode = ?"), QStringLiteral("Limit 1")};

} // namespace quor::entry_sql
