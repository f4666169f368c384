#pragma once
// Data folders for the backup tests: made by the same code as quordata, filled with rows, read
// back as text, and zip files taken apart and put together again.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <vector>

namespace quor::test {

inline const QString kPassword = QStringLiteral("palmik");

// A fresh data folder at `dir` (copied from one made once per run: sealing is slow).
void MakeDataFolder(const QString& dir);
void InsertRows(const QString& dataDir, const QString& table, const std::vector<QVariantMap>& rows);
// Every row of a table as text, one line per row in key order.
QStringList Dump(const QString& dataDir, const QString& table);
// The bytes of every file of a folder, by name.
QMap<QString, QByteArray> FolderBytes(const QString& dir);

using ZipMembers = QMap<QString, QByteArray>;
ZipMembers ReadZip(const QString& path);
void WriteZip(const QString& path, const ZipMembers& members);
// Recomputes the manifest's size and checksum of one member, so only the content is wrong.
void ResealManifest(ZipMembers& members, const QString& name);

} // namespace quor::test
