// Value recomputation and the start-up sequence on data folders of 100, 1,000 and 5,000
// accounts with 20 years of month-end entries each, beside the floor: one SQL statement that
// reads every open account's latest entry.

#include "app/tformquor.h"
#include "bench/sample_folders.h"
#include "store/datafolder.h"
#include "tests/support/fakes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace quor;

namespace {

using bench::SampleFolderFor;
using Folder = bench::SampleFolder;

// A started main window on a sample folder's program directory. The form is declared after the
// seams it is given, so it is destroyed before them.
struct Window {
    test::TestSeams seams;
    std::unique_ptr<TFormQuor> form;
    explicit Window(const Folder& f) {
        form = std::make_unique<TFormQuor>(Settings::shipped(), seams.make(f.program()));
        form->resize(1280, 900);
        form->FormActivate();
        // A window that terminated or reported an error during start-up ends the whole run instead
        // of being timed.
        if (form->state().Terminated || !seams.dialogs->errors().isEmpty())
            qFatal("the window did not start");
    }
};

void BM_CalcValue(benchmark::State& state) {
    // Folder and window are made before the loop, which keeps their cost out of the timing.
    Window w(SampleFolderFor(static_cast<int>(state.range(0))));
    for (auto _ : state)
        w.form->CalcValue();
    state.counters["accounts"] = static_cast<double>(w.form->state().QyAccts->recordCount());
}

void BM_LatestEntryFloor(benchmark::State& state) {
    Window w(SampleFolderFor(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        // The inner select takes the newest entry by date. An account without entries yields NULL,
        // which adds 0 to the sum but still counts as a row.
        QSqlQuery q = w.form->state().AdsConn.exec(QStringLiteral(
            "Select a.ACode, (Select d.ADShares * d.ADPrice from Detail d Where d.ADCode = a.ACode "
            "Order By d.ADDate Desc Limit 1) from Accts a Where a.ACloseDate is null"));
        int rows = 0;
        double sum = 0;
        while (q.next()) {
            sum += q.value(1).toDouble();
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(rows);
    }
}

void BM_Startup(benchmark::State& state) {
    const Folder& f = SampleFolderFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Built and destroyed within the iteration, so tearing the window down is timed along with
        // the start; only the folder is made beforehand.
        Window w(f);
        benchmark::DoNotOptimize(w.form->state().CurrentAccountCode);
    }
}

BENCHMARK(BM_LatestEntryFloor)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcValue)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
// Start-up runs exactly three iterations, while the library chooses the count for the other two.
BENCHMARK(BM_Startup)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    // A platform the caller has already set is kept. This must come before QApplication, which
    // reads the variable when constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
