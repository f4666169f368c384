// Writes one PNG per kind of chart (flat and 3D), a gain/loss chart, a 24-series stacked chart,
// a 12-slice pie at 90 degrees and a few more into a folder, for looking at the renderer's work;
// then every kind, flat and 3D, with few and with many series at each picture size asked for
// (1920x1080 and 1366x768 unless sizes are given):
//   chartgallery OUTDIR [WIDTHxHEIGHT ...]
// The figures are made up; the charts are what the chart page will hand to the renderer.

#include "charts/chartexport.h"
#include "charts/chartlayout.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <cmath>
#include <cstdio>

using namespace quor;

namespace {

// Labels like 2008-07 for `count` months from month `first` counted from January 2000 (negative
// before it).
QStringList monthLabels(int first, int count) {
    QStringList labels;
    for (int i = 0; i < count; ++i) {
        const int m = first + i;
        // Division in C++ rounds toward zero, so months before 2000 need their own branch to round
        // down: m = -1 gives 12 / 12 = 1 and the year 1999, m = -12 still gives 1999, and m = -13
        // gives 1998.
        const int year = 2000 + (m >= 0 ? m / 12 : -((11 - m) / 12));
        // Counted from January of the year just found, so it stays within 1 to 12: m = -1 in 1999
        // gives -1 + 12 + 1 = 12, and m = 84 in 2007 gives 1.
        const int month = m - (year - 2000) * 12 + 1;
        labels << QStringLiteral("%1-%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
    }
    return labels;
}

// Labels like 2007-Q1, counted from the first quarter of 2000: 28 is 2007-Q1 and 35 is 2008-Q4.
// `first` must not be negative, as the plain division and remainder would give wrong quarters.
QStringList quarterLabels(int first, int count) {
    QStringList labels;
    for (int i = 0; i < count; ++i) {
        const int q = first + i;
        labels << QStringLiteral("%1-Q%2").arg(2000 + q / 4).arg(q % 4 + 1);
    }
    return labels;
}

// X positions in steps of one. The layout groups points by equal X, so series meant to share a
// slot must get the same run of ordinals.
std::vector<double> ordinals(int count, int first = 1) {
    std::vector<double> x;
    for (int i = 0; i < count; ++i)
        x.push_back(first + i);
    return x;
}

// A value that grows with a little wobble, like an account's.
std::vector<double> history(int count, double start, double growth, double wobble, int seed) {
    std::vector<double> y;
    double v = start;
    for (int i = 0; i < count; ++i) {
        // Only the stored figure is rounded to cents; `v` keeps its full precision, so rounding
        // errors do not build up over a long history.
        y.push_back(std::round(v * 100) / 100);
        // The seed shifts the phase of the sine, so series differ in shape, yet the same arguments
        // give the same figures on each run and pictures can be compared. With growth 0.03 and
        // wobble 0.05 the factor stays between 0.98 and 1.08.
        v *= 1 + growth + wobble * std::sin(i * 0.9 + seed * 1.7);
    }
    return y;
}

// Six names. Code that may ask for more series or slices than this must check the size first, as
// stackedChart and pieChart do.
const QStringList kCategories = {QStringLiteral("Retirement"),   QStringLiteral("Brokerage"),
                                 QStringLiteral("Mutual Funds"), QStringLiteral("Stocks"),
                                 QStringLiteral("Options"),      QStringLiteral("Savings")};

ChartData base(const QString& title, bool view3D) {
    ChartData d;
    d.title1 = title;
    d.title2 = QStringLiteral("01/01/2007 to 12/31/2008");
    d.view3D = view3D;
    // A fixed locale, so that separators and decimal points do not depend on the machine's
    // settings.
    d.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return d;
}

ChartData barChart(bool view3D) {
    ChartData d = base(QStringLiteral("Brokerage: Values"), view3D);
    // Eight quarters from 2007-Q1 to 2008-Q4, matching the dates in the subtitle that base sets.
    const QStringList labels = quarterLabels(28, 8);
    for (int s = 0; s < 3; ++s) {
        ChartSeries series;
        series.kind = SeriesKind::Bar;
        series.title = kCategories[s];
        series.xLabels = labels;
        series.xValues = ordinals(8);
        series.yValues = history(8, 12000 + s * 9000, 0.03, 0.05, s);
        series.marksVisible = true;
        d.series.push_back(series);
    }
    return d;
}

ChartData lineChart(bool view3D) {
    ChartData d = base(QStringLiteral("All Accounts: Values"), view3D);
    const QStringList labels = monthLabels(84, 24);
    for (int s = 0; s < 5; ++s) {
        ChartSeries series;
        series.kind = SeriesKind::Line;
        series.title = QStringLiteral("ACCT%1").arg(s + 1);
        series.xLabels = labels;
        series.xValues = ordinals(24);
        // The growth falls by 0.004 per series, from 0.01 down to -0.006, so the last two lines
        // drift downward and the lines do not all run in parallel.
        series.yValues = history(24, 8000 + s * 6500, 0.01 - s * 0.004, 0.03, s);
        d.series.push_back(series);
    }
    return d;
}

ChartData lineMarksChart(bool view3D) {
    ChartData d = base(QStringLiteral("Current Account: Share Prices"), view3D);
    // Five decimals make long marks and so test how the layout spaces them; the zeros keep
    // trailing zeros in the text.
    d.valueFormat = QStringLiteral("#,##0.00000");
    const QStringList labels = monthLabels(84, 12);
    ChartSeries series;
    series.kind = SeriesKind::Line;
    series.title = QStringLiteral("VFIAX");
    series.xLabels = labels;
    series.xValues = ordinals(12);
    series.yValues = history(12, 131.25, 0.006, 0.02, 3);
    series.marksVisible = true;
    d.series.push_back(series);
    // An automatic legend lists the points of a lone series, which the axis labels and marks
    // already show.
    d.legendVisible = false;
    return d;
}

// Needs at least one series, because the marks go on the last one. The periods run monthly from
// January 2007.
ChartData stackedChart(bool view3D, int seriesCount, int periods, const QString& title) {
    ChartData d = base(title, view3D);
    const QStringList labels = monthLabels(84, periods);
    std::vector<double> totals(size_t(periods), 0.0);
    for (int s = 0; s < seriesCount; ++s) {
        ChartSeries series;
        series.kind = SeriesKind::StackedBar;
        // The first six series take category names; beyond them the titles count on from the
        // series number, so the seventh is ACCT07.
        series.title = s < kCategories.size()
                           ? kCategories[s]
                           : QStringLiteral("ACCT%1").arg(s + 1, 2, 10, QLatin1Char('0'));
        series.xLabels = labels;
        series.xValues = ordinals(periods);
        // The multiplication and remainder scatter the starting values without a random source:
        // series 1 starts at 10919 and series 2 at 9838. The values stay positive, so the stack's
        // height equals the sum kept in `totals`.
        series.yValues =
            history(periods, 3000 + (s * 7919) % 9000, 0.004 + (s % 5) * 0.002, 0.03, s);
        for (int i = 0; i < periods; ++i)
            totals[size_t(i)] += series.yValues[size_t(i)];
        d.series.push_back(series);
    }
    // Only the top series carries marks: the period's total.
    ChartSeries& top = d.series.back();
    top.marksVisible = true;
    QStringList totalText;
    for (double t : totals)
        totalText << d.locale.toString(t, 'f', 2);
    // The texts are captured by value because the function lives on in the returned chart, after
    // this call's locals are gone. Past the end it gives an empty text, which the layout treats as
    // no mark.
    top.markText = [totalText](int i) { return i < totalText.size() ? totalText[i] : QString(); };
    return d;
}

ChartData gainLossChart(bool view3D) {
    ChartData d = base(QStringLiteral("All Accounts: Values"), view3D);
    // Eleven months from February 2007, placed at X 2 to 12, so a month keeps the position it has
    // when January is 1.
    const QStringList labels = monthLabels(85, 11);
    for (int s = 0; s < 4; ++s) {
        ChartSeries series;
        series.kind = SeriesKind::Bar;
        series.title = kCategories[s];
        series.xLabels = labels;
        series.xValues = ordinals(11, 2);
        // A sine of up to 900 either way plus an offset of -150, 0, 150 or 300 by series puts bars
        // on both sides of zero; the first bar of the first series is -150.
        for (int i = 0; i < 11; ++i)
            series.yValues.push_back(
                std::round((std::sin(i * 0.8 + s * 1.3) * 900 + (s - 1) * 150) * 100) / 100);
        d.series.push_back(series);
    }
    return d;
}

ChartData pieChart(bool view3D, int slices, int rotation, bool showValues) {
    ChartData d = base(QStringLiteral("All Accounts: Values"), view3D);
    d.title2 = QStringLiteral("01/01/2008 to 12/31/2008");
    ChartSeries series;
    series.kind = SeriesKind::Pie;
    series.title = QStringLiteral("Accounts");
    for (int i = 0; i < slices; ++i) {
        series.xLabels << (i < kCategories.size() ? kCategories[i]
                                                  : QStringLiteral("Category %1").arg(i + 1));
        // Shares shrink with `i`, and the remainder lifts two slices in three so the order is
        // uneven: the first is 25000, the second 17241.38 + 700 = 17941.38. Each stays above zero,
        // since the pie layout leaves out other values.
        series.yValues.push_back(std::round((25000.0 / (1 + i * 0.45) + 700 * (i % 3)) * 100) /
                                 100);
    }
    series.marksVisible = true;
    // The marks and the legend share the naming: percent-only marks need the legend to say which
    // slice is which, while marks that carry the label make it redundant.
    series.markStyle = showValues ? MarkStyle::Percent : MarkStyle::LabelPercent;
    d.series.push_back(series);
    d.legendVisible = showValues;
    // Degrees at which the first slice starts, running counter-clockwise from the right, so 90
    // starts it at the top.
    d.pieRotation = rotation;
    return d;
}

// Series named by category, as the chart page names them, for every kind.
ChartData kindChart(SeriesKind kind, bool view3D, int seriesCount, bool marks, bool gainLoss) {
    static const QStringList names = {
        QStringLiteral("Annuity"), QStringLiteral("Bonds"),       QStringLiteral("Brokerage"),
        QStringLiteral("CDs"),     QStringLiteral("College"),     QStringLiteral("Emergency"),
        QStringLiteral("ETFs"),    QStringLiteral("Growth"),      QStringLiteral("HSA"),
        QStringLiteral("Income"),  QStringLiteral("Index"),       QStringLiteral("Int'l"),
        QStringLiteral("IRA"),     QStringLiteral("Money Mkt"),   QStringLiteral("Mutual Funds"),
        QStringLiteral("Options"), QStringLiteral("Real Estate"), QStringLiteral("Retirement"),
        QStringLiteral("Roth"),    QStringLiteral("Savings"),     QStringLiteral("Small Cap"),
        QStringLiteral("Stocks"),  QStringLiteral("Trust"),       QStringLiteral("Value")};
    ChartData d = base(QStringLiteral("All Accounts: Values"), view3D);
    // Lines get 36 months, stacks 24 and plain bars 8 quarters. Bars side by side divide their
    // slot among the series, so they have the fewest periods.
    const int periods = kind == SeriesKind::Line ? 36 : kind == SeriesKind::StackedBar ? 24 : 8;
    const QStringList labels =
        kind == SeriesKind::Bar ? quarterLabels(28, periods) : monthLabels(84, periods);
    for (int s = 0; s < seriesCount; ++s) {
        ChartSeries series;
        series.kind = kind;
        // There are 24 names, as many as the largest series count main asks for; the remainder
        // repeats them beyond that.
        series.title = names[s % names.size()];
        series.xLabels = labels;
        series.xValues = ordinals(periods);
        // As in gainLossChart, but the offset repeats every four series, so twelve of them still
        // stay close to zero.
        if (gainLoss)
            for (int i = 0; i < periods; ++i)
                series.yValues.push_back(
                    std::round((std::sin(i * 0.8 + s * 1.3) * 900 + (s % 4 - 1) * 150) * 100) /
                    100);
        else
            series.yValues =
                history(periods, 9000 + (s * 7919) % 30000, 0.01 - (s % 5) * 0.003, 0.04, s);
        // In a stack only the last series, the one on top, is marked. No markText is set here, so
        // the mark shows that series' own figure and not the stack's total as in stackedChart.
        series.marksVisible = marks && (kind != SeriesKind::StackedBar || s == seriesCount - 1);
        d.series.push_back(series);
    }
    return d;
}

ChartData overallLine(bool view3D) {
    ChartData d = base(QStringLiteral("Overall: Values"), view3D);
    d.title2 = QStringLiteral("01/31/1983 to 12/31/2008");
    ChartSeries series;
    series.kind = SeriesKind::Line;
    // 204 months before January 2000 is January 1983, and 312 months from there end in December
    // 2008, as the subtitle says.
    series.xLabels = monthLabels(-204, 312);
    series.xValues = ordinals(312);
    series.yValues = history(312, 5000, 0.007, 0.03, 2);
    d.series.push_back(series);
    return d;
}

} // namespace

int main(int argc, char** argv) {
    // Must run before the application object, which loads the platform plugin as it is built.
    // Offscreen lets the program run without a display; a platform the user has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: chartgallery OUTDIR [WIDTHxHEIGHT ...]\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // Creates missing parent folders too, and succeeds when the folder already exists.
    if (!QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    std::vector<QSize> kindSizes;
    for (int a = 2; a < argc; ++a) {
        const QStringList wh = QString::fromLocal8Bit(argv[a]).split(QLatin1Char('x'));
        // Anything but two parts, or a part that is not a number, becomes 0 and fails the range
        // check below. The split is on a small x, so 1920X1080 is refused.
        const int w = wh.size() == 2 ? wh[0].toInt() : 0, h = wh.size() == 2 ? wh[1].toInt() : 0;
        if (w < 100 || h < 100 || w > 8000 || h > 8000) {
            std::fprintf(stderr, "bad size %s: give WIDTHxHEIGHT\n", argv[a]);
            // Exit code 2 means bad arguments, 1 a folder or picture that failed. Sizes are
            // checked before any chart is drawn.
            return 2;
        }
        kindSizes.emplace_back(w, h);
    }
    if (kindSizes.empty())
        kindSizes = {QSize(1920, 1080), QSize(1366, 768)};
    const QSize size(900, 560);
    // One picture to write. The name is the file name without its suffix, and its start also picks
    // the way of painting: names beginning with "print_" are drawn as a printer page further down.
    struct Item {
        QString name;
        ChartData data;
        QSize size;
        double dpr;
    };
    // The fixed set comes to 23 pictures: nine kinds in both views and five single ones. The sizes
    // asked for add 20 each.
    std::vector<Item> items;
    for (bool v3 : {false, true}) {
        const QString sfx = v3 ? QStringLiteral("_3d") : QStringLiteral("_flat");
        auto name = [&](const char* kind) { return QLatin1String(kind) + sfx; };
        items.push_back({name("bar"), barChart(v3), size, 1});
        items.push_back({name("line"), lineChart(v3), size, 1});
        items.push_back({name("line_marks"), lineMarksChart(v3), size, 1});
        items.push_back({name("stacked"),
                         stackedChart(v3, 6, 12, QStringLiteral("All Accounts: Values")), size, 1});
        items.push_back({name("pie"), pieChart(v3, 6, 0, true), size, 1});
        items.push_back({name("gainloss"), gainLossChart(v3), size, 1});
        items.push_back({name("stacked24"),
                         stackedChart(v3, 24, 36, QStringLiteral("All Accounts: Values")), size,
                         1});
        items.push_back({name("overall300"), overallLine(v3), size, 1});
        items.push_back({name("stacked180"),
                         stackedChart(v3, 12, 180, QStringLiteral("All Accounts: Values")),
                         QSize(1600, 800), 1});
    }
    items.push_back({QStringLiteral("pie12_angle90_3d"), pieChart(true, 12, 90, false), size, 1});
    items.push_back(
        {QStringLiteral("pie12_angle90_flat"), pieChart(false, 12, 90, false), size, 1});
    items.push_back({QStringLiteral("stacked24_small_3d"),
                     stackedChart(true, 24, 36, QStringLiteral("All Accounts: Values")),
                     QSize(560, 340), 1});
    // The same layout as the plain 3D bars, in twice the pixels each way: 1800x1120.
    items.push_back({QStringLiteral("bar_3d_hidpi"), barChart(true), size, 2});
    ChartData print = stackedChart(true, 6, 12, QStringLiteral("All Accounts: Values"));
    print.fontSizes = ChartFontSizes::print();
    print.footer = QStringLiteral("Quorbook - Brevant Inc. - www.brevant.example");
    // 1650x1275 pixels are 11 by 8.5 inches at 150 dpi, a Letter page on its side.
    items.push_back({QStringLiteral("print_sizes_letter_150dpi"), print, QSize(1650, 1275), 1});

    for (const QSize& at : kindSizes) {
        const QString px = QStringLiteral("_%1x%2").arg(at.width()).arg(at.height());
        for (bool v3 : {false, true}) {
            const QString view = v3 ? QStringLiteral("_3d") : QStringLiteral("_flat");
            for (bool many : {false, true}) {
                const QString count = many ? QStringLiteral("_many") : QStringLiteral("_few");
                // Takes the chart by value so that it can be moved into the list. The references
                // it captures are to this pass's variables, so it must not outlive the loop body.
                auto add = [&](const char* kind, ChartData d) {
                    items.push_back(
                        {QLatin1String("kind_") + QLatin1String(kind) + count + view + px,
                         std::move(d), at, 1});
                };
                add("bar", kindChart(SeriesKind::Bar, v3, many ? 12 : 3, true, false));
                add("gainloss", kindChart(SeriesKind::Bar, v3, many ? 12 : 3, true, true));
                // Here `many` also turns the marks on, so twelve lines of 36 points compete for
                // room and the layout has to leave out marks that would overlap.
                add("line", kindChart(SeriesKind::Line, v3, many ? 12 : 3, many, false));
                add("stacked", kindChart(SeriesKind::StackedBar, v3, many ? 24 : 4, true, false));
                // The crowded pie is turned by 75 degrees and shows percentages with a legend; the
                // small one names its slices in the marks.
                add("pie", pieChart(v3, many ? 24 : 6, many ? 75 : 0, many));
            }
        }
    }

    int failures = 0;
    for (const Item& it : items) {
        QString error;
        const QString file = dir.filePath(it.name + QStringLiteral(".png"));
        bool ok;
        if (it.name.startsWith(QLatin1String("print_"))) {
            // A page at 150 dpi, drawn as the printer draws it: print sizes in points.
            QImage page(it.size, QImage::Format_ARGB32_Premultiplied);
            // 150 dots to the inch are about 5906 to the metre. The layout reads the resolution
            // from the image, so this must be set before painting for point sizes and spacing to
            // come out at print scale.
            page.setDotsPerMeterX(5906);
            page.setDotsPerMeterY(5906);
            page.fill(Qt::white);
            {
                // The inner block closes the painter before the page is saved. The rectangle stops
                // one pixel short, as in printChart.
                QPainter p(&page);
                paintChart(&p, it.data, QRectF(0, 0, page.width() - 1, page.height() - 1));
            }
            ok = page.save(file);
        } else {
            ok = exportChart(it.data, it.size, file, &error, it.dpr);
        }
        if (!ok) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(it.name), qPrintable(error));
            // A failure is counted and the loop goes on, so one bad picture does not hold back the
            // others; the count decides the exit code.
            ++failures;
        }
    }
    // The vector formats are tried with one chart each; the suffix alone selects the format.
    for (const char* ext : {"svg", "pdf"}) {
        QString error;
        if (!exportChart(barChart(true), size,
                         dir.filePath(QStringLiteral("bar_3d.") + QLatin1String(ext)), &error)) {
            std::fprintf(stderr, "%s: %s\n", ext, qPrintable(error));
            ++failures;
        }
    }
    QTextStream(stdout) << "wrote " << items.size() + 2 << " files to " << dir.path() << "\n";
    return failures == 0 ? 0 : 1;
}
