#pragma once
// The floor beside the benchmarks that read entries: one SQL statement through the engine's own
// interface (the cheapest read there is).

#include <QDate>
#include <QSqlDatabase>
#include <QStringList>

namespace quor::bench {

// Reads every column of every entry of the accounts `codes` dated on or before `end`, once, on
// the connection's engine; answers the number of entries read.
int ReadEntriesFloor(const QSqlDatabase& connection, const QStringList& codes, const QDate& end);

} // namespace quor::bench
