// The floor beside the benchmarks that read entries.
#include "bench/entries_floor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDriver>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace quor::bench {

// Passes all codes as one JSON array that json_each unpacks, so the statement has two parameters
// however many accounts are asked for. A repeated code does not count its rows twice, and an empty
// list binds "[]" and returns 0.
int ReadEntriesFloor(const QSqlDatabase& connection, const QStringList& codes, const QDate& end) {
    QJsonArray a;
    for (const QString& c : codes)
        a.append(c);
    const QByteArray json = QJsonDocument(a).toJson(QJsonDocument::Compact);
    const QByteArray endText = end.toString(Qt::ISODate).toUtf8();
    // The variant's data points at the stored sqlite3 pointer, hence the extra dereference. The
    // connection keeps ownership, so the handle is not closed here.
    sqlite3* db = *static_cast<sqlite3* const*>(connection.driver()->handle().data());
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT ADCode, ADDate, ADFee, ADPrice, ADShares FROM Detail WHERE ADDate "
                       "<= ? AND ADCode IN (SELECT value FROM json_each(?))",
                       -1, &st, nullptr);
    sqlite3_bind_text(st, 1, endText.constData(), int(endText.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, json.constData(), int(json.size()), SQLITE_TRANSIENT);
    int rows = 0;
    double sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
        benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
        // SQLite reads a NULL number as 0, so such a row adds nothing to the sum but still counts.
        sum += double(sqlite3_column_int64(st, 2)) + sqlite3_column_double(st, 3) +
               sqlite3_column_double(st, 4);
        ++rows;
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
    return rows;
}

} // namespace quor::bench
