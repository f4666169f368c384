// The order boxes are painted in: back depth slot first; in a slot columns left to right and,
// within a column, the lowest box first (the one above covers its top face), boxes at the same
// place in series order. Every value that can be drawn has exactly one box, but for bars
// narrower than a device pixel, which keep at most one: only what shows of them.

#include "chart_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

using namespace quor;
using namespace quor::test;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

ChartSeries at(SeriesKind kind, std::vector<double> x, std::vector<double> y) {
    ChartSeries s = series(kind, std::move(y));
    s.xValues = std::move(x);
    return s;
}

// Plain bars stand in one depth slot, stacks in another, in the order their kind first appears.
std::vector<int> slotsOf(const ChartData& d) {
    int bar = -1, stack = -1, next = 0;
    std::vector<int> slot;
    for (const ChartSeries& s : d.series) {
        int& own = s.kind == SeriesKind::Bar ? bar : stack;
        if (s.kind == SeriesKind::Line) {
            slot.push_back(next++);
            continue;
        }
        if (own < 0)
            own = next++;
        slot.push_back(own);
    }
    return slot;
}

} // namespace

TEST(ChartBoxOrder, BackSlotFirstThenColumnsLeftToRightLowestFirst) {
    struct Case {
        const char* name;
        std::vector<ChartSeries> series;
        bool everyValue = true; // every value drawn has its box
    } cases[] = {
        {"stacks of both signs with zeros",
         {series(SeriesKind::StackedBar, {5, -3, 0, 2, -1}),
          series(SeriesKind::StackedBar, {-2, 4, 0, 0, 3}),
          series(SeriesKind::StackedBar, {1, -1, 6, -4, 0})}},
        {"side-by-side bars of both signs",
         {series(SeriesKind::Bar, {3, -2, 5}), series(SeriesKind::Bar, {-1, 4, 2}),
          series(SeriesKind::Bar, {2, 2, -3})}},
        {"bars, stacks and a line",
         {series(SeriesKind::Bar, {3, 1, 2, 5}), series(SeriesKind::StackedBar, {2, 2, 1, 1}),
          series(SeriesKind::Line, {1, 3, 2, 4}), series(SeriesKind::StackedBar, {1, -2, 3, 1})}},
        {"X values out of order, missing values, series over different periods",
         {at(SeriesKind::StackedBar, {4, 1, 3, 2}, {1, 2, kNaN, 4}),
          at(SeriesKind::StackedBar, {2, 5, 1}, {3, -1, 2}),
          at(SeriesKind::StackedBar, {kNaN, 3, 4}, {7, 1, 2})}},
        {"X values closer than a millionth of a pixel",
         {at(SeriesKind::Bar, {1, 1 + 1e-13, 2}, {3, 1, 2}),
          at(SeriesKind::Bar, {1, 1 + 1e-13, 2}, {1, 4, 2})},
         false},
        {"stacks closer than a millionth of a pixel",
         {at(SeriesKind::StackedBar, {1, 1 + 1e-13, 2}, {3, 1, 2}),
          at(SeriesKind::StackedBar, {1, 1 + 1e-13, 2}, {1, 4, -2})}},
    };
    for (const Case& c : cases)
        for (bool view3D : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (view3D ? ", 3D" : ", flat"));
            const ChartData d = chart(c.series, view3D);
            const ChartLayout L = layout(d);
            const std::vector<int> slot = slotsOf(d);

            std::set<std::pair<int, int>> expected, seen;
            for (size_t k = 0; k < d.series.size(); ++k)
                if (d.series[k].kind != SeriesKind::Line)
                    for (size_t i = 0; i < d.series[k].yValues.size(); ++i)
                        if (!std::isnan(d.series[k].yValues[i]) &&
                            !std::isnan(d.series[k].xValues[i]))
                            expected.insert({int(k), int(i)});
            for (const ChartBox& b : L.boxes)
                EXPECT_TRUE(seen.insert({b.series, b.point}).second)
                    << "box drawn twice: series " << b.series << " point " << b.point;
            if (c.everyValue)
                EXPECT_EQ(seen, expected);
            else
                EXPECT_TRUE(
                    std::includes(expected.begin(), expected.end(), seen.begin(), seen.end()));

            for (size_t n = 1; n < L.boxes.size(); ++n) {
                const ChartBox& a = L.boxes[n - 1];
                const ChartBox& b = L.boxes[n];
                const int sa = slot[size_t(a.series)], sb = slot[size_t(b.series)];
                SCOPED_TRACE("boxes " + std::to_string(n - 1) + " and " + std::to_string(n));
                ASSERT_GE(sa, sb) << "a front slot is painted before the one behind it";
                if (sa != sb)
                    continue;
                const double ca = a.front.center().x(), cb = b.front.center().x();
                ASSERT_LE(ca, cb + 1e-6) << "a column right of the next one is painted first";
                if (std::fabs(ca - cb) > 1e-6)
                    continue;
                ASSERT_GE(a.front.bottom(), b.front.bottom() - 1e-9)
                    << "a higher box of a column is painted before a lower one";
                if (std::fabs(a.front.bottom() - b.front.bottom()) <= 1e-9) {
                    EXPECT_LT(std::tie(a.series, a.point), std::tie(b.series, b.point))
                        << "boxes at one place are not in series order";
                }
            }
        }
}
