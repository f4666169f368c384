#pragma once
// Backup files of a data folder: one zip holding a consistent copy of the six table files and a
// manifest (program version, data version, each file's size and SHA-256). Writing, checking a
// backup completely before anything is touched, swapping a checked backup into a data folder,
// and the automatic backups kept beside the data folder.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace quor {

// Told how far the work is (done out of total steps); false asks the work to stop.
using BackupProgress = std::function<bool(qint64 done, qint64 total)>;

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

// The files a backup holds: the six table files in the start-up check's order.
QStringList BackupFileNames();

// "Quorbook-backup-2026-12-16-024615.zip"; `prefix` replaces "Quorbook-backup".
QString BackupFileName(const QDateTime& when, const QString& prefix = {});

// Writes a backup of the data folder to `target`. The table files are copied with SQLite's
// online backup, so a file being written is copied as of its last commit; the control table is
// replaced only by renaming and is read whole. The zip is written under a temporary name in the
// target's folder and renamed into place: a failure leaves no file at `target`. Returns the
// error text, empty on success.
QString WriteBackup(const QString& dataDir, const QString& target, const QString& password,
                    const BackupProgress& progress = {});

// Checks a backup completely: every file present and matching the manifest, each table file
// holding its table with the schema's columns and passing PRAGMA integrity_check, the control
// table opening with the password and holding the program's data version. The files are
// unpacked into `stagingDir` (which must exist and be empty). Returns the problem, empty when
// the backup is sound.
QString CheckBackup(const QString& backupFile, const QString& stagingDir, const QString& password,
                    const QString& supportPhone, BackupManifest* manifest = nullptr);

struct RestoreResult {
    QString error;      // empty on success; nothing in the data folder changed on failure
    QString safetyCopy; // the folder holding the files that were replaced
};

// Restores a backup into the data folder: checks it first (CheckBackup), copies the current
// files into `safetyRoot`/before-restore-<time>, then swaps the checked files in by renaming.
// Nothing may hold the folder's files open while this runs.
RestoreResult RestoreBackup(const QString& backupFile, const QString& dataDir,
                            const QString& safetyRoot, const QString& password,
                            const QString& supportPhone, const QDateTime& now);

// The folder beside the data folder that holds automatic and safety backups.
QString BackupsFolderFor(const QString& dataDir);

struct AutoBackupResult {
    bool written = false; // false when one was already made that day, or on failure
    QString file;
    QString error;
};

// Makes the automatic backup at the end of a run: at most one a day (by the file names of
// `backupsDir`), named "Quorbook-auto-<time>.zip", then keeps only the newest `keep` of them.
AutoBackupResult AutoBackup(const QString& dataDir, const QString& backupsDir,
                            const QString& password, const QDateTime& now, int keep);

// A failed automatic backup is noted in the data folder and reported at the next start.
void NoteAutoBackupFailure(const QString& dataDir, const QString& error);
// The noted failure (empty when none), removed once taken.
QString TakeAutoBackupFailure(const QString& dataDir);

} // namespace quor
