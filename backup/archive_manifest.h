#pragma once
// The manifest of a backup file: what it says, and the reader that takes nothing it says on
// trust (the file may come from anywhere).

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

namespace quor {

struct ManifestFile {
    QString name;
    qint64 size = 0;
    QString sha256; // hex
};

struct BackupManifest {
    QString format;         // kBackupFormat
    QString programVersion; // "2.00"
    double dataVersion = 0;
    QDateTime created;
    std::vector<ManifestFile> files;
};

inline const QString kBackupFormat = QStringLiteral("Quorbook backup 1");
inline const QString kManifestName = QStringLiteral("manifest.json");

// A manifest longer than this is not one this program wrote (a real one is under 1 KB).
inline constexpr qint64 kManifestMaxBytes = 64 * 1024;
// No table file of a data folder is larger than this; a backup declaring more is refused
// before anything is unpacked.
inline constexpr qint64 kTableFileMaxBytes = qint64(16) * 1024 * 1024 * 1024;
// What this program's tables can hold and still be one person's records: a backup neither
// writes nor unpacks a table file larger than this (a million entries take under 100 MB), nor a
// control table larger than the second bound (it holds one sealed row).
inline constexpr qint64 kTableFileSaneBytes = qint64(1) * 1024 * 1024 * 1024;
inline constexpr qint64 kControlFileSaneBytes = 64 * 1024;

// Reads a manifest. False with the reason (fit to follow "The backup ... cannot be restored: ")
// when it is not JSON, of another kind, longer than kManifestMaxBytes, or lists a file twice,
// with a size outside 0..kTableFileMaxBytes or a checksum that is not 64 hex digits.
bool ReadBackupManifest(const QByteArray& text, BackupManifest& manifest, QString& error);

QByteArray ManifestText(const BackupManifest& manifest);

} // namespace quor
