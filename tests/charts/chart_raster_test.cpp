// The parts of a chart written straight into an image's pixels keep to what the painter would
// do there: nothing lands outside the painter's clip, and a translucent colour is blended with
// what lies beneath it. One row per kind of chart that takes such a fill.

#include "chart_support.h"

#include "charts/chartraster.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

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
// pixels across, where fronts are narrower than a pixel the row just above the axis across
// the plot, and for a ribbon the middle of each band between its front and back lines.
std::vector<QPoint> insidePoints(const ChartLayout& L) {
    std::vector<QPoint> pts;
    if (!L.boxes.empty() && L.boxes.front().front.width() < 1) {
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
