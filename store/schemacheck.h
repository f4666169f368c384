#pragma once
// Checks that a table file holds the table this program expects, column for column, so that a
// damaged or foreign file stops start-up instead of showing column names as data or an empty
// folder.

#include <QString>

namespace quor {

// Empty when the table file at filePath holds table tableName with exactly the schema's columns
// (names and kinds); otherwise a message fit for the user naming the file and what is missing or
// different. The file is opened without creating it and is not changed.
QString CheckTableFileColumns(const QString& filePath, const QString& tableName);

// Empty when the table file at filePath holds exactly the objects a new data folder's file holds:
// its table and its index, each with the same definition. Anything else (a trigger, a view,
// another table or index, a changed definition) gives a message naming the file and the object.
// Only the file's schema is read (after the rollback of a journal a crash left), so nothing in
// it can run.
QString CheckTableFileObjects(const QString& filePath, const QString& tableName);

// Checks every table file of the data folder in the check order, its columns first and then its
// objects; the first message, or empty.
QString CheckDataFolderColumns(const QString& dataDir);

} // namespace quor
