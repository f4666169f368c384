#pragma once
// quordata's backup, restore, export and import commands.

#include <QStringList>

namespace quor {

// Runs `args` (the command and its operands) when it names one of these commands; -1 when it
// names another. Exit codes as quordata's: 0 done, 1 the work failed, 2 bad arguments.
int RunBackupCommand(const QStringList& args, const QString& password);

// The usage lines of these commands.
const char* BackupCommandsUsage();

} // namespace quor
