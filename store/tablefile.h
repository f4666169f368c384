#pragma once
// Single table files outside a running connection: a consistent copy and the integrity check,
// each through its own short-lived SQLite connection. (The column check is store/schemacheck.h.)

#include <QString>

namespace quor {

// Copies a table file as of its last commit (SQLite's online backup); a writer holding the
// file is waited for. Returns the error text, empty on success.
QString CopyTableFile(const QString& source, const QString& target);

// Puts a table file in the store's journal mode (a rollback journal, deleted after each
// transaction), e.g. a file that arrives in WAL mode. Runs no statement of the file's own.
// Returns the error text, empty on success.
QString SetRollbackJournal(const QString& filePath);

// Plays back the rollback journal a killed write left beside a table file (a hot journal), as
// opening the file through the store does, so the file holds its last commit alone and the
// journal is gone. Does nothing when no journal is there. Returns the error text, empty on
// success.
QString RollBackHotJournal(const QString& filePath);

// Empty when PRAGMA integrity_check reports ok, else its first finding.
QString CheckTableFileIntegrity(const QString& filePath);

} // namespace quor
