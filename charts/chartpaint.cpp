// Paints a laid-out chart: the same code for the screen, the printer, images, SVG and PDF.
// Everything goes through QPainter, except where the painter draws into an image whose pixels
// it maps straight (RasterTarget): there 3D boxes (their faces and the edges that show), the
// fronts of boxes a device pixel wide, flat boxes on whole pixels and 3D line ribbons are written
// into the image by the fills of chartraster.h, which draw the pixels the painter would within a
// few levels, in a fraction of its time on charts of thousands of boxes; and lines too many to tell
// apart, one device pixel wide, are written there on exactly the painter's pixels.

#include "charts/chartfonts.h"
#include "charts/chartlayout.h"
#include "charts/chartraster.h"
#include "charts/charttext.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

namespace quor {

namespace {

const QColor kFrame(0x9a, 0x9a, 0x9a);
const QColor kGrid(0xdd, 0xdd, 0xdd);
const QColor kAxis(0x55, 0x55, 0x55);
const QColor kZero(0x40, 0x40, 0x40);
const QColor kText(0x20, 0x20, 0x20);

// Rounds edges and thin lines to whole device pixels where the painter maps logical pixels
// straight onto them, so that flat charts stay sharp; does nothing elsewhere (printer, PDF,
// transformed painters).
struct Snap {
    bool on = false;
    double dpr = 1;

    explicit Snap(const QPainter* p) {
        const QTransform t = p->transform();
        dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
        on = t.type() <= QTransform::TxTranslate && t.dx() == std::round(t.dx()) &&
             t.dy() == std::round(t.dy());
    }
    double edge(double v) const { return on ? std::round(v * dpr) / dpr : v; }
    // Centre of a line of `width` so that it covers whole device pixels.
    double line(double v, double width) const {
        if (!on)
            return v;
        const double w = std::max(1.0, std::round(width * dpr));
        return (std::round(v * dpr - w / 2) + w / 2) / dpr;
    }
    QRectF rect(const QRectF& r) const {
        return QRectF(QPointF(edge(r.left()), edge(r.top())),
                      QPointF(edge(r.right()), edge(r.bottom())));
    }
};

QPen pen(const QColor& c, double width) {
    QPen p(c, width);
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

// Whether a snapped line of `width` covers whole device pixels of an image the painter draws
// straight into: then it is those pixels filled. An antialiased stroke a pixel wide lays the same
// pixels down one at a time, which costs a gridline across a large chart a quarter of a
// millisecond.
bool fillsWholePixels(QPainter* p, const Snap& s, double width) {
    if (!s.on)
        return false;
    const double w = width * s.dpr;
    return w >= 1 && std::fabs(w - std::round(w)) < 1e-9 && RasterTarget(p);
}

void hLine(QPainter* p, const Snap& s, double x0, double x1, double y, const QColor& c,
           double width) {
    p->setPen(pen(c, width));
    const double ys = s.line(y, width);
    if (fillsWholePixels(p, s, width))
        p->fillRect(
            QRectF(QPointF(s.edge(x0), ys - width / 2), QPointF(s.edge(x1), ys + width / 2)), c);
    else
        p->drawLine(QPointF(s.edge(x0), ys), QPointF(s.edge(x1), ys));
}

void vLine(QPainter* p, const Snap& s, double x, double y0, double y1, const QColor& c,
           double width) {
    p->setPen(pen(c, width));
    const double xs = s.line(x, width);
    if (fillsWholePixels(p, s, width))
        p->fillRect(
            QRectF(QPointF(xs - width / 2, s.edge(y0)), QPointF(xs + width / 2, s.edge(y1))), c);
    else
        p->drawLine(QPointF(xs, s.edge(y0)), QPointF(xs, s.edge(y1)));
}

void drawText(QPainter* p, const ChartText& t, int flags) {
    if (!t.text.isEmpty())
        p->drawText(t.rect, flags | Qt::TextDontClip | Qt::TextSingleLine, t.text);
}

// Every face of a box, a ribbon or a wall is a parallelogram: convex, which paints faster.
void drawQuad(QPainter* p, QPointF a, QPointF b, QPointF c, QPointF d) {
    const QPointF pts[4] = {a, b, c, d};
    p->drawConvexPolygon(pts, 4);
}

// The column painted right after a box's own, when it stands at the same depth: the parts of
// the box's right side that it will paint over are left out.
struct NextColumn {
    bool present = false;
    double left = 0, top = 0, bottom = 0; // its front face, on the front plane
};

// Boxes come column by column, lowest first: the box painted after box i may stand on it and
// hide its top.
bool topCovered(const ChartLayout& L, size_t i) {
    if (i + 1 >= L.boxes.size())
        return false;
    const ChartBox &b = L.boxes[i], &n = L.boxes[i + 1];
    return n.z0 == b.z0 && n.z1 == b.z1 && n.front.left() == b.front.left() &&
           n.front.width() == b.front.width() && std::fabs(n.front.bottom() - b.front.top()) < 0.01;
}

// The shades of a box's faces, worked out once per colour (thousands of boxes share a dozen).
class Shades {
public:
    struct Set {
        QColor side, top, edge;
    };
    const Set& of(const QColor& c) {
        auto it = cache_.find(c.rgba());
        if (it == cache_.end())
            it = cache_.insert(c.rgba(), {c.darker(140), c.lighter(125), c.darker(165)});
        return *it;
    }

private:
    QHash<QRgb, Set> cache_;
};

// One face of a box: a parallelogram in one colour; `front` for a rectangle on the front plane
// (the front face, or a side of its outline), standing on whole device pixels when snapped.
struct BoxFace {
    QPointF q[4];
    QColor color;
    bool front = false;
};

// The right side of a box seen past the next column, when that one stands close enough to hide
// part of it: the band above the next column's top as it recedes and the strip seen between
// the two, each reaching `under` below and into the next column so that the next column's
// edges fall on it. On whole pixels (`aligned`) the strip ends right at the next column's
// left edge, which lies on a whole pixel as well: the column covers all of it beyond.
// Returns false when the whole side is to be drawn. `seen`, where given, takes the band's
// height and the strip's reach back.
struct SideSeen {
    double cut = 0;
    QPointF strip;
};
bool sideSeenPastNext(const ChartLayout& L, const Snap& snap, const ChartBox& b, const QRectF& f,
                      bool aligned, const NextColumn& next, std::vector<BoxFace>& out,
                      const QColor& color, SideSeen* seen = nullptr) {
    const QPointF back = L.depth * (b.z1 - b.z0);
    const double u = L.unit;
    const double gap = next.left - b.front.right();
    const double under = 2 * std::max(u, 1.0 / snap.dpr);
    if (!next.present || gap < -0.01 || next.bottom < b.front.bottom() - 0.01 || back.x() <= 0 ||
        gap + under >= back.x())
        return false;
    auto add = [&](QPointF a, QPointF c, QPointF d, QPointF e) {
        out.push_back({{a, c, d, e}, color, false});
    };
    const double cut =
        std::min(b.front.bottom(), next.top + std::max(gap, 0.0) * -back.y() / back.x() + under) -
        b.front.top();
    if (cut > 0) {
        const QPointF low = f.topRight() + QPointF(0, cut);
        add(f.topRight(), low, low + back, f.topRight() + back);
    }
    const double reach = aligned ? snap.edge(next.left) - f.right() : std::max(gap, 0.0) + under;
    QPointF strip;
    if (gap > 0.01 && reach > 0) {
        strip = back * (reach / back.x());
        add(f.topRight(), f.bottomRight(), f.bottomRight() + strip, f.topRight() + strip);
    }
    if (seen)
        *seen = {std::max(cut, 0.0), strip};
    return true;
}

// The faces of a box drawn without edges, in painting order: its right side, its top unless a
// box painted next stands on it and hides it, then its front over both. Such a box is narrow:
// its front face is filled on whole device pixels where the painter maps logical pixels
// straight onto them, and the faces behind it start from the same edges, so that nothing
// shows between them.
void plainBoxFaces(const ChartLayout& L, const Snap& snap, const ChartBox& b, bool topCovered,
                   const NextColumn& next, Shades& shades, std::vector<BoxFace>& out) {
    QRectF f = b.front.translated(L.depth * b.z0);
    if (snap.on)
        f = snap.rect(f);
    const QPointF back = L.depth * (b.z1 - b.z0);
    const Shades::Set& shade = shades.of(b.color);
    if (!sideSeenPastNext(L, snap, b, f, snap.on, next, out, shade.side))
        out.push_back({{f.topRight(), f.bottomRight(), f.bottomRight() + back, f.topRight() + back},
                       shade.side,
                       false});
    if (!topCovered)
        out.push_back({{f.topLeft(), f.topRight(), f.topRight() + back, f.topLeft() + back},
                       shade.top,
                       false});
    if (f.height() > 0)
        out.push_back(
            {{f.topLeft(), f.topRight(), f.bottomRight(), f.bottomLeft()}, b.color, true});
}

// The outline a pen of `width` strokes along a to c, reaching half the width past both ends so
// that outlines meet at corners as mitred joins do. A slanting one has upright ends, where the
// edge it meets (the front's side, the upright back edge, the next column) covers them: so it
// is one stretch between two x for the face blender, not three.
void addStroke(QPointF a, QPointF c, double width, const QColor& color, std::vector<BoxFace>& out) {
    if (c.x() < a.x())
        std::swap(a, c);
    const QPointF d = c - a;
    const double len = std::hypot(d.x(), d.y());
    if (len <= 0)
        return;
    const QPointF along = d * (width / 2 / len);
    if (std::fabs(d.x()) < 1e-9) {
        const QPointF across(width / 2, 0);
        a -= along;
        c += along;
        out.push_back({{a - across, a + across, c + across, c - across}, color, false});
        return;
    }
    a -= along;
    c += along;
    const QPointF up(0, width / 2 * len / d.x()); // half the stroke's height down an upright
    out.push_back({{a - up, c - up, c + up, a + up}, color, false});
}

// The faces of a box drawn with edges, in painting order, each followed by its outline as the
// painter strokes it: the right side, the top unless a box painted next stands on it, the
// front. Where the next column hides part of the side, only the parts seen are filled, and of
// its three far edges only what shows of them in the band above the next column and in the
// strip before it: the next column would paint over the rest.
void edgedBoxFaces(const ChartLayout& L, const Snap& snap, const ChartBox& b, bool topCovered,
                   const NextColumn& next, Shades& shades, std::vector<BoxFace>& out) {
    const QRectF f = snap.rect(b.front.translated(L.depth * b.z0));
    const QPointF back = L.depth * (b.z1 - b.z0);
    const Shades::Set& shade = shades.of(b.color);
    const double hair = std::max(0.5 * L.unit, 1.0 / snap.dpr);
    auto outline = [&](std::initializer_list<QPointF> pts, bool closed) {
        const QPointF* q = pts.begin();
        const size_t n = pts.size();
        for (size_t k = 0; k + 1 < n; ++k)
            addStroke(q[k], q[k + 1], hair, shade.edge, out);
        if (closed)
            addStroke(q[n - 1], q[0], hair, shade.edge, out);
    };
    SideSeen seen;
    if (!sideSeenPastNext(L, snap, b, f, snap.on, next, out, shade.side, &seen)) {
        out.push_back({{f.topRight(), f.bottomRight(), f.bottomRight() + back, f.topRight() + back},
                       shade.side,
                       false});
        outline({f.topRight(), f.bottomRight(), f.bottomRight() + back, f.topRight() + back}, true);
    } else {
        // A box standing on this one strokes its foot over this side's top edge.
        const bool band = seen.cut > 0, whole = seen.cut >= f.height() - 1e-9;
        if (!topCovered)
            addStroke(f.topRight(), f.topRight() + (band ? back : seen.strip), hair, shade.edge,
                      out);
        if (band)
            addStroke(f.topRight() + back, f.topRight() + back + QPointF(0, seen.cut), hair,
                      shade.edge, out);
        addStroke(f.bottomRight() + (whole ? back : seen.strip), f.bottomRight(), hair, shade.edge,
                  out);
    }
    if (!topCovered) {
        out.push_back({{f.topLeft(), f.topRight(), f.topRight() + back, f.topLeft() + back},
                       shade.top,
                       false});
        outline({f.topLeft(), f.topRight(), f.topRight() + back, f.topLeft() + back}, true);
    }
    if (f.height() > 0) {
        // On whole pixels, the front and its outline inside it, as a flat box has it.
        const double w = std::min({1.0 / snap.dpr * std::max(1.0, std::round(hair * snap.dpr)),
                                   f.width() / 2, f.height() / 2});
        const QRectF in = f.adjusted(w, w, -w, -w);
        auto rect = [&](QPointF a, QPointF c, const QColor& color) {
            out.push_back({{a, QPointF(c.x(), a.y()), c, QPointF(a.x(), c.y())}, color, true});
        };
        rect(in.topLeft(), in.bottomRight(), b.color);
        rect(f.topLeft(), QPointF(f.right(), in.top()), shade.edge);
        rect(QPointF(f.left(), in.bottom()), f.bottomRight(), shade.edge);
        rect(QPointF(f.left(), in.top()), in.bottomLeft(), shade.edge);
        rect(in.topRight(), QPointF(f.right(), in.bottom()), shade.edge);
    }
}

// A box is drawn with edges when it is wide enough for them to show.
bool boxHasEdges(const ChartLayout& L, const ChartBox& b) {
    return b.front.width() >= 6 * L.unit && b.front.height() >= 3 * L.unit;
}

// `topCovered`: a box painted next stands on this one and hides its top.
void paintBox(QPainter* p, const ChartLayout& L, const Snap& snap, const ChartBox& b,
              bool topCovered, const NextColumn& next, Shades& shades,
              std::vector<BoxFace>& faces) {
    const double u = L.unit;
    const double hair = std::max(0.5 * u, 1.0 / snap.dpr);
    if (!L.view3D || b.z1 <= b.z0) {
        const QRectF r = snap.rect(b.front);
        if (r.height() <= 0 || r.width() <= 0)
            return;
        p->fillRect(r, b.color);
        if (r.width() >= 4 * u && r.height() >= 2 * u) {
            // The outline inside the box, so that neighbouring boxes keep their full colour.
            const double w = 1.0 / snap.dpr * std::max(1.0, std::round(0.75 * u * snap.dpr));
            p->setPen(pen(b.color.darker(145), w));
            p->setBrush(Qt::NoBrush);
            p->drawRect(r.adjusted(w / 2, w / 2, -w / 2, -w / 2));
        }
        return;
    }
    if (!boxHasEdges(L, b)) {
        faces.clear();
        plainBoxFaces(L, snap, b, topCovered, next, shades, faces);
        p->setPen(Qt::NoPen);
        for (const BoxFace& face : faces) {
            if (face.front && snap.on) {
                p->fillRect(QRectF(face.q[0], face.q[2]), face.color);
            } else {
                p->setBrush(face.color);
                p->drawConvexPolygon(face.q, 4);
            }
        }
        return;
    }
    const QRectF f = snap.rect(b.front.translated(L.depth * b.z0));
    const QPointF back = L.depth * (b.z1 - b.z0);
    const Shades::Set& shade = shades.of(b.color);
    p->setPen(pen(shade.edge, hair));
    // Right side, top, then the front face over both.
    p->setBrush(shade.side);
    faces.clear();
    if (!sideSeenPastNext(L, snap, b, f, snap.on, next, faces, shade.side)) {
        drawQuad(p, f.topRight(), f.bottomRight(), f.bottomRight() + back, f.topRight() + back);
    } else {
        // Filled without edges (the strip covers the band's lower edge in the gap), then the
        // side's own edges.
        const QPen edgePen = p->pen();
        p->setPen(Qt::NoPen);
        for (const BoxFace& face : faces)
            p->drawConvexPolygon(face.q, 4);
        p->setPen(edgePen);
        p->setBrush(Qt::NoBrush);
        const QPointF outline[4] = {f.topRight(), f.topRight() + back, f.bottomRight() + back,
                                    f.bottomRight()};
        p->drawPolyline(outline, 4);
    }
    if (!topCovered) {
        p->setBrush(shade.top);
        drawQuad(p, f.topLeft(), f.topRight(), f.topRight() + back, f.topLeft() + back);
    }
    if (f.height() > 0) {
        p->setBrush(b.color);
        drawQuad(p, f.topLeft(), f.topRight(), f.bottomRight(), f.bottomLeft());
    }
}

// Paints the boxes at depth `z` straight into the image the painter draws into, when every one
// of them is drawn without edges and on whole pixels. Returns false, having drawn nothing,
// where that is not so.
bool blendPlainBoxes(QPainter* p, const ChartLayout& L, const Snap& snap, double z,
                     const std::vector<NextColumn>& nextColumn, Shades& shades) {
    if (!snap.on)
        return false;
    for (const ChartBox& b : L.boxes)
        if (b.z0 == z && b.z1 <= b.z0)
            return false;
    QImage* image = RasterTarget(p);
    if (!image)
        return false;
    // A scale and a shift at most (RasterTarget).
    const QTransform t = p->deviceTransform();
    const double sx = t.m11(), sy = t.m22(), dx = t.dx(), dy = t.dy();
    FaceBlender blender(image);
    std::vector<BoxFace> faces;
    for (size_t i = 0; i < L.boxes.size(); ++i) {
        const ChartBox& b = L.boxes[i];
        if (b.z0 != z)
            continue;
        const bool covered = topCovered(L, i);
        faces.clear();
        if (boxHasEdges(L, b))
            edgedBoxFaces(L, snap, b, covered, nextColumn[i], shades, faces);
        else
            plainBoxFaces(L, snap, b, covered, nextColumn[i], shades, faces);
        for (const BoxFace& face : faces) {
            QPointF q[4];
            for (int k = 0; k < 4; ++k)
                q[k] = QPointF(face.q[k].x() * sx + dx, face.q[k].y() * sy + dy);
            const quint32 premul = qPremultiply(face.color.rgba());
            // Whole pixels: rounding is exact up to the scale's few bits.
            auto whole = [](double v) { return int(std::floor(v + 0.5)); };
            if (face.front)
                FillPixels(image, whole(q[0].x()), whole(q[2].x()), whole(q[0].y()),
                           whole(q[2].y()), premul);
            else if (FaceBlender::changesPixels(q, 4)) // not most faces of boxes under a pixel
                blender.fill(q, 4, premul);
        }
    }
    return true;
}

// Boxes whose front face is narrower than a device pixel show no depth faces worth drawing, nor
// do the boxes the layout put on whole pixels, a device pixel wide and without depth: only
// their front faces are filled. Returns false when a box at depth `z` is otherwise.
bool fillNarrowFronts(QPainter* p, const ChartLayout& L, const Snap& snap, double z) {
    for (const ChartBox& b : L.boxes) {
        const double w = b.front.width() * snap.dpr;
        if (b.z0 == z && w >= 1 && !(b.z1 <= b.z0 && w < 1 + 1e-9))
            return false;
    }
    if (QImage* image = RasterTarget(p)) {
        const QTransform t = p->deviceTransform();
        std::vector<std::pair<QRectF, QColor>> rects;
        rects.reserve(L.boxes.size());
        for (const ChartBox& b : L.boxes)
            if (b.z0 == z && b.front.height() > 0 && b.front.width() > 0)
                rects.emplace_back(t.mapRect(b.front.translated(L.depth * b.z0)), b.color);
        BlendRects(image, rects);
        return true;
    }
    p->setPen(Qt::NoPen);
    for (const ChartBox& b : L.boxes) {
        if (b.z0 != z || b.front.height() <= 0 || b.front.width() <= 0)
            continue;
        const QRectF f = b.front.translated(L.depth * b.z0);
        p->setBrush(b.color);
        drawQuad(p, f.topLeft(), f.topRight(), f.bottomRight(), f.bottomLeft());
    }
    return true;
}

// Flat boxes stand on whole device pixels, and so do their outlines: each box is a solid
// rectangle, and a box wide enough for an outline takes a border of whole pixels inside it, as
// paintBox draws them. Written straight into `image`, inside `clip` (logical, as the painter's
// clip would hold it). Returns false, drawing nothing, when the boxes are not snapped.
bool fillFlatBoxes(QImage* image, const QTransform& t, const ChartLayout& L, const Snap& snap,
                   double z, const QRectF& clip) {
    if (!snap.on)
        return false;
    const double u = L.unit;
    const int border = int(std::max(1.0, std::round(0.75 * u * snap.dpr)));
    const QRectF c = t.mapRect(clip);
    const int cx0 = std::max(0, int(std::lround(c.left()))),
              cx1 = std::min(image->width(), int(std::lround(c.right())));
    const int cy0 = std::max(0, int(std::lround(c.top()))),
              cy1 = std::min(image->height(), int(std::lround(c.bottom())));
    // Fills device rows y0..y1, columns x0..x1 (inside the clip) with `premul`.
    auto fill = [&](int x0, int x1, int y0, int y1, quint32 premul) {
        FillPixels(image, std::max(x0, cx0), std::min(x1, cx1), std::max(y0, cy0),
                   std::min(y1, cy1), premul);
    };
    // A scale and a shift at most (RasterTarget), mapped as QTransform::mapRect maps it.
    const double sx = t.m11(), sy = t.m22(), dx = t.dx(), dy = t.dy();
    QHash<QRgb, quint32> edges; // premultiplied outline colour by box colour
    for (const ChartBox& b : L.boxes) {
        if (b.z0 != z)
            continue;
        // Most boxes of a chart of many series stand on no whole pixel: they are passed over
        // first, before any other work.
        const double top = snap.edge(b.front.top()), bottom = snap.edge(b.front.bottom());
        if (bottom - top <= 0)
            continue;
        const QRectF logical(QPointF(snap.edge(b.front.left()), top),
                             QPointF(snap.edge(b.front.right()), bottom));
        if (logical.width() <= 0)
            continue;
        const double rx = sx * logical.x() + dx, ry = sy * logical.y() + dy;
        const double rw = sx * logical.width(), rh = sy * logical.height();
        const int x0 = int(std::lround(rx)), x1 = int(std::lround(rx + rw));
        const int y0 = int(std::lround(ry)), y1 = int(std::lround(ry + rh));
        if (!(logical.width() >= 4 * u && logical.height() >= 2 * u)) {
            fill(x0, x1, y0, y1, qPremultiply(b.color.rgba()));
            continue;
        }
        const int w = std::min(border, std::min(x1 - x0, y1 - y0));
        const QRgb rgba = b.color.rgba();
        fill(x0 + w, x1 - w, y0 + w, y1 - w, qPremultiply(rgba));
        // Thousands of boxes share a few colours: each one's outline worked out once.
        auto known = edges.find(rgba);
        if (known == edges.end())
            known = edges.insert(rgba, qPremultiply(b.color.darker(145).rgba()));
        const quint32 edge = *known;
        fill(x0, x1, y0, y0 + w, edge);
        fill(x0, x1, y1 - w, y1, edge);
        fill(x0, x0 + w, y0 + w, y1 - w, edge);
        fill(x1 - w, x1, y0 + w, y1 - w, edge);
    }
    return true;
}

// Lines that together are wider than the plot is tall cannot be told apart one by one. Where
// the painter maps logical pixels straight onto device pixels each is then drawn one device pixel
// wide without antialiasing, and a 3D line as that line at the front of its ribbon: a ribbon
// deeper than the lines' spacing would only cover its neighbours, and antialiased strokes and
// ribbons of a thousand lines would take many frames.
bool crowdedLines(const ChartLayout& L, const Snap& snap) {
    if (!snap.on)
        return false;
    double width = 0;
    for (const ChartLineSeries& l : L.lines)
        width += l.width;
    return width > L.plotRect.height();
}

// The device pixels a clip rectangle leaves to the painter where it maps logical pixels onto
// device pixels by a scale and a move: its edges rounded to the nearest pixel edge.
QRect deviceClip(const QTransform& toDevice, const QRectF& clip) {
    const QRectF r = toDevice.mapRect(clip);
    return QRect(QPoint(qRound(r.left()), qRound(r.top())),
                 QPoint(qRound(r.right()) - 1, qRound(r.bottom()) - 1));
}

// Crowded lines written straight into an image, pixel for pixel as the painter would draw them
// (Qt's stroking of a thousand lines takes most of a frame), gathered so that one pass over
// the image draws them all; drawn before anything is painted over them.
struct ThinBatch {
    QImage* image = nullptr;
    QRect clip;
    QTransform toDevice;
    std::vector<ThinLines> lines;
    void flush() {
        if (!lines.empty())
            DrawThinLines(image, clip, toDevice, lines);
        lines.clear();
    }
};

// The clip of crowded lines: the flat view's own, or in 3D the plot and its depth with room
// around.
QRectF crowdClip(const ChartLayout& L, const QRectF& flatClip) {
    const double u8 = 8 * L.unit;
    return L.view3D ? L.plotRect.united(L.plotRect.translated(L.depth)).adjusted(-u8, -u8, u8, u8)
                    : flatClip;
}

// `image`: where a 3D ribbon may be written straight into pixels (RasterTarget), or nullptr;
// `crowded`: as crowdedLines says; `thin`: where crowded lines go straight into the image, or
// nullptr; `flatClip`: the flat view's clip, which the painter holds then.
void paintLine(QPainter* p, const ChartLayout& L, const Snap& snap, const ChartLineSeries& line,
               QImage* image, bool crowded, ThinBatch* thin, const QRectF& flatClip) {
    const double u = L.unit;
    const auto& pts = line.points;
    if (crowded && thin) {
        // The line's own points, moved to its depth as they are drawn.
        thin->lines.push_back({qPremultiply(line.color.rgba()), pts, L.depth * line.z0});
        if (line.markerRadius > 0) // the markers go over the line
            thin->flush();
    } else if (crowded) {
        std::vector<QLineF> segments;
        segments.reserve(pts.size());
        for (size_t i = 0; i + 1 < pts.size(); ++i)
            if (!std::isnan(pts[i].y()) && !std::isnan(pts[i + 1].y()))
                segments.emplace_back(L.project(pts[i], line.z0), L.project(pts[i + 1], line.z0));
        QPen hairline(line.color, 0); // cosmetic: one device pixel
        p->save();
        if (L.view3D) // within a clip the painter draws such lines in half the time
            p->setClipRect(crowdClip(L, flatClip), Qt::IntersectClip);
        p->setPen(hairline);
        p->setBrush(Qt::NoBrush);
        p->setRenderHint(QPainter::Antialiasing, false);
        p->drawLines(segments.data(), int(segments.size()));
        p->restore();
    } else if (L.view3D && line.z1 > line.z0) {
        // A ribbon: one band per segment, lighter where its upper side shows. Neighbouring
        // bands of one shade go out as one polygon: the line's run and the same run moved
        // back. Along a run the line keeps to one side of the depth, so the polygon never
        // crosses itself, and no seams show between its bands.
        const QPointF back = L.depth * (line.z1 - line.z0);
        const QColor up = line.color.lighter(118), down = line.color.darker(130);
        const double outline = std::max(0.5 * u, 0.5);
        // Each run is outlined in its own colour, so that where two runs meet no background
        // shows between their antialiased edges. Straight into an image, each run is blended
        // in by its pixels' exact shares, widened all round by half the outline's width, which
        // is what the outline adds: filling and stroking the runs through the painter costs
        // most of a 3D line chart's time. Elsewhere (print, vector files, clipped painting)
        // each run is one outlined polygon.
        std::optional<FaceBlender> blender;
        QTransform t;
        if (image) {
            blender.emplace(image);
            t = p->deviceTransform();
        }
        const QPointF backOnDevice = t.map(back) - t.map(QPointF(0, 0));
        // The outline reaches half its width past the run's sides.
        const double grow = outline * t.m22() / 2;
        std::vector<QPointF> run, onDevice;
        for (const ChartRibbonRun& r : L.ribbonRuns(line)) {
            run.clear();
            for (size_t k = r.first; k <= r.last; ++k)
                run.push_back(L.project(pts[k], line.z0));
            const size_t n = run.size();
            const QColor& c = r.upper ? up : down;
            const QPen rp(c, outline);
            if (blender) {
                onDevice.clear();
                for (const QPointF& q : run)
                    onDevice.push_back(t.map(q));
                if (blender->fillRun(onDevice, backOnDevice, grow, qPremultiply(c.rgba())))
                    continue;
            }
            for (size_t k = n; k-- > 0;)
                run.push_back(run[k] + back);
            p->setPen(rp);
            p->setBrush(c);
            p->drawPolygon(run.data(), int(run.size()), Qt::WindingFill);
        }
        // The ribbon's two edges, segment by segment (thin lines stroke far faster than a
        // path with joins, and at this width the joins do not show).
        std::vector<QLineF> edges;
        edges.reserve(2 * pts.size());
        for (size_t i = 0; i + 1 < pts.size(); ++i)
            if (!std::isnan(pts[i].y()) && !std::isnan(pts[i + 1].y())) {
                const QLineF seg(L.project(pts[i], line.z0), L.project(pts[i + 1], line.z0));
                edges.push_back(seg.translated(back));
                edges.push_back(seg);
            }
        QPen edge(line.color.darker(150), std::max(0.75 * u, 0.5));
        edge.setCapStyle(Qt::RoundCap);
        p->setPen(edge);
        p->setBrush(Qt::NoBrush);
        p->drawLines(edges.data(), int(edges.size()));
    } else {
        // Segment by segment with round caps, which meet like round joins: stroking a long
        // path as one outline costs many times more on raster devices.
        QPen lp(line.color, line.width);
        // Where markers sit on every point they cover the joints, and flat ends cost far less.
        lp.setCapStyle(line.markerRadius >= line.width / 2 ? Qt::FlatCap : Qt::RoundCap);
        std::vector<QLineF> segments;
        segments.reserve(pts.size());
        for (size_t i = 0; i + 1 < pts.size(); ++i)
            if (!std::isnan(pts[i].y()) && !std::isnan(pts[i + 1].y()))
                segments.emplace_back(pts[i], pts[i + 1]);
        p->setPen(lp);
        p->setBrush(Qt::NoBrush);
        p->drawLines(segments.data(), int(segments.size()));
    }
    if (line.markerRadius <= 0)
        return;
    // A coloured disc in a thin white ring. On raster devices every marker is a copy of one
    // painted stamp (hundreds of antialiased discs cost far more); elsewhere each is drawn.
    const double r = line.markerRadius;
    const double ring = std::min(0.9 * u, r * 0.5);
    auto disc = [&](QPainter* q, QPointF c) {
        q->setPen(Qt::NoPen);
        q->setBrush(Qt::white);
        q->drawEllipse(c, r + ring / 2, r + ring / 2);
        q->setBrush(line.color);
        q->drawEllipse(c, r - ring / 2, r - ring / 2);
    };
    const bool raster =
        snap.on && p->paintEngine() && p->paintEngine()->type() == QPaintEngine::Raster;
    if (!raster) {
        for (const QPointF& pt : pts)
            if (!std::isnan(pt.y()))
                disc(p, L.project(pt, line.z0));
        return;
    }
    const double half = std::ceil(r + ring + 1);
    QImage stamp(QSize(int(2 * half * snap.dpr), int(2 * half * snap.dpr)),
                 QImage::Format_ARGB32_Premultiplied);
    stamp.setDevicePixelRatio(snap.dpr);
    stamp.fill(Qt::transparent);
    {
        QPainter q(&stamp);
        q.setRenderHint(QPainter::Antialiasing);
        disc(&q, QPointF(half, half));
    }
    for (const QPointF& pt : pts)
        if (!std::isnan(pt.y())) {
            const QPointF c = L.project(pt, line.z0);
            p->drawImage(QPointF(snap.edge(c.x() - half), snap.edge(c.y() - half)), stamp);
        }
}

void paintCartesian(QPainter* p, const ChartData& data, const ChartLayout& L, const Snap& snap,
                    const ChartFonts& fonts) {
    if (L.plotRect.isEmpty())
        return;
    const double u = L.unit;
    const double hair = std::max(u, 1.0 / snap.dpr);
    const QRectF P = snap.rect(L.plotRect);
    const QPointF D = L.depth;
    const bool crossesZero = L.axisMin < 0 && L.axisMax > 0;
    const double y0 = L.yToPixel(0);

    // Walls: the white back wall; in 3D the left wall and the floor as well.
    if (L.view3D) {
        p->setPen(pen(kFrame, hair));
        p->setBrush(QColor(0xee, 0xee, 0xee));
        drawQuad(p, P.topLeft(), P.topLeft() + D, P.bottomLeft() + D, P.bottomLeft());
        p->setBrush(QColor(0xe4, 0xe4, 0xe4));
        drawQuad(p, P.bottomLeft(), P.bottomRight(), P.bottomRight() + D, P.bottomLeft() + D);
        p->setBrush(data.backWall);
        p->drawRect(P.translated(D));
        // Gridlines on the left wall, and across the front plane where the series stand, so
        // that a value reads against them where it is drawn (not against the back wall, which
        // the depth lifts above it).
        std::vector<QLineF> wall, front;
        for (const ChartTick& t : L.yTicks) {
            if (t.pos <= P.top() + 0.5 || t.pos >= P.bottom() - 0.5)
                continue;
            const QPointF a(P.left(), t.pos);
            wall.emplace_back(a, a + D);
            front.emplace_back(a, QPointF(P.right(), t.pos));
        }
        p->setPen(pen(kGrid, hair));
        p->drawLines(wall.data(), int(wall.size()));
        for (const QLineF& l : front)
            hLine(p, snap, l.x1(), l.x2(), l.y1(), kGrid, hair);
        if (crossesZero) {
            // The zero level on the left wall; the front line is drawn over the series below.
            p->setPen(pen(QColor(0xa8, 0xa8, 0xa8), hair));
            const QPointF a(P.left(), y0);
            p->drawLine(a, a + D);
        }
    } else {
        p->fillRect(P, data.backWall);
        for (const ChartTick& t : L.yTicks)
            if (t.pos > P.top() + 0.5 && t.pos < P.bottom() - 0.5)
                hLine(p, snap, P.left(), P.right(), t.pos, kGrid, hair);
    }

    // Series, from the back slot to the front one; lines over the bars of their slot.
    std::set<double, std::greater<>> depths;
    for (size_t i = 0; i < L.boxes.size(); ++i)
        if (i == 0 || L.boxes[i].z0 != L.boxes[i - 1].z0) // boxes come slot by slot
            depths.insert(L.boxes[i].z0);
    for (const ChartLineSeries& l : L.lines)
        depths.insert(l.z0);
    // Boxes come in columns (runs at the same place and depth), columns left to right.
    std::vector<NextColumn> nextColumn(L.boxes.size());
    if (L.view3D) {
        auto sameColumn = [](const ChartBox& a, const ChartBox& b) {
            return a.z0 == b.z0 && a.z1 == b.z1 && a.front.left() == b.front.left() &&
                   a.front.width() == b.front.width();
        };
        size_t start = 0;
        while (start < L.boxes.size()) {
            size_t end = start + 1;
            while (end < L.boxes.size() && sameColumn(L.boxes[end], L.boxes[start]))
                ++end;
            size_t after = end + 1;
            while (after < L.boxes.size() && sameColumn(L.boxes[after], L.boxes[end]))
                ++after;
            NextColumn n;
            if (end < L.boxes.size() && L.boxes[end].z0 == L.boxes[start].z0 &&
                L.boxes[end].z1 == L.boxes[start].z1) {
                n.present = true;
                n.left = L.boxes[end].front.left();
                n.top = INFINITY;
                n.bottom = -INFINITY;
                for (size_t k = end; k < after; ++k) {
                    n.top = std::min(n.top, L.boxes[k].front.top());
                    n.bottom = std::max(n.bottom, L.boxes[k].front.bottom());
                }
                // A column with a gap in it (a zero segment between parts) hides nothing.
                double covered = 0;
                for (size_t k = end; k < after; ++k)
                    covered += L.boxes[k].front.height();
                if (covered < n.bottom - n.top - 0.01)
                    n.present = false;
            }
            for (size_t k = start; k < end; ++k)
                nextColumn[k] = n;
            start = end;
        }
    }
    // Taken before the flat view's own clip, which the direct fills apply themselves.
    QImage* const image = RasterTarget(p);
    const QTransform toDevice = p->deviceTransform();
    const QRectF flatClip = L.plotRect.adjusted(-8 * u, -8 * u, 8 * u, 8 * u);
    p->save();
    if (!L.view3D)
        p->setClipRect(flatClip, Qt::IntersectClip); // within the caller's clip
    Shades shades;
    std::vector<BoxFace> faces;
    const bool crowded = crowdedLines(L, snap);
    // The lines from the back slot to the front one, in their order within a slot: each of a
    // thousand slots looking through every line would cost a frame.
    std::vector<const ChartLineSeries*> linesByDepth;
    for (const ChartLineSeries& l : L.lines)
        linesByDepth.push_back(&l);
    std::stable_sort(
        linesByDepth.begin(), linesByDepth.end(),
        [](const ChartLineSeries* a, const ChartLineSeries* b) { return a->z0 > b->z0; });
    size_t nextLine = 0;
    ThinBatch thin;
    std::set<double> boxDepths; // where lines go straight into the image: the slots of boxes
    if (crowded && image) {
        thin = {image, deviceClip(toDevice, crowdClip(L, flatClip)), toDevice, {}};
        for (const ChartBox& b : L.boxes)
            boxDepths.insert(b.z0);
    }
    for (double z : depths) {
        if (boxDepths.count(z)) // the lines behind first
            thin.flush();
        const bool batched = L.view3D
                                 ? (fillNarrowFronts(p, L, snap, z) ||
                                    blendPlainBoxes(p, L, snap, z, nextColumn, shades))
                                 : image && fillFlatBoxes(image, toDevice, L, snap, z, flatClip);
        for (size_t i = 0; !batched && i < L.boxes.size(); ++i)
            if (L.boxes[i].z0 == z)
                paintBox(p, L, snap, L.boxes[i], topCovered(L, i), nextColumn[i], shades, faces);
        for (; nextLine < linesByDepth.size() && linesByDepth[nextLine]->z0 == z; ++nextLine)
            paintLine(p, L, snap, *linesByDepth[nextLine], image, crowded,
                      thin.image ? &thin : nullptr, flatClip);
    }
    thin.flush();
    p->restore();

    // Frame, axes and the zero line over the bars' feet.
    p->setBrush(Qt::NoBrush);
    if (!L.view3D) {
        hLine(p, snap, P.left(), P.right(), P.top(), kFrame, hair);
        vLine(p, snap, P.right(), P.top(), P.bottom(), kFrame, hair);
    }
    if (crossesZero)
        hLine(p, snap, P.left(), P.right(), y0, kZero, 1.25 * u);
    vLine(p, snap, P.left(), P.top(), P.bottom(), kAxis, hair);
    hLine(p, snap, P.left(), P.right(), P.bottom(), kAxis, hair);
    const double tick = 4 * u;
    for (const ChartTick& t : L.yTicks)
        hLine(p, snap, P.left() - tick, P.left(), t.pos, kAxis, hair);
    for (const ChartTick& t : L.xTicks)
        vLine(p, snap, t.pos, P.bottom(), P.bottom() + tick, kAxis, hair);

    p->setPen(kText);
    p->setFont(fonts.axis);
    for (const ChartTick& t : L.yTicks)
        drawText(p, t.label, Qt::AlignRight | Qt::AlignVCenter);
    for (const ChartTick& t : L.xTicks)
        drawText(p, t.label, Qt::AlignHCenter | Qt::AlignTop);
}

void paintPie(QPainter* p, const ChartData& data, const ChartLayout& L) {
    if (L.slices.empty())
        return;
    const double u = L.unit;
    const QPointF c = L.pieCenter;
    const double rx = L.pieRadiusX, ry = L.pieRadiusY, t = L.pieThickness;
    const QRectF top(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry);
    const QRectF bottom = top.translated(0, t);

    if (data.view3D && t > 0) {
        // The side wall: the part of each slice's rim that faces the viewer (180 to 360 degrees),
        // shaded like a lit cylinder.
        for (const ChartSlice& s : L.slices) {
            const double a = s.startAngle, e = s.startAngle + s.spanAngle;
            for (double lo : {180.0, 540.0}) {
                const double s1 = std::max(a, lo), e1 = std::min(e, lo + 180.0);
                if (e1 - s1 <= 1e-6)
                    continue;
                QPainterPath wall;
                wall.moveTo(L.pieRimPoint(s1));
                wall.arcTo(top, s1, e1 - s1);
                wall.arcTo(bottom, e1, -(e1 - s1));
                wall.closeSubpath();
                QLinearGradient g(top.left(), 0, top.right(), 0);
                g.setColorAt(0, s.color.darker(150));
                g.setColorAt(0.35, s.color.darker(112));
                g.setColorAt(1, s.color.darker(175));
                p->setBrush(g);
                p->setPen(pen(s.color.darker(190), std::max(0.5 * u, 0.5)));
                p->drawPath(wall);
            }
        }
    }
    QPen sep(Qt::white, std::max(u, 0.5));
    sep.setJoinStyle(Qt::RoundJoin);
    p->setPen(sep);
    for (const ChartSlice& s : L.slices) {
        p->setBrush(s.color);
        if (s.spanAngle >= 359.999) {
            p->drawEllipse(top);
            continue;
        }
        QPainterPath path;
        path.moveTo(c);
        path.arcTo(top, s.startAngle, s.spanAngle);
        path.closeSubpath();
        p->drawPath(path);
    }
}

// Texts of digits, signs and spaces in one font, as glyphs placed side by side: each character's
// glyph is looked up once, which spares shaping every text on its own (hundreds of value marks).
// With Letters::WhereShapedByPairs (a legend of a thousand names) each pair is also moved by its
// kerning, looked up once, and letters are taken too where the font shapes such texts by pairs
// (see shapesByPairs). Only on raster devices, where the glyphs land as drawText would put them;
// that mode only where the painter does not scale (a scaled painter's text drawing places a long
// run of letters apart from their advances).
class PlainGlyphs {
public:
    enum class Letters { No, WhereShapedByPairs };
    PlainGlyphs(QPainter* p, const QFont& font, Letters letters = Letters::No) {
        if (!p->paintEngine() || p->paintEngine()->type() != QPaintEngine::Raster || !p->device())
            return;
        // Letters are placed by their kerning only where the painter does not scale.
        if (letters == Letters::WhereShapedByPairs &&
            p->deviceTransform().type() > QTransform::TxTranslate)
            return;
        raw_ = QRawFont::fromFont(QFont(font, p->device()));
        if (!raw_.isValid())
            return;
        fm_.emplace(font, p->device());
        ascent_ = fm_->ascent();
        height_ = fm_->height();
        kerned_ = letters == Letters::WhereShapedByPairs;
        letters_ = kerned_ && shapesByPairs(raw_);
    }
    // Adds `text` in `rect`, centred on its height and placed across it as `align` says
    // (Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter) as drawText would; false when it is no
    // plain text (marks of other scripts; letters where the font lays them out otherwise) and
    // must be drawn as text.
    bool add(const QString& text, const QRectF& rect, Qt::Alignment align = Qt::AlignHCenter) {
        if (!raw_.isValid() || text.isEmpty())
            return false;
        // Spaces at the ends are measured apart by a laid out line.
        if (!(align & Qt::AlignLeft) && (text.front().isSpace() || text.back().isSpace()))
            return false;
        const qsizetype first = glyphs_.size();
        double x = 0;
        QChar before;
        for (QChar c : text) {
            if (c.unicode() >= 0x250 || (!letters_ && c.isLetter()) || c.isMark() || !c.isPrint()) {
                drop(first);
                return false;
            }
            auto it = cache_.find(c);
            if (it == cache_.end()) {
                const QList<quint32> g = raw_.glyphIndexesForString(QString(c));
                Glyph glyph{0, 0};
                if (g.size() == 1 && g[0] != 0)
                    glyph = {g[0], raw_.advancesForGlyphIndexes(g).value(0).x()};
                it = cache_.insert(c, glyph);
            }
            if (it->index == 0) {
                drop(first);
                return false;
            }
            if (kerned_ && !before.isNull())
                x += kerning(before, c);
            before = c;
            glyphs_.push_back(it->index);
            positions_.push_back(QPointF(x, 0));
            x += it->advance;
        }
        const double left = align & Qt::AlignLeft    ? rect.left()
                            : align & Qt::AlignRight ? rect.left() + (rect.width() - x)
                                                     : rect.left() + (rect.width() - x) / 2;
        const QPointF origin(left, rect.top() + (rect.height() - height_) / 2 + ascent_);
        for (qsizetype k = first; k < positions_.size(); ++k)
            positions_[k] += origin;
        return true;
    }
    void draw(QPainter* p) const {
        if (glyphs_.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(raw_);
        run.setGlyphIndexes(glyphs_);
        run.setPositions(positions_);
        p->drawGlyphRun(QPointF(0, 0), run);
    }

private:
    struct Glyph {
        quint32 index;
        double advance;
    };
    void drop(qsizetype from) {
        glyphs_.resize(from);
        positions_.resize(from);
    }
    // How far a pair's second glyph moves from where the first one's advance puts it.
    double kerning(QChar a, QChar b) {
        const quint32 key = (quint32(a.unicode()) << 16) | b.unicode();
        auto it = kerning_.find(key);
        if (it == kerning_.end())
            it = kerning_.insert(key, fm_->horizontalAdvance(QString(a) + b) -
                                          fm_->horizontalAdvance(a) - fm_->horizontalAdvance(b));
        return *it;
    }
    QRawFont raw_;
    std::optional<QFontMetricsF> fm_;
    bool kerned_ = false, letters_ = false;
    double ascent_ = 0, height_ = 0;
    QHash<QChar, Glyph> cache_;
    QHash<quint32, double> kerning_;
    QList<quint32> glyphs_;
    QList<QPointF> positions_;
};

void paintMarks(QPainter* p, const ChartLayout& L, const Snap& snap, const ChartFonts& fonts) {
    if (L.marks.empty())
        return;
    const double u = L.unit;
    const double hair = std::max(0.75 * u, 0.5);
    p->setFont(fonts.marks);
    PlainGlyphs glyphs(p, fonts.marks);
    const QColor connectorColor(0x80, 0x80, 0x80), frameColor(0xa8, 0xa8, 0xa8);
    const QColor paper(0xff, 0xff, 0xf4);
    const QPen connector = pen(connectorColor, hair);
    const QPen frame = pen(frameColor, hair);
    // Where the painter maps logical pixels straight onto device pixels, frames and upright
    // connectors are filled on whole pixels: hundreds of thin antialiased outlines cost many
    // times more, and whole pixels read sharper.
    const double line = 1.0 / snap.dpr * std::max(1.0, std::round(hair * snap.dpr));
    p->setBrush(paper);
    for (const ChartMark& m : L.marks) {
        const QRectF& r = m.label.rect;
        // The connector: to the bend, then to the nearer side of the label.
        const QPointF end(std::clamp(m.elbow.x(), r.left(), r.right()),
                          std::clamp(m.elbow.y(), r.top(), r.bottom()));
        if (L.pie) {
            p->setPen(connector);
            p->drawPolyline(QPolygonF({m.anchor, m.elbow, end}));
        } else {
            const QPointF a = m.anchor;
            const QPointF e(a.x(), std::clamp(a.y(), r.top(), r.bottom()));
            if (std::fabs(e.y() - a.y()) <= u) {
                // too short to show
            } else if (snap.on) {
                const double x = snap.line(a.x(), hair) - line / 2;
                const double y0 = snap.edge(std::min(a.y(), e.y()));
                const double y1 = snap.edge(std::max(a.y(), e.y()));
                p->fillRect(QRectF(x, y0, line, y1 - y0), connectorColor);
            } else {
                p->setPen(connector);
                p->drawLine(a, e);
            }
        }
        const QRectF outer = snap.rect(r);
        if (snap.on && outer.width() > 2 * line && outer.height() > 2 * line) {
            p->fillRect(outer, frameColor);
            p->fillRect(outer.adjusted(line, line, -line, -line), paper);
        } else {
            p->setPen(frame);
            p->drawRect(r);
        }
        // Labels never overlap, so plain texts can wait and go out together.
        if (m.label.text.isEmpty() || glyphs.add(m.label.text, r))
            continue;
        p->setPen(kText);
        drawText(p, m.label, Qt::AlignCenter);
    }
    p->setPen(kText);
    glyphs.draw(p);
}

// The legend's swatches, each line's own. (A path of all markers of one colour, filled at once,
// paints slower than the markers one by one.)
void paintLegendSwatches(QPainter* p, const ChartLayout& L) {
    const double u = L.unit;
    const double hair = std::max(0.75 * u, 0.5);
    for (const ChartLegendItem& item : L.legendItems) {
        const QRectF& s = item.swatch;
        if (item.kind == SeriesKind::Line) {
            p->setPen(pen(item.color, 2 * u));
            p->drawLine(QPointF(s.left(), s.center().y()), QPointF(s.right(), s.center().y()));
            const double r = std::min(3 * u, s.height() / 2.5);
            p->setPen(pen(Qt::white, std::min(0.9 * u, r * 0.5)));
            p->setBrush(item.color);
            p->drawEllipse(s.center(), r, r);
        } else {
            p->setPen(pen(item.color.darker(145), hair));
            p->setBrush(item.color);
            p->drawRect(s);
        }
    }
}

void paintLegend(QPainter* p, const ChartLayout& L, const ChartFonts& fonts) {
    if (L.legendRect.isEmpty())
        return;
    const double u = L.unit;
    const double hair = std::max(0.75 * u, 0.5);
    p->setPen(pen(QColor(0xb0, 0xb0, 0xb0), hair));
    p->setBrush(Qt::white);
    p->drawRect(L.legendRect);
    paintLegendSwatches(p, L);
    p->setFont(fonts.legend);
    p->setPen(kText);
    PlainGlyphs glyphs(p, fonts.legend, PlainGlyphs::Letters::WhereShapedByPairs);
    for (const ChartLegendItem& item : L.legendItems) {
        if (!item.text.text.isEmpty() && !glyphs.add(item.text.text, item.text.rect, Qt::AlignLeft))
            drawText(p, item.text, Qt::AlignLeft | Qt::AlignVCenter);
        if (!item.value.text.isEmpty() &&
            !glyphs.add(item.value.text, item.value.rect, Qt::AlignRight))
            drawText(p, item.value, Qt::AlignRight | Qt::AlignVCenter);
    }
    glyphs.draw(p);
    if (!L.legendMore.text.isEmpty()) {
        p->setPen(QColor(0x60, 0x60, 0x60));
        drawText(p, L.legendMore, Qt::AlignCenter);
    }
}

} // namespace

void paintChart(QPainter* p, const ChartData& data, const ChartLayout& L) {
    if (L.empty || !p || !p->isActive())
        return;
    p->save();
    p->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                      QPainter::SmoothPixmapTransform);
    const Snap snap(p);
    const ChartFonts fonts(data);
    if (data.background.alpha() > 0)
        p->fillRect(L.bounds, data.background);

    if (L.pie)
        paintPie(p, data, L);
    else
        paintCartesian(p, data, L, snap, fonts);
    paintMarks(p, L, snap, fonts);
    paintLegend(p, L, fonts);

    p->setPen(QColor(0x1f, 0x2a, 0x44));
    if (L.titles.size() == 2) {
        p->setFont(fonts.title);
        drawText(p, L.titles[0], Qt::AlignHCenter | Qt::AlignTop);
        p->setPen(QColor(0x33, 0x33, 0x33));
        p->setFont(fonts.subtitle);
        drawText(p, L.titles[1], Qt::AlignHCenter | Qt::AlignTop);
    }
    p->setPen(QColor(0x40, 0x40, 0x40));
    p->setFont(fonts.footer);
    drawText(p, L.footer, Qt::AlignLeft | Qt::AlignVCenter);
    p->restore();
}

void paintChart(QPainter* p, const ChartData& data, const QRectF& bounds, int legendFirst) {
    if (!p || !p->isActive())
        return;
    const ChartLayout L = layoutChart(data, bounds, p->device(), legendFirst);
    paintChart(p, data, L);
}

} // namespace quor
