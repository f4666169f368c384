// The hand-written pixel fills of the chart painter; their contract is in chartraster.h.

#include "charts/chartraster.h"

#include <QColor>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <climits>
#include <cmath>

namespace quor {

namespace {

// A premultiplied pixel's four channels scaled by a / 255.
inline quint32 byteMul(quint32 x, quint32 a) {
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = x + ((x >> 8) & 0xff00ff) + 0x800080;
    x &= 0xff00ff00;
    return x | t;
}

} // namespace

QImage* RasterTarget(QPainter* p) {
    QPaintDevice* dev = p->device();
    if (!dev || dev->devType() != QInternal::Image || !p->paintEngine() ||
        p->paintEngine()->type() != QPaintEngine::Raster || p->hasClipping() ||
        p->opacity() != 1.0 || p->compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    auto* image = static_cast<QImage*>(dev);
    if (image->format() != QImage::Format_ARGB32_Premultiplied &&
        image->format() != QImage::Format_RGB32)
        return nullptr;
    const QTransform t = p->deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0)
        return nullptr;
    return image;
}

// Fills device pixels x0..x1, y0..y1 (ends excluded; cut to the image) with a premultiplied
// colour, source over, as the painter fills a rectangle standing on whole pixels.
void FillPixels(QImage* image, int x0, int x1, int y0, int y1, quint32 premul) {
    x0 = std::max(x0, 0);
    x1 = std::min(x1, image->width());
    y0 = std::max(y0, 0);
    y1 = std::min(y1, image->height());
    if (x0 >= x1 || y0 >= y1)
        return;
    uchar* bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    const quint32 keep = qAlpha(~premul);
    for (int y = y0; y < y1; ++y) {
        auto* d = reinterpret_cast<quint32*>(bits + y * stride) + x0;
        if (keep == 0) {
            std::fill(d, d + (x1 - x0), premul);
        } else {
            for (int x = x0; x < x1; ++x, ++d)
                *d = premul + byteMul(*d, keep);
        }
    }
}

// Fills axis-aligned rectangles (device pixels) one after the other as antialiased fills do:
// each pixel takes each rectangle's colour by the share of it the rectangle covers. Thousands of
// rectangles narrower than a pixel cost a fraction of as many polygon fills: the rectangles
// over one column of pixels are composed once per run of rows they cover alike, in their
// order, and each pixel then takes the composed colour once.
void BlendRects(QImage* image, const std::vector<std::pair<QRectF, QColor>>& rects) {
    const int w = image->width(), h = image->height();
    struct Piece {
        int column;
        int order;
        double alpha; // share of the column's width covered
        double top, bottom;
        quint32 color;      // premultiplied
        quint32 whole;      // the colour over a row the piece covers from top to bottom, 0 if none
        int topRow, endRow; // its first row and the row after its last
    };
    std::vector<Piece> pieces;
    pieces.reserve(rects.size() * 2);
    for (size_t i = 0; i < rects.size(); ++i) {
        const QRectF& r = rects[i].first;
        const double x0 = std::max(r.left(), 0.0), x1 = std::min(r.right(), double(w));
        const double y0 = std::max(r.top(), 0.0), y1 = std::min(r.bottom(), double(h));
        if (!(x1 > x0) || !(y1 > y0))
            continue;
        const quint32 color = qPremultiply(rects[i].second.rgba());
        for (int cx = int(std::floor(x0)); cx < int(std::ceil(x1)); ++cx) {
            const double share = std::min(x1, cx + 1.0) - std::max(x0, double(cx));
            if (share > 0) {
                const quint32 a = quint32(std::lround(share * 255));
                pieces.push_back({cx, int(i), share, y0, y1, color,
                                  a == 255 ? color : byteMul(color, a), int(std::floor(y0)),
                                  int(std::floor(y1)) + 1});
            }
        }
    }
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        return a.column != b.column ? a.column < b.column : a.order < b.order;
    });
    uchar* bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    std::vector<int> rows;
    // A column's pieces in their order that cover the current run of rows, and the pieces by
    // the row they start on and the row after they end on.
    std::vector<size_t> active, byTop, byEnd;
    for (size_t first = 0; first < pieces.size();) {
        size_t last = first;
        while (last < pieces.size() && pieces[last].column == pieces[first].column)
            ++last;
        // Row bounds where the set of pieces or their cover changes: a piece's partly covered
        // first and last rows stand alone.
        rows.clear();
        byTop.clear();
        for (size_t k = first; k < last; ++k) {
            const int t = pieces[k].topRow, b = pieces[k].endRow - 1;
            rows.insert(rows.end(), {t, t + 1, b, b + 1});
            byTop.push_back(k);
        }
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        auto topRow = [&](size_t k) { return pieces[k].topRow; };
        auto endRow = [&](size_t k) { return pieces[k].endRow; };
        byEnd = byTop;
        std::sort(byTop.begin(), byTop.end(),
                  [&](size_t a, size_t b) { return topRow(a) < topRow(b); });
        std::sort(byEnd.begin(), byEnd.end(),
                  [&](size_t a, size_t b) { return endRow(a) < endRow(b); });
        active.clear();
        size_t entered = 0, left = 0;
        const int cx = pieces[first].column;
        for (size_t j = 0; j + 1 < rows.size(); ++j) {
            // A piece covers nothing of the rows above its first or below its last.
            for (; left < byEnd.size() && endRow(byEnd[left]) <= rows[j]; ++left)
                active.erase(std::lower_bound(active.begin(), active.end(), byEnd[left]));
            for (; entered < byTop.size() && topRow(byTop[entered]) <= rows[j]; ++entered)
                if (endRow(byTop[entered]) > rows[j])
                    active.insert(std::lower_bound(active.begin(), active.end(), byTop[entered]),
                                  byTop[entered]);
            const int r0 = std::max(rows[j], 0), r1 = std::min(rows[j + 1], h);
            if (r0 >= r1)
                continue;
            quint32 composed = 0;
            for (size_t k : active) {
                const Piece& pc = pieces[k];
                const double cover =
                    std::min(pc.bottom, double(r0 + 1)) - std::max(pc.top, double(r0));
                if (cover <= 0)
                    continue;
                if (cover >= 1) {
                    // Rows a piece covers whole (most of them) take its colour worked out once.
                    if (pc.whole)
                        composed = pc.whole + byteMul(composed, qAlpha(~pc.whole));
                    continue;
                }
                const quint32 a = quint32(std::lround(std::min(cover, 1.0) * pc.alpha * 255));
                if (a == 0)
                    continue;
                const quint32 c = a == 255 ? pc.color : byteMul(pc.color, a);
                composed = c + byteMul(composed, qAlpha(~c));
            }
            if (composed == 0)
                continue;
            const quint32 keep = qAlpha(~composed);
            uchar* line = bits + r0 * stride + qsizetype(cx) * 4;
            for (int y = r0; y < r1; ++y, line += stride) {
                auto* d = reinterpret_cast<quint32*>(line);
                *d = composed + byteMul(*d, keep);
            }
        }
        first = last;
    }
}

// Fills convex polygons (device pixels) straight into an image one after the other, as
// antialiased fills do: each pixel takes the polygon's colour by the share of it the polygon
// covers, worked out exactly. Thousands of faces a few pixels across cost a fraction of as many
// polygon fills. A polygon is cut into slabs between its corners' x, in each of which its
// upper and lower edges are straight; a pixel column sums the shares of the slabs over it, so
// that a pixel two slabs share is blended once.
class FaceBlender::Impl {
public:
    explicit Impl(QImage* image)
        : bits_(image->bits()), stride_(image->bytesPerLine()), w_(image->width()),
          h_(image->height()) {}

    void fill(const QPointF* pts, int n, quint32 premul) {
        double xs[8];
        int m = 0;
        for (int i = 0; i < n && m < 8; ++i)
            xs[m++] = std::clamp(pts[i].x(), 0.0, double(w_));
        std::sort(xs, xs + m);
        slabs_.clear();
        for (int i = 0; i + 1 < m; ++i) {
            Slab s;
            s.x0 = xs[i];
            s.x1 = xs[i + 1];
            if (s.x1 - s.x0 < 1e-9 || !across(pts, n, s.x0, s.t0, s.b0) ||
                !across(pts, n, s.x1, s.t1, s.b1))
                continue;
            addSlab(s);
        }
        blendSlabs(premul);
    }

    // One run of a 3D line's ribbon: the points `front` (in X order, device pixels) and the
    // same points moved by `back`, whose x is positive. Along a run the line keeps to one side
    // of the depth, so each vertical line meets the run in one stretch, ending on the front
    // line, the back line or the depth edge at either end of the run. False, having drawn
    // nothing, where the run does not have that shape (points on one x). Every side is widened
    // by `grow` outwards, as an outline along it would.
    bool fillRun(const std::vector<QPointF>& front, QPointF back, double grow, quint32 premul) {
        const size_t n = front.size();
        if (n < 2 || !(back.x() > 1e-6))
            return false;
        for (size_t k = 0; k + 1 < n; ++k)
            if (!(front[k + 1].x() - front[k].x() > 1e-6))
                return false;
        // Corner x: the front points and the back points, merged in order.
        xs_.clear();
        for (size_t i = 0, j = 0; i < n || j < n;) {
            if (j == n || (i < n && front[i].x() <= front[j].x() + back.x()))
                xs_.push_back(front[i++].x());
            else
                xs_.push_back(front[j++].x() + back.x());
        }
        const QPointF head = front.front(), tail = front.back();
        slabs_.clear();
        size_t f = 0, b = 0; // the front segments under the slab and under it moved back
        for (size_t i = 0; i + 1 < xs_.size(); ++i) {
            Slab s;
            s.x0 = std::max(xs_[i], 0.0);
            s.x1 = std::min(xs_[i + 1], double(w_));
            if (s.x1 - s.x0 < 1e-9)
                continue;
            const double mid = (s.x0 + s.x1) / 2;
            s.t0 = s.t1 = INFINITY;
            s.b0 = s.b1 = -INFINITY;
            // Each side of the stretch that stands over this slab, as a line y(x).
            auto side = [&](QPointF a, QPointF c, double widen) {
                const double k = (c.y() - a.y()) / (c.x() - a.x());
                const double g = widen * std::sqrt(1 + k * k); // across the line, not down
                const double y0 = a.y() + k * (s.x0 - a.x()), y1 = a.y() + k * (s.x1 - a.x());
                s.t0 = std::min(s.t0, y0 - g);
                s.t1 = std::min(s.t1, y1 - g);
                s.b0 = std::max(s.b0, y0 + g);
                s.b1 = std::max(s.b1, y1 + g);
            };
            if (mid > head.x() && mid < tail.x()) {
                while (front[f + 1].x() < mid)
                    ++f;
                side(front[f], front[f + 1], grow);
            }
            if (mid > head.x() + back.x() && mid < tail.x() + back.x()) {
                while (front[b + 1].x() + back.x() < mid)
                    ++b;
                side(front[b] + back, front[b + 1] + back, grow);
            }
            if (mid < head.x() + back.x() && mid > head.x())
                side(head, head + back, grow);
            if (mid < tail.x() + back.x() && mid > tail.x())
                side(tail, tail + back, grow);
            if (!(s.b0 >= s.t0) || !(s.b1 >= s.t1))
                continue;
            addSlab(s);
        }
        blendSlabs(premul);
        return true;
    }

private:
    // A stretch of the polygon between two corners' x: its upper edge runs from t0 to t1, its
    // lower edge from b0 to b1.
    struct Slab {
        double x0, x1, t0, t1, b0, b1, kt, kb;
    };
    // A straight edge across a stretch of a pixel column, from ya to yb.
    struct Edge {
        double ya = 0, yb = 0, lo = 0, hi = 0;
        double scale = 0; // the stretch's width over yb - ya; 0 when level
        Edge() = default;
        Edge(double a, double b, double dx)
            : ya(a), yb(b), lo(std::min(a, b)), hi(std::max(a, b)),
              scale(hi - lo < 1e-9 ? 0 : dx / (b - a)) {}
        // The share of pixel row `row`, over the stretch dx wide, lying above the edge:
        // ∫ clamp(y(x) - row, 0, 1) dx.
        double above(int row, double dx) const {
            if (hi <= row)
                return 0;
            if (lo >= row + 1)
                return dx;
            if (scale == 0)
                return dx * (ya - row);
            return (ramp(yb - row) - ramp(ya - row)) * scale;
        }
    };
    // A slab within one pixel column, dx wide.
    struct Piece {
        double dx;
        Edge top, bottom;
    };

    void addSlab(Slab s) {
        s.kt = (s.t1 - s.t0) / (s.x1 - s.x0);
        s.kb = (s.b1 - s.b0) / (s.x1 - s.x0);
        slabs_.push_back(s);
    }

    // Blends the slabs, left to right and not overlapping, as one polygon.
    void blendSlabs(quint32 premul) {
        const int count = int(slabs_.size());
        if (count == 0)
            return;
        const int end = std::min(ceilInt(slabs_[count - 1].x1), w_);
        int from = 0; // the first slab that may reach the pixel column
        for (int cx = floorInt(slabs_[0].x0); cx < end; ++cx) {
            // The slabs over this pixel column, each between its edges' ends in it.
            pieces_.clear();
            double width = 0;
            int first = h_, last = 0, fullFrom = 0, fullTo = h_;
            while (from < count && slabs_[from].x1 <= cx)
                ++from;
            for (int i = from; i < count && slabs_[i].x0 < cx + 1.0; ++i) {
                const Slab& s = slabs_[i];
                const double xa = std::max(s.x0, double(cx)), xb = std::min(s.x1, cx + 1.0);
                if (xb <= xa)
                    continue;
                Piece pc;
                pc.dx = xb - xa;
                pc.top = Edge(s.t0 + s.kt * (xa - s.x0), s.t0 + s.kt * (xb - s.x0), pc.dx);
                pc.bottom = Edge(s.b0 + s.kb * (xa - s.x0), s.b0 + s.kb * (xb - s.x0), pc.dx);
                width += pc.dx;
                first = std::min(first, floorInt(pc.top.lo));
                last = std::max(last, ceilInt(pc.bottom.hi));
                fullFrom = std::max(fullFrom, ceilInt(pc.top.hi));
                fullTo = std::min(fullTo, floorInt(pc.bottom.lo));
                pieces_.push_back(pc);
            }
            first = std::max(first, 0);
            last = std::min(last, h_);
            if (pieces_.empty() || first >= last)
                continue;
            // Rows wholly between the edges of every slab, then the rest above and below.
            fullFrom = std::clamp(fullFrom, first, last);
            fullTo = std::clamp(fullTo, fullFrom, last);
            uchar* column = bits_ + qsizetype(cx) * 4;
            auto at = [&](int row) {
                return reinterpret_cast<quint32*>(column + qsizetype(row) * stride_);
            };
            auto partial = [&](int row) {
                double cover = 0;
                for (const Piece& pc : pieces_)
                    cover += pc.bottom.above(row, pc.dx) - pc.top.above(row, pc.dx);
                blend(at(row), premul, quint32(std::clamp(cover, 0.0, 1.0) * 255 + 0.5));
            };
            for (int row = first; row < fullFrom; ++row)
                partial(row);
            const quint32 a = quint32(std::min(width, 1.0) * 255 + 0.5);
            if (a >= 255 && qAlpha(premul) == 255) {
                for (int row = fullFrom; row < fullTo; ++row)
                    *at(row) = premul;
            } else {
                for (int row = fullFrom; row < fullTo; ++row)
                    blend(at(row), premul, a);
            }
            for (int row = fullTo; row < last; ++row)
                partial(row);
        }
    }

    static int floorInt(double v) {
        const int i = int(v);
        return i - (v < i);
    }
    static int ceilInt(double v) {
        const int i = int(v);
        return i + (v > i);
    }

    // The polygon's extent down the vertical line at x; false when the line misses it.
    static bool across(const QPointF* pts, int n, double x, double& top, double& bottom) {
        top = INFINITY;
        bottom = -INFINITY;
        for (int i = 0; i < n; ++i) {
            const QPointF a = pts[i], b = pts[(i + 1) % n];
            const double lo = std::min(a.x(), b.x()), hi = std::max(a.x(), b.x());
            if (x < lo - 1e-9 || x > hi + 1e-9)
                continue;
            if (hi - lo < 1e-9) {
                top = std::min({top, a.y(), b.y()});
                bottom = std::max({bottom, a.y(), b.y()});
                continue;
            }
            const double y =
                a.y() + (b.y() - a.y()) * (std::clamp(x, lo, hi) - a.x()) / (b.x() - a.x());
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        return bottom >= top;
    }

    // ∫ clamp(y - row, 0, 1) dy from row to y.
    static double ramp(double s) { return s <= 0 ? 0 : s < 1 ? s * s / 2 : s - 0.5; }

    static void blend(quint32* d, quint32 premul, quint32 a) {
        if (a == 0)
            return;
        const quint32 c = a >= 255 ? premul : byteMul(premul, a);
        *d = qAlpha(c) == 255 ? c : c + byteMul(*d, qAlpha(~c));
    }

    uchar* bits_;
    qsizetype stride_;
    int w_, h_;
    std::vector<double> xs_;
    std::vector<Slab> slabs_;
    std::vector<Piece> pieces_;
};

FaceBlender::FaceBlender(QImage* image) : d_(std::make_unique<Impl>(image)) {}
FaceBlender::~FaceBlender() = default;

void FaceBlender::fill(const QPointF* pts, int n, quint32 premul) {
    d_->fill(pts, n, premul);
}

bool FaceBlender::changesPixels(const QPointF* pts, int n) {
    double twice = 0;
    for (int i = 0; i < n; ++i) {
        const QPointF &a = pts[i], &b = pts[(i + 1) % n];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    // A pixel takes round(cover * 255) levels; cover never exceeds the area.
    return std::fabs(twice) / 2 * 255 >= 0.5;
}

bool FaceBlender::fillRun(const std::vector<QPointF>& front, QPointF back, double grow,
                          quint32 premul) {
    return d_->fillRun(front, back, grow, premul);
}

namespace {

// One line as the painter's cosmetic stroker draws it without antialiasing, as the pixels
// (major, minor >> 16) for major from `a` to `end` (excluded), minor from `b` by `inc`.
struct ThinStep {
    int a = 0, end = 0;
    qint64 b = 0, inc = 0;
    bool steep = false;
};

// Cuts a segment to lo <= a <= hi along one axis, moving its other coordinate b along the
// line; false where it lies wholly outside.
Q_ALWAYS_INLINE bool clipAxis(double& a1, double& b1, double& a2, double& b2, double lo,
                              double hi) {
    if (a1 < lo) {
        if (a2 <= lo)
            return false;
        b1 += (b2 - b1) / (a2 - a1) * (lo - a1);
        a1 = lo;
    } else if (a1 > hi) {
        if (a2 >= hi)
            return false;
        b1 += (b2 - b1) / (a2 - a1) * (hi - a1);
        a1 = hi;
    }
    if (a2 < lo) {
        b2 += (b2 - b1) / (a2 - a1) * (lo - a2);
        a2 = lo;
    } else if (a2 > hi) {
        b2 += (b2 - b1) / (a2 - a1) * (hi - a2);
        a2 = hi;
    }
    return true;
}

// The line's ends cut to a pixel outside the image, in 26.6 fixed point, stepped along its
// major axis in 16.16 fixed point from half a pixel before its start to half a pixel past its
// end (the square caps), one pixel per row or column; false where it draws nothing.
Q_ALWAYS_INLINE bool thinLine(double x1, double y1, double x2, double y2, double w, double h,
                              ThinStep& s) {
    if (!clipAxis(x1, y1, x2, y2, -1, w + 1) || !clipAxis(y1, x1, y2, x2, -1, h + 1))
        return false;
    qint64 a1 = qint64(x1 * 64.), b1 = qint64(y1 * 64.); // major axis a, minor b
    qint64 a2 = qint64(x2 * 64.), b2 = qint64(y2 * 64.);
    s.steep = std::abs(a2 - a1) < std::abs(b2 - b1);
    if (s.steep) {
        std::swap(a1, b1);
        std::swap(a2, b2);
    } else if (a1 == a2) {
        return false;
    }
    if (a1 > a2) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    const qint64 rise = (b2 - b1) * 65536, run = a2 - a1; // 32-bit division where it fits
    s.inc = std::abs(rise) <= INT_MAX ? qint64(int(rise) / int(run)) : rise / run;
    s.b = b1 * 1024 - (s.inc >> 1);
    a1 -= 32;
    a2 += 32;
    s.a = int((a1 + 32) >> 6);
    s.end = int((a2 + 32) >> 6);
    if (s.a == s.end)
        return false;
    s.b += ((qint64(s.a) * 64) + (s.inc > 0 ? 32 : 0) - a1) * s.inc >> 6;
    return true;
}

// Writes the pixels of a line's steps that fall inside `part`: along its major axis from `a`
// to `end` cut to the part's extent on that axis (the minor coordinate at a step is the sum up
// to it, so it is the same), each pixel kept where its minor coordinate falls inside the part;
// where the first and the last one do, all do.
template <class Compose>
inline void drawSteps(uchar* bits, qsizetype stride, const ThinStep& t, const QRect& part,
                      Compose compose) {
    const bool steep = t.steep;
    const int majorLo = steep ? part.top() : part.left();
    const int majorHi = steep ? part.bottom() : part.right();
    const int minorLo = steep ? part.left() : part.top();
    const int minorHi = steep ? part.right() : part.bottom();
    const int from = std::max(t.a, majorLo), to = std::min(t.end, majorHi + 1);
    if (from >= to)
        return;
    const qint64 inc = t.inc;
    qint64 b = t.b + qint64(from - t.a) * inc;
    const int m0 = int(b >> 16), m1 = int((b + qint64(to - 1 - from) * inc) >> 16);
    const bool inside = std::min(m0, m1) >= minorLo && std::max(m0, m1) <= minorHi;
    auto at = [&](int x, int y) -> quint32& {
        return reinterpret_cast<quint32*>(bits + y * stride)[x];
    };
    if (inside && steep) {
        for (int k = from; k < to; ++k, b += inc) {
            quint32& p = at(int(b >> 16), k);
            p = compose(p);
        }
    } else if (inside) {
        for (int k = from; k < to; ++k, b += inc) {
            quint32& p = at(k, int(b >> 16));
            p = compose(p);
        }
    } else {
        for (int k = from; k < to; ++k, b += inc) {
            const int m = int(b >> 16);
            if (m >= minorLo && m <= minorHi) {
                quint32& p = steep ? at(m, k) : at(k, m);
                p = compose(p);
            }
        }
    }
}

} // namespace

void DrawThinLines(QImage* image, const QRect& clip, const QTransform& toDevice,
                   const std::vector<ThinLines>& batches) {
    const QRect cl = clip & image->rect();
    if (cl.isEmpty())
        return;
    const double w = image->width(), h = image->height();
    uchar* const bits = image->bits();
    const qsizetype stride = image->bytesPerLine();
    const double sx = toDevice.m11(), sy = toDevice.m22(), dx = toDevice.dx(), dy = toDevice.dy();
    auto draw = [&](const ThinLines& batch, auto compose) {
        // Each point is moved and mapped once, as QTransform maps a point by a scale and a
        // move, and joined to the one before it.
        QPointF last;
        double lastX = 0, lastY = 0;
        bool joined = false;
        for (const QPointF& pt : batch.points) {
            if (std::isnan(pt.y())) {
                joined = false;
                continue;
            }
            const QPointF q = pt + batch.offset;
            const double x = sx * q.x() + dx, y = sy * q.y() + dy;
            if (joined) {
                ThinStep s;
                if (last == q) { // a point: the pixel it falls in
                    s.a = qRound(lastX);
                    s.end = s.a + 1;
                    s.b = qint64(qRound(lastY)) * 65536;
                    s.inc = 0;
                    drawSteps(bits, stride, s, cl, compose);
                } else if (thinLine(lastX, lastY, x, y, w, h, s)) {
                    drawSteps(bits, stride, s, cl, compose);
                }
            }
            last = q;
            lastX = x;
            lastY = y;
            joined = true;
        }
    };
    for (const ThinLines& batch : batches) {
        const quint32 c = batch.premul, keep = qAlpha(~c);
        if (keep == 0) // opaque: written without reading what lies beneath
            draw(batch, [c](quint32) { return c; });
        else
            draw(batch, [c, keep](quint32 d) { return c + byteMul(d, keep); });
    }
}

} // namespace quor
