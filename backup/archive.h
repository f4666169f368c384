#pragma once
// Backup files of a data folder: one zip holding a consistent copy of the six table files and a
// manifest (program version, data version, each file's size and SHA-256). Writing, checking a
// backup completely before anything is touched, swapping a checked backup into a data folder,
// and the automatic backups kept beside the data folder.

#include "backup/archive_manifest.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace quor {

// Told how far the work is (done out of total steps); false asks the work to stop.
using BackupProgress = std::function<bool(qint64 done, qint64 total)>;

// The files a backup holds: the six table files in the start-up check's order.
QStringList BackupFileNames();

// "Quorbook-backup-2026-12-16-024615.zip"; `prefix` replaces "Quorbook-backup".
QString BackupFileName(const QDateTime& when, const QString& prefix = {});

// Writes a backup of the data folder to `target`. The table files are copied with SQLite's
// online backup, so a file being written is copied as of its last commit; the control table is
// replaced only by renaming and is read whole. The copies and the zip are made in a staging
// folder beside the target (held by a lock file while the backup runs), the zip is synced and
// renamed into place and the folder synced: a failure leaves no file at `target`. Leftovers of
// backups killed earlier in that folder are removed first. Returns the error text, empty on
// success. With `dataVersion` (the version a check of this run read from the control table) the
// table is copied without being opened again: opening it derives its key, which takes tens of MB.
QString WriteBackup(const QString& dataDir, const QString& target, const QString& password,
                    const BackupProgress& progress = {},
                    std::optional<double> dataVersion = std::nullopt);

// Checks a backup completely: every file present and matching the manifest, each table file
// holding its table with the schema's columns and passing PRAGMA integrity_check, the control
// table opening with the password and holding the program's data version. Nothing is unpacked
// before the declared sizes were checked against the manifest, a sane bound and the free space;
// an entry that outgrows its declared size is stopped. The files are unpacked into `stagingDir`
// (which must exist and be empty). Returns the problem, empty when the backup is sound.
QString CheckBackup(const QString& backupFile, const QString& stagingDir, const QString& password,
                    const QString& supportPhone, BackupManifest* manifest = nullptr);

// Room a restore keeps free beyond the unpacked files, for the compressed copy of the files they
// replace and the file system's own needs.
constexpr qint64 kRestoreHeadroomBytes = 16 * 1024 * 1024;

// The free bytes of the file system holding `folder`, or -1 when unknown. A restore asks it
// before unpacking; a test can put a figure of its own in its place (an empty function restores
// the real one).
using FreeSpaceProbe = std::function<qint64(const QString& folder)>;
void setFreeSpaceProbe(FreeSpaceProbe probe);

struct RestoreResult {
    QString error;      // empty on success; nothing in the data folder changed on failure
    QString safetyCopy; // the zip holding the files that were replaced
};

// Restores a backup into the data folder: checks it completely (CheckBackup) in a staging
// folder inside the data folder (refused, with nothing written, when the files and
// kRestoreHeadroomBytes do not fit in the free space), puts the staged files in the store's journal
// mode with the current files' mode and owner and syncs them, keeps the current files compressed as
// `backupsDir`/Quorbook-before-restore-<time>.zip (the newest `keep` of those are kept), then
// swaps the staged files in through the restore journal (store/datafolder.h): a kill at any
// moment leaves the folder wholly as before or, once the journal is written, finished at the
// next start. The caller holds the folder's lock; nothing may hold its files open.
RestoreResult RestoreBackup(const QString& backupFile, const QString& dataDir,
                            const QString& backupsDir, const QString& password,
                            const QString& supportPhone, const QDateTime& now, int keep = 10);

// The folder that holds a data folder's automatic and safety backups: its own folder under
// "backups" beside the data folder (backups/<data folder's name>), so two data folders in one
// parent never share one.
QString BackupsFolderFor(const QString& dataDir);

// Removes what backups killed earlier left in `folder`: staging folders whose lock names no
// live process (or that never got a lock and are older than a few minutes), and part files of
// older versions that are more than an hour old. With `underFolderLock` (the folder is a data
// folder's own backups folder and its lock is held, as by every backup written there), every
// staging folder and part file is a leftover and goes, however young.
void RemoveBackupLeftovers(const QString& folder, bool underFolderLock = false);

struct AutoBackupResult {
    bool written = false; // false when one was already made that day, or on failure
    QString file;
    QString error;
};

// Makes the automatic backup at the end of a run: at most one a day (by the file names of
// `backupsDir`), named "Quorbook-auto-<time>.zip", then keeps only the newest `keep` of them.
AutoBackupResult AutoBackup(const QString& dataDir, const QString& backupsDir,
                            const QString& password, const QDateTime& now, int keep,
                            std::optional<double> dataVersion = std::nullopt);

// Runs `job` (the automatic backup at the end of a run) on a thread of its own, so the window
// can close at once.
void StartEndBackup(std::function<void()> job);
// Waits until every job StartEndBackup started is done; the program's entry calls it before the
// process ends (and it runs at exit in any case).
void WaitForEndBackups();

// A failed automatic backup is noted in the data folder and reported at the next start.
void NoteAutoBackupFailure(const QString& dataDir, const QString& error);
// The noted failure (empty when none), removed once taken.
QString TakeAutoBackupFailure(const QString& dataDir);

} // namespace quor
