#pragma once
// quordata returns: the returns table of a chart's accounts and range, as CSV on standard output.

#include <QStringList>

namespace quor {

// Runs `args` when it is a returns command; -1 when it names another. Exit codes as quordata's.
int RunReturnsCommand(const QStringList& args, const QString& password);

const char* ReturnsCommandUsage();

} // namespace quor
