#pragma once
// Generated data folders for the benchmarks: one per size (accounts with 20 years of month-end
// entries up to 30 November 2026), made on first use and kept for the whole run, each with a
// program folder whose QuorConnect.ini names it.

#include <QString>
#include <QTemporaryDir>

namespace quor::bench {

struct SampleFolder {
    QTemporaryDir dir;
    QString data() const { return dir.path() + QStringLiteral("/data"); }
    QString program() const { return dir.path() + QStringLiteral("/prog"); }
};

const SampleFolder& SampleFolderFor(int accounts);

} // namespace quor::bench
