#pragma once
// Where every part of a chart goes: computed once from a ChartData and a rectangle, then painted.
// The geometry is public so that callers (hit tests, tooltips, tests) can ask where a value, a
// bar or a slice lies instead of guessing from pixels.

#include "charts/chartdata.h"

#include <QPointF>
#include <QRectF>

#include <optional>

class QPainter;
class QPaintDevice;

namespace quor {

struct ChartText {
    QString text;
    QRectF rect;
};

struct ChartTick {
    double value = 0; // value (Y axis) or X value (X axis)
    double pos = 0;   // pixel y (Y axis) or pixel x (X axis) on the front plane
    ChartText label;
};

// One bar, or one segment of a stack, as a box between depths z0 and z1 (fractions of the full
// depth; both 0 on a flat chart). `front` is the face on the front plane before it is moved back
// to z0. A box too small for a device pixel of the layout's device is put on whole pixels, as
// chartraster.h states; of bars narrower than a pixel only what shows is kept, each a box one
// device pixel wide over the rows where it shows, without depth (z1 = z0).
struct ChartBox {
    int series = 0;
    int point = 0;
    double value = 0;
    QRectF front;
    double z0 = 0, z1 = 0;
    QColor color;
};

struct ChartLineSeries {
    int series = 0;
    double z0 = 0, z1 = 0;
    QColor color;
    double width = 2;        // line width
    double markerRadius = 3; // point markers
    // Points in X order on the front plane; a NaN point breaks the line.
    std::vector<QPointF> points;
    std::vector<int> pointIndex; // index into the series' values of each entry of `points`
};

// A stretch of a 3D line's ribbon whose bands all show the same side: the upper side where
// the line climbs less steeply than the depth recedes (drawn lighter), else the under side.
// It spans points `first` to `last` of the line (all defined, last > first); the ribbon's
// face over it is those points on the front of the ribbon and the same points moved back.
// Two runs meet at a seam, the depth edge through their common point.
struct ChartRibbonRun {
    size_t first = 0, last = 0;
    bool upper = true;
};

struct ChartMark {
    int series = 0;
    int point = 0;
    QPointF anchor; // where the connector starts (bar top, line point, slice rim)
    QPointF elbow;  // where it bends (pie marks); equals anchor elsewhere
    ChartText label;
};

struct ChartSlice {
    int point = 0;
    double value = 0;
    double fraction = 0;
    double startAngle = 0; // degrees counter-clockwise from three o'clock, in [0, 360)
    double spanAngle = 0;  // degrees, counter-clockwise
    QColor color;
};

struct ChartLegendItem {
    SeriesKind kind = SeriesKind::Bar;
    QColor color;
    QRectF swatch;
    ChartText text;
    ChartText value; // empty text when the legend shows no values
    int series = 0;  // the series the line stands for
    int point = -1;  // its point on a legend of values, else -1
};

struct ChartLayout {
    bool empty = true; // nothing is drawn
    bool pie = false;
    bool view3D = false;
    double unit = 1; // device pixels per 1/96 inch
    QRectF bounds;

    std::vector<ChartText> titles; // [0] bold first line, [1] second line (may be empty)
    ChartText footer;

    // Bar, line and stacked charts.
    QRectF plotRect; // the front plane of the plot
    QPointF depth;   // offset of the back wall from the front plane (0 when flat)
    double axisMin = 0, axisMax = 1, axisStep = 1;
    double xMin = 0, xMax = 1; // X values at the left and right edges of the plot
    std::vector<ChartTick> yTicks;
    std::vector<ChartTick> xTicks; // only the labels that are drawn (thinned)
    std::vector<ChartBox> boxes;   // in painting order (back to front, left to right)
    std::vector<ChartLineSeries> lines;

    // Pie charts.
    QPointF pieCenter; // centre of the top face
    double pieRadiusX = 0, pieRadiusY = 0, pieThickness = 0;
    std::vector<ChartSlice> slices;

    std::vector<ChartMark> marks;

    QRectF legendRect; // empty when no legend is drawn
    std::vector<ChartLegendItem> legendItems;
    int legendFirst = 0;  // index of the first legend line shown
    int legendTotal = 0;  // number of legend lines in all
    ChartText legendMore; // "1-30 of 300" when not every line fits, else empty

    // Pixel y on the front plane of a value of the vertical axis.
    double yToPixel(double value) const;
    // Value of the vertical axis at a pixel y of the front plane.
    double pixelToY(double y) const;
    // Pixel x on the front plane of an X value.
    double xToPixel(double x) const;
    // A point of the front plane moved back to depth z (fraction of the full depth).
    QPointF project(QPointF front, double z) const { return front + depth * z; }
    // The ribbon of a 3D line cut into runs of one side, in X order; empty on a flat chart.
    std::vector<ChartRibbonRun> ribbonRuns(const ChartLineSeries& line) const;
    // Point of the pie's top rim at an angle (degrees counter-clockwise from three o'clock).
    QPointF pieRimPoint(double angle) const;
    // The slice at a pixel of the pie's top face, or -1.
    int sliceAt(QPointF pos) const;
};

// Lays the chart out over `bounds`, measuring text as it will appear on `device` (nullptr: a
// 96 dpi image). `legendFirst` is the first legend line to show when not all of them fit.
ChartLayout layoutChart(const ChartData& data, const QRectF& bounds,
                        const QPaintDevice* device = nullptr, int legendFirst = 0);

// Paints a laid-out chart.
void paintChart(QPainter* painter, const ChartData& data, const ChartLayout& layout);

// Lays out and paints in one go over `bounds` of the painter's device.
void paintChart(QPainter* painter, const ChartData& data, const QRectF& bounds,
                int legendFirst = 0);

// What lies under a point of the chart: a bar, a line point or a slice.
struct ChartHit {
    int series = 0;
    int point = 0;
};
std::optional<ChartHit> chartHitTest(const ChartData& data, const ChartLayout& layout, QPointF pos);

// The tooltip of a point of the chart: for a bar, a line point or a slice its series' title and
// name, the point's label (and name) and value; for a legend line the title and name it stands
// for. Empty where there is nothing under the point.
QString chartToolTip(const ChartData& data, const ChartLayout& layout, QPointF pos);

} // namespace quor
