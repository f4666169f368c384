#pragma once
// Data folders for the backup and import tests: made by the same code as quordata, filled with
// rows, read back as text, zip files taken apart and put together again, and an import's plan
// held to the lines it should have.

#include "backup/import_plan.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <vector>

namespace quor {
class Database;
}

namespace quor::test {

inline const QString kPassword = QStringLiteral("palmik");

// A fresh data folder at `dir` (copied from one made once per run: sealing is slow).
void MakeDataFolder(const QString& dir);
void InsertRows(const QString& dataDir, const QString& table, const std::vector<QVariantMap>& rows);
// Every row of a table as text, one line per row in key order.
QStringList Dump(const QString& dataDir, const QString& table);
// The bytes of every file of a folder, by name.
QMap<QString, QByteArray> FolderBytes(const QString& dir);

// The account's stored entries by date, as "date price shares fee" with CSV's numbers.
QStringList StoredEntries(Database& db, const QString& code);
// The account's stored value, -1 when there is no such account.
double StoredValue(Database& db, const QString& code);

struct PlannedLine {
    int line;
    RowFate fate;
    const char* reason;
};
// The plan's rows one by one against `expected`: line, fate and reason (the whole reason, or with
// `reasonPart` a part of it). Call through ASSERT_NO_FATAL_FAILURE: a plan of another length
// ends the test.
void ExpectPlannedLines(const ImportPlan& plan, const std::vector<PlannedLine>& expected,
                        bool reasonPart = false);

using ZipMembers = QMap<QString, QByteArray>;
ZipMembers ReadZip(const QString& path);
void WriteZip(const QString& path, const ZipMembers& members);
// Recomputes the manifest's size and checksum of one member, so only the content is wrong.
void ResealManifest(ZipMembers& members, const QString& name);

} // namespace quor::test
