#pragma once
// What the parts of the chart layout share across its files (charts/chartlayout.cpp lays out
// the chart, charts/chartlayout_boxes.cpp makes the boxes of bars and stacks). Not for use
// outside the layout.

#include "charts/chartfonts.h"
#include "charts/chartlayout.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace quor::layout {

// Values are clamped to this for geometry, so that sums stay finite.
inline constexpr double kHuge = 1e300;
// 3D: the series stand within this fraction of the plot's height behind the front plane.
inline constexpr double kDepthBand = 0.005;
// 3D bars side by side: the front face and the receding side face as fractions of a bar's slot;
// the rest is the gap to the next bar.
inline constexpr double kBarFace = 0.6;
inline constexpr double kBarSide = 0.3;

inline double clampHuge(double v) {
    return std::clamp(v, -kHuge, kHuge);
}

// One series as the layout uses it: finite X and Y per point (NaN where a point is left out).
struct Prepared {
    int index = 0;
    const ChartSeries* s = nullptr;
    QColor color;
    std::vector<double> x;
    std::vector<double> y; // clamped to +-kHuge; NaN where the value is not finite
    // Series of one group have the same X values: a series is in the group of the one before
    // it when their X values are equal, else in the next group. Charts by account hold
    // thousands of series on the same periods, which each part of the layout would compare.
    int xGroup = 0;
};

// Whether two series of one chart are on the same X values, as far as their groups tell: a
// false answer may still be two series of equal X values apart from each other.
inline bool sameX(const Prepared& a, const Prepared& b) {
    return a.xGroup == b.xGroup;
}

// What the parts of a cartesian layout share: the chart's input, and what the axes decide for
// the series and their marks.
struct CartesianFrame {
    const ChartData& data;
    const std::vector<Prepared>& series;
    const ChartFonts& fonts;
    const QPaintDevice* dev;
    QRectF area;
    double u = 1;
    bool anyMarks = false;
    double depth = 0; // the length of the 3D depth, 0 in 2D
    double plotH = 0;
    double slotW = 0; // the plot's width of the least step between X values
};

// The boxes of the bars and stacks of a chart: add() each series that has boxes, in the
// chart's order, with its depths, then finish() puts them into the layout in painting order.
// Boxes too small for a device pixel are put on whole pixels, as chartraster.h states.
class BoxMaker {
public:
    BoxMaker(ChartLayout& L, const CartesianFrame& f, const std::vector<int>& slotOf,
             const std::vector<int>& barRank, int barCount, int slotCount);
    ~BoxMaker();
    BoxMaker(const BoxMaker&) = delete;
    BoxMaker& operator=(const BoxMaker&) = delete;
    void add(size_t k, double z0, double z1);
    void finish();

private:
    class Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace quor::layout
