#pragma once
// Small chart descriptions and pixel helpers shared by the chart tests.

#include "charts/chartdata.h"
#include "charts/chartexport.h"
#include "charts/chartlayout.h"

#include <QImage>

#include <cmath>
#include <vector>

namespace quor::test {

inline const QSize kSize(900, 560);

inline QStringList labels(int n) {
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << QStringLiteral("P%1").arg(i + 1);
    return l;
}

inline ChartSeries series(SeriesKind kind, std::vector<double> y, QString title = {}) {
    ChartSeries s;
    s.kind = kind;
    s.title = title;
    s.xLabels = labels(int(y.size()));
    for (size_t i = 0; i < y.size(); ++i)
        s.xValues.push_back(double(i + 1));
    s.yValues = std::move(y);
    return s;
}

inline ChartData chart(std::vector<ChartSeries> s, bool view3D = false) {
    ChartData d;
    d.title1 = QStringLiteral("All Accounts: Values");
    d.title2 = QStringLiteral("01/01/2007 to 12/31/2007");
    d.series = std::move(s);
    d.view3D = view3D;
    d.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return d;
}

inline ChartLayout layout(const ChartData& d, QSize size = kSize) {
    return layoutChart(d, QRectF(QPointF(0, 0), QSizeF(size)));
}

// The layout a chart is painted from on an image of `dpr` device pixels to the pixel.
inline ChartLayout layoutOnImage(const ChartData& d, double dpr, QSize size = kSize) {
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    device.setDevicePixelRatio(dpr);
    return layoutChart(d, QRectF(QPointF(0, 0), QSizeF(size)), &device);
}

inline QImage render(const ChartData& d, QSize size = kSize) {
    return renderChartImage(d, size).convertToFormat(QImage::Format_ARGB32);
}

// The mean difference of two same-sized pictures per colour channel (0 to 255).
inline double meanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

// A pixel that belongs to a drawn shape, not to the white background or a light grid line.
inline bool isInk(QRgb c) {
    return qRed(c) < 200 || qGreen(c) < 200 || qBlue(c) < 200;
}

// The first row, from `from` downwards, whose pixel in column x is ink; -1 if none.
inline int firstInkDown(const QImage& img, int x, int from, int to) {
    for (int y = std::max(from, 0); y < std::min(to, img.height()); ++y)
        if (isInk(img.pixel(x, y)))
            return y;
    return -1;
}

// The last ink row scanning from `from` downwards without a break; -1 if `from` is no ink.
inline int lastInkDown(const QImage& img, int x, int from) {
    if (!isInk(img.pixel(x, from)))
        return -1;
    int y = from;
    while (y + 1 < img.height() && isInk(img.pixel(x, y + 1)))
        ++y;
    return y;
}

inline bool near(QRgb a, QColor b, int tolerance = 12) {
    return std::abs(qRed(a) - b.red()) <= tolerance &&
           std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

} // namespace quor::test
