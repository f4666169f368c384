// Chart builds through the window on data folders of 100, 1,000 and 5,000 accounts with 20
// years of month-end entries each: the stacked chart of all accounts by category over 15 years,
// a one-account line chart over the same range, and a change of span that rebuilds. Beside them
// the floor: one SQL statement that reads every entry of the requested accounts dated on or
// before the end date. Then the clicks a user makes on a shown chart (span, value kind, grouping,
// 3D), each through the button and its handlers, at the same sizes, and the span and grouping
// clicks just after a write to the entries, when nothing read before may be taken again.

#include "app/tformquor.h"
#include "bench/sample_folders.h"
#include "charts/chartwidget.h"
#include "store/datafolder.h"
#include "tests/support/fakes.h"
#include "tests/support/pages.h"
#include "ui/widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <sqlite3.h>

using namespace quor;
using quor::test::chartsPage;

namespace {

const QDate kStart(2011, 12, 1);
const QDate kEnd(2026, 11, 30);

using bench::SampleFolderFor;
using Folder = bench::SampleFolder;

struct Window {
    test::TestSeams seams;
    std::unique_ptr<TFormQuor> form;
    QStringList codes;

    explicit Window(const Folder& f) {
        seams.clock->date = QDate(2026, 12, 15);
        form = std::make_unique<TFormQuor>(Settings::shipped(), seams.make(f.program()));
        form->resize(1280, 900);
        form->FormActivate();
        if (form->state().Terminated || !seams.dialogs->errors().isEmpty())
            qFatal("the window did not start");
        QSqlQuery q =
            form->state().AdsConn.exec(QStringLiteral("SELECT ACode FROM Accts ORDER BY ACode"));
        while (q.next())
            codes << q.value(0).toString();
        chartsPage(*form).CalChartStart->setSelectedDate(kStart);
        chartsPage(*form).CalChartEnd->setSelectedDate(kEnd);
    }
    // What the chart list does before it calls ShowChart.
    void prepare(const QString& builtin, const QStringList& requested, const QString& kind) {
        form->state().Charts->findKey({QStringLiteral("$"), builtin});
        chartsPage(*form).LBCode->clear();
        chartsPage(*form).LBCode->addItems(requested);
        chartsPage(*form).ChartKind = kind;
    }
    void show() {
        form->chartsPage().ShowChart(chartsPage(*form).LBCharts);
        if (!seams.dialogs->errors().isEmpty() || chartsPage(*form).ChartTableCreated == false)
            qFatal("the chart was not built: %s", qPrintable(seams.dialogs->errors().join('|')));
    }
};

// Reads every column of every entry of the accounts dated on or before the end, once, through
// the engine's own interface (the cheapest read there is).
void readFloor(TFormQuor& form, const QStringList& codes) {
    QJsonArray a;
    for (const QString& c : codes)
        a.append(c);
    const QByteArray json = QJsonDocument(a).toJson(QJsonDocument::Compact);
    const QByteArray end = kEnd.toString(Qt::ISODate).toUtf8();
    sqlite3* db =
        *static_cast<sqlite3* const*>(form.state().AdsConn.sql().driver()->handle().data());
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT ADCode, ADDate, ADFee, ADPrice, ADShares FROM Detail WHERE ADDate "
                       "<= ? AND ADCode IN (SELECT value FROM json_each(?))",
                       -1, &st, nullptr);
    sqlite3_bind_text(st, 1, end.constData(), int(end.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, json.constData(), int(json.size()), SQLITE_TRANSIENT);
    int rows = 0;
    double sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
        benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
        sum += double(sqlite3_column_int64(st, 2)) + sqlite3_column_double(st, 3) +
               sqlite3_column_double(st, 4);
        ++rows;
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(rows);
}

void BM_FloorAllAccounts(benchmark::State& state) {
    Window w(SampleFolderFor(int(state.range(0))));
    for (auto _ : state)
        readFloor(*w.form, w.codes);
}

void BM_StackedAllByCategory(benchmark::State& state) {
    Window w(SampleFolderFor(int(state.range(0))));
    w.prepare(QStringLiteral("All Accounts"), w.codes, QStringLiteral("All"));
    for (auto _ : state)
        w.show();
    state.counters["periods"] = double(chartsPage(*w.form).LBMarkLabel->count());
    state.counters["series"] = double(chartsPage(*w.form).LBFieldName->count());
}

void BM_FloorOneAccount(benchmark::State& state) {
    Window w(SampleFolderFor(int(state.range(0))));
    const QStringList one{w.codes.at(w.codes.size() / 2)};
    for (auto _ : state)
        readFloor(*w.form, one);
}

void BM_LineOneAccount(benchmark::State& state) {
    Window w(SampleFolderFor(int(state.range(0))));
    w.prepare(QStringLiteral("Current Account"), {w.codes.at(w.codes.size() / 2)},
              QStringLiteral("Current"));
    for (auto _ : state)
        w.show();
    state.counters["periods"] = double(chartsPage(*w.form).LBMarkLabel->count());
}

// A click on another span rebuilds the chart shown, alternating monthly and quarterly.
void BM_SpanChangeRebuild(benchmark::State& state) {
    Window w(SampleFolderFor(int(state.range(0))));
    w.prepare(QStringLiteral("All Accounts"), w.codes, QStringLiteral("All"));
    w.show();
    bool quarterly = false;
    for (auto _ : state) {
        quarterly = !quarterly;
        (quarterly ? chartsPage(*w.form).BGChartSpanQuarter : chartsPage(*w.form).BGChartSpanMonth)
            ->press();
        w.show();
    }
}

// A user's click on an option of a shown chart: the button's own click, through its handler
// (RedrawChart, LBChartsClick, ShowChart; Chart3D for the view), then the chart painted as the
// screen shows it. The chart is "All Accounts (Stacked)" picked in the chart list, every account
// requested; each click alternates between two settings. Its floor is BM_FloorAllAccounts.
// With `afterWrite` each click follows a write to the entries (untimed), so the build cannot take
// what the last one read: the click a user makes after changing data.
using Pick = QAbstractButton* (*)(TFormQuor&, bool);
void clickPath(benchmark::State& state, Pick button, bool afterWrite = false) {
    Window w(SampleFolderFor(int(state.range(0))));
    w.form->show();
    const auto found = chartsPage(*w.form).LBCharts->findItems(
        QStringLiteral("All Accounts (Stacked)"), Qt::MatchExactly);
    if (found.isEmpty())
        qFatal("no stacked chart of all accounts in the list");
    chartsPage(*w.form).LBCharts->setCurrentItem(found.first());
    w.form->chartsPage().LBChartsClick(chartsPage(*w.form).LBCharts);
    if (!w.seams.dialogs->errors().isEmpty() || !chartsPage(*w.form).ChartTableCreated)
        qFatal("the chart was not built: %s", qPrintable(w.seams.dialogs->errors().join('|')));
    ChartWidget* chart = chartsPage(*w.form).ChartCurrent;
    QImage screen(chart->size(), QImage::Format_ARGB32_Premultiplied);
    chart->render(&screen);
    bool other = false;
    for (auto _ : state) {
        if (afterWrite) {
            state.PauseTiming();
            w.form->state().AdsConn.exec(QStringLiteral(
                "UPDATE Detail SET ADFee = ADFee WHERE rowid = (SELECT min(rowid) FROM Detail)"));
            state.ResumeTiming();
        }
        other = !other;
        button(*w.form, other)->click();
        chart->render(&screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
    if (!w.seams.dialogs->errors().isEmpty() || chart->isHidden())
        qFatal("a click failed: %s", qPrintable(w.seams.dialogs->errors().join('|')));
    state.counters["series"] = double(chartsPage(*w.form).LBFieldName->count());
    state.counters["accounts"] = double(w.codes.size());
}

void BM_ClickSpan(benchmark::State& state) {
    clickPath(state, [](TFormQuor& f, bool other) -> QAbstractButton* {
        return other ? chartsPage(f).BGChartSpanQuarter : chartsPage(f).BGChartSpanMonth;
    });
}

void BM_ClickSpanAfterWrite(benchmark::State& state) {
    clickPath(
        state,
        [](TFormQuor& f, bool other) -> QAbstractButton* {
            return other ? chartsPage(f).BGChartSpanQuarter : chartsPage(f).BGChartSpanMonth;
        },
        true);
}

void BM_ClickGroupingAfterWrite(benchmark::State& state) {
    clickPath(
        state,
        [](TFormQuor& f, bool other) -> QAbstractButton* {
            return other ? chartsPage(f).BGChartByAcct : chartsPage(f).BGChartByCategory;
        },
        true);
}

void BM_ClickValueKind(benchmark::State& state) {
    clickPath(state, [](TFormQuor& f, bool other) -> QAbstractButton* {
        return other ? chartsPage(f).BGChartValueShares : chartsPage(f).BGChartValueValue;
    });
}

void BM_ClickGrouping(benchmark::State& state) {
    clickPath(state, [](TFormQuor& f, bool other) -> QAbstractButton* {
        return other ? chartsPage(f).BGChartByAcct : chartsPage(f).BGChartByCategory;
    });
}

void BM_Click3D(benchmark::State& state) {
    clickPath(state, [](TFormQuor& f, bool other) -> QAbstractButton* {
        return other ? chartsPage(f).BGChart3DNo : chartsPage(f).BGChart3DYes;
    });
}

#define SIZES Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_FloorAllAccounts)->SIZES;
BENCHMARK(BM_StackedAllByCategory)->SIZES;
BENCHMARK(BM_SpanChangeRebuild)->SIZES;
BENCHMARK(BM_ClickSpan)->SIZES;
BENCHMARK(BM_ClickSpanAfterWrite)->SIZES;
BENCHMARK(BM_ClickValueKind)->SIZES;
// By account at 5,000 accounts the builder refuses the chart ("too many columns"), so the
// grouping click is timed up to 1,000 accounts.
BENCHMARK(BM_ClickGrouping)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickGroupingAfterWrite)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Click3D)->SIZES;
BENCHMARK(BM_FloorOneAccount)->SIZES;
BENCHMARK(BM_LineOneAccount)->SIZES;

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
