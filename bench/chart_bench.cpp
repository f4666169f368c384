// Drawing a large chart: 12 series over 360 periods into a 1920 x 1080 image, for each kind of
// series, flat and 3D, with and without marks; charts by account of a large folder (79 and 873
// accounts over 180 months, and as many series as a chart can hold; the line charts also without
// their legend, beside them, and so are the bar and stacked charts at the limit and the 79
// accounts' stacked 3D and flat bar charts); a 12-slice pie; the
// repaints that need no rebuild (the 3D switch, one pie spinner step) as the chart widget does
// them; and the layout alone, and a crowded line chart's pixels alone.

#include "charts/chartdata.h"
#include "charts/chartlayout.h"
#include "charts/chartraster.h"

#include "charts/chartwidget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <string>

using namespace quor;

namespace {

ChartData bigChart(SeriesKind kind, bool view3D, bool marks) {
    ChartData d;
    d.title1 = QStringLiteral("All Accounts: Values");
    d.title2 = QStringLiteral("01/01/1979 to 12/31/2008");
    d.view3D = view3D;
    d.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QStringList labels;
    std::vector<double> x;
    for (int i = 0; i < 360; ++i) {
        labels
            << QStringLiteral("%1-%2").arg(1979 + i / 12).arg(i % 12 + 1, 2, 10, QLatin1Char('0'));
        x.push_back(i + 1);
    }
    for (int s = 0; s < 12; ++s) {
        ChartSeries series;
        series.kind = kind;
        series.title = QStringLiteral("ACCT%1").arg(s + 1);
        series.xLabels = labels;
        series.xValues = x;
        for (int i = 0; i < 360; ++i)
            series.yValues.push_back(
                std::round((5000 + s * 800 + i * (12 + s) + 900 * std::sin(i * 0.3 + s)) * 100) /
                100);
        series.marksVisible = marks && (kind != SeriesKind::StackedBar || s == 11);
        d.series.push_back(series);
    }
    return d;
}

// Paints the chart into a cleared 1920 x 1080 picture once per iteration: a first paint.
void paintEachTime(benchmark::State& state, const ChartData& d) {
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        paintChart(&p, d, QRectF(0, 0, 1920, 1080));
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void drawChart(benchmark::State& state, SeriesKind kind, bool view3D, bool marks) {
    const ChartData d = bigChart(kind, view3D, marks);
    paintEachTime(state, d);
}

// A chart by account of a large folder: `accounts` series over `months` monthly periods, as the
// builder gives them. Accounts differ in size by three orders of magnitude, as a folder's do;
// every fifth opens some years into the span and shows nothing before (zero on a stacked chart,
// no point on a line), and each colour is its account's place in the palette. Without
// `values`, every value is missing: the chart is all that is drawn around the boxes (titles,
// legend, axes, walls), the floor of drawing it.
ChartData byAccountChart(SeriesKind kind, bool view3D, int accounts, int months,
                         bool values = true) {
    ChartData d;
    d.title1 = QStringLiteral("All Accounts: Values");
    d.title2 = QStringLiteral("01/31/2011 to 12/31/2025");
    d.view3D = view3D;
    d.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QStringList labels;
    std::vector<double> x;
    for (int i = 0; i < months; ++i) {
        labels
            << QStringLiteral("%1-%2").arg(2011 + i / 12).arg(i % 12 + 1, 2, 10, QLatin1Char('0'));
        x.push_back(i + 1);
    }
    for (int s = 0; s < accounts; ++s) {
        ChartSeries series;
        series.kind = kind;
        series.title = QStringLiteral("A%1").arg(s + 1, 5, 10, QLatin1Char('0'));
        series.xLabels = labels;
        series.xValues = x;
        const double size = 100 * std::pow(10.0, 3.0 * std::fmod(s * 0.618034, 1.0));
        const int opens = s % 5 == 4 ? (s * 37) % (months / 2) : 0;
        for (int i = 0; i < months; ++i) {
            const double v = size * (1 + 0.004 * i + 0.08 * std::sin(i * 0.21 + s));
            series.yValues.push_back(!values     ? NAN
                                     : i < opens ? (kind == SeriesKind::Line ? NAN : 0.0)
                                                 : std::round(v * 100) / 100);
        }
        d.series.push_back(series);
    }
    return d;
}

void drawByAccount(benchmark::State& state, SeriesKind kind, bool view3D, int accounts,
                   bool values) {
    const ChartData d = byAccountChart(kind, view3D, accounts, 180, values);
    paintEachTime(state, d);
}

// The same chart with its legend hidden, beside it: what the legend costs is about the
// difference (the plot then takes the legend's room too).
void drawByAccountWithoutLegend(benchmark::State& state, SeriesKind kind, bool view3D,
                                int accounts) {
    ChartData d = byAccountChart(kind, view3D, accounts, 180);
    d.legendVisible = false;
    paintEachTime(state, d);
}

// One slice per account: the pie of "All Accounts (Pie)" with its legend of values.
ChartData bigPie(bool view3D, bool showValues) {
    ChartData d;
    d.title1 = QStringLiteral("All Accounts: Values");
    d.title2 = QStringLiteral("01/01/1979 to 12/31/2008");
    d.view3D = view3D;
    d.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    d.legendVisible = showValues;
    d.legendStyle = LegendStyle::Values;
    ChartSeries pie;
    pie.kind = SeriesKind::Pie;
    pie.marksVisible = true;
    pie.markStyle = showValues ? MarkStyle::Percent : MarkStyle::LabelPercent;
    for (int s = 0; s < 12; ++s) {
        pie.xLabels << QStringLiteral("ACCT%1").arg(s + 1);
        pie.yValues.push_back(5000 + s * 1700 + 900 * std::sin(s));
    }
    d.series.push_back(pie);
    return d;
}

void drawPie(benchmark::State& state, bool view3D, bool showValues) {
    const ChartData d = bigPie(view3D, showValues);
    paintEachTime(state, d);
}

// What the window does on a click that needs no rebuild: the chart widget takes the new setting
// and paints itself (layout and painting, into its backing image).
void repaintWidget(ChartWidget& w, benchmark::State& state, const std::function<void(int)>& step) {
    w.resize(1920, 1080);
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    int i = 0;
    for (auto _ : state) {
        step(i++);
        w.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// What the user waits for when pressing 3D or Flat on a chart that has been shown: the chart is
// painted, the window goes idle (the widget prepares the other view then, for a chart that paints
// within a frame), and the switch is painted. Only the switch is timed.
void switchTo2D(benchmark::State& state, const ChartData& data) {
    ChartWidget w;
    w.resize(1920, 1080);
    w.show();
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        w.setChartData(data);
        w.render(&image);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        w.setView3D(false);
        w.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void switch3D(benchmark::State& state, SeriesKind kind) {
    switchTo2D(state, kind == SeriesKind::Pie ? bigPie(true, true) : bigChart(kind, true, false));
}

// The same on charts by account: the other view of the 79-account chart is prepared while idle;
// the 873-account one is too large for that and paints the switch when asked.
void switch3DByAccount(benchmark::State& state, SeriesKind kind, int accounts) {
    switchTo2D(state, byAccountChart(kind, true, accounts, 180));
}

// Painting a switch with nothing prepared: the cost of drawing the other view from scratch.
void switch3DCold(benchmark::State& state, SeriesKind kind) {
    ChartWidget w;
    w.setChartData(kind == SeriesKind::Pie ? bigPie(true, true) : bigChart(kind, true, false));
    repaintWidget(w, state, [&](int i) {
        w.setFooter(i % 2 == 0 ? QStringLiteral(" ") : QString());
        w.setView3D(i % 2 == 0);
    });
}

void pieSpinnerStep(benchmark::State& state, bool view3D) {
    ChartWidget w;
    w.setChartData(bigPie(view3D, false));
    repaintWidget(w, state, [&](int i) { w.setPieRotation(i % 361); });
}

// The floor of every drawing above: clearing the picture and opening a painter on it.
void clearOnly(benchmark::State& state) {
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The layout alone of a chart by account: what every first paint of it spends before a pixel.
void layoutByAccount(benchmark::State& state, SeriesKind kind, bool view3D, int accounts) {
    const ChartData d = byAccountChart(kind, view3D, accounts, 180);
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    size_t boxes = 0;
    for (auto _ : state) {
        ChartLayout L = layoutChart(d, QRectF(0, 0, 1920, 1080), &image);
        boxes = L.boxes.size();
        benchmark::DoNotOptimize(L.boxes.data());
    }
    state.counters["boxes"] = double(boxes); // what is painted: a box per bar, or what shows
}

// The pixels alone of a crowded line chart by account: its lines, laid out once, written one
// device pixel wide into a cleared picture, as the paint writes them; the rest of a first
// paint beside it is layout, walls, axes and legend.
void thinLinesByAccount(benchmark::State& state, bool view3D, int accounts) {
    const ChartData d = byAccountChart(SeriesKind::Line, view3D, accounts, 180);
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    const ChartLayout L = layoutChart(d, QRectF(0, 0, 1920, 1080), &image);
    std::vector<ThinLines> batches;
    for (const ChartLineSeries& l : L.lines)
        batches.push_back({qPremultiply(l.color.rgba()), l.points, L.depth * l.z0});
    const QRect clip =
        L.plotRect.united(L.plotRect.translated(L.depth)).adjusted(-8, -8, 8, 8).toAlignedRect();
    for (auto _ : state) {
        image.fill(Qt::white);
        DrawThinLines(&image, clip, QTransform(), batches);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void layoutOnly(benchmark::State& state) {
    const ChartData d = bigChart(SeriesKind::StackedBar, true, true);
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        ChartLayout L = layoutChart(d, QRectF(0, 0, 1920, 1080), &image);
        benchmark::DoNotOptimize(L.boxes.data());
    }
}

} // namespace

BENCHMARK_CAPTURE(drawChart, line_flat, SeriesKind::Line, false, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawChart, line_3d, SeriesKind::Line, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawChart, bar_flat, SeriesKind::Bar, false, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawChart, bar_3d, SeriesKind::Bar, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawChart, stacked_flat, SeriesKind::StackedBar, false, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawChart, stacked_3d, SeriesKind::StackedBar, true, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawChart, stacked_flat_marks, SeriesKind::StackedBar, false, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawChart, stacked_3d_marks, SeriesKind::StackedBar, true, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawChart, line_flat_marks, SeriesKind::Line, false, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawChart, line_3d_marks, SeriesKind::Line, true, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawChart, bar_flat_marks, SeriesKind::Bar, false, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawChart, bar_3d_marks, SeriesKind::Bar, true, true)
    ->Unit(benchmark::kMillisecond);
// The series limit: a chart holds as many series as the working table has value columns.
constexpr int kSeriesLimit = 1993;
BENCHMARK_CAPTURE(drawPie, pie_flat, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawPie, pie_3d, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawPie, pie_3d_values, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(switch3D, line, SeriesKind::Line)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(switch3D, bar, SeriesKind::Bar)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(switch3D, stacked, SeriesKind::StackedBar)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(switch3D, pie, SeriesKind::Pie)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(switch3DByAccount, stacked_79, SeriesKind::StackedBar, 79)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(switch3DByAccount, line_873, SeriesKind::Line, 873)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(switch3DCold, line, SeriesKind::Line)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(switch3DCold, bar, SeriesKind::Bar)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(switch3DCold, stacked, SeriesKind::StackedBar)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pieSpinnerStep, flat, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pieSpinnerStep, in_3d, true)->Unit(benchmark::kMillisecond);
BENCHMARK(layoutOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(clearOnly)->Unit(benchmark::kMillisecond);

// Charts by account of a large folder, painted and laid out: name, kind, view, accounts, and
// whether the layout alone and the chart without its legend are measured beside it.
void registerByAccountCases() {
    const struct {
        const char* name;
        SeriesKind kind;
        bool view3D;
        int accounts;
        bool layoutToo;
        bool withoutLegendToo;
    } cases[] = {
        {"stacked_3d_79", SeriesKind::StackedBar, true, 79, true, true},
        {"stacked_flat_79", SeriesKind::StackedBar, false, 79, false, false},
        {"bar_3d_79", SeriesKind::Bar, true, 79, false, false},
        {"bar_flat_79", SeriesKind::Bar, false, 79, true, true},
        {"line_flat_873", SeriesKind::Line, false, 873, true, true},
        {"line_3d_873", SeriesKind::Line, true, 873, true, false},
        {"stacked_3d_limit", SeriesKind::StackedBar, true, kSeriesLimit, true, true},
        {"stacked_flat_limit", SeriesKind::StackedBar, false, kSeriesLimit, true, true},
        {"bar_3d_limit", SeriesKind::Bar, true, kSeriesLimit, true, true},
        {"bar_flat_limit", SeriesKind::Bar, false, kSeriesLimit, true, true},
        {"line_flat_limit", SeriesKind::Line, false, kSeriesLimit, true, true},
        {"line_3d_limit", SeriesKind::Line, true, kSeriesLimit, false, false},
    };
    for (const auto& c : cases) {
        if (c.withoutLegendToo)
            benchmark::RegisterBenchmark(
                (std::string("drawByAccount/") + c.name + "_without_legend").c_str(),
                drawByAccountWithoutLegend, c.kind, c.view3D, c.accounts)
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("drawByAccount/") + c.name).c_str(),
                                     drawByAccount, c.kind, c.view3D, c.accounts, true)
            ->Unit(benchmark::kMillisecond);
        // Beside the charts of boxes at the limit, the same chart with no box to draw.
        if (c.accounts == kSeriesLimit && c.kind != SeriesKind::Line)
            benchmark::RegisterBenchmark((std::string("drawByAccountFloor/") + c.name).c_str(),
                                         drawByAccount, c.kind, c.view3D, c.accounts, false)
                ->Unit(benchmark::kMillisecond);
        if (c.layoutToo)
            benchmark::RegisterBenchmark((std::string("layoutByAccount/") + c.name).c_str(),
                                         layoutByAccount, c.kind, c.view3D, c.accounts)
                ->Unit(benchmark::kMillisecond);
        if (c.kind == SeriesKind::Line)
            benchmark::RegisterBenchmark((std::string("thinLinesByAccount/") + c.name).c_str(),
                                         thinLinesByAccount, c.view3D, c.accounts)
                ->Unit(benchmark::kMillisecond);
    }
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // fonts and the chart widget need the application
    registerByAccountCases();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
