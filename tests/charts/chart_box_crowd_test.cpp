// Bar and stacked charts too crowded for a device pixel per box: a bar narrower than a pixel
// stands in the device column holding its centre; it, and on a stacked chart with a segment
// shorter than a pixel every segment, covers the rows between its edges rounded to whole rows;
// each pixel shows the box painted last over it, whole. The pictures are checked against that
// rule applied to the boxes' exact places (the same chart laid out where every box is many
// device pixels across), and pointing at a pixel names the box it shows.

#include "chart_support.h"

#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace quor;
using namespace quor::test;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const QSize kCrowdSize(480, 320);

struct CrowdCase {
    const char* name;
    SeriesKind kind;
    bool view3D;
    int seriesCount, periods;
    bool negatives;      // some values below zero
    bool gaps;           // some values missing
    bool tiny;           // stacked: some segments a fraction of a pixel tall
    bool ragged = false; // every fourth series opens a period late
};

const CrowdCase kCrowdCases[] = {
    {"bars", SeriesKind::Bar, false, 400, 6, false, false, false},
    {"bars of both signs with gaps", SeriesKind::Bar, false, 400, 6, true, true, false},
    {"3D bars of both signs with gaps", SeriesKind::Bar, true, 400, 6, true, true, false},
    {"bars over different periods", SeriesKind::Bar, false, 400, 6, true, false, false, true},
    {"stacks with thin segments", SeriesKind::StackedBar, false, 60, 140, false, false, true},
    {"stacks of both signs with gaps", SeriesKind::StackedBar, false, 60, 140, true, true, true},
    {"3D stacks with thin segments", SeriesKind::StackedBar, true, 60, 140, true, true, true},
    {"stacks narrower than a pixel", SeriesKind::StackedBar, false, 8, 700, true, true, false},
    {"3D stacks narrower than a pixel", SeriesKind::StackedBar, true, 8, 700, false, true, false},
    {"stacks over different periods", SeriesKind::StackedBar, false, 60, 140, true, false, true,
     true},
};

ChartData crowdChart(const CrowdCase& c) {
    std::vector<ChartSeries> all;
    for (int s = 0; s < c.seriesCount; ++s) {
        std::vector<double> y;
        for (int i = 0; i < c.periods; ++i) {
            const int h = (s * 37 + i * 11) % 53;
            double v = 4 + h * 1.5;
            if (c.tiny && h % 3 == 0)
                v = 0.05 + h * 0.001; // well under a pixel, though not nothing
            if (c.negatives && (s * 7 + i) % 3 == 0)
                v = -v;
            if (c.gaps && (s * 13 + i * 3) % 11 == 0)
                v = kNaN;
            y.push_back(v);
        }
        ChartSeries one = series(c.kind, y, QStringLiteral("S%1").arg(s + 1));
        if (c.ragged && s % 4 == 1) {
            one.yValues.erase(one.yValues.begin());
            one.xValues.erase(one.xValues.begin());
            one.xLabels.removeFirst();
        }
        all.push_back(one);
    }
    ChartData d = chart(all, c.view3D);
    d.legendVisible = false;
    return d;
}

// Which box of `exact` (laid out where every box is many device pixels across) each pixel of a
// picture at one device pixel to the pixel shows, by the rule; -1 where none.
std::vector<int> ownersByRule(const ChartLayout& exact) {
    std::vector<int> owner(size_t(kCrowdSize.width()) * size_t(kCrowdSize.height()), -1);
    for (size_t n = 0; n < exact.boxes.size(); ++n) {
        const ChartBox& b = exact.boxes[n];
        const QRectF f = b.front.translated(exact.depth * b.z0);
        int x0, x1;
        if (f.width() < 1) {
            x0 = int(std::floor(f.center().x()));
            x1 = x0 + 1;
        } else {
            x0 = int(std::lround(f.left()));
            x1 = int(std::lround(f.right()));
        }
        const int y0 = int(std::lround(f.top())), y1 = int(std::lround(f.bottom()));
        for (int y = std::max(y0, 0); y < std::min(y1, kCrowdSize.height()); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, kCrowdSize.width()); ++x)
                owner[size_t(y) * size_t(kCrowdSize.width()) + size_t(x)] = int(n);
    }
    return owner;
}

} // namespace

TEST(ChartBoxCrowd, EachPixelShowsTheBoxPaintedLastOverItWhole) {
    for (const CrowdCase& c : kCrowdCases) {
        SCOPED_TRACE(c.name);
        const ChartData d = crowdChart(c);
        const ChartLayout exact = layoutOnImage(d, 4096, kCrowdSize);
        const ChartLayout L = layoutOnImage(d, 1, kCrowdSize);
        ASSERT_EQ(exact.plotRect, L.plotRect);
        ASSERT_FALSE(exact.boxes.empty());
        // The chart is crowded: boxes under a pixel across, or segments under one tall.
        int small = 0;
        for (const ChartBox& b : exact.boxes)
            small += b.front.width() < 1 || (b.front.height() > 0 && b.front.height() < 1);
        ASSERT_GT(small, int(exact.boxes.size()) / 10);

        // What is laid out stands on whole device pixels, each box on one row at least, and
        // within the group of bars (the stack) of its own point's X value.
        const double slot = L.plotRect.width() / (L.xMax - L.xMin);
        for (const ChartBox& b : L.boxes) {
            const double x = d.series[size_t(b.series)].xValues[size_t(b.point)];
            ASSERT_LE(std::fabs(b.front.center().x() - L.xToPixel(x)), slot * 0.75 / 2 + 1)
                << "series " << b.series << " point " << b.point << " stands away from its X";
            const QRectF f = b.front.translated(L.depth * b.z0);
            auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1e-6; };
            ASSERT_TRUE(whole(f.top()) && whole(f.bottom()) && f.height() >= 1 - 1e-6)
                << "series " << b.series << " point " << b.point << " rows " << f.top() << " to "
                << f.bottom();
            if (b.z1 <= b.z0 && c.view3D) {
                ASSERT_TRUE(whole(f.left()) && std::fabs(f.width() - 1) < 1e-6);
            }
        }

        const std::vector<int> owner = ownersByRule(exact);
        const QImage img = render(d, kCrowdSize);
        const QRectF plot = L.plotRect.translated(L.depth * exact.boxes.front().z0);
        const double zero = L.yToPixel(0) + L.depth.y() * exact.boxes.front().z0;
        // The axes, the frame and the zero line are drawn over the boxes.
        auto underLines = [&](int x, int y) {
            return x <= L.plotRect.left() + 1 || y >= L.plotRect.bottom() - 1 ||
                   y <= L.plotRect.top() + 1 || x >= L.plotRect.right() - 1 ||
                   std::fabs(y + 0.5 - zero) < 2.5 || std::fabs(y + 0.5 - L.yToPixel(0)) < 2.5;
        };
        int shown = 0, wrong = 0;
        QString firstWrong;
        for (int y = int(plot.top()); y < int(plot.bottom()); ++y)
            for (int x = int(plot.left()); x < int(plot.right()); ++x) {
                if (underLines(x, y))
                    continue;
                const int n = owner[size_t(y) * size_t(kCrowdSize.width()) + size_t(x)];
                const QRgb got = img.pixel(x, y);
                if (n < 0) {
                    // Nothing stands here in 2D: no series' colour (in 3D, faces behind may).
                    bool series = false;
                    for (const ChartSeries& s : d.series)
                        series = series || got == chartPaletteColor(int(&s - &d.series[0])).rgb();
                    if (!c.view3D && series && ++wrong == 1)
                        firstWrong =
                            QStringLiteral("%1,%2 shows a box where none stands").arg(x).arg(y);
                    continue;
                }
                ++shown;
                const ChartBox& b = exact.boxes[size_t(n)];
                if (got != b.color.rgb() && ++wrong == 1)
                    firstWrong = QStringLiteral("%1,%2 is not series %3 point %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(b.series)
                                     .arg(b.point);
            }
        EXPECT_GT(shown, 2000);
        EXPECT_EQ(wrong, 0) << firstWrong.toStdString();
    }
}

TEST(ChartBoxCrowd, PointingAtAPixelNamesTheBoxItShows) {
    for (const CrowdCase& c : kCrowdCases) {
        SCOPED_TRACE(c.name);
        const ChartData d = crowdChart(c);
        const ChartLayout exact = layoutOnImage(d, 4096, kCrowdSize);
        const ChartLayout L = layoutOnImage(d, 1, kCrowdSize);
        const std::vector<int> owner = ownersByRule(exact);
        // Pixels spread over the plot, each the middle of a pixel some box shows.
        int asked = 0;
        for (size_t at = 0; at < owner.size(); at += 97) {
            const int n = owner[at];
            if (n < 0)
                continue;
            const QPointF pos(int(at % size_t(kCrowdSize.width())) + 0.5,
                              int(at / size_t(kCrowdSize.width())) + 0.5);
            const ChartBox& b = exact.boxes[size_t(n)];
            const auto hit = chartHitTest(d, L, pos);
            ASSERT_TRUE(hit) << pos.x() << "," << pos.y();
            EXPECT_EQ(std::make_pair(hit->series, hit->point), std::make_pair(b.series, b.point))
                << pos.x() << "," << pos.y();
            const ChartSeries& s = d.series[size_t(b.series)];
            const QString value =
                formatChartNumber(s.yValues[size_t(b.point)], d.valueFormat, d.locale);
            EXPECT_EQ(
                chartToolTip(d, L, pos).toStdString(),
                QStringLiteral("%1\n%2: %3").arg(s.title, s.xLabels[b.point], value).toStdString());
            ++asked;
        }
        EXPECT_GT(asked, 20);
    }
}

TEST(ChartBoxCrowd, APrintedChartStandsOnThePrintersPixels) {
    // A chart by account of many series, laid out for the printer at its resolution: bars too
    // narrow for one of its pixels are a printer pixel wide, each over whole printer rows, and
    // pointing at one names it.
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
    printer.setPageOrientation(QPageLayout::Landscape);
    std::vector<ChartSeries> all;
    for (int s = 0; s < 1500; ++s) {
        std::vector<double> y;
        for (int i = 0; i < 24; ++i)
            y.push_back((s * 7 + i) % 3 == 0 ? -(5 + (s * 37 + i * 11) % 53)
                                             : 5 + (s * 37 + i * 11) % 53);
        all.push_back(series(SeriesKind::Bar, y, QStringLiteral("S%1").arg(s + 1)));
    }
    for (bool view3D : {false, true}) {
        SCOPED_TRACE(view3D ? "3D" : "flat");
        ChartData d = chart(all, view3D);
        d.legendVisible = false;
        d.fontSizes = ChartFontSizes::print();
        const QRectF page(0, 0, printer.width() - 1, printer.height() - 1);
        const ChartLayout L = layoutChart(d, page, &printer);
        ASSERT_GT(L.unit, 5.0); // the printer's pixels are far finer than the screen's
        ASSERT_FALSE(L.boxes.empty());
        ASSERT_LT(L.boxes.size(), 1500u * 24u); // only what shows
        for (size_t n = 0; n < L.boxes.size(); n += 7) {
            const ChartBox& b = L.boxes[n];
            const QRectF f = b.front.translated(L.depth * b.z0);
            ASSERT_EQ(f.width(), 1.0);
            ASSERT_EQ(f.left(), std::floor(f.left()));
            ASSERT_EQ(f.top(), std::floor(f.top()));
            ASSERT_EQ(f.height(), std::floor(f.height()));
            const auto hit = chartHitTest(d, L, f.center());
            ASSERT_TRUE(hit);
            EXPECT_EQ(std::make_pair(hit->series, hit->point), std::make_pair(b.series, b.point));
        }
        QString error;
        EXPECT_TRUE(printChart(d, &printer, &error)) << error.toStdString();
    }
}
