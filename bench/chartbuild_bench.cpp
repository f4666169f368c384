// Chart builds through the window on data folders of 100, 1,000 and 5,000 accounts with 20
// years of month-end entries each: the stacked chart of all accounts by category over 15 years,
// a one-account line chart over the same range, and a change of span that rebuilds. Each build
// is timed cold (what the last build read dropped first, so everything is read again) and cached
// (the same request again while the data stands), named so. Beside them the floor: one SQL
// statement that reads every entry of the requested accounts dated on or before the end date.
// Then the clicks a user makes on a shown chart (span, value kind, grouping, 3D), each through
// the button and its handlers, with the whole window painted as the screen would paint it after
// the click, at the same sizes; and the span and grouping clicks just after a write to the
// entries, when nothing read before may be taken again (cold).

#include "app/tformquor.h"
#include "bench/entries_floor.h"
#include "bench/sample_folders.h"
#include "charts/chartwidget.h"
#include "store/datafolder.h"
#include "store/statement.h"
#include "tests/support/fakes.h"
#include "tests/support/pages.h"
#include "ui/widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QListWidget>
#include <QSqlDriver>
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
        Statement q(form->state().AdsConn,
                    QStringLiteral("SELECT ACode FROM Accts ORDER BY ACode"));
        for (bool row = q.exec(); row; row = q.step())
            codes << q.text(0);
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
    benchmark::DoNotOptimize(bench::ReadEntriesFloor(form.state().AdsConn.sql(), codes, kEnd));
}

void BM_FloorAllAccounts(benchmark::State& state) {
    Window w(SampleFolderFor(int(state.range(0))));
    for (auto _ : state)
        readFloor(*w.form, w.codes);
}

// The same request built again and again; `cold` drops what the last build read before each.
void repeatBuild(benchmark::State& state, const QString& builtin, bool all, const QString& kind,
                 bool cold) {
    Window w(SampleFolderFor(int(state.range(0))));
    w.prepare(builtin, all ? w.codes : QStringList{w.codes.at(w.codes.size() / 2)}, kind);
    if (!cold)
        w.show(); // the read the timed builds take again
    for (auto _ : state) {
        if (cold)
            chartsPage(*w.form).readCache.clear();
        w.show();
    }
    state.counters["periods"] = double(chartsPage(*w.form).LBMarkLabel->count());
    state.counters["series"] = double(chartsPage(*w.form).LBFieldName->count());
}

void BM_StackedAllByCategoryCold(benchmark::State& state) {
    repeatBuild(state, QStringLiteral("All Accounts"), true, QStringLiteral("All"), true);
}

void BM_StackedAllByCategoryCached(benchmark::State& state) {
    repeatBuild(state, QStringLiteral("All Accounts"), true, QStringLiteral("All"), false);
}

void BM_FloorOneAccount(benchmark::State& state) {
    Window w(SampleFolderFor(int(state.range(0))));
    const QStringList one{w.codes.at(w.codes.size() / 2)};
    for (auto _ : state)
        readFloor(*w.form, one);
}

// The one-account floor with the work a chart build may not leave out beside the read: the
// run-time table, a file of its own in the data folder kept attached (without a journal on disk)
// while charts are rebuilt, emptied and filled with one row per month of the range in one
// savepoint, as a rebuild over the same columns does.
void BM_FloorOneAccountWithTable(benchmark::State& state) {
    Window w(SampleFolderFor(int(state.range(0))));
    const QStringList one{w.codes.at(w.codes.size() / 2)};
    sqlite3* db =
        *static_cast<sqlite3* const*>(w.form->state().AdsConn.sql().driver()->handle().data());
    const QString file = w.form->state().DataDir + QStringLiteral("/floortemp.ADT");
    const QByteArray attach =
        QStringLiteral("ATTACH DATABASE '%1' AS floortemp").arg(file).toUtf8();
    int months = 0;
    for (QDate d = kStart; d <= kEnd; d = d.addMonths(1))
        ++months;
    auto run = [db](const char* sql) {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sql, sqlite3_errmsg(db));
    };
    run(attach.constData());
    run("PRAGMA floortemp.journal_mode = MEMORY");
    run("PRAGMA floortemp.synchronous = OFF");
    run("CREATE TABLE floortemp.quortemp (ChYear INTEGER, ChMonth INTEGER, ChDay INTEGER, "
        "ChQuarter INTEGER, ChXLabel TEXT, ChXValue INTEGER, ChSum REAL, Field1 REAL)");
    for (auto _ : state) {
        readFloor(*w.form, one);
        run("SAVEPOINT fill");
        run("DELETE FROM floortemp.quortemp");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO floortemp.quortemp VALUES (?, ?, NULL, ?, ?, ?, ?, ?)",
                           -1, &insert, nullptr);
        for (int i = 0; i < months; ++i) {
            sqlite3_bind_int(insert, 1, 2011 + i / 12);
            sqlite3_bind_int(insert, 2, 1 + i % 12);
            sqlite3_bind_int(insert, 3, 1 + i % 12 / 3);
            sqlite3_bind_text(insert, 4, "2011-12", 7, SQLITE_STATIC);
            sqlite3_bind_int(insert, 5, i + 1);
            sqlite3_bind_double(insert, 6, 1000.0 + i);
            sqlite3_bind_double(insert, 7, 1000.0 + i);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        run("RELEASE fill");
    }
    run("DETACH DATABASE floortemp");
    QFile::remove(file);
    state.counters["periods"] = double(months);
}

void BM_LineOneAccountCold(benchmark::State& state) {
    repeatBuild(state, QStringLiteral("Current Account"), false, QStringLiteral("Current"), true);
}

void BM_LineOneAccountCached(benchmark::State& state) {
    repeatBuild(state, QStringLiteral("Current Account"), false, QStringLiteral("Current"), false);
}

// A click on another span rebuilds the chart shown, alternating monthly and quarterly; the span
// is not part of what a build reads, so the read is the one kept.
void BM_SpanChangeRebuildCached(benchmark::State& state) {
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

// Counts the paint events of a widget and all inside it: of the chart, and of anything else.
class PaintCounter : public QObject {
public:
    PaintCounter(QWidget* root, QWidget* chart) : chart_(chart) {
        root->installEventFilter(this);
        for (QWidget* w : root->findChildren<QWidget*>())
            w->installEventFilter(this);
    }
    int chart = 0, others = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++(watched == chart_ ? chart : others);
        return false;
    }

private:
    QObject* chart_;
};

// What the window does after a click before the user sees it: lays out what asked for it and
// paints everything the click left to repaint, anywhere in the window, into its backing store.
// Idle work queued for later is left for later.
void paintWindow() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

// A user's click on an option of a shown chart: the button's own click, through its handler
// (RedrawChart, LBChartsClick, ShowChart; Chart3D for the view), then the window painted as the
// screen shows it. The chart is "All Accounts (Stacked)" picked in the chart list, every account
// requested; each click alternates between two settings. Its floor is BM_FloorAllAccounts.
// With `afterWrite` each click follows a write to the entries (untimed), so the build cannot take
// what the last one read: the click a user makes after changing data. The counters give the
// paint events per click of the chart and of every other widget of the chart page.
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
    QCoreApplication::processEvents();
    PaintCounter paints(chart->parentWidget(), chart);
    bool other = false;
    for (auto _ : state) {
        if (afterWrite) {
            state.PauseTiming();
            Statement::run(w.form->state().AdsConn,
                           QStringLiteral("UPDATE Detail SET ADFee = ADFee WHERE rowid = (SELECT "
                                          "min(rowid) FROM Detail)"));
            state.ResumeTiming();
        }
        other = !other;
        button(*w.form, other)->click();
        paintWindow();
    }
    if (!w.seams.dialogs->errors().isEmpty() || chart->isHidden())
        qFatal("a click failed: %s", qPrintable(w.seams.dialogs->errors().join('|')));
    if (paints.chart < int(state.iterations()))
        qFatal("the chart was not painted after every click");
    state.counters["series"] = double(chartsPage(*w.form).LBFieldName->count());
    state.counters["accounts"] = double(w.codes.size());
    state.counters["chartPaints"] =
        benchmark::Counter(double(paints.chart), benchmark::Counter::kAvgIterations);
    state.counters["otherPaints"] =
        benchmark::Counter(double(paints.others), benchmark::Counter::kAvgIterations);
}

void BM_ClickSpanCached(benchmark::State& state) {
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

void BM_ClickValueKindCached(benchmark::State& state) {
    clickPath(state, [](TFormQuor& f, bool other) -> QAbstractButton* {
        return other ? chartsPage(f).BGChartValueShares : chartsPage(f).BGChartValueValue;
    });
}

void BM_ClickGroupingCached(benchmark::State& state) {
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
BENCHMARK(BM_StackedAllByCategoryCold)->SIZES;
BENCHMARK(BM_StackedAllByCategoryCached)->SIZES;
BENCHMARK(BM_SpanChangeRebuildCached)->SIZES;
BENCHMARK(BM_ClickSpanCached)->SIZES;
BENCHMARK(BM_ClickSpanAfterWrite)->SIZES;
BENCHMARK(BM_ClickValueKindCached)->SIZES;
// By account at 5,000 accounts the builder refuses the chart ("too many columns"), so the
// grouping click is timed up to 1,000 accounts.
BENCHMARK(BM_ClickGroupingCached)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickGroupingAfterWrite)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Click3D)->SIZES;
BENCHMARK(BM_FloorOneAccount)->SIZES;
BENCHMARK(BM_FloorOneAccountWithTable)->SIZES;
BENCHMARK(BM_LineOneAccountCold)->SIZES;
BENCHMARK(BM_LineOneAccountCached)->SIZES;

} // namespace
