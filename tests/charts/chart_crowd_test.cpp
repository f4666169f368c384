// Line charts of more lines than can be told apart: where the lines together are wider than the
// plot is tall, each is drawn one device pixel wide without antialiasing (in 3D too, at the front
// of its ribbon); fewer lines keep their smooth strokes and their ribbons.

#include "chart_support.h"

#include <QPainter>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

using namespace quor;
using namespace quor::test;

TEST(ChartCrowd, LinesTooManyToTellApartAreDrawnOnWholePixels) {
    struct Case {
        const char* name;
        int seriesCount;
        bool view3D;
        bool crowded;
    } cases[] = {
        {"a dozen lines stay smooth", 12, false, false},
        {"lines wider together than the plot is tall", 400, false, true},
        {"a dozen 3D lines keep their ribbons", 12, true, false},
        {"3D lines wider together than the plot is tall", 400, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ChartSeries> all;
        QSet<QRgb> colours;
        for (int s = 0; s < c.seriesCount; ++s) {
            std::vector<double> y;
            for (int i = 0; i < 300; ++i)
                y.push_back(100 + s * 3 + 40 * std::sin(i * 0.05 + s));
            ChartSeries one = series(SeriesKind::Line, y, QStringLiteral("S%1").arg(s));
            one.color = chartPaletteColor(s);
            colours.insert(one.color.rgb());
            all.push_back(one);
        }
        ChartData d = chart(all, c.view3D);
        d.legendVisible = false;
        const ChartLayout L = layout(d);
        double width = 0;
        for (const ChartLineSeries& l : L.lines) {
            ASSERT_EQ(l.markerRadius, 0); // points too close for markers: lines alone
            width += l.width;
        }
        ASSERT_EQ(width > L.plotRect.height(), c.crowded);
        const QImage img = render(d);
        // Inside the plot every pixel is the background, a gridline or a line's own colour
        // where the lines stand on whole pixels; antialiased strokes blend them.
        // In 3D: where the front plane lies over the back wall, clear of the walls' edges.
        const QRect inside = L.plotRect.intersected(L.plotRect.translated(L.depth))
                                 .toAlignedRect()
                                 .adjusted(3, 3, -3, -3);
        int own = 0, blended = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QRgb px = img.pixel(x, y) | 0xff000000;
                if (colours.contains(px))
                    ++own;
                else if (px != 0xffffffff && px != 0xffdddddd)
                    ++blended;
            }
        // A 3D line's ribbon is lighter or darker than its line.
        if (c.crowded || !c.view3D) {
            EXPECT_GT(own, 2000);
        }
        if (c.crowded)
            EXPECT_EQ(blended, 0);
        else
            EXPECT_GT(blended, 2000);
    }
}

// A marker taller than the spacing of the lines would only cover its neighbours' markers: where
// the lines are packed that close, none are drawn; a chart of ordinary density keeps them.
TEST(ChartCrowd, MarkersAreLeftOutWhereTheyWouldCoverTheNeighbouringLines) {
    auto lines = [](int count) {
        std::vector<ChartSeries> all;
        for (int s = 0; s < count; ++s) {
            std::vector<double> y;
            for (int i = 0; i < 40; ++i)
                y.push_back(100 + s * 0.5 + 40 * std::sin(i * 0.2 + s));
            all.push_back(series(SeriesKind::Line, y, QStringLiteral("S%1").arg(s)));
        }
        ChartData d = chart(all, false);
        d.legendVisible = false;
        return d;
    };
    const ChartLayout one = layout(lines(1));
    ASSERT_EQ(one.lines.size(), 1u);
    const double r = one.lines[0].markerRadius;
    ASSERT_GT(r, 0);
    const double plotH = one.plotRect.height();
    struct Case {
        int count;
        bool markers;
    } cases[] = {
        {1, true}, {12, true}, {50, true}, {80, false}, {300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " lines");
        const ChartLayout L = layout(lines(c.count));
        ASSERT_EQ(L.lines.size(), size_t(c.count));
        ASSERT_DOUBLE_EQ(L.plotRect.height(), plotH);
        EXPECT_EQ(c.count * 2 * r <= plotH, c.markers) << "r " << r << " plot " << plotH;
        for (const ChartLineSeries& l : L.lines)
            EXPECT_EQ(l.markerRadius, c.markers ? r : 0.0);
        // Without markers, the pointer still finds a line's point.
        const QPointF p = L.lines.back().points[20];
        const auto hit = chartHitTest(lines(c.count), L, p + QPointF(1, 0));
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->point, 20);
    }
}

// Crowded lines are written straight into an image where the painter draws into it unclipped;
// inside the plot the picture is the painter's own, pixel for pixel, as a clip covering the
// whole image (which leaves the drawing to the painter) shows. Some lines open late and some
// colours are translucent, as a custom chart may have them. (In 3D the walls' direct fills
// differ from the painter's at their seams, so the flat view is compared.)
TEST(ChartCrowd, CrowdedLinesWrittenIntoTheImageAreThePaintersPixels) {
    std::vector<ChartSeries> all;
    for (int s = 0; s < 400; ++s) {
        std::vector<double> y;
        for (int i = 0; i < 120; ++i)
            y.push_back(s % 7 == 3 && i < s % 40 ? NAN : 100 + s * 2 + 60 * std::sin(i * 0.3 + s));
        ChartSeries one = series(SeriesKind::Line, y, QStringLiteral("S%1").arg(s));
        one.color = chartPaletteColor(s);
        if (s % 5 == 0)
            one.color.setAlpha(140);
        all.push_back(one);
    }
    const ChartData d = chart(all, false);
    auto paint = [&](bool clipped) {
        QImage img(kSize, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter p(&img);
        if (clipped)
            p.setClipRect(img.rect());
        paintChart(&p, d, QRectF(QPointF(0, 0), QSizeF(kSize)));
        return img;
    };
    const ChartLayout L = layout(d);
    double width = 0;
    for (const ChartLineSeries& l : L.lines)
        width += l.width;
    ASSERT_GT(width, L.plotRect.height()); // crowded
    const QImage direct = paint(false), painted = paint(true);
    const QRect plot = L.plotRect.toAlignedRect();
    int differ = 0, lines = 0;
    QPoint first(-1, -1);
    for (int y = plot.top(); y <= plot.bottom(); ++y)
        for (int x = plot.left(); x <= plot.right(); ++x) {
            lines += painted.pixel(x, y) != 0xffffffff;
            if (direct.pixel(x, y) != painted.pixel(x, y) && differ++ == 0)
                first = QPoint(x, y);
        }
    EXPECT_GT(lines, plot.width() * plot.height() / 4);
    EXPECT_EQ(differ, 0) << "first at " << first.x() << "," << first.y();
}
