// Backing up and restoring a data folder of 5,000 accounts with 20 years of monthly entries,
// beside copying its six files with cp and beside the plain tools doing the same work: for a
// backup, sqlite3's online copy of each table file, sha256sum and zip; for a restore, unzip,
// sha256sum and sqlite3's integrity check of each table file. The folder is generated once per run
// by the quordata code (in QUOR_BENCH_DIR when set, so several runs can share it).
//
// Like with like: the plain tools read, hash and check every byte a restore must (all six files
// unpacked from a zip of the same folder, all hashed, every table file's full integrity check).
// The program's restore does that and more that its safety asks for and the plain tools leave
// out: the tables' schema and objects, the control table's password and data version, the files
// synced before the swap, the swap through the restore journal, and a compressed copy of the
// files it replaces. So each of its rounds replaces a folder as big as the backup, as a user's
// restore does, never an empty one whose copy would cost nothing.

#include "backup/archive.h"
#include "core/settings.h"
#include "store/datafolder.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace quor;

namespace {

const QString kPassword = Settings::shipped().controlTablePassword;

QString workDir() {
    static QTemporaryDir holder;
    static const QString dir = qEnvironmentVariableIsSet("QUOR_BENCH_DIR")
                                   ? QString::fromLocal8Bit(qgetenv("QUOR_BENCH_DIR"))
                                   : holder.path();
    return dir;
}

// The 5,000-account folder, made on first use.
const QString& bigFolder() {
    static const QString dir = [] {
        const QString d = workDir() + QStringLiteral("/data-5000x20");
        if (checkDataFolderFiles(d).isEmpty())
            return d;
        QString err = createDataFolder(d, kPassword);
        if (err.isEmpty()) {
            SampleOptions o;
            o.accounts = 5000;
            o.years = 20;
            o.seed = 7;
            o.end = QDate(2008, 12, 31);
            err = fillSampleData(d, o);
        }
        if (!err.isEmpty())
            qFatal("cannot make the benchmark folder: %s", qPrintable(err));
        return d;
    }();
    return dir;
}

qint64 folderBytes(const QString& dir) {
    qint64 n = 0;
    for (const QString& f : BackupFileNames())
        n += QFileInfo(QDir(dir).filePath(f)).size();
    return n;
}

void CopyWithCp(benchmark::State& state) {
    const QString source = bigFolder();
    const QString target = workDir() + QStringLiteral("/cp-copy");
    QStringList args;
    for (const QString& f : BackupFileNames())
        args << QDir(source).filePath(f);
    args << target;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        state.ResumeTiming();
        if (QProcess::execute(QStringLiteral("cp"), args) != 0)
            state.SkipWithError("cp failed");
    }
    state.counters["MB"] = folderBytes(source) / 1e6;
}

// Runs a shell script; false when it fails.
bool shell(const QString& script) {
    return QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), script}) == 0;
}

QString tableFiles() {
    QStringList out;
    for (const QString& f : BackupFileNames())
        if (f != kControlFile)
            out << f;
    return out.join(QLatin1Char(' '));
}

void PlainToolsBackUp(benchmark::State& state) {
    const QString source = bigFolder();
    const QString work = workDir() + QStringLiteral("/plain-backup");
    const QString zip = workDir() + QStringLiteral("/plain-backup.zip");
    const QString script =
        QStringLiteral("set -e; cd '%1'; for f in %2; do sqlite3 \"$f\" \".backup '%3/$f'\"; done; "
                       "cp Control.ADT '%3/'; cd '%3'; sha256sum * > SHA256SUMS; "
                       "zip -q -1 '%4' *")
            .arg(source, tableFiles(), work, zip);
    for (auto _ : state) {
        state.PauseTiming();
        QDir(work).removeRecursively();
        QDir().mkpath(work);
        QFile::remove(zip);
        state.ResumeTiming();
        if (!shell(script))
            state.SkipWithError("the plain tools failed");
    }
}

void PlainToolsRestore(benchmark::State& state) {
    const QString zip = workDir() + QStringLiteral("/plain-restore.zip");
    if (!QFileInfo::exists(zip) && !shell(QStringLiteral("cd '%1' && zip -q -1 '%2' %3 Control.ADT")
                                              .arg(bigFolder(), zip, tableFiles())))
        state.SkipWithError("no zip to restore");
    const QString target = workDir() + QStringLiteral("/plain-restored");
    const QString script =
        QStringLiteral("set -e; unzip -q -o '%1' -d '%2'; cd '%2'; sha256sum * > /dev/null; "
                       "for f in %3; do test \"$(sqlite3 \"$f\" 'PRAGMA integrity_check')\" = ok; "
                       "done")
            .arg(zip, target, tableFiles());
    for (auto _ : state) {
        state.PauseTiming();
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        state.ResumeTiming();
        if (!shell(script))
            state.SkipWithError("the plain tools failed");
    }
}

void BackUp(benchmark::State& state) {
    const QString source = bigFolder();
    const QString target = workDir() + QStringLiteral("/bench-backup.zip");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
        const QString err = WriteBackup(source, target, kPassword);
        if (!err.isEmpty())
            state.SkipWithError(qPrintable(err));
    }
    state.counters["MB"] = folderBytes(source) / 1e6;
    state.counters["zip_MB"] = QFileInfo(target).size() / 1e6;
}

void Restore(benchmark::State& state) {
    const QString backup = workDir() + QStringLiteral("/bench-restore.zip");
    if (!QFileInfo::exists(backup) && !WriteBackup(bigFolder(), backup, kPassword).isEmpty())
        state.SkipWithError("no backup to restore");
    const QString target = workDir() + QStringLiteral("/restored");
    const QString safety = workDir() + QStringLiteral("/safety");
    // The folder restored into holds the full data from the first round on.
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    for (const QString& f : BackupFileNames())
        if (!QFile::copy(QDir(bigFolder()).filePath(f), QDir(target).filePath(f)))
            state.SkipWithError("the folder to restore into cannot be made");
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(safety).removeRecursively();
        const QDateTime when(QDate(2026, 1, 1), QTime(0, 0).addSecs(++round));
        state.ResumeTiming();
        const RestoreResult r = RestoreBackup(backup, target, safety, kPassword,
                                              Settings::shipped().supportPhone, when);
        if (!r.error.isEmpty())
            state.SkipWithError(qPrintable(r.error));
    }
}

BENCHMARK(CopyWithCp)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PlainToolsBackUp)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BackUp)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainToolsRestore)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Restore)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bigFolder();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
