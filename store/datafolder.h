#pragma once
// The data folder as a whole: finding it through QuorConnect.ini, the start-up checks, and
// making a fresh one (the installer's tool and the tests use the same code).

#include "core/version.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

namespace quor {

inline const QString kIniFileName = QStringLiteral("QuorConnect.ini");

struct IniSearch {
    bool found = false; // a QuorConnect.ini was found
    QString iniPath;    // the file found
    QString dataDir;    // its DataDir value (programDir when the key is absent)
    QString error;      // the file found cannot be read (too large); dataDir is then empty
};

// Walks from the current directory up to the root looking for QuorConnect.ini, changing the
// process's current directory as it goes and leaving it at the folder where the file was found
// (or the last folder tried).
IniSearch searchIni(const QString& programDir);

// The folder's table files in check order; the message for the first one missing, or empty.
QString checkDataFolderFiles(const QString& dataDir);
// The same check without touching anything (no leftover is removed): fit to run before the
// folder's lock is taken. A folder standing in a table file's place is named as such, and so is
// a table file that is a link (findLinkedTableFile).
QString findDataFolderFiles(const QString& dataDir);
// The message for the first table file of the folder that is a symbolic link or has a second
// name (a hard link): its writes would land in a file that another folder may hold and that
// this folder's lock does not cover. Empty when none is; a missing file is not looked at.
QString findLinkedTableFile(const QString& dataDir);
// Why the entry at `path` is not a plain file of its own ("is a symbolic link", ...), without
// following a link; empty when it is one or when nothing is there.
QString TableFileLinkProblem(const QString& path);

// A restore swaps its checked files in through this journal: written (durably) once every new
// file is complete beside the data folder's files, acted on until every file is in place, then
// removed. Its presence means the restore has to be finished.
inline const QString kRestoreJournal = QStringLiteral("Quorbook.restore");
inline const QString kRestoreStagingPrefix = QStringLiteral(".restore-");

// A file the journal names, as it was staged: its size and SHA-256 (lower-case hex).
struct RestoreFile {
    QString name;
    qint64 size = 0;
    QString sha256;
};

// The journal's record of the table files in `stagingDir` as they are now, or the first one's
// problem in `error` (missing, a link, unreadable).
std::vector<RestoreFile> describeRestoreFiles(const QString& stagingDir, QString* error);

// Writes the journal naming the staging folder (a child of the data folder) and every table
// file staged in it, durably. Returns the error text, empty on success.
QString writeRestoreJournal(const QString& dataDir, const QString& stagingName,
                            const std::vector<RestoreFile>& files);

// Finishes what an interrupted run left, under the folder's lock, before anything opens a table
// file: a restore whose journal is present is completed (every staged file put in place), and
// staging folders no journal names are removed. Before the first change every file the journal
// names is checked: still staged with its recorded size and checksum, or already in place with
// them; a staging folder or file that is a link, or a file with a second name, is refused.
// Returns the error text when a journaled restore cannot be finished (nothing was changed then,
// and the folder must not be opened), empty otherwise.
QString recoverDataFolder(const QString& dataDir);

// Called before each step of a restore's swap that changes the folder (each rename and
// removal, the journal's writing); the crash test kills the program there. None by default.
using RestoreStepHook = void (*)();
void setRestoreStepHook(RestoreStepHook hook);
void restoreStep();

// Writes a file's data and then its folder's entry to the disk (fsync).
bool syncFile(const QString& path);
bool syncFolder(const QString& path);

// The data-version check: empty when the version matches, else the message to show. Throws
// ControlTableError when the control table cannot be opened.
QString checkDataVersion(const QString& dataDir, const QString& password,
                         const QString& supportPhone);
// The same check for a data version already read from a control table.
QString dataVersionProblem(double dataVersion, const QString& supportPhone);

// Removes what an interrupted run may have left behind: the chart engine's run-time table.
void removeStaleChartTable(const QString& dataDir);

// Makes a fresh data folder: the six table files, the built-in chart rows and the control row at
// version 2.0 sealed with the password. Refuses (returns the reason) when the folder already
// holds any table file. Empty result on success.
QString createDataFolder(const QString& dir, const QString& password);

struct SampleOptions {
    int accounts = 12;
    int years = 5;
    std::uint32_t seed = 1;
    QDate end;            // last entry month; default: the month before today
    bool monthEnd = true; // month-end entries for every account; false: mixed, some irregular
};

// Fills a data folder with generated accounts and entries, reproducibly from the seed. Returns
// an error text, empty on success.
QString fillSampleData(const QString& dir, const SampleOptions& options);

} // namespace quor
