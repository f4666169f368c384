/*
 * Holds the SQL text for reading accounts and entries and for keeping the attached quortemp table.
 * The build compares that table's stored definition with the wanted one, empties or remakes it,
 * then inserts rows by position.
 */
#include "charts/chart_statements.h"

namespace quor::chart_sql {

// The inner LIMIT stops counting at the bound; the count rides on each row, so no matching code
// means no count.
const QString kRequestedAccounts = QStringLiteral(
    "SELECT ACode, ACategory, ACloseDate, AName, (SELECT count(*) FROM (SELECT 1 "
    "FROM Accts LIMIT ?)) FROM Accts WHERE ACode IN (SELECT value FROM json_each(?)) "
    "ORDER BY ACode");
const QString kRequestedEntries =
    QStringLiteral("SELECT ADCode, ADDate, ADPrice, ADShares FROM Detail WHERE ADDate <= ? AND "
                   "ADCode IN (SELECT value FROM json_each(?)) ORDER BY ADCode, ADDate");
const QString kEntriesUpTo =
    QStringLiteral("SELECT ADCode, ADDate, ADPrice, ADShares FROM Detail WHERE ADDate <= ?");
const QString kFirstEntries =
    QStringLiteral("SELECT a.ACloseDate, min(d.ADDate) FROM Accts a JOIN Detail d ON d.ADCode = "
                   "a.ACode WHERE d.ADDate <= ? GROUP BY a.ACode");

// MEMORY, unlike OFF, still lets the fill's savepoint roll back.
const QString kChartFileNoJournal = QStringLiteral("PRAGMA quortemp.journal_mode = MEMORY");
const QString kChartFileNoSync = QStringLiteral("PRAGMA quortemp.synchronous = OFF");
const QString kChartFileObjects =
    QStringLiteral("SELECT type, name, sql FROM quortemp.sqlite_schema");

// SQLite stores the definition without its schema name, and heldTable compares text exactly: if
// this and CreateChartTable differ otherwise, every rebuild drops the table.
QString ChartTableAsKept(const QString& columns) {
    return QStringLiteral("CREATE TABLE quortemp (%1)").arg(columns);
}

QString CreateChartTable(const QString& columns) {
    return QStringLiteral("CREATE TABLE quortemp.quortemp (%1)").arg(columns);
}

const QString kEmptyChartTable = QStringLiteral("DELETE FROM quortemp.quortemp");
const QString kDropChartTable = QStringLiteral("DROP TABLE IF EXISTS quortemp.quortemp");

// Three columns give VALUES (?,?,?); zero gives VALUES (), a syntax error.
QString InsertChartRow(int columns) {
    QStringList marks;
    for (int i = 0; i < columns; ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO quortemp.quortemp VALUES (%1)")
        .arg(marks.join(QLatin1Char(',')));
}

const QString kChartTableRows = QStringLiteral("SELECT * FROM quortemp.quortemp ORDER BY rowid");
const QString kAttachedFiles = QStringLiteral("PRAGMA database_list");

// ifnull makes '' match null categories too.
const QStringList kCodesOfCategory{QStringLiteral("Select ACode from Accts"),
                                   QStringLiteral("Where ifnull(ACategory, '') = ?")};

} // namespace quor::chart_sql
