// Where the renderer puts things: bars against the axis, stacks against their totals, negative
// values against zero, ticks, thinned labels, legends, pie angles and marks; checked on the
// layout and, where it matters, on the painted pixels.

#include "chart_support.h"

#include "charts/chartfonts.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

using namespace quor;
using namespace quor::test;

namespace {

// Builds small charts in memory, lays them out and asserts on the geometry that comes back, with
// some tests also sampling pixels of a rendered image. The usual path runs from value lists
// through series() and chart() to a ChartData, then through layout() to a ChartLayout whose boxes,
// lines, slices, ticks, legend items and marks are compared with the layout's own mappings, such
// as yToPixel and project. Tests that sample pixels call render() on the same ChartData, so layout
// and image must have the same size to be comparable. The tests share no mutable state, and their
// ASSERT size checks guard the indexing that follows them.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The distance from a rectangle to the drawn line (points and the stretches between them) of a
// series, measured on points a quarter pixel apart along it; INFINITY when it has none.
double lineDistance(const ChartLayout& L, const QRectF& r, int series) {
    // Along an axis where the point lies within the rectangle's span both differences are at most
    // zero, so the 0.0 wins and a point inside measures 0. A point 3 left of the rectangle and 4
    // above it gives dx 3, dy 4 and a distance of 5.
    auto toRect = [&](QPointF p) {
        const double dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
        const double dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
        return std::hypot(dx, dy);
    };
    double best = INFINITY;
    for (const ChartLineSeries& l : L.lines) {
        if (l.series != series)
            continue;
        for (size_t j = 0; j < l.points.size(); ++j) {
            // A NaN y is a gap in the line: the point is not measured, and the stretch leading to
            // it is skipped further down. A lone point between two gaps still counts, because it
            // is measured before its successor is looked at.
            if (std::isnan(l.points[j].y()))
                continue;
            // Points are held unprojected; passing them through project() with the series' depth
            // z0 is what lets the same measure serve flat and 3D charts.
            const QPointF a = L.project(l.points[j], l.z0);
            best = std::min(best, toRect(a));
            if (j + 1 >= l.points.size() || std::isnan(l.points[j + 1].y()))
                continue;
            const QPointF b = L.project(l.points[j + 1], l.z0);
            // Four samples per pixel of length, plus one so that two coincident points still leave
            // a divisor of at least 1. A stretch 10 pixels long gets 41 steps of about 0.24 pixel,
            // and the sampled distance can exceed the true one by at most half a step.
            const int steps = int(std::hypot(b.x() - a.x(), b.y() - a.y()) * 4) + 1;
            for (int k = 1; k <= steps; ++k)
                best = std::min(best, toRect(a + (b - a) * (double(k) / steps)));
        }
    }
    return best;
}

// Whether some other series' line comes nearer `r` than the line of `own` does, or within the
// measure's error (a third of a pixel) of it.
bool otherLineNearer(const ChartLayout& L, const QRectF& r, int own) {
    // Near ties count as nearer: with the own line at 5.0 pixels, another at 5.2 gives true, since
    // 5.2 < 5.3. In a layout without lines the loop visits nothing and the answer is false.
    const double mine = lineDistance(L, r, own);
    for (const ChartLineSeries& l : L.lines)
        if (l.series != own && lineDistance(L, r, l.series) < mine + 0.3)
            return true;
    return false;
}

// Collects pointers into L.boxes, in the layout's order. They hold only while that layout lives
// and its boxes stay unchanged, so keep the layout in a named variable as long as the result is in
// use.
std::vector<const ChartBox*> boxesAtPoint(const ChartLayout& L, int point) {
    std::vector<const ChartBox*> out;
    for (const ChartBox& b : L.boxes)
        if (b.point == point)
            out.push_back(&b);
    return out;
}

} // namespace

// ---- Bars against the axis ----------------------------------------------------------------

TEST(ChartBars, TopOfEveryBarSitsAtItsValueOnTheAxis) {
    // The sets mix magnitudes on purpose of the mapping: fractions, hundreds and millions. In the
    // last one, 15 beside 2,100,000 is far below a hundredth of a pixel high on a plot of a few
    // hundred pixels, so it gets the layout checks but not the pixel checks.
    const std::vector<std::vector<double>> cases = {
        {120, 45.5, 287, 7},
        {0.012, 0.034, 0.021},
        {1250000, 980000, 2100000, 15},
    };
    for (const auto& values : cases) {
        SCOPED_TRACE(values.size());
        ChartData d = chart({series(SeriesKind::Bar, values, QStringLiteral("A"))});
        const ChartLayout L = layout(d);
        const QImage img = render(d);
        ASSERT_EQ(L.boxes.size(), values.size());
        for (const ChartBox& b : L.boxes) {
            // Pixel rows grow downwards, so the bar's value is at front.top() and zero at
            // front.bottom(). The layout is computed in doubles and held to 1e-6, while the image
            // checks below need about a pixel of tolerance.
            EXPECT_NEAR(b.front.top(), L.yToPixel(values[size_t(b.point)]), 1e-6);
            EXPECT_NEAR(b.front.bottom(), L.yToPixel(0), 1e-6);
            if (b.front.height() < 2)
                continue; // thinner than a pixel or two: nothing to measure on the image
            // On the image: the first ink going down the bar's centre column is its top.
            const int x = int(std::lround(b.front.center().x()));
            // The search starts two pixels inside the plot, so that anything painted on the plot's
            // top edge is not taken for the top of the bar.
            const int top =
                firstInkDown(img, x, int(L.plotRect.top()) + 2, int(L.plotRect.bottom()));
            ASSERT_GE(top, 0);
            EXPECT_NEAR(top, L.yToPixel(b.value), 1.0) << "value " << b.value;
            // And reading that pixel back on the axis gives the value within one pixel's worth.
            const double perPixel = (L.axisMax - L.axisMin) / L.plotRect.height();
            // Checks the inverse mapping. On an axis from 0 to 300 over 450 pixels, one pixel is
            // worth about 0.67, so the value read back may be off by 1.0; the half pixel extra
            // covers the rounding to a whole row.
            EXPECT_NEAR(L.pixelToY(top), b.value, 1.5 * perPixel);
            // Its foot, beside the axis tick under the centre, is the zero line.
            const int bottom = lastInkDown(img, x - 3, top);
            EXPECT_NEAR(bottom, L.yToPixel(0), 1.5);
        }
        // The axis' tick at each value is where the mapping puts it, and reads that value.
        for (const ChartTick& t : L.yTicks) {
            EXPECT_NEAR(t.pos, L.yToPixel(t.value), 1e-9);
            EXPECT_NEAR(t.label.rect.center().y(), t.pos, 1e-9);
        }
    }
}

// Sorts the three boxes of a point by their left edge and then compares neighbours, so an overlap
// shows whatever order the layout stores them in.
TEST(ChartBars, SideBySideSeriesShareTheSlotWithoutOverlap) {
    ChartData d = chart({series(SeriesKind::Bar, {10, 20, 30}),
                         series(SeriesKind::Bar, {15, 25, 5}), series(SeriesKind::Bar, {1, 2, 3})});
    const ChartLayout L = layout(d);
    for (int point = 0; point < 3; ++point) {
        auto boxes = boxesAtPoint(L, point);
        ASSERT_EQ(boxes.size(), 3u);
        std::sort(boxes.begin(), boxes.end(),
                  [](auto* a, auto* b) { return a->front.left() < b->front.left(); });
        for (size_t i = 0; i + 1 < boxes.size(); ++i)
            EXPECT_LE(boxes[i]->front.right(), boxes[i + 1]->front.left() + 1e-6);
        // After the sort, series 0 has to be leftmost and series 2 rightmost, which ties the
        // drawing order to the order in which the series were given.
        EXPECT_EQ(boxes[0]->series, 0);
        EXPECT_EQ(boxes[2]->series, 2);
        // The group is centred on the point's X.
        const double centre = (boxes.front()->front.left() + boxes.back()->front.right()) / 2;
        // The box index counts from 0 while the points stand at X 1, 2, 3, hence the added one.
        // The centre is taken from the outer edges of the group, so an uneven shift of the whole
        // group would show.
        EXPECT_NEAR(centre, L.xToPixel(point + 1), 1e-6);
    }
}

// ---- Stacks ------------------------------------------------------------------------------

TEST(ChartStacks, ColumnTopEqualsTheTotal) {
    for (bool view3D : {false, true}) {
        SCOPED_TRACE(view3D);
        // The totals are 16, 27.25 and 39. The fractions are exact in binary, so the sums used as
        // expected values carry no rounding of their own.
        const std::vector<double> a = {10, 20, 30.5}, b = {5, 5, 5}, c = {1, 2.25, 3.5};
        ChartData d = chart({series(SeriesKind::StackedBar, a), series(SeriesKind::StackedBar, b),
                             series(SeriesKind::StackedBar, c)},
                            view3D);
        const ChartLayout L = layout(d);
        const QImage img = render(d);
        for (int p = 0; p < 3; ++p) {
            const double total = a[size_t(p)] + b[size_t(p)] + c[size_t(p)];
            const auto boxes = boxesAtPoint(L, p);
            ASSERT_EQ(boxes.size(), 3u);
            // The smallest y among the fronts is the highest edge on screen, so the minimum finds
            // the column's top without relying on which series the layout puts there.
            double top = INFINITY;
            for (const ChartBox* box : boxes)
                top = std::min(top, box->front.top());
            EXPECT_NEAR(top, L.yToPixel(total), 1e-6);
            // Each segment starts where the one below ends.
            for (const ChartBox* box : boxes) {
                double below = 0;
                // Sums the series under this one. For series 2 at point 1 that is 20 + 5 = 25, so
                // its segment must begin at the pixel of 25 and, with its own 2.25, end at the
                // total of 27.25. For series 0 the loop does not run and the segment begins at
                // zero.
                for (int s = 0; s < box->series; ++s)
                    below += (s == 0 ? a : s == 1 ? b : c)[size_t(p)];
                EXPECT_NEAR(box->front.bottom(), L.yToPixel(below), 1e-6);
            }
            // The image is measured for the flat chart alone. In 3D, places are shifted by their
            // depth when painted, so the first ink in the column need not be the unprojected top
            // of the front face.
            if (!view3D) {
                const int x = int(std::lround(boxes[0]->front.center().x()));
                const int inkTop =
                    firstInkDown(img, x, int(L.plotRect.top()) + 2, int(L.plotRect.bottom()));
                EXPECT_NEAR(inkTop, L.yToPixel(total), 1.0);
            }
        }
    }
}

// Mixed signs within one column must not cancel out. Point 0 holds 10, -6 and 3, giving gains of
// 13 and a loss of -6 rather than a single column of 7; point 1 holds -4, 8 and -1, giving 8 and
// -5.
TEST(ChartStacks, GainsStackUpAndLossesDownFromZero) {
    ChartData d =
        chart({series(SeriesKind::StackedBar, {10, -4}), series(SeriesKind::StackedBar, {-6, 8}),
               series(SeriesKind::StackedBar, {3, -1})});
    const ChartLayout L = layout(d);
    const double gains[] = {13, 8}, losses[] = {-6, -5};
    for (int p = 0; p < 2; ++p) {
        // The extremes start at opposite infinities, so the first box replaces both. If a point
        // had no boxes they would stay infinite and the comparisons below would fail instead of
        // passing by accident.
        double top = INFINITY, bottom = -INFINITY;
        for (const ChartBox* box : boxesAtPoint(L, p)) {
            top = std::min(top, box->front.top());
            bottom = std::max(bottom, box->front.bottom());
        }
        EXPECT_NEAR(top, L.yToPixel(gains[p]), 1e-6);
        EXPECT_NEAR(bottom, L.yToPixel(losses[p]), 1e-6);
    }
    EXPECT_LE(L.axisMin, -6);
    EXPECT_GE(L.axisMax, 13);
}

TEST(ChartStacks, TheAxisReachesTheHighestAndLowestTotalsOfStacksOverDifferentPeriods) {
    // Each series on its own X values: a stack sums the segments standing on its X value only.
    struct Part {
        std::vector<double> x, y;
    };
    // The expected totals are worked out by hand per X value, not per position in the series,
    // which is what makes the shifted cases telling.
    struct Case {
        const char* name;
        std::vector<Part> parts;
        double hi, lo; // the highest total of gains and the lowest of losses
    };
    const double nan = std::nan("");
    // In the second case X 3 holds 40 + 45 = 85, whereas adding by position would give 50 + 30 =
    // 80 at most. In the third, X 3 holds 40 + 45 + 30 = 115. In the last, the 90 has a NaN X and
    // joins no stack, so the highest stays 50 + 30 = 80, while X 3 holds -40 - 7 = -47.
    const Case cases[] = {
        {"same periods", {{{1, 2, 3}, {50, 10, -5}}, {{1, 2, 3}, {30, 20, -7}}}, 80, -12},
        {"a series a period later", {{{1, 2, 3}, {50, 10, 40}}, {{2, 3, 4}, {30, 45, 20}}}, 85, 0},
        {"back on the first periods after a later one",
         {{{1, 2, 3}, {50, 10, 40}}, {{2, 3, 4}, {30, 45, 20}}, {{1, 2, 3}, {10, 1, 30}}},
         115,
         0},
        {"a period left out", {{{1, nan, 3}, {50, 90, -40}}, {{1, 2, 3}, {30, 20, -7}}}, 80, -47},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ChartSeries> all;
        for (const Part& part : c.parts) {
            ChartSeries s = series(SeriesKind::StackedBar, part.y);
            // Replaces whatever X values the helper set, so the series can start on different
            // periods or skip one.
            s.xValues = part.x;
            all.push_back(s);
        }
        const ChartLayout L = layout(chart(all));
        // Together the four checks fix the axis ends to within one step. With a highest total of
        // 85 and a step of 10, an axis ending at 90 passes, 80 fails the first check and 100 the
        // second. With a lowest total of 0, the bottom must lie above minus one step.
        EXPECT_GE(L.axisMax, c.hi);
        EXPECT_LT(L.axisMax - L.axisStep, c.hi) << "the axis reaches past the highest stack";
        EXPECT_LE(L.axisMin, c.lo);
        EXPECT_GT(L.axisMin + L.axisStep, c.lo) << "the axis reaches below the lowest stack";
    }
}

// ---- Negative values ---------------------------------------------------------------------

TEST(ChartNegatives, LossesHangBelowAVisibleZeroLine) {
    // Both series change sign from point to point and are opposite to each other, so each slot has
    // one bar above zero and one below it, side by side.
    const std::vector<double> v = {300, -200, 150, -75};
    for (bool view3D : {false, true}) {
        SCOPED_TRACE(view3D);
        ChartData d = chart(
            {series(SeriesKind::Bar, v), series(SeriesKind::Bar, {-20, 40, -60, 80})}, view3D);
        const ChartLayout L = layout(d);
        // The checks below need the zero line strictly inside the axis range; at an end of it
        // there would be no room on both sides to compare or sample.
        ASSERT_LT(L.axisMin, 0);
        ASSERT_GT(L.axisMax, 0);
        const double y0 = L.yToPixel(0);
        for (const ChartBox& b : L.boxes) {
            // A loss is the mirror image of a gain: its top edge rests on zero and its bottom edge
            // marks the value. The strict comparison with y0 also rules out a bar of no height.
            if (b.value < 0) {
                EXPECT_NEAR(b.front.top(), y0, 1e-6);
                EXPECT_NEAR(b.front.bottom(), L.yToPixel(b.value), 1e-6);
                EXPECT_GT(b.front.bottom(), y0);
            } else {
                EXPECT_NEAR(b.front.bottom(), y0, 1e-6);
                EXPECT_LT(b.front.top(), y0);
            }
        }
        if (view3D)
            continue;
        const QImage img = render(d);
        // Inside a loss bar, below zero, is the bar's colour.
        const ChartBox* loss = nullptr;
        for (const ChartBox& b : L.boxes)
            if (b.series == 0 && b.point == 1)
                loss = &b;
        ASSERT_TRUE(loss);
        // Samples halfway between the zero line and the end of the bar, well away from its edges,
        // where an outline or blended pixels could differ from the fill colour.
        EXPECT_TRUE(
            near(img.pixel(int(loss->front.center().x()), int((y0 + loss->front.bottom()) / 2)),
                 loss->color));
        // Between two columns the zero line shows, dark on the white wall.
        const ChartBox* a = nullptr;
        const ChartBox* b = nullptr;
        // Finds the two bars on either side of the space between the first two columns: the last
        // bar of point 0, which is series 1, and the first bar of point 1, which is series 0.
        for (const ChartBox& box : L.boxes) {
            if (box.series == 1 && box.point == 0)
                a = &box;
            if (box.series == 0 && box.point == 1)
                b = &box;
        }
        ASSERT_TRUE(a && b);
        const int gapX = int((a->front.right() + b->front.left()) / 2);
        // With more than four pixels between the bars, the middle column keeps at least two pixels
        // from either one, so the dark pixel found there belongs to the zero line and not to a
        // bar.
        ASSERT_GT(b->front.left() - a->front.right(), 4);
        const QRgb zero = img.pixel(gapX, int(std::floor(y0)));
        EXPECT_LT(qGray(zero), 110);
        // Six pixels either side of zero the wall must be bare. This shows that the dark pixel is
        // a thin horizontal line and not part of something taller standing in the gap.
        EXPECT_FALSE(isInk(img.pixel(gapX, int(y0) + 6)));
        EXPECT_FALSE(isInk(img.pixel(gapX, int(y0) - 6)));
    }
}

// ---- Axes --------------------------------------------------------------------------------

TEST(ChartAxes, StepsAreRoundAndTickLabelsStayApart) {
    struct Case {
        double lo, hi;
        SeriesKind kind;
        int height;
    };
    // The cases cover ranges across zero, tiny and huge magnitudes, and low charts where few
    // labels fit. At 1e16 neighbouring doubles are 2 apart, so a finer step could not give
    // distinct ticks. The last two have no range at all, and the axis must open one to have two
    // ticks.
    const Case cases[] = {
        {0, 7, SeriesKind::Bar, 560},
        {0, 1234567, SeriesKind::Bar, 560},
        {-0.3, 0.9, SeriesKind::Bar, 560},
        {95, 105, SeriesKind::Line, 560},
        {1e-6, 5e-6, SeriesKind::Line, 400},
        {-5e9, 2e9, SeriesKind::Bar, 1080},
        {131.25, 141.1, SeriesKind::Line, 240},
        {0, 48000, SeriesKind::StackedBar, 180},
        {1e16, 1e16 + 2, SeriesKind::Line, 560},
        {5, 5, SeriesKind::Line, 560},
        {0, 0, SeriesKind::Bar, 560},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi << " h" << c.height);
        ChartData d = chart({series(c.kind, {c.lo, (c.lo + c.hi) / 2, c.hi})});
        const ChartLayout L = layout(d, QSize(900, c.height));
        ASSERT_GE(L.yTicks.size(), 2u);
        // Scales the step into the range from 1 to below 10. For 2500 the logarithm is about 3.4,
        // its floor 3, and 2500 / 1000 gives 2.5. The accepted results are 1, 2, 2.5 and 5, each
        // with a little room for rounding.
        const double mantissa = L.axisStep / std::pow(10.0, std::floor(std::log10(L.axisStep)));
        EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 ||
                    std::fabs(mantissa - 2.5) < 1e-9 || std::fabs(mantissa - 5) < 1e-9)
            << mantissa;
        EXPECT_LE(L.axisMin, c.lo);
        EXPECT_GE(L.axisMax, c.hi);
        // std::remainder measures to the nearest multiple, on either side of it. With fmod, a
        // start a hair below a multiple would leave almost a whole step: fmod(0.3, 0.1) is about
        // 0.1, while the remainder is about -3e-17.
        EXPECT_NEAR(std::remainder(L.axisMin, L.axisStep), 0, L.axisStep * 1e-6);
        // Collecting the texts in a set drops repeats, so a smaller count than the number of ticks
        // means that two values were rounded to the same label.
        std::set<QString> texts;
        for (size_t i = 0; i < L.yTicks.size(); ++i) {
            texts.insert(L.yTicks[i].label.text);
            if (i > 0) {
                // The tolerance is a share of the step, not a fixed number, because the steps here
                // run from millionths to billions.
                EXPECT_NEAR(L.yTicks[i].value - L.yTicks[i - 1].value, L.axisStep,
                            L.axisStep * 1e-6);
                EXPECT_FALSE(L.yTicks[i].label.rect.intersects(L.yTicks[i - 1].label.rect));
            }
            EXPECT_LE(L.yTicks[i].label.rect.right(), L.plotRect.left());
        }
        EXPECT_EQ(texts.size(), L.yTicks.size()) << "two ticks read the same";
    }
}

TEST(ChartAxes, ValueAxisOverDataOfZeroOrMoreNeverGoesBelowZero) {
    // Lines get a little room below their lowest point, but not below zero when no value is
    // negative; negative data still gets its room.
    struct Case {
        const char* name;
        std::vector<double> a, b;
        bool marks, view3D;
    };
    // The cases vary what could pull the axis down: a lowest point exactly on zero or just over
    // it, shown marks that need room, depth, and a range of no height. The amounts are large, so
    // room taken as a share of the range would go well below zero if it were not held back.
    const Case cases[] = {
        {"account values from zero", {0, 250000, 1600000}, {0, 554263.17, 900000}, false, false},
        {"values from zero, shown", {0, 250000, 1600000}, {0, 554263.17, 900000}, true, false},
        {"lowest a little above zero",
         {12000, 800000, 1650000},
         {30000, 20000, 900000},
         true,
         false},
        {"lowest just above zero, 3D", {1, 40, 100}, {2, 3, 5}, false, true},
        {"all zero", {0, 0, 0}, {0, 0, 0}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartSeries a = series(SeriesKind::Line, c.a, QStringLiteral("A"));
        ChartSeries b = series(SeriesKind::Line, c.b, QStringLiteral("B"));
        a.marksVisible = b.marksVisible = c.marks;
        const ChartLayout L = layout(chart({a, b}, c.view3D));
        ASSERT_FALSE(L.yTicks.empty());
        // Both the axis end and the first tick are checked, since a tick below zero would show a
        // negative label even with the end in the right place.
        EXPECT_GE(L.axisMin, 0.0);
        EXPECT_GE(L.yTicks.front().value, 0.0);
        const double lowest = std::min(*std::min_element(c.a.begin(), c.a.end()),
                                       *std::min_element(c.b.begin(), c.b.end()));
        // The other side of the rule: the axis must not start above the data either, or the lowest
        // points would fall outside the plot.
        EXPECT_LE(L.axisMin, lowest);
    }
    // A loss keeps room below it.
    const ChartLayout neg = layout(chart({series(SeriesKind::Line, {-5000, 20000, 90000})}));
    // The comparison is strict, so the axis has to go past -5000 and not merely reach it.
    EXPECT_LT(neg.axisMin, -5000.0);
}

TEST(ChartAxes, LabelsOfManyPeriodsAreThinnedNeverOverlapping) {
    QStringList months;
    std::vector<double> y;
    // Thirty years of months, from 1980-01 at i = 0 to 2009-12 at i = 359; the month is padded to
    // two digits, so the labels have the same number of characters.
    for (int i = 0; i < 360; ++i) {
        months
            << QStringLiteral("%1-%2").arg(1980 + i / 12).arg(i % 12 + 1, 2, 10, QLatin1Char('0'));
        y.push_back(1000 + i * 3.5);
    }
    std::vector<ChartSeries> all;
    for (int s = 0; s < 12; ++s) {
        ChartSeries line = series(SeriesKind::Line, y, QStringLiteral("S%1").arg(s));
        line.xLabels = months;
        all.push_back(line);
    }
    for (QSize size : {QSize(900, 560), QSize(1920, 1080), QSize(400, 300)}) {
        SCOPED_TRACE(size.width());
        const ChartLayout L = layout(chart(all), size);
        ASSERT_GE(L.xTicks.size(), 3u);
        // Even the widest chart has to thin them: 360 labels over 1920 pixels would leave about 5
        // pixels for each.
        EXPECT_LT(L.xTicks.size(), 360u);
        for (size_t i = 0; i < L.xTicks.size(); ++i) {
            const ChartTick& t = L.xTicks[i];
            // The X values count from 1 and the list from 0. This shows that thinning drops whole
            // labels and does not shift the remaining ones onto other periods.
            EXPECT_EQ(t.label.text, months[int(t.value) - 1]);
            EXPECT_GE(t.label.rect.left(), 0);
            EXPECT_LE(t.label.rect.right(), size.width());
            if (i > 0) {
                // The comparison is strict, so even labels that just touch fail.
                EXPECT_LT(L.xTicks[i - 1].label.rect.right(), t.label.rect.left());
            }
        }
    }
    // With room for all of them, every label shows.
    ChartData few = chart({series(SeriesKind::Bar, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})});
    EXPECT_EQ(layout(few).xTicks.size(), 12u);
}

TEST(ChartAxes, PeriodLabelsAreAsWideAsTheirTextsInTheChartsFont) {
    // In a serif face "11" sits closer than two ones apart: each label of the horizontal axis is
    // its text's width in the axis font, kerning included, centred on its tick.
    QStringList months;
    std::vector<double> y;
    for (int i = 0; i < 24; ++i) {
        months
            << QStringLiteral("%1-%2").arg(2010 + i / 12).arg(i % 12 + 1, 2, 10, QLatin1Char('0'));
        y.push_back(100 + i);
    }
    months[3] = QStringLiteral("Apr 2011"); // letters: measured whole
    ChartSeries bar = series(SeriesKind::Bar, y);
    bar.xLabels = months;
    ChartData d = chart({bar});
    d.fontFamily = QStringLiteral("Liberation Serif");
    // ChartFonts reads the chart's settings, so the family has to be set before this line for the
    // metrics to match the font the layout uses.
    const QFontMetricsF fm(ChartFonts(d).axis);
    // Makes sure that the font found on this machine really kerns a pair of ones. With a face that
    // does not, adding up single characters would give the right width and the test would prove
    // nothing, so it stops here.
    ASSERT_NE(fm.horizontalAdvance(QStringLiteral("11")),
              2 * fm.horizontalAdvance(QLatin1Char('1')));
    // The width is chosen to let all 24 labels show, so that the loop below covers the one with
    // letters as well as those of digits.
    const ChartLayout L = layout(d, QSize(1920, 1080));
    ASSERT_EQ(L.xTicks.size(), 24u);
    for (const ChartTick& t : L.xTicks) {
        SCOPED_TRACE(t.label.text.toStdString());
        EXPECT_NEAR(t.label.rect.width(), fm.horizontalAdvance(t.label.text), 1e-9);
        EXPECT_NEAR(t.label.rect.center().x(), t.pos, 1e-9);
    }
}

TEST(ChartAxes, APeriodTakesItsLabelFromTheFirstSeriesThatHasOne) {
    // Series on the same periods: the first without labels for some, a later one with them.
    ChartSeries unlabelled = series(SeriesKind::Line, {1, 2, 3, 4});
    unlabelled.xLabels = QStringList{QStringLiteral("Jan"), QString(), QString(), QString()};
    // A second series with the same gaps stands before the labelled one, so looking at just the
    // next series is not enough to find February.
    ChartSeries same = unlabelled;
    ChartSeries labelled = series(SeriesKind::Line, {4, 3, 2, 1});
    labelled.xLabels = QStringList{QStringLiteral("x"), QStringLiteral("Feb"),
                                   QStringLiteral("Mar"), QStringLiteral("Apr")};
    const ChartLayout L = layout(chart({unlabelled, same, labelled}));
    QStringList shown;
    for (const ChartTick& t : L.xTicks)
        shown << t.label.text;
    // Period 1 has two candidates, "Jan" and "x", and the earlier series wins. The other three are
    // null in the first two series, so they come from the third.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Jan"), QStringLiteral("Feb"),
                                  QStringLiteral("Mar"), QStringLiteral("Apr")}));
}

// ---- Legend ------------------------------------------------------------------------------

TEST(ChartLegend, ManySeriesWrapIntoColumnsInsideTheChart) {
    std::vector<ChartSeries> all;
    for (int s = 0; s < 24; ++s)
        all.push_back(series(SeriesKind::StackedBar, {1.0 + s, 2.0 + s, 3.0},
                             QStringLiteral("ACCT%1").arg(s + 1)));
    const ChartData d = chart(all);
    const ChartLayout big = layout(d, QSize(1920, 1080));
    EXPECT_EQ(big.legendItems.size(), 24u);
    EXPECT_TRUE(big.legendMore.text.isEmpty());

    // The same data at a size too low for 24 lines under each other, which forces the legend to
    // use columns and perhaps to leave some out.
    const ChartLayout small = layout(d, QSize(560, 300));
    ASSERT_FALSE(small.legendItems.empty());
    std::set<double> columns;
    for (size_t i = 0; i < small.legendItems.size(); ++i) {
        const ChartLegendItem& a = small.legendItems[i];
        // Items in one column share the same left edge, so the number of distinct values is the
        // number of columns.
        columns.insert(a.swatch.left());
        EXPECT_TRUE(small.bounds.contains(a.text.rect));
        EXPECT_TRUE(small.legendRect.contains(a.swatch));
        // Compares each pair once by starting after i; neighbours in the list may stand in
        // different columns, so checking consecutive items alone would miss overlaps sideways.
        for (size_t j = i + 1; j < small.legendItems.size(); ++j)
            EXPECT_FALSE(a.text.rect.intersects(small.legendItems[j].text.rect));
    }
    EXPECT_GE(columns.size(), 2u);
    EXPECT_FALSE(small.legendRect.intersects(small.plotRect));
    // Every series has a line, or the legend says how many are left.
    if (small.legendItems.size() < 24u) {
        EXPECT_FALSE(small.legendMore.text.isEmpty());
    }
}

TEST(ChartLegend, ANameTooLongForItsColumnIsElidedAndTheOthersKeptWhole) {
    // Twelve repeats of a 27-character phrase give 324 characters, more than a legend beside a
    // plot can hold. It stands between two short names to show that its length does not cut them
    // too.
    const QString longName = QString(QStringLiteral("Retirement savings account ")).repeated(12);
    std::vector<ChartSeries> all;
    for (const QString& name : {QStringLiteral("ACCT1"), longName, QStringLiteral("ACCT3")})
        all.push_back(series(SeriesKind::Line, {1, 2, 3}, name));
    const ChartLayout L = layout(chart(all));
    ASSERT_EQ(L.legendItems.size(), 3u);
    EXPECT_EQ(L.legendItems[0].text.text, QStringLiteral("ACCT1"));
    EXPECT_EQ(L.legendItems[2].text.text, QStringLiteral("ACCT3"));
    const QString shown = L.legendItems[1].text.text;
    EXPECT_LT(shown.size(), longName.size());
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // Taking off the ellipsis must leave a true beginning of the name, so the cut is at the end
    // and not in the middle.
    EXPECT_TRUE(longName.startsWith(shown.chopped(1)));
}

TEST(ChartLegend, OneSeriesListsItsValuesAndScrolls) {
    std::vector<double> y;
    for (int i = 0; i < 300; ++i)
        y.push_back(1000 + i);
    ChartData d = chart({series(SeriesKind::Line, y, QStringLiteral("Overall"))});
    const ChartLayout top = layout(d);
    ASSERT_FALSE(top.legendItems.empty());
    ASSERT_LT(top.legendItems.size(), 300u);
    EXPECT_EQ(top.legendTotal, 300);
    // The range shown starts at 1 and ends at the number of lines that fit, with an en dash
    // between them; the expected text is built from that number because it depends on the font.
    EXPECT_EQ(top.legendMore.text, QStringLiteral("1\u2013%1 of 300").arg(top.legendItems.size()));
    EXPECT_EQ(top.legendItems[0].text.text, QStringLiteral("P1"));
    EXPECT_EQ(top.legendItems[0].value.text, QStringLiteral("1,000.00"));
    EXPECT_GE(top.legendItems[0].value.rect.left(), top.legendItems[0].text.rect.right());

    // The last argument is the first line to show, counted from 0, so 10 puts the eleventh value
    // at the top.
    const ChartLayout scrolled = layoutChart(d, QRectF(0, 0, 900, 560), nullptr, 10);
    EXPECT_EQ(scrolled.legendFirst, 10);
    EXPECT_EQ(scrolled.legendItems[0].text.text, QStringLiteral("P11"));
    const ChartLayout past = layoutChart(d, QRectF(0, 0, 900, 560), nullptr, 100000);
    EXPECT_EQ(past.legendFirst + int(past.legendItems.size()), 300);
    EXPECT_EQ(past.legendItems.back().text.text, QStringLiteral("P300"));

    // Several series: one line per series, titles only.
    ChartData two = chart({series(SeriesKind::Line, {1, 2}, QStringLiteral("A")),
                           series(SeriesKind::Line, {3, 4}, QStringLiteral("B"))});
    const ChartLayout L2 = layout(two);
    ASSERT_EQ(L2.legendItems.size(), 2u);
    EXPECT_EQ(L2.legendItems[1].text.text, QStringLiteral("B"));
    // With more than one series a line stands for a whole series, so there is no single value to
    // put beside it.
    EXPECT_TRUE(L2.legendItems[1].value.text.isEmpty());

    two.legendVisible = false;
    EXPECT_TRUE(layout(two).legendRect.isEmpty());
}

// ---- Pie ---------------------------------------------------------------------------------

TEST(ChartPie, FirstSliceStartsAtTheRotationAngle) {
    // The values add up to 100, so each is also its percentage: 40 spans 144 degrees and the last
    // one, 8, spans 28.8.
    const std::vector<double> values = {40, 25, 15, 12, 8};
    for (bool view3D : {false, true})
        for (int angle : {0, 90, 200, 359, 360}) {
            SCOPED_TRACE(testing::Message() << angle << (view3D ? " 3D" : " flat"));
            ChartSeries pie = series(SeriesKind::Pie, values);
            ChartData d = chart({pie}, view3D);
            d.pieRotation = angle;
            const ChartLayout L = layout(d);
            ASSERT_EQ(L.slices.size(), values.size());
            // Angles wrap at a full turn: 360 must lay out exactly as 0, while 359 stays as it is.
            EXPECT_NEAR(L.slices[0].startAngle, std::fmod(angle, 360.0), 1e-9);
            double sum = 0;
            for (size_t k = 0; k < L.slices.size(); ++k) {
                sum += L.slices[k].spanAngle;
                EXPECT_NEAR(L.slices[k].spanAngle, values[k] / 100.0 * 360.0, 1e-9);
                if (k > 0) {
                    // The end of a slice is wrapped before it is compared: from 359, the first
                    // slice ends at 503, which is 143. With these angles no later slice starts on
                    // 0 itself, where rounding could leave one side near 360 and the other near 0.
                    EXPECT_NEAR(
                        std::fmod(L.slices[k - 1].startAngle + L.slices[k - 1].spanAngle, 360.0),
                        L.slices[k].startAngle, 1e-9);
                }
            }
            EXPECT_NEAR(sum, 360, 1e-9);

            // Just past the angle lies the first slice, just before it the last one.
            const QImage img = render(d);
            auto inside = [&](double a) {
                // Goes 60 percent of the way from the centre to the rim, clear of the crowded
                // middle and of the edge. Working from pieRimPoint keeps the point on the drawn
                // disc in 3D, where it may not be a circle.
                return L.pieCenter + (L.pieRimPoint(a) - L.pieCenter) * 0.6;
            };
            // Four degrees is well inside both neighbours, the narrower of which spans 28.8. At a
            // rotation of 0 the second angle is -4 and at 360 the first is 364, so angles outside
            // a single turn are used here too.
            const QPointF after = inside(angle + 4), before = inside(angle - 4);
            EXPECT_TRUE(near(img.pixel(after.toPoint()), L.slices.front().color));
            EXPECT_TRUE(near(img.pixel(before.toPoint()), L.slices.back().color));
            EXPECT_EQ(L.sliceAt(after), 0);
            // The hit test has to agree with the painted colour and with sliceAt, since all three
            // answer for the same point.
            const auto hit = chartHitTest(d, L, after);
            ASSERT_TRUE(hit.has_value());
            EXPECT_EQ(hit->point, 0);
        }
}

TEST(ChartPie, LegendHasOneLinePerSliceWithItsValue) {
    ChartSeries pie = series(SeriesKind::Pie, {1500, 500, 0, -20});
    pie.xLabels = {QStringLiteral("Stocks"), QStringLiteral("Bonds"), QStringLiteral("Cash"),
                   QStringLiteral("Debt")};
    ChartData d = chart({pie});
    const ChartLayout L = layout(d);
    ASSERT_EQ(L.legendItems.size(), 4u);
    EXPECT_EQ(L.legendItems[0].text.text, QStringLiteral("Stocks"));
    EXPECT_EQ(L.legendItems[0].value.text, QStringLiteral("1,500.00"));
    // Comparing item 1 with slice 1 works because the two points without a slice come last; with a
    // skipped point earlier in the list, the indices would no longer match.
    EXPECT_EQ(L.legendItems[1].color, L.slices[1].color);
    // Zero and negative amounts have no slice.
    ASSERT_EQ(L.slices.size(), 2u);
    // The share is taken of the drawn amounts alone: 1500 / 2000 = 0.75. Had the -20 been counted
    // in the total, it would be 1500 / 1980, about 0.758.
    EXPECT_NEAR(L.slices[0].fraction, 0.75, 1e-12);
}

// ---- Marks -------------------------------------------------------------------------------

TEST(ChartMarks, TextsFollowTheStyleTheFormatAndTheCallback) {
    {
        ChartSeries bar = series(SeriesKind::Bar, {1234.5, -20});
        bar.marksVisible = true;
        ChartData d = chart({bar});
        const ChartLayout L = layout(d);
        ASSERT_EQ(L.marks.size(), 2u);
        EXPECT_EQ(L.marks[0].label.text, QStringLiteral("1,234.50"));
        EXPECT_EQ(L.marks[1].label.text, QStringLiteral("-20.00"));
        // A gain's label ends at or above its anchor and a loss's begins at or below it, so both
        // stand outside their bar.
        EXPECT_LE(L.marks[0].label.rect.bottom(), L.marks[0].anchor.y());
        EXPECT_GE(L.marks[1].label.rect.top(), L.marks[1].anchor.y());
        EXPECT_NEAR(L.marks[0].anchor.y(), L.yToPixel(1234.5), 1e-6);
        // Marks have room inside the plot.
        EXPECT_GE(L.marks[0].label.rect.top(), L.plotRect.top());
        d.valueFormat = QStringLiteral("#,##0.00000");
        EXPECT_EQ(layout(d).marks[0].label.text, QStringLiteral("1,234.50000"));
    }
    {
        // A stack marks only its top series, with the text the callback gives.
        std::vector<int> asked;
        ChartSeries a = series(SeriesKind::StackedBar, {1, 2, 3});
        ChartSeries b = series(SeriesKind::StackedBar, {4, 5, 6});
        b.marksVisible = true;
        // The callback keeps a reference to the local list, which therefore has to outlive every
        // layout made from this series.
        b.markText = [&asked](int i) {
            asked.push_back(i);
            return QStringLiteral("T%1").arg(i);
        };
        const ChartLayout L = layout(chart({a, b}));
        ASSERT_EQ(L.marks.size(), 3u);
        for (const ChartMark& m : L.marks) {
            EXPECT_EQ(m.series, 1);
            EXPECT_EQ(m.label.text, QStringLiteral("T%1").arg(m.point));
            // Above the column's top, which is the total.
            const double total = (m.point + 1) + (m.point + 4);
            EXPECT_NEAR(m.anchor.y(), L.yToPixel(total), 1e-6);
        }
        // The exact list shows that the layout asks once per point and in order, so a callback
        // that is slow or keeps count is not called again while labels are measured.
        EXPECT_EQ(asked, (std::vector<int>{0, 1, 2}));
    }
    {
        ChartSeries pie = series(SeriesKind::Pie, {75, 25});
        pie.xLabels = {QStringLiteral("Alpha"), QStringLiteral("Beta")};
        pie.marksVisible = true;
        pie.markStyle = MarkStyle::Percent;
        ChartData d = chart({pie});
        ChartLayout L = layout(d);
        ASSERT_EQ(L.marks.size(), 2u);
        std::set<QString> texts;
        for (const ChartMark& m : L.marks)
            texts.insert(m.label.text);
        // A set is used because the order in which a pie places its marks is not part of what is
        // checked.
        EXPECT_EQ(texts, (std::set<QString>{QStringLiteral("75.00%"), QStringLiteral("25.00%")}));
        d.series[0].markStyle = MarkStyle::LabelPercent;
        texts.clear();
        for (const ChartMark& m : layout(d).marks)
            texts.insert(m.label.text);
        EXPECT_EQ(texts, (std::set<QString>{QStringLiteral("Alpha 75.00%"),
                                            QStringLiteral("Beta 25.00%")}));
        // Labels stay clear of each other and of the disc's edge.
        for (const ChartMark& m : L.marks) {
            EXPECT_TRUE(L.bounds.contains(m.label.rect));
            // A negative index means that no slice lies under the label's centre, so the label
            // stands outside the disc.
            EXPECT_LT(L.sliceAt(m.label.rect.center()), 0);
        }
    }
}

TEST(ChartMarks, LabelsAreAsWideAsTheirTextsInTheChartsFont) {
    // A label is its text's width in the marks' font and its padding, kerning included: in a
    // serif face "11" sits closer than two ones apart. Texts of digits are measured by their
    // characters, others whole.
    struct Case {
        const char* name;
        const char* family;
        bool callback; // texts with letters, from the series' callback
    } cases[] = {
        {"sans", "Liberation Sans", false},
        {"serif", "Liberation Serif", false},
        {"serif_letters", "Liberation Serif", true},
    };
    // Full of ones, because that pair shows the kerning; the signs, points and grouping commas add
    // characters whose widths must be counted as well.
    const std::vector<double> values = {1111.11, -2110.5, 11.01, 311.0, 1911.25, -11.11};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartSeries bar = series(SeriesKind::Bar, values);
        bar.marksVisible = true;
        if (c.callback)
            bar.markText = [](int i) { return QStringLiteral("Wa 11 Ty%1").arg(i); };
        ChartData d = chart({bar});
        d.fontFamily = QString::fromLatin1(c.family);
        const QFontMetricsF fm(ChartFonts(d).marks);
        if (QString::fromLatin1(c.family).contains(u"Serif")) { // the kerning shows
            // Without kerning in the serif face the widths would agree however they were measured,
            // so the test stops here instead of passing emptily.
            ASSERT_NE(fm.horizontalAdvance(QStringLiteral("11")),
                      2 * fm.horizontalAdvance(QLatin1Char('1')));
        }
        const ChartLayout L = layout(d);
        // Six bars leave room for all the labels, so each of the values is really measured below.
        ASSERT_EQ(L.marks.size(), values.size());
        for (const ChartMark& m : L.marks) {
            SCOPED_TRACE(m.label.text.toStdString());
            // The 6 is the padding of both sides together, in the same units as the label's
            // rectangle.
            EXPECT_NEAR(m.label.rect.width(), fm.horizontalAdvance(m.label.text) + 6, 1e-9);
        }
    }
}

// With 120 bars side by side, a slot is far narrower than a text such as "100,000.00". Some labels
// must go, at least three must stay, and no two of the remaining ones may meet.
TEST(ChartMarks, CrowdedMarksAreLeftOutRatherThanOverlapped) {
    std::vector<double> y;
    for (int i = 0; i < 120; ++i)
        y.push_back(100000 + i);
    ChartSeries bar = series(SeriesKind::Bar, y);
    bar.marksVisible = true;
    const ChartLayout L = layout(chart({bar}));
    ASSERT_GE(L.marks.size(), 3u);
    EXPECT_LT(L.marks.size(), 120u);
    for (size_t i = 0; i < L.marks.size(); ++i)
        for (size_t j = i + 1; j < L.marks.size(); ++j)
            EXPECT_FALSE(L.marks[i].label.rect.intersects(L.marks[j].label.rect));
}

TEST(ChartMarks, EveryLeftOutMarkWouldHaveCoveredAPlacedOne) {
    // Dense bars and lines, flat and 3D: a mark is left out only where its label, as wide as
    // its text, would cover a label placed before it. A point whose label fits gets its mark.
    struct Case {
        const char* name;
        SeriesKind kind;
        bool view3D;
    };
    const Case cases[] = {{"bars", SeriesKind::Bar, false},
                          {"bars 3D", SeriesKind::Bar, true},
                          {"lines", SeriesKind::Line, false},
                          {"lines 3D", SeriesKind::Line, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ChartSeries> all;
        for (int s = 0; s < 3; ++s) {
            std::vector<double> y;
            // Three waves, 4000 apart and each swinging 3000 either way, so neighbouring series
            // overlap in height and their labels compete. The rounding to hundredths keeps the
            // values to what their labels can show.
            for (int i = 0; i < 90; ++i)
                y.push_back(std::round((20000 + 4000 * s + 3000 * std::sin(i * 0.4 + s)) * 100) /
                            100);
            ChartSeries one = series(c.kind, y, QStringLiteral("S%1").arg(s));
            one.marksVisible = true;
            all.push_back(one);
        }
        ChartData d = chart(all, c.view3D);
        const ChartLayout L = layout(d);
        // Besides showing that marks are placed at all, this makes L.marks.front() below valid.
        ASSERT_GT(L.marks.size(), 10u);
        std::set<std::pair<int, int>> placed;
        for (const ChartMark& m : L.marks)
            placed.insert({m.series, m.point});
        const QFontMetricsF fm(ChartFonts(d).marks);
        int leftOut = 0;
        for (const ChartMark& m : L.marks) {
            // Each placed label is as wide as its text and sits over its anchor.
            EXPECT_NEAR(m.label.rect.width(), fm.horizontalAdvance(m.label.text) + 6, 0.01);
            // The label may be moved sideways to fit, but its anchor has to stay within its width.
            EXPECT_LE(m.label.rect.left(), m.anchor.x() + 0.01);
            EXPECT_GE(m.label.rect.right(), m.anchor.x() - 0.01);
        }
        for (int s = 0; s < 3; ++s)
            for (int i = 0; i < 90; ++i) {
                if (placed.count({s, i}))
                    continue;
                ++leftOut;
                // Where its label would be: centred over the top of its bar or its point.
                const double w =
                    fm.horizontalAdvance(formatChartNumber(d.series[size_t(s)].yValues[size_t(i)],
                                                           d.valueFormat, d.locale)) +
                    6;
                QPointF a;
                bool found = false;
                for (const ChartBox& b : L.boxes)
                    if (b.series == s && b.point == i) {
                        // A bar's label hangs over the middle of its top face: the centre of the
                        // front's top edge, taken halfway between the near and far depth and then
                        // projected.
                        a = L.project(QPointF(b.front.center().x(), b.front.top()),
                                      (b.z0 + b.z1) / 2);
                        found = true;
                    }
                for (const ChartLineSeries& l : L.lines)
                    if (l.series == s)
                        for (size_t j = 0; j < l.points.size(); ++j)
                            if (l.pointIndex[j] == i) {
                                // The index in the drawn line is translated through pointIndex, as
                                // the two need not agree. The radius is taken off so that the
                                // label clears the marker and not just the point's centre.
                                a = L.project(l.points[j], l.z0) - QPointF(0, l.markerRadius);
                                found = true;
                            }
                ASSERT_TRUE(found);
                // Rebuilds the label's usual place: centred on the anchor, with its lower edge 5
                // pixels above it. The height is borrowed from a placed label, which serves
                // because the marks of a chart share one font.
                const QRectF want(a.x() - w / 2, a.y() - 5 - L.marks.front().label.rect.height(), w,
                                  L.marks.front().label.rect.height());
                // Near the edges a label is moved inside; those are not judged here.
                if (want.left() < L.plotRect.left() ||
                    want.right() > L.plotRect.right() + L.depth.x() ||
                    want.top() < L.titles.back().rect.bottom() + 2)
                    continue;
                bool covers = false;
                for (const ChartMark& m : L.marks)
                    covers = covers || m.label.rect.intersects(want);
                // Or it would have stood nearer another series' line than its own.
                covers = covers || otherLineNearer(L, want, s);
                EXPECT_TRUE(covers) << "point " << s << "/" << i << " left out for nothing";
            }
        // If no mark had been left out, the loop above would have judged nothing, so the data must
        // be dense enough to crowd some out.
        EXPECT_GT(leftOut, 0);
    }
}

TEST(ChartMarks, EveryLabelStandsNearestItsOwnPointAndEveryPointTellsItsValue) {
    // Account values over twelve years, drawn flat or in 3D with their values shown: lines that
    // end close together, cross, meet on a point, or run side by side. Each label shown reads its
    // own point's value and no other series' line or marker is nearer it than its own line; a
    // point left without a label still tells its value in its tooltip.
    struct Case {
        const char* name;
        std::vector<std::vector<double>> values;
        bool view3D;
        std::vector<std::pair<int, int>> labelled; // points that must carry their label
    };
    // Gives twelve values, from + by * i, so the last is from + 11 * by. Rounding to hundredths
    // keeps them equal to what the labels and tooltips print.
    auto rising = [](double from, double by) {
        std::vector<double> v;
        for (int i = 0; i < 12; ++i)
            v.push_back(std::round((from + by * i) * 100) / 100);
        return v;
    };
    // The straight lines would end at 564000 and 420000. Replacing the last values brings the ends
    // within 5862.23 of each other, a few pixels on an axis of this range, while the lines stay
    // apart earlier on.
    std::vector<double> endsClose = rising(300000, 24000);
    endsClose.back() = 560125.40;
    std::vector<double> endsCloseBelow = rising(90000, 30000);
    endsCloseBelow.back() = 554263.17;
    std::vector<double> meet = rising(100000, 20000), meetOther = rising(320000, -20000);
    // The first two cases demand a label on both last points, index 11. Among the five close
    // lines, series 1 and 4 both have 412000 at index 10 and series 0 and 3 both have 410000, so
    // some points lie exactly on one another.
    const Case cases[] = {
        {"two lines end close together", {endsClose, endsCloseBelow}, false, {{0, 11}, {1, 11}}},
        {"the same in 3D", {endsClose, endsCloseBelow}, true, {{0, 11}, {1, 11}}},
        {"crossing lines", {rising(50000, 40000), rising(490000, -40000)}, false, {}},
        {"lines meeting on a point", {meet, meetOther}, false, {}},
        {"five lines close together",
         {rising(400000, 1000), rising(402000, 1000), rising(404500, 950), rising(399000, 1100),
          rising(403000, 900)},
         false,
         {}},
        {"a line over flat ones",
         {rising(0, 90000), rising(500000, 0), rising(480000, 0)},
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ChartSeries> all;
        for (size_t k = 0; k < c.values.size(); ++k) {
            ChartSeries one = series(SeriesKind::Line, c.values[k], QStringLiteral("S%1").arg(k));
            one.marksVisible = true;
            all.push_back(one);
        }
        const ChartData d = chart(all, c.view3D);
        const ChartLayout L = layout(d);
        ASSERT_EQ(L.lines.size(), c.values.size());
        // Builds the expected text from the data with the chart's own format and locale, so labels
        // and tooltips are held to the same wording.
        auto valueText = [&](int s, int i) {
            return formatChartNumber(d.series[size_t(s)].yValues[size_t(i)], d.valueFormat,
                                     d.locale);
        };
        std::set<std::pair<int, int>> placed;
        for (const ChartMark& m : L.marks) {
            SCOPED_TRACE(m.label.text.toStdString());
            placed.insert({m.series, m.point});
            EXPECT_EQ(m.label.text, valueText(m.series, m.point));
            const double mine = lineDistance(L, m.label.rect, m.series);
            for (const ChartLineSeries& other : L.lines) {
                if (other.series != m.series) {
                    // The 0.3 allows for the sampling in lineDistance: with the own line at 5.0
                    // pixels, another at 4.8 still passes and one at 4.6 does not.
                    EXPECT_GE(lineDistance(L, m.label.rect, other.series), mine - 0.3)
                        << "series " << other.series << " is nearer the label of " << m.series
                        << "/" << m.point;
                }
            }
        }
        EXPECT_GE(placed.size(), c.values.size()) << "every line shows some of its values";
        for (auto [s, i] : c.labelled)
            EXPECT_TRUE(placed.count({s, i})) << "point " << s << "/" << i << " lost its label";
        for (const ChartLineSeries& l : L.lines)
            for (size_t j = 0; j < l.points.size(); ++j) {
                // Its series' title over its value, also where another point lies on it.
                const QString tip = chartToolTip(d, L, L.project(l.points[j], l.z0));
                const int i = l.pointIndex[j];
                // Looks for the text within the tooltip instead of comparing the whole, because a
                // place shared by several points may list more than one. For series 1 and index 2
                // it must hold "S1", a line break, then "P3: " and the value.
                EXPECT_TRUE(tip.contains(QStringLiteral("S%1\nP%2: ").arg(l.series).arg(i + 1) +
                                         valueText(l.series, i)))
                    << "point " << l.series << "/" << i << ": " << tip.toStdString();
            }
    }
}

// ---- Formats -----------------------------------------------------------------------------

TEST(ChartFormats, PatternsGiveGroupedFixedDecimals) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    struct Case {
        double value;
        const char* pattern;
        QLocale locale;
        const char* expected;
    };
    // A comma in the pattern turns grouping on, a 0 is a digit that is kept and a # one that is
    // dropped when not needed, so "0.0#" gives 1234.5 but 1234.57. The percent sign is just
    // appended, with no scaling by 100. A negative that rounds to zero loses its sign, and the
    // locale supplies the separators.
    const Case cases[] = {
        {1234.5, "#,##0.00", us, "1,234.50"},
        {1234.5, "#,##0.00000", us, "1,234.50000"},
        {-1234567.891, "#,##0.00", us, "-1,234,567.89"},
        {0.004, "#,##0.00", us, "0.00"},
        {-0.004, "#,##0.00", us, "0.00"},
        {12.5, "##0.00%", us, "12.50%"},
        {100, "##0.00%", us, "100.00%"},
        {1234.5, "#,##0.00", de, "1.234,50"},
        {1234.5, "0.0#", us, "1234.5"},
        {1234.567, "0.0#", us, "1234.57"},
        {7, "0", us, "7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatChartNumber(c.value, QString::fromLatin1(c.pattern), c.locale),
                  QString::fromLatin1(c.expected))
            << c.value << " " << c.pattern;
    // NaN and infinity give an empty text, so a label has nothing to draw instead of showing a
    // word for them.
    EXPECT_EQ(formatChartNumber(kNaN, QStringLiteral("#,##0.00"), us), QString());
    EXPECT_EQ(formatChartNumber(kInf, QStringLiteral("#,##0.00"), us), QString());
    // Astronomical values stay short enough to draw.
    EXPECT_LT(formatChartNumber(1e300, QStringLiteral("#,##0.00"), us).size(), 16);
}

// ---- Whatever it is given ----------------------------------------------------------------

TEST(ChartRobustness, OddDataNeverCrashesAndGivesFiniteGeometry) {
    // These cover no points, one point, no range, gaps, infinities, and values at both ends of
    // what a double can hold. As each list is used for two series, stacking 1e308 on itself gives
    // 2e308, which is beyond the largest double, about 1.8e308.
    const std::vector<std::vector<double>> cases = {
        {},
        {42},
        {0, 0, 0},
        {kNaN, kNaN},
        {1, kNaN, 3},
        {kInf, -kInf, 5},
        {1e300, -1e300, 1e308},
        {1e-300, 2e-300},
        {1e16, 1e16 + 2},
        {-5, -5, -5},
    };
    const SeriesKind kinds[] = {SeriesKind::Bar, SeriesKind::Line, SeriesKind::StackedBar,
                                SeriesKind::Pie};
    // The two small sizes leave no room for titles, axes or legend, so widths and heights that are
    // computed by subtraction could come out at zero or below.
    const QSize sizes[] = {kSize, QSize(60, 40), QSize(1, 1)};
    for (const auto& values : cases)
        for (SeriesKind kind : kinds)
            for (bool view3D : {false, true})
                for (QSize size : sizes) {
                    SCOPED_TRACE(testing::Message() << int(kind) << " n" << values.size() << " "
                                                    << size.width() << (view3D ? " 3D" : ""));
                    ChartSeries s = series(kind, values, QStringLiteral("S"));
                    s.marksVisible = true;
                    // The second series repeats the data with another mark style, so both kinds of
                    // label text are built from the odd values.
                    ChartSeries t = s;
                    t.markStyle = MarkStyle::LabelPercent;
                    ChartData d = chart({s, t}, view3D);
                    const ChartLayout L = layout(d, size);
                    for (const ChartBox& b : L.boxes) {
                        EXPECT_TRUE(std::isfinite(b.front.top()) &&
                                    std::isfinite(b.front.bottom()));
                        EXPECT_TRUE(std::isfinite(b.front.left()) &&
                                    std::isfinite(b.front.width()));
                    }
                    for (const ChartSlice& sl : L.slices)
                        EXPECT_TRUE(std::isfinite(sl.startAngle) && std::isfinite(sl.spanAngle));
                    for (const ChartTick& t2 : L.yTicks)
                        EXPECT_TRUE(std::isfinite(t2.pos));
                    // Limits the number of ticks whatever the range, because a step too small for
                    // its axis could otherwise fill memory or never finish.
                    EXPECT_LE(L.yTicks.size(), 1001u);
                    const QImage img = render(d, size);
                    EXPECT_FALSE(img.isNull());
                }
    // Only non-finite values: no bar, no slice.
    EXPECT_TRUE(layout(chart({series(SeriesKind::Bar, {kNaN, kInf})})).boxes.empty());
    EXPECT_TRUE(layout(chart({series(SeriesKind::Pie, {kNaN, 0})})).slices.empty());
}

TEST(ChartRobustness, PointsWithoutXValuesOrLabelsStillLineUp) {
    // Filled field by field so that the X values and the labels are shorter than the values: one
    // of each for three points.
    ChartSeries s;
    s.kind = SeriesKind::Bar;
    s.yValues = {5, 6, 7};
    s.xLabels = {QStringLiteral("only one")};
    s.xValues = {10};
    const ChartLayout L = layout(chart({s}));
    ASSERT_EQ(L.boxes.size(), 3u);
    // Point 0 stands at X 10, the others at their ordinals 2 and 3.
    EXPECT_NEAR(L.boxes[2].front.center().x(), L.xToPixel(10), 1e-6);
    EXPECT_NEAR(L.boxes[0].front.center().x(), L.xToPixel(2), 1e-6);
}

TEST(ChartAxes, EveryXValueTakesTheFirstLabelAnySeriesGivesIt) {
    // Series over different periods, in any order of X: an X value reads the label of the first
    // series that labels it, and a series without a label there leaves it to the next.
    auto over = [](std::vector<double> x, QStringList names) {
        // The size is read before x is moved from in the next statement; afterwards it would no
        // longer be reliable. All the values are equal, as only the X values and labels matter
        // here.
        ChartSeries s = series(SeriesKind::Bar, std::vector<double>(x.size(), 3.0));
        s.xValues = std::move(x);
        s.xLabels = std::move(names);
        return s;
    };
    const QString none;
    // In the second case the first series has no text for X 2 and its list ends before X 4, so
    // both come from the second series, whose "x" is at X 2 and "z" at X 4. In the third, X 2 is
    // labelled twice and the earlier "b" stays.
    const struct {
        const char* name;
        std::vector<ChartSeries> series;
        QStringList expected; // the label of X 1, 2, 3, ...
    } cases[] = {
        {"the first series has no labels",
         {over({1, 2, 3}, {}), over({1, 2, 3}, {"a", "b", "c"})},
         {"a", "b", "c"}},
        {"the first labels some, the second the rest, X descending",
         {over({1, 2, 3, 4}, {"a", none, "c"}), over({4, 3, 2, 1}, {"z", "y", "x", "w"})},
         {"a", "x", "c", "z"}},
        {"later series reach further, X descending",
         {over({2, 1}, {"b", "a"}), over({4, 3, 2}, {"d", "c", "x"}), over({5}, {"e"})},
         {"a", "b", "c", "d", "e"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChartLayout L = layout(chart(c.series));
        QStringList read;
        for (const ChartTick& t : L.xTicks)
            read << t.label.text;
        // Comparing whole lists checks the order too: the ticks must run by rising X although the
        // series give theirs downwards.
        EXPECT_EQ(read, c.expected);
    }
}

TEST(ChartAxes, EveryTickLabelReadsItsValueWithTheDecimalsItsStepNeeds) {
    // A step of 2.5 needs one decimal (not 3, 5, 8), 0.25 two; whole steps none.
    struct Case {
        double hi;
        int height;
        double step;
        const char* labels;
    };
    // The height decides the step as much as the range does: 0 to 7 gets steps of 1 at 400 pixels
    // and of 0.5 at 560. The top label is the first step at or past the highest value, so 12 ends
    // at 12.5 and 120 at 125.
    const Case cases[] = {
        {12, 240, 2.5, "0.0 2.5 5.0 7.5 10.0 12.5"},
        {1.2, 240, 0.25, "0.00 0.25 0.50 0.75 1.00 1.25"},
        {120, 240, 25, "0 25 50 75 100 125"},
        {12000, 240, 2500, "0 2,500 5,000 7,500 10,000 12,500"},
        {7, 400, 1, "0 1 2 3 4 5 6 7"},
        {7, 560, 0.5, "0.0 0.5 1.0 1.5 2.0 2.5 3.0 3.5 4.0 4.5 5.0 5.5 6.0 6.5 7.0"},
        {150, 240, 50, "0 50 100 150"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "0.." << c.hi << " h" << c.height);
        ChartData d = chart({series(SeriesKind::Bar, {0, c.hi / 2, c.hi})});
        const ChartLayout L = layout(d, QSize(900, c.height));
        EXPECT_DOUBLE_EQ(L.axisStep, c.step);
        QStringList texts;
        for (const ChartTick& t : L.yTicks) {
            texts << t.label.text;
            bool ok = false;
            // Reads the label back with the chart's own locale, which understands its grouping
            // commas. A label rounded too far, such as 3 for 2.5, would not return the tick's
            // value, and ok tells a text that cannot be read from a true zero.
            EXPECT_DOUBLE_EQ(d.locale.toDouble(t.label.text, &ok), t.value)
                << t.label.text.toStdString();
            EXPECT_TRUE(ok) << t.label.text.toStdString();
        }
        EXPECT_EQ(texts.join(QLatin1Char(' ')).toStdString(), std::string(c.labels));
    }
}
