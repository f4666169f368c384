// Charts that read true: values against the gridlines in 3D, bars in their own slots, pie labels
// apart and off the legend, colours that stay with a category or account, names in tooltips.

#include "chart_support.h"
#include "charts/chartidentity.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iterator>

using namespace quor;
using namespace quor::test;

namespace {

// `count` series of `kind` over `points` periods, rising with the series number.
ChartData manySeries(SeriesKind kind, int count, int points, bool view3D, bool marks = false) {
    std::vector<ChartSeries> list;
    for (int s = 0; s < count; ++s) {
        std::vector<double> y;
        // Each series starts 37000 above the one before, and the `(i % 3) * 900` term bends the
        // rise so that it is not a straight line. For s = 1, i = 2 the value is 20000 + 37000 +
        // 3000 + 1800 = 61800. No value is negative; a test that needs losses flips the signs
        // itself.
        for (int i = 0; i < points; ++i)
            y.push_back(20000 + s * 37000.0 + i * 1500 + (i % 3) * 900);
        ChartSeries one = series(kind, y, QStringLiteral("S%1").arg(s + 1));
        one.marksVisible = marks;
        list.push_back(one);
    }
    return chart(list, view3D);
}

// The value a reader takes from a drawn point against the gridlines and labels of the axis.
double reading(const ChartLayout& L, QPointF drawn) {
    // Only the height counts: the x of `drawn` is ignored, so callers may pass 0 for it.
    return L.pixelToY(drawn.y());
}

// Where each bar's front face and receding side reach, as seen.
QRectF footprint(const ChartLayout& L, const ChartBox& b) {
    // A box's `front` is stored without its depth shift. Moving it by `depth * z0` gives the front
    // face as seen, and a further `depth * (z1 - z0)` gives the back face. The result is the
    // rectangle around both, which is larger than the drawn shape, so footprints that stay apart
    // prove that the boxes do too.
    const QRectF f = b.front.translated(L.depth * b.z0);
    return f.united(f.translated(L.depth * (b.z1 - b.z0)));
}

// CIE76 distance of two colours, the eye's measure of how far apart they look.
double colourDistance(const QColor& a, const QColor& b) {
    auto lab = [](const QColor& c) {
        // Undoes the sRGB transfer curve, since the matrix below holds only for linear light.
        auto lin = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        const double r = lin(c.redF()), g = lin(c.greenF()), bl = lin(c.blueF());
        // Dividing x and z by the D65 white point makes white come out as about (1, 1, 1), which
        // gives L = 100 and a = b = 0.
        const double x = (0.4124 * r + 0.3576 * g + 0.1805 * bl) / 0.95047;
        const double y = 0.2126 * r + 0.7152 * g + 0.0722 * bl;
        const double z = (0.0193 * r + 0.1192 * g + 0.9505 * bl) / 1.08883;
        // The straight branch near zero replaces the cube root where that grows too steep. At t =
        // 0 it yields 16/116, so black gets L = 116 * 16/116 - 16 = 0.
        auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
        return std::array<double, 3>{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
    };
    const auto p = lab(a), q = lab(b);
    // Plain Euclidean distance in Lab: black against white gives about 100, which puts the
    // thresholds of 25 and 10 used below in scale.
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

} // namespace

// ---- 3D reads true ----------------------------------------------------------------------------

TEST(ChartReading, EveryPointReadsWithinOnePercentAgainstTheGridlines) {
    struct Case {
        SeriesKind kind;
        int series;
        QSize size;
    } cases[] = {
        {SeriesKind::Line, 1, kSize},
        {SeriesKind::Line, 12, kSize},
        {SeriesKind::Line, 40, QSize(1366, 768)},
        {SeriesKind::Line, 12, QSize(1920, 1080)},
        {SeriesKind::Bar, 12, kSize},
        {SeriesKind::Bar, 3, QSize(560, 340)},
        {SeriesKind::StackedBar, 12, kSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " x" << c.series << " at "
                                        << c.size.width() << "x" << c.size.height());
        const ChartData d = manySeries(c.kind, c.series, 8, true);
        const ChartLayout L = layout(d, c.size);
        ASSERT_TRUE(L.view3D);
        // Screen y grows downwards, so a negative depth moves the back of the chart up. Without
        // this bound a layout that flattened the depth to almost nothing would pass the reading
        // checks trivially.
        ASSERT_LT(L.depth.y(), -5); // the 3D look is kept
        // One percent of the whole axis range, not of the single value, so small values are not
        // held to a tighter limit than large ones.
        const double tolerance = 0.01 * (L.axisMax - L.axisMin);
        // The gridlines stand where their labels say.
        for (const ChartTick& t : L.yTicks)
            EXPECT_NEAR(reading(L, QPointF(0, t.pos)), t.value, 1e-9 * (L.axisMax - L.axisMin));
        // Counts the comparisons made, so that a layout without lines and boxes fails at the end
        // instead of passing with empty loops.
        int checked = 0;
        for (const ChartLineSeries& line : L.lines)
            for (size_t j = 0; j < line.points.size(); ++j) {
                // The layout's own indices lead back to the data: `line.series` picks the series
                // and `pointIndex[j]` the value, so the check does not assume that drawn points
                // and data values are numbered alike.
                const double v = d.series[size_t(line.series)].yValues[size_t(line.pointIndex[j])];
                EXPECT_NEAR(reading(L, L.project(line.points[j], line.z0)), v, tolerance);
                ++checked;
            }
        for (const ChartBox& b : L.boxes) {
            // The end of a bar that marks its value is the upper edge for a gain and the lower
            // edge for a loss.
            const double top = b.value >= 0 ? b.front.top() : b.front.bottom();
            const double shownTop = L.project(QPointF(b.front.left(), top), b.z0).y();
            // A stack's segment reads at its top against the running total.
            const double expected = L.pixelToY(top);
            // `expected` comes from the same edge before projection, so this bounds the error that
            // the depth at `z0` adds to the reading; it does not compare with `b.value`.
            EXPECT_NEAR(reading(L, QPointF(0, shownTop)), expected, tolerance);
            ++checked;
        }
        EXPECT_GT(checked, 0);
    }
}

// ---- Bars in their own slots ------------------------------------------------------------------

TEST(ChartReading, BarsSideBySideNeverCoverEachOther) {
    struct Case {
        int series;
        bool view3D;
        bool gainLoss;
        QSize size;
    } cases[] = {
        {12, true, false, QSize(1366, 768)},
        {12, true, true, QSize(1920, 1080)},
        {3, true, false, kSize},
        {24, true, true, kSize},
        {12, false, false, QSize(1366, 768)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.series << (c.view3D ? " 3D" : " flat")
                                        << (c.gainLoss ? " gain/loss" : ""));
        // Marks are switched on here because the label checks at the end of the loop need them.
        ChartData d = manySeries(SeriesKind::Bar, c.series, 8, c.view3D, true);
        // The sign follows the parity of the point index plus the title's length. In "S1" (two
        // characters) the odd points turn negative, for example 22400 becomes about -7467 at i =
        // 1, while in "S10" (three characters) the even ones do. Series 9 and 10 therefore have
        // bars of opposite sign side by side in the same period.
        if (c.gainLoss)
            for (ChartSeries& s : d.series)
                for (size_t i = 0; i < s.yValues.size(); ++i)
                    s.yValues[i] = (i + s.title.size()) % 2 ? -s.yValues[i] / 3 : s.yValues[i];
        const ChartLayout L = layout(d, c.size);
        // One box for each of the 8 values of every series: a bar dropped from the layout would
        // otherwise make the overlap check easier to pass.
        ASSERT_EQ(L.boxes.size(), size_t(c.series) * 8);
        for (size_t i = 0; i < L.boxes.size(); ++i) {
            EXPECT_GT(L.boxes[i].front.width(), 0);
            for (size_t j = i + 1; j < L.boxes.size(); ++j) {
                // Every pair is compared, not just neighbours, since a receding side could reach
                // past the next bar. An overlap counts only if it exceeds 1e-6 both ways, so bars
                // that share an edge or differ by rounding pass.
                const QRectF a = footprint(L, L.boxes[i]), b = footprint(L, L.boxes[j]);
                EXPECT_FALSE(a.intersected(b).width() > 1e-6 && a.intersected(b).height() > 1e-6)
                    << "boxes " << i << " and " << j;
            }
        }
        for (size_t i = 0; i < L.marks.size(); ++i) {
            EXPECT_FALSE(L.marks[i].label.rect.intersects(L.legendRect));
            for (size_t j = i + 1; j < L.marks.size(); ++j)
                EXPECT_FALSE(L.marks[i].label.rect.intersects(L.marks[j].label.rect));
        }
    }
}

// ---- Pie labels -------------------------------------------------------------------------------

TEST(ChartReading, PieLabelsStayApartOffTheDiscAndOffTheLegend) {
    struct Case {
        int slices;
        bool view3D;
        bool legend;
        QSize size;
    } cases[] = {
        {6, true, true, kSize},
        {12, true, false, QSize(1366, 768)},
        {24, true, true, QSize(1366, 768)},
        {24, false, true, QSize(560, 340)},
        {40, false, false, QSize(1920, 1080)},
    };
    for (const Case& c : cases) {
        // Turning the pie in steps of 15 degrees takes the crowded small slices through 24
        // positions, so labels are tried at the sides as well as above and below the disc.
        for (int rotation = 0; rotation < 360; rotation += 15) {
            SCOPED_TRACE(testing::Message() << c.slices << " slices at " << rotation);
            // One large slice and a long tail of small ones: with 40 slices the first is 25000 and
            // the last 25000 / 18.55, about 1348. The tail is what crowds the labels; the `i % 3`
            // term keeps neighbours from shrinking evenly.
            std::vector<double> y;
            for (int i = 0; i < c.slices; ++i)
                y.push_back(25000.0 / (1 + i * 0.45) + 700 * (i % 3));
            ChartData d = chart({series(SeriesKind::Pie, y)}, c.view3D);
            d.series[0].marksVisible = true;
            d.series[0].markStyle = MarkStyle::LabelPercent;
            d.legendVisible = c.legend;
            d.pieRotation = rotation;
            const ChartLayout L = layout(d, c.size);
            ASSERT_FALSE(L.slices.empty());
            ASSERT_FALSE(L.marks.empty());
            // The rectangle around the pie, extended downwards by the thickness of its side wall.
            // Its corners lie outside the ellipse, so the check is stricter than keeping labels
            // off the visible pie.
            const QRectF disc(L.pieCenter.x() - L.pieRadiusX, L.pieCenter.y() - L.pieRadiusY,
                              2 * L.pieRadiusX, 2 * L.pieRadiusY + L.pieThickness);
            for (size_t i = 0; i < L.marks.size(); ++i) {
                const QRectF& r = L.marks[i].label.rect;
                EXPECT_TRUE(L.bounds.contains(r));
                EXPECT_FALSE(r.intersects(disc));
                EXPECT_FALSE(r.intersects(L.legendRect));
                EXPECT_FALSE(r.intersects(L.titles[1].rect));
                for (size_t j = i + 1; j < L.marks.size(); ++j)
                    EXPECT_FALSE(r.intersects(L.marks[j].label.rect)) << i << " and " << j;
            }
        }
    }
}

// ---- Colours ----------------------------------------------------------------------------------

TEST(ChartColours, TwelveSeriesGetClearlyDistinctColoursAndManyStayApart) {
    for (int i = 0; i < 12; ++i)
        for (int j = i + 1; j < 12; ++j)
            EXPECT_GT(colourDistance(chartPaletteColor(i), chartPaletteColor(j)), 25)
                << i << " and " << j;
    // The wider set includes the first twelve, but asks only for a distance of 10, as later
    // colours have to fit between those already used.
    for (int i = 0; i < 36; ++i)
        for (int j = i + 1; j < 36; ++j)
            EXPECT_GT(colourDistance(chartPaletteColor(i), chartPaletteColor(j)), 10)
                << i << " and " << j;
    // A chart of 12 series without colours of their own draws them in those 12.
    const ChartLayout L = layout(manySeries(SeriesKind::Line, 12, 4, false));
    ASSERT_EQ(L.lines.size(), 12u);
    for (size_t i = 0; i < 12; ++i)
        for (size_t j = i + 1; j < 12; ++j)
            EXPECT_GT(colourDistance(L.lines[i].color, L.lines[j].color), 25);
}

// WCAG contrast against white, computed here from the guidelines' formula.
double contrastOnWhite(const QColor& c) {
    // The threshold differs from the 0.04045 in `colourDistance`, but both lie between 10/255 and
    // 11/255, so colours with 8-bit channels take the same branch in either.
    auto lin = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double y = 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
    // The lighter luminance goes on top, and white's is 1: white itself gives 1.05 / 1.05 = 1 and
    // black 1.05 / 0.05 = 21, the two ends of the scale.
    return 1.05 / (y + 0.05);
}

TEST(ChartColours, EveryPaletteColourReadsOnWhite) {
    // Every colour before the palette repeats, and a few past it.
    for (int i = 0; i < 60; ++i) {
        const QColor c = chartPaletteColor(i);
        // 3:1 is the WCAG minimum for graphical objects and large text, not the 4.5:1 asked of
        // body text.
        EXPECT_GE(contrastOnWhite(c), 3.0) << i << " " << c.name().toStdString();
        EXPECT_NEAR(chartContrastOnWhite(c), contrastOnWhite(c), 0.01) << i;
    }
    EXPECT_NEAR(chartContrastOnWhite(Qt::black), 21.0, 1e-9);
    EXPECT_NEAR(chartContrastOnWhite(Qt::white), 1.0, 1e-9);
}

// The first `wanted` labels PREFIX000, PREFIX001, … (in code order) that take palette slot
// `slot` when alone.
QStringList labelsOfSlot(int slot, int wanted, const QString& prefix = QStringLiteral("K")) {
    QStringList out;
    // Padding to three digits makes counting order the same as code order (K007 before K010), and
    // the limit of 1000 keeps it so. The list can come back shorter than `wanted`, so callers
    // check its size before indexing.
    for (int i = 0; out.size() < wanted && i < 1000; ++i)
        if (const QString l = prefix + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
            chartLabelColourSlot(l) == slot)
            out << l;
    return out;
}

TEST(ChartColours, ALabelKeepsItsColourWhateverElseTheChartHolds) {
    // The slots are those of 32-bit FNV-1a over the UTF-8 text, modulo 12, worked out apart
    // from the program: the same in every run and every build.
    struct {
        const char* label;
        int slot;
    } fixed[] = {{"VFIAX", 5}, {"ACME", 7}, {"Retirement", 10}, {"Stocks", 2},
                 {"", 1},      {"B1", 0},   {"S1", 9},          {"Caf\xc3\xa9", 9}};
    for (const auto& f : fixed)
        EXPECT_EQ(chartLabelColourSlot(QString::fromUtf8(f.label)), f.slot) << f.label;
    // Not tied to the process's hash seed.
    const int before = chartLabelColourSlot(QStringLiteral("VFIAX"));
    // A new random seed would move any slot derived from `qHash`, so the slot has to be read once
    // before this call and once after it.
    QHashSeed::resetRandomGlobalSeed();
    EXPECT_EQ(chartLabelColourSlot(QStringLiteral("VFIAX")), before);
    QHashSeed::setDeterministicGlobalSeed();

    // Labels whose slots differ take their own colour in any chart, in any order, with any
    // others around them.
    const QStringList distinct = {"VFIAX", "ACME", "Retirement", "Stocks", "", "B1"};
    struct {
        const char* name;
        QStringList chart;
    } charts[] = {{"all", distinct},
                  {"reversed", {"B1", "", "Stocks", "Retirement", "ACME", "VFIAX"}},
                  {"two", {"Stocks", "ACME"}},
                  {"one", {"Retirement"}},
                  {"one added first", {"AAA0", "VFIAX", "ACME"}}};
    for (const auto& c : charts) {
        SCOPED_TRACE(c.name);
        const std::vector<QColor> colours = chartLabelColours(c.chart);
        ASSERT_EQ(colours.size(), size_t(c.chart.size()));
        for (int i = 0; i < c.chart.size(); ++i) {
            // AAA0 is not in `distinct`: its own colour is left unchecked, and it is there only to
            // show that a newcomer does not move the others.
            if (distinct.contains(c.chart[i])) {
                EXPECT_EQ(colours[size_t(i)], chartPaletteColor(chartLabelColourSlot(c.chart[i])))
                    << c.chart[i].toStdString();
            }
        }
    }
    // A label met twice has one colour.
    const std::vector<QColor> twice = chartLabelColours({"ACME", "B1", "ACME"});
    EXPECT_EQ(twice[0], twice[2]);
    EXPECT_NE(twice[0], twice[1]);
}

TEST(ChartColours, ClashesInOneChartGoToTheNextFreeColourInCodeOrder) {
    const QStringList three = labelsOfSlot(4, 3); // K… codes, in code order, all of slot 4
    ASSERT_EQ(three.size(), 3);
    // The prefixes place the label of slot 5 after (Z) or before (A) the K codes in code order.
    // `value(0)` gives an empty string when nothing was found, which the assertion below catches.
    const QString fiveLast = labelsOfSlot(5, 1, QStringLiteral("Z")).value(0);
    const QString fiveFirst = labelsOfSlot(5, 1, QStringLiteral("A")).value(0);
    ASSERT_FALSE(fiveLast.isEmpty() || fiveFirst.isEmpty());
    // `expectedOrder` and `places` run in parallel. In the third case the A code takes its slot 5
    // first, `three[0]` takes 4, and `three[1]`, finding 4 and 5 taken, ends in 6. In the second,
    // `three[1]` reaches 5 before the Z code, which has to move on to 6.
    struct {
        const char* name;
        QStringList chart;
        QStringList expectedOrder; // labels, and the slots they end in
        std::vector<int> places;
    } cases[] = {
        {"first in code order keeps it", {three[1], three[0]}, {three[0], three[1]}, {4, 5}},
        {"the next slot's own label after",
         {fiveLast, three[1], three[0]},
         {three[0], three[1], fiveLast},
         {4, 5, 6}},
        {"the next slot's own label before",
         {three[1], fiveFirst, three[0]},
         {fiveFirst, three[0], three[1]},
         {5, 4, 6}},
        {"three of one slot", {three[2], three[0], three[1]}, three, {4, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<QColor> colours = chartLabelColours(c.chart);
        // Colours come back in the order the labels were passed, not in code order, hence the
        // lookup through `indexOf`.
        for (int i = 0; i < c.expectedOrder.size(); ++i)
            EXPECT_EQ(colours[size_t(c.chart.indexOf(c.expectedOrder[i]))],
                      chartPaletteColor(c.places[size_t(i)]))
                << c.expectedOrder[i].toStdString();
    }

    // Twelve labels all of one slot still take twelve clearly distinct colours; the next ones
    // go on in the next shade, apart from all before them.
    const QStringList same = labelsOfSlot(4, 20);
    ASSERT_EQ(same.size(), 20);
    const std::vector<QColor> colours = chartLabelColours(same);
    for (size_t i = 0; i < colours.size(); ++i)
        for (size_t j = i + 1; j < colours.size(); ++j)
            EXPECT_GT(colourDistance(colours[i], colours[j]), i < 12 && j < 12 ? 25 : 10)
                << i << " and " << j;
}

TEST(ChartColours, PieSlicesTakeTheColoursGivenThem) {
    ChartData d = chart({series(SeriesKind::Pie, {30, 20, 10})});
    // The invalid colour in the middle stands for "none given": that slice falls back to the
    // palette entry of its own position, 1, rather than to the first unused one.
    d.series[0].pointColors = {QColor(Qt::red), QColor(), QColor(Qt::blue)};
    const ChartLayout L = layout(d);
    ASSERT_EQ(L.slices.size(), 3u);
    EXPECT_EQ(L.slices[0].color, QColor(Qt::red));
    EXPECT_EQ(L.slices[1].color, chartPaletteColor(1));
    EXPECT_EQ(L.slices[2].color, QColor(Qt::blue));
    ASSERT_EQ(L.legendItems.size(), 3u);
    EXPECT_EQ(L.legendItems[2].color, QColor(Qt::blue));
}

// ---- Names in tooltips ------------------------------------------------------------------------

TEST(ChartToolTips, LegendEntriesAndPointsNameTheAccount) {
    ChartData bars = chart({series(SeriesKind::Bar, {10, 20, 30}, QStringLiteral("VFIAX")),
                            series(SeriesKind::Bar, {15, 25, 35}, QStringLiteral("ACME"))});
    // Only the first series gets a name, so the second shows that a tooltip without one is the
    // bare code, with no dash.
    bars.series[0].name = QStringLiteral("Vanguard 500");
    const ChartLayout L = layout(bars);
    ASSERT_EQ(L.legendItems.size(), 2u);
    EXPECT_EQ(L.legendItems[0].text.text, QStringLiteral("VFIAX")); // the label stays the code
    EXPECT_EQ(chartToolTip(bars, L, L.legendItems[0].text.rect.center()),
              QStringLiteral("VFIAX \u2014 Vanguard 500"));
    EXPECT_EQ(chartToolTip(bars, L, L.legendItems[1].swatch.center()), QStringLiteral("ACME"));
    // Looks the box up by series and point, so the test does not depend on the order of `boxes`.
    // Point 2 counts from zero, hence the "P3" and the value 30 in the tooltip.
    const ChartBox* first = nullptr;
    for (const ChartBox& b : L.boxes)
        if (b.series == 0 && b.point == 2)
            first = &b;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(chartToolTip(bars, L, first->front.center()),
              QStringLiteral("VFIAX \u2014 Vanguard 500\nP3: 30.00"));

    ChartData pie = chart({series(SeriesKind::Pie, {300, 100})});
    pie.series[0].xLabels = QStringList{QStringLiteral("VFIAX"), QStringLiteral("ACME")};
    // An empty name has to act like a missing one, so the second entry's tooltip is just its
    // label.
    pie.series[0].pointNames = QStringList{QStringLiteral("Vanguard 500"), QString()};
    pie.legendStyle = LegendStyle::Values;
    const ChartLayout P = layout(pie);
    ASSERT_EQ(P.legendItems.size(), 2u);
    EXPECT_EQ(chartToolTip(pie, P, P.legendItems[0].text.rect.center()),
              QStringLiteral("VFIAX \u2014 Vanguard 500"));
    EXPECT_EQ(chartToolTip(pie, P, P.legendItems[1].text.rect.center()), QStringLiteral("ACME"));
    // The average of the centre and a rim point lies halfway out along the radius. An angle 20
    // past the start is well inside this slice, which holds 300 of 400, the 75% in the text.
    EXPECT_EQ(
        chartToolTip(pie, P, P.pieRimPoint(P.slices[0].startAngle + 20) * 0.5 + P.pieCenter * 0.5),
        QStringLiteral("VFIAX \u2014 Vanguard 500: 300.00 (75.00%)"));
}
