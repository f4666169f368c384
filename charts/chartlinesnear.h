#pragma once
// The lines and markers of a chart as its value marks see them: a mark's label may stand only
// where its own series' line or point is the nearest one, so that no label reads as the value of
// another series' point.

#include <QPointF>
#include <QRectF>

#include <vector>

namespace quor {

// Distance from a rectangle to a point (0 inside it).
double rectPointDistance(const QRectF& r, QPointF p);
// Distance from a rectangle to a segment (0 where they meet); a == b is a single point.
double rectSegmentDistance(const QRectF& r, QPointF a, QPointF b);

class LinesNear {
public:
    // Segments are kept in cells of `cell` over `area`; distances are asked up to `reach`.
    LinesNear(double cell, const QRectF& area, double reach);
    // The stretch of a series' line from a to b; a == b for a point on its own.
    void add(int series, QPointF a, QPointF b);
    bool empty() const { return segments_.empty(); }
    // Whether a line or marker of a series other than `own` comes nearer `r` than `mine`, the
    // distance from `r` to its own point and line. Distances beyond the reach are not told apart.
    bool otherNearer(const QRectF& r, int own, double mine) const;

private:
    struct Segment {
        int series;
        QPointF a, b;
        QRectF box;
    };
    int column(double x) const;
    int row(double y) const;
    double cell_, left_, top_, reach_;
    int columns_, rows_;
    std::vector<Segment> segments_;
    std::vector<std::vector<int>> cells_;
};

} // namespace quor
