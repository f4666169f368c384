// The parts of a chart written straight into an image's pixels keep to what the painter would
// do there: nothing lands outside the painter's clip, and a translucent colour is blended with
// what lies beneath it. One row per kind of chart that takes such a fill.

#include "chart_support.h"

#include "charts/chartraster.h"

#include <QPainter>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

using namespace quor;
using namespace quor::test;

namespace {

struct RasterCase {
    const char* name;
    SeriesKind kind;
    bool view3D;
    int seriesCount, periods;
};

const RasterCase kRasterCases[] = {
    {"flat boxes", SeriesKind::Bar, false, 3, 12},
    {"3D boxes with edges", SeriesKind::Bar, true, 3, 12},
    {"3D boxes without edges", SeriesKind::StackedBar, true, 6, 120},
    {"3D fronts narrower than a pixel", SeriesKind::Bar, true, 12, 120},
    {"3D line ribbons", SeriesKind::Line, true, 3, 12},
};

// Every series in its palette colour made translucent by `alpha` (255: opaque).
ChartData rasterChart(const RasterCase& c, int alpha) {
    std::vector<ChartSeries> all;
    for (int s = 0; s < c.seriesCount; ++s) {
        std::vector<double> y;
        for (int i = 0; i < c.periods; ++i)
            y.push_back(400 + 60 * s + 150 * std::sin(i * 0.4 + s));
        ChartSeries one = series(c.kind, y, QStringLiteral("S%1").arg(s));
        one.color = chartPaletteColor(s);
        one.color.setAlpha(alpha);
        all.push_back(one);
    }
    ChartData d = chart(all, c.view3D);
    d.legendVisible = false;
    return d;
}

// The chart painted on `fill`, through a painter clipped to `clip` where that is not empty.
QImage paintOn(const ChartData& d, const QColor& fill, const QRect& clip = {}) {
    QImage img(kSize, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    QPainter p(&img);
    if (!clip.isEmpty())
        p.setClipRect(clip);
    paintChart(&p, d, QRectF(QPointF(0, 0), QSizeF(kSize)));
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

int worstChannel(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// Points well inside what the series paint: the middle of every front face at least four
// pixels across, where fronts are a pixel wide or less the row just above the axis across
// the plot, and for a ribbon the middle of each band between its front and back lines.
std::vector<QPoint> insidePoints(const ChartLayout& L) {
    std::vector<QPoint> pts;
    if (!L.boxes.empty() && L.boxes.front().front.width() <= 1) {
        const QPointF at = L.depth * L.boxes.front().z0;
        const QRectF plot = L.plotRect.translated(at);
        const int row = int(L.yToPixel(0) + at.y()) - 3;
        for (int x = int(plot.left()) + 5; x < int(plot.right()) - 5; ++x)
            pts.emplace_back(x, row);
    }
    for (const ChartBox& b : L.boxes) {
        const QRectF f = b.front.translated(L.depth * b.z0);
        if (f.width() >= 4 && f.height() >= 4)
            pts.push_back(f.center().toPoint());
    }
    for (const ChartLineSeries& line : L.lines)
        for (size_t k = 0; k + 1 < line.points.size(); ++k) {
            const QPointF mid = (line.points[k] + line.points[k + 1]) / 2;
            pts.push_back(L.project(mid, (line.z0 + line.z1) / 2).toPoint());
        }
    return pts;
}

} // namespace

TEST(ChartRaster, NothingIsWrittenOutsideThePaintersClip) {
    // The painter is clipped to the left half of the picture, which the chart covers; the
    // right half must keep the colour it had, while the left half shows the series.
    const QColor before(0x12, 0xe0, 0x34);
    const QRect clip(0, 0, kSize.width() / 2, kSize.height());
    for (const RasterCase& c : kRasterCases) {
        SCOPED_TRACE(c.name);
        const ChartData d = rasterChart(c, 255);
        const QImage img = paintOn(d, before, clip);
        qint64 outside = 0, changed = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const bool same = img.pixel(x, y) == before.rgb();
                if (clip.contains(x, y))
                    changed += !same;
                else
                    outside += !same;
            }
        EXPECT_EQ(outside, 0);
        EXPECT_GT(changed, clip.width() * clip.height() / 2);
        // The series are drawn inside the clip.
        const ChartLayout L = layout(d);
        int seen = 0, inside = 0;
        for (const QPoint& pt : insidePoints(L))
            if (clip.contains(pt)) {
                ++inside;
                seen += img.pixel(pt) != before.rgb() && img.pixel(pt) != QColor(Qt::white).rgb();
            }
        EXPECT_GT(inside, 0);
        EXPECT_EQ(seen, inside);
    }
}

TEST(ChartRaster, TranslucentSeriesAreBlendedAsThePainterBlendsThem) {
    // Straight into an image (no clip) and through the painter (a clip covering the image
    // takes that path), a translucent series must come out the same well inside its shapes;
    // a colour written over what lies beneath would read tens of levels darker.
    for (const RasterCase& c : kRasterCases) {
        SCOPED_TRACE(c.name);
        const ChartData d = rasterChart(c, 110);
        const QImage direct = paintOn(d, Qt::white);
        const QImage generic = paintOn(d, Qt::white, QRect(QPoint(0, 0), kSize));
        const ChartLayout L = layout(d);
        const std::vector<QPoint> pts = insidePoints(L);
        ASSERT_GT(pts.size(), 10u);
        int worst = 0;
        QPoint at;
        for (const QPoint& pt : pts) {
            const int diff = worstChannel(direct.pixel(pt), generic.pixel(pt));
            if (diff > worst) {
                worst = diff;
                at = pt;
            }
        }
        EXPECT_LE(worst, 6) << "at " << at.x() << "," << at.y(); // roundings differ, no more
    }
}

namespace {

// Polylines (a NaN y breaking one), each moved by `offset`, drawn on white by the painter as
// the list of their pieces with a cosmetic pen without antialiasing, clipped to `clip` where it
// is not empty, and by DrawThinLines; `scale` maps the painter's coordinates onto device
// pixels.
std::pair<QImage, QImage> polylinesBothWays(const std::vector<std::vector<QPointF>>& polylines,
                                            QPointF offset, const QColor& c, const QRect& clip,
                                            double scale) {
    const QSize size(64, 48);
    QImage painted(size, QImage::Format_ARGB32_Premultiplied), written = painted;
    painted.fill(Qt::white);
    written.fill(Qt::white);
    std::vector<QLineF> lines;
    for (const auto& pts : polylines)
        for (size_t i = 0; i + 1 < pts.size(); ++i)
            if (!std::isnan(pts[i].y()) && !std::isnan(pts[i + 1].y()))
                lines.emplace_back(pts[i] + offset, pts[i + 1] + offset);
    QPainter p(&painted);
    p.scale(scale, scale);
    if (!clip.isEmpty())
        p.setClipRect(QRectF(clip.x() / scale, clip.y() / scale, clip.width() / scale,
                             clip.height() / scale));
    p.setPen(QPen(c, 0));
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawLines(lines.data(), int(lines.size()));
    p.end();
    std::vector<ThinLines> batches;
    for (const auto& pts : polylines)
        batches.push_back({qPremultiply(c.rgba()), pts, offset});
    DrawThinLines(&written, clip.isEmpty() ? written.rect() : clip,
                  QTransform::fromScale(scale, scale), batches);
    return {painted, written};
}

// `lines` drawn both ways, each a polyline of its two ends.
std::pair<QImage, QImage> thinLinesBothWays(const std::vector<QLineF>& lines, const QColor& c,
                                            const QRect& clip, double scale) {
    std::vector<std::vector<QPointF>> polylines;
    for (const QLineF& l : lines)
        polylines.push_back({l.p1(), l.p2()});
    return polylinesBothWays(polylines, QPointF(0, 0), c, clip, scale);
}

// The first pixel where two images differ, or (-1, -1).
QPoint firstDifference(const QImage& a, const QImage& b) {
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return {x, y};
    return {-1, -1};
}

} // namespace

TEST(ChartRaster, ThinLinesTakeThePaintersPixels) {
    const struct {
        const char* name;
        std::vector<QLineF> lines;
        QRect clip;
        double scale;
        int alpha;
    } cases[] = {
        {"shallow, both ways", {{3.2, 5.7, 58.9, 14.1}, {60.3, 30.5, 2.45, 22.8}}, {}, 1, 255},
        {"steep, both ways", {{10.1, 1.3, 17.8, 44.6}, {40.7, 46.2, 31.4, 2.9}}, {}, 1, 255},
        {"vertical and horizontal",
         {{20, 2, 20, 40}, {20.5, 3.5, 20.5, 41.5}, {1, 30, 60, 30}, {2.5, 33.5, 61.5, 33.5}},
         {},
         1,
         255},
        {"diagonal", {{4.25, 4.75, 40.25, 40.75}, {50, 2, 10, 42}}, {}, 1, 255},
        {"shorter than a pixel", {{10.2, 10.2, 10.9, 10.4}, {12.5, 12.5, 12.5, 13.1}}, {}, 1, 255},
        {"a point", {{30.4, 20.6, 30.4, 20.6}}, {}, 1, 255},
        {"ends off the image",
         {{-30.5, -10.2, 90.3, 60.7}, {-5, 20.3, 70, 21.9}, {30.2, -20, 33.7, 80}, {70, 5, 80, 40}},
         {},
         1,
         255},
        {"clipped",
         {{1.2, 1.7, 62.4, 46.1}, {5, 40, 60, 3}, {31.5, 0.5, 31.5, 47.5}},
         {12, 9, 30, 20},
         1,
         255},
        {"scaled", {{1.3, 2.1, 30.2, 7.9}, {3.7, 22.3, 9.1, 1.4}}, {}, 2, 255},
        {"translucent, twice over the shared end",
         {{3, 3, 30, 20.5}, {30, 20.5, 60, 10}},
         {},
         1,
         120},
        {"a polyline of a hundred segments", {}, {}, 1, 255},
        {"three hundred at random, some off the image", {}, {}, 1, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QLineF> lines = c.lines;
        std::mt19937 random(29);
        std::uniform_real_distribution<double> anywhere(-20, 80);
        if (std::string(c.name).rfind("three", 0) == 0)
            for (int i = 0; i < 300; ++i)
                lines.emplace_back(anywhere(random), anywhere(random), anywhere(random),
                                   anywhere(random));
        if (lines.empty()) // a chart line's zigzag: every kind of slope one after the other
            for (int i = 0; i < 100; ++i)
                lines.emplace_back(i * 0.61, 24 + 20 * std::sin(i * 0.7), (i + 1) * 0.61,
                                   24 + 20 * std::sin((i + 1) * 0.7));
        QColor colour(0x20, 0x60, 0xc0, c.alpha);
        const auto [painted, written] = thinLinesBothWays(lines, colour, c.clip, c.scale);
        const QPoint at = firstDifference(painted, written);
        EXPECT_EQ(at, QPoint(-1, -1)) << "first differs at " << at.x() << "," << at.y();
        QImage white(painted.size(), painted.format());
        white.fill(Qt::white);
        EXPECT_NE(painted, white) << "the case draws nothing";
    }
}

// A chart's line is handed over as its points: each piece drawn on its own as the painter draws
// the list of pieces (a joint between two takes a translucent colour twice), none across a
// gap, every point moved by the line's depth.
TEST(ChartRaster, ThinPolylinesArePiecesAsThePainterDrawsThem) {
    const double gap = NAN;
    auto zigzag = [](int n, double x0, double step) {
        std::vector<QPointF> pts;
        for (int i = 0; i <= n; ++i)
            pts.emplace_back(x0 + i * step, 24 + 18 * std::sin(i * 0.9));
        return pts;
    };
    std::vector<QPointF> broken = zigzag(40, 1.3, 1.5);
    for (size_t i : {0, 7, 8, 20, 40})
        broken[i].setY(gap);
    const struct {
        const char* name;
        std::vector<std::vector<QPointF>> polylines;
        QPointF offset;
        double scale;
        int alpha;
    } cases[] = {
        {"a zigzag, translucent, its joints taken twice", {zigzag(60, 1.1, 1.01)}, {}, 1, 120},
        {"gaps, at both ends and two in a row", {broken}, {}, 1, 255},
        {"gaps, translucent", {broken}, {}, 1, 120},
        {"moved to its depth and scaled", {zigzag(30, 0.7, 0.9)}, {3.25, -4.5}, 1.5, 255},
        {"a point repeated: a piece of no length",
         {{{5.5, 5.5}, {12.2, 9.7}, {12.2, 9.7}, {30.1, 2.6}}, {{40.3, 30.6}, {40.3, 30.6}}},
         {},
         1,
         120},
        {"two lines, the second over the first",
         {zigzag(50, 0.5, 1.2), zigzag(50, 2.5, 1.15)},
         {0.5, 1.25},
         1,
         200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QColor colour(0xc0, 0x40, 0x20, c.alpha);
        const auto [painted, written] =
            polylinesBothWays(c.polylines, c.offset, colour, {}, c.scale);
        const QPoint at = firstDifference(painted, written);
        EXPECT_EQ(at, QPoint(-1, -1)) << "first differs at " << at.x() << "," << at.y();
        QImage white(painted.size(), painted.format());
        white.fill(Qt::white);
        EXPECT_NE(painted, white) << "the case draws nothing";
    }
}

TEST(ChartRaster, AFaceLeftOutAsTooSmallWouldHaveChangedNoPixel) {
    // The box painter leaves out faces the blender says are too small to change a pixel (most
    // faces of a chart of many series). Left out, such a face must change nothing; a face
    // inside one pixel that would change it must not be left out.
    const struct {
        const char* name;
        std::vector<QPointF> corners;
        bool insideOnePixel;
    } cases[] = {
        {"level sliver across a row",
         {{2.1, 3.5}, {9.9, 3.5}, {9.9, 3.5002}, {2.1, 3.5002}},
         false},
        {"upright sliver down a column", {{4.5, 1}, {4.5003, 1}, {4.5003, 8}, {4.5, 8}}, false},
        {"slanting sliver", {{1.2, 2.2}, {8.7, 6.1}, {8.7, 6.1004}, {1.2, 2.2004}}, false},
        {"speck on a pixel corner",
         {{4.97, 4.97}, {5.03, 4.97}, {5.03, 5.03}, {4.97, 5.03}},
         false},
        {"speck under the step", {{5.2, 5.2}, {5.24, 5.2}, {5.24, 5.24}, {5.2, 5.24}}, true},
        {"speck just over the step", {{5.2, 5.2}, {5.25, 5.2}, {5.25, 5.25}, {5.2, 5.25}}, true},
        {"a tenth of a pixel", {{5.1, 5.1}, {5.9, 5.1}, {5.9, 5.225}, {5.1, 5.225}}, true},
        {"a third of a pixel, slanting", {{6.1, 6.1}, {6.9, 6.3}, {6.9, 6.7}, {6.1, 6.5}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage img(12, 12, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        const QImage before = img;
        {
            FaceBlender blender(&img);
            blender.fill(c.corners.data(), int(c.corners.size()), qPremultiply(qRgb(0, 0, 0)));
        }
        const bool changed = img != before;
        const bool kept = FaceBlender::changesPixels(c.corners.data(), int(c.corners.size()));
        if (!kept) {
            EXPECT_FALSE(changed) << "left out, yet it changes a pixel";
        }
        if (c.insideOnePixel) {
            EXPECT_EQ(kept, changed);
        }
    }
}
