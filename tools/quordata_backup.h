#pragma once
// quordata's backup, restore, export and import commands.

#include <QStringList>
#include <memory>

namespace quor {

class Database;
class FolderLock;

// Opens the data folder's tables after the start-up checks; the problem in `error`.
bool openFolder(Database& db, const QString& dir, const QString& password, QString& error);
// Takes the data folder's lock, as the program does; null (after saying why on standard error)
// when a running program holds it.
std::unique_ptr<FolderLock> lockFolder(const QString& dir);

// Runs `args` (the command and its operands) when it names one of these commands; -1 when it
// names another. Exit codes as quordata's: 0 done, 1 the work failed, 2 bad arguments.
int RunBackupCommand(const QStringList& args, const QString& password);

// The usage lines of these commands.
const char* BackupCommandsUsage();

} // namespace quor
