// Opening returns for "All Accounts" on data folders of 100, 1,000 and 5,000 accounts with 20
// years of month-end entries each, over 15 years, by category and by account: the one read of
// the requested entries and every figure of the table and of the total's returns over time.
// Then the same through the window, as a user opens it: "All Accounts (Stacked)" picked in the
// chart list and shown, then each iteration a press of "Returns…" (the read, the figures, the
// table and both charts of the window) and the window closed. By account only up to 1,000
// accounts: a chart of 5,000 series is more than a chart holds, so none is shown to open from.
// Beside them the floor: one SQL statement that reads every entry of the requested accounts
// dated on or before the end date, through the engine's own interface.

#include "app/tformquor.h"
#include "bench/entries_floor.h"
#include "bench/sample_folders.h"
#include "returns/returns.h"
#include "store/datafolder.h"
#include "tests/support/fakes.h"
#include "tests/support/pages.h"
#include "ui/widgets.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <memory>

using namespace quor;

namespace {

const QDate kStart(2011, 12, 1);
const QDate kEnd(2026, 11, 30);

struct Opened {
    Database db;
    ChartRequest request;
    explicit Opened(int accounts, ChartGrouping grouping) {
        const bench::SampleFolder& f = bench::SampleFolderFor(accounts);
        if (!db.connect(f.data()))
            qFatal("cannot open the benchmark data");
        db.attachTables();
        request.codes = ReadAccountCodes(db);
        request.type = QStringLiteral("S");
        request.chartKind = QStringLiteral("All");
        request.start = kStart;
        request.end = kEnd;
        request.today = QDate(2026, 12, 15);
        request.span = ChartSpan::Monthly;
        request.grouping = grouping;
    }
};

void BM_FloorReadEntries(benchmark::State& state) {
    Opened o(int(state.range(0)), ChartGrouping::ByCategory);
    for (auto _ : state)
        state.counters["entries"] = bench::ReadEntriesFloor(o.db.sql(), o.request.codes, kEnd);
}

void openReturns(benchmark::State& state, ChartGrouping grouping) {
    Opened o(int(state.range(0)), grouping);
    size_t rows = 0, periods = 0;
    for (auto _ : state) {
        const ReturnsTable t = ComputeReturns(o.request, ReadReturnsEntries(o.db, o.request));
        if (t.outcome != ChartOutcome::Built)
            qFatal("no returns");
        rows = t.rows.size();
        periods = t.periods.size();
        benchmark::DoNotOptimize(t.total.figures.mwrPerYear);
    }
    state.counters["rows"] = double(rows);
    state.counters["periods"] = double(periods);
}

void BM_ReturnsAllByCategory(benchmark::State& state) {
    openReturns(state, ChartGrouping::ByCategory);
}

void BM_ReturnsAllByAccount(benchmark::State& state) {
    openReturns(state, ChartGrouping::ByAccount);
}

// The main window on a folder with the chart "All Accounts (Stacked)" shown over the range.
struct Window {
    test::TestSeams seams;
    std::unique_ptr<TFormQuor> form;
    Window(int accounts, ChartGrouping grouping) {
        const bench::SampleFolder& f = bench::SampleFolderFor(accounts);
        seams.clock->date = QDate(2026, 12, 15);
        form = std::make_unique<TFormQuor>(Settings::shipped(), seams.make(f.program()));
        form->resize(1280, 900);
        form->FormActivate();
        if (form->state().Terminated || !seams.dialogs->errors().isEmpty())
            qFatal("the window did not start");
        auto& page = test::chartsPage(*form);
        page.CalChartStart->setSelectedDate(kStart);
        page.CalChartEnd->setSelectedDate(kEnd);
        (grouping == ChartGrouping::ByAccount ? page.BGChartByAcct : page.BGChartByCategory)
            ->press();
        const auto found =
            page.LBCharts->findItems(QStringLiteral("All Accounts (Stacked)"), Qt::MatchExactly);
        if (found.isEmpty())
            qFatal("no stacked chart of all accounts in the list");
        page.LBCharts->setCurrentItem(found.first());
        form->chartsPage().LBChartsClick(page.LBCharts);
        if (!seams.dialogs->errors().isEmpty() || !page.BtnChartReturns->isEnabled())
            qFatal("the chart was not shown: %s", qPrintable(seams.dialogs->errors().join('|')));
    }
};

void openWindow(benchmark::State& state, ChartGrouping grouping) {
    Window w(int(state.range(0)), grouping);
    for (auto _ : state) {
        w.form->chartsPage().BtnChartReturnsClick(test::chartsPage(*w.form).BtnChartReturns);
        QDialog* returns = w.form->findChild<QDialog*>(QStringLiteral("ReturnsWindow"));
        if (!returns)
            qFatal("no returns window");
        delete returns;
    }
}

void BM_WindowAllByCategory(benchmark::State& state) {
    openWindow(state, ChartGrouping::ByCategory);
}

void BM_WindowAllByAccount(benchmark::State& state) {
    openWindow(state, ChartGrouping::ByAccount);
}

} // namespace

#define SIZES Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_FloorReadEntries)->SIZES;
BENCHMARK(BM_ReturnsAllByCategory)->SIZES;
BENCHMARK(BM_ReturnsAllByAccount)->SIZES;
BENCHMARK(BM_WindowAllByCategory)->SIZES;
BENCHMARK(BM_WindowAllByAccount)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
