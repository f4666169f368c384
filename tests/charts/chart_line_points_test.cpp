// Where a line's points go: in X order (points of one X in their own order), a point without an
// X left out, a point without a value kept as a break, each where the axes put its X and value.

#include "chart_support.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quor;
using namespace quor::test;

TEST(ChartLinePoints, PointsStandInXOrderWhereTheAxesPutThem) {
    const double none = NAN;
    const struct {
        const char* name;
        std::vector<double> x, y;
        std::vector<int> order; // the values' indices as the line takes them
    } cases[] = {
        {"in X order", {1, 2, 3, 4}, {10, 30, 20, 40}, {0, 1, 2, 3}},
        {"out of order", {3, 1, 4, 2}, {10, 30, 20, 40}, {1, 3, 0, 2}},
        {"out of order late", {1, 2, 3, 5, 4}, {10, 30, 20, 40, 50}, {0, 1, 2, 4, 3}},
        {"one X twice, kept in its order", {2, 1, 2, 3, 1}, {10, 30, 20, 40, 50}, {1, 4, 0, 2, 3}},
        {"no X: left out", {1, none, 3, 2}, {10, 30, 20, 40}, {0, 3, 2}},
        {"no X before an earlier X", {3, none, 1, 2}, {10, 30, 20, 40}, {2, 3, 0}},
        {"no value: kept as a break", {1, 2, 3, 4}, {10, none, 20, none}, {0, 1, 2, 3}},
        {"every X the same", {2, 2, 2}, {10, 30, 20}, {0, 1, 2}},
        {"every value the same", {1, 2, 3}, {25, 25, 25}, {0, 1, 2}},
        {"one point", {5}, {25}, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChartSeries s = series(SeriesKind::Line, c.y, QStringLiteral("S"));
        s.xValues = c.x;
        // A second line keeps the value axis where both lines' values put it.
        ChartSeries other = series(SeriesKind::Line, {5, 60}, QStringLiteral("T"));
        const bool flatValues = c.name == std::string("every value the same");
        std::vector<ChartSeries> all{s};
        if (!flatValues)
            all.push_back(other);
        const ChartData d = chart(all);
        const ChartLayout L = layout(d);
        ASSERT_FALSE(L.lines.empty());
        const ChartLineSeries& l = L.lines.front();
        ASSERT_EQ(l.pointIndex, c.order);
        ASSERT_EQ(l.points.size(), c.order.size());
        for (size_t j = 0; j < c.order.size(); ++j) {
            const size_t i = size_t(c.order[j]);
            EXPECT_EQ(l.points[j].x(), L.xToPixel(c.x[i])) << "point " << j;
            if (std::isnan(c.y[i]))
                EXPECT_TRUE(std::isnan(l.points[j].y())) << "point " << j;
            else
                EXPECT_EQ(l.points[j].y(), L.yToPixel(c.y[i])) << "point " << j;
            EXPECT_TRUE(L.plotRect.adjusted(-0.5, -0.5, 0.5, 0.5).contains(l.points[j]) ||
                        std::isnan(c.y[i]))
                << "point " << j << " off the plot";
        }
    }
}
