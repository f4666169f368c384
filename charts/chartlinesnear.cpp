// Which series' line lies nearest a value mark's label, answered from a grid of cells so that
// charts of many long lines stay quick to lay out.

#include "charts/chartlinesnear.h"

#include <algorithm>
#include <cmath>

namespace quor {

namespace {

double pointSegmentDistance(QPointF p, QPointF a, QPointF b) {
    const QPointF d = b - a;
    const double len2 = d.x() * d.x() + d.y() * d.y();
    double t = 0;
    if (len2 > 0)
        t = std::clamp(((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / len2, 0.0, 1.0);
    const QPointF q = a + d * t - p;
    return std::hypot(q.x(), q.y());
}

// Whether the segment meets the rectangle (Liang-Barsky clipping).
bool segmentMeetsRect(QPointF a, QPointF b, const QRectF& r) {
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

} // namespace

double rectPointDistance(const QRectF& r, QPointF p) {
    const double dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
    const double dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
    return std::hypot(dx, dy);
}

double rectSegmentDistance(const QRectF& r, QPointF a, QPointF b) {
    if (segmentMeetsRect(a, b, r))
        return 0;
    double d = std::min(rectPointDistance(r, a), rectPointDistance(r, b));
    for (QPointF c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
        d = std::min(d, pointSegmentDistance(c, a, b));
    return d;
}

LinesNear::LinesNear(double cell, const QRectF& area, double reach)
    : cell_(std::max(cell, 1.0)), left_(area.left()), top_(area.top()), reach_(reach),
      columns_(std::clamp(int(std::ceil(area.width() / cell_)), 1, 4096)),
      rows_(std::clamp(int(std::ceil(area.height() / cell_)), 1, 4096)),
      cells_(size_t(columns_) * size_t(rows_)) {}

int LinesNear::column(double x) const {
    const double v = (x - left_) / cell_;
    return !(v > 0) ? 0 : v >= columns_ - 1 ? columns_ - 1 : int(v);
}

int LinesNear::row(double y) const {
    const double v = (y - top_) / cell_;
    return !(v > 0) ? 0 : v >= rows_ - 1 ? rows_ - 1 : int(v);
}

void LinesNear::add(int series, QPointF a, QPointF b) {
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) ||
        !std::isfinite(b.y()))
        return;
    const int index = int(segments_.size());
    segments_.push_back({series, a, b, QRectF(a, b).normalized()});
    // Every cell the segment passes within the reach of: its box, widened by the reach, row by
    // row over the columns the segment spans at that row's height.
    const double x0 = std::min(a.x(), b.x()), x1 = std::max(a.x(), b.x());
    const double y0 = std::min(a.y(), b.y()) - reach_, y1 = std::max(a.y(), b.y()) + reach_;
    for (int cy = row(y0); cy <= row(y1); ++cy) {
        double from = x0, to = x1;
        if (a.y() != b.y()) {
            // The x span of the segment between this row's top and bottom, widened by the reach.
            const double top = top_ + cy * cell_ - reach_,
                         bottom = top_ + (cy + 1) * cell_ + reach_;
            auto xAt = [&](double y) {
                const double t = std::clamp((y - a.y()) / (b.y() - a.y()), 0.0, 1.0);
                return a.x() + (b.x() - a.x()) * t;
            };
            const double xa = xAt(top), xb = xAt(bottom);
            from = std::min(xa, xb);
            to = std::max(xa, xb);
        }
        for (int cx = column(from - reach_); cx <= column(to + reach_); ++cx)
            cells_[size_t(cy) * size_t(columns_) + size_t(cx)].push_back(index);
    }
}

bool LinesNear::otherNearer(const QRectF& r, int own, double mine) const {
    // Within a hundredth of a pixel counts as equally near: lines that meet at the point.
    const double limit = std::min(mine, reach_) - 0.01;
    if (segments_.empty() || !(limit > 0))
        return false;
    for (int cy = row(r.top() - limit); cy <= row(r.bottom() + limit); ++cy)
        for (int cx = column(r.left() - limit); cx <= column(r.right() + limit); ++cx)
            for (int k : cells_[size_t(cy) * size_t(columns_) + size_t(cx)]) {
                const Segment& s = segments_[size_t(k)];
                if (s.series == own)
                    continue;
                // Boxes apart by the limit or more hold nothing nearer.
                const double dx =
                    std::max({s.box.left() - r.right(), 0.0, r.left() - s.box.right()});
                const double dy =
                    std::max({s.box.top() - r.bottom(), 0.0, r.top() - s.box.bottom()});
                if (dx >= limit || dy >= limit)
                    continue;
                if (rectSegmentDistance(r, s.a, s.b) < limit)
                    return true;
            }
    return false;
}

} // namespace quor
