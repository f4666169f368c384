// Number patterns of chart values and percentages, and the chart palette.

#include "charts/chartdata.h"

#include <algorithm>
#include <cmath>

namespace quor {

namespace {

bool isPatternChar(QChar c) {
    return c == u'#' || c == u'0' || c == u',' || c == u'.';
}

} // namespace

ChartNumberFormat::ChartNumberFormat(const QString& pattern, const QLocale& locale)
    : locale_(locale) {
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (isPatternChar(pattern[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    QString number;
    if (first < 0) {
        prefix_ = pattern;
    } else {
        prefix_ = pattern.left(first);
        number = pattern.mid(first, last - first + 1);
        suffix_ = pattern.mid(last + 1);
    }
    const qsizetype point = number.indexOf(u'.');
    const QString intPart = point < 0 ? number : number.left(point);
    const QString decPart = point < 0 ? QString() : number.mid(point + 1);
    const bool grouping = intPart.contains(u',');
    minDecimals_ = int(decPart.count(u'0'));
    maxDecimals_ = int(decPart.count(u'0') + decPart.count(u'#'));

    QLocale::NumberOptions options = locale_.numberOptions();
    if (grouping)
        options &= ~QLocale::OmitGroupSeparator;
    else
        options |= QLocale::OmitGroupSeparator;
    locale_.setNumberOptions(options);
    dot_ = locale_.decimalPoint();
    zero_ = locale_.zeroDigit();
    minus_ = locale_.negativeSign();
}

QString ChartNumberFormat::format(double value) const {
    if (!std::isfinite(value))
        return {};
    QString text;
    if (std::fabs(value) >= 1e18) {
        // Beyond this the digits are noise and the text would not fit anywhere.
        text = locale_.toString(value, 'g', 6);
    } else {
        text = locale_.toString(value, 'f', maxDecimals_);
        if (maxDecimals_ > minDecimals_) {
            int trim = maxDecimals_ - minDecimals_;
            while (trim-- > 0 && text.endsWith(zero_))
                text.chop(zero_.size());
            if (text.endsWith(dot_))
                text.chop(dot_.size());
        }
        // "-0.00" reads as a loss where there is none.
        if (text.startsWith(minus_)) {
            bool allZero = true;
            for (qsizetype i = minus_.size(); i < text.size(); ++i)
                if (text[i].isDigit() && text[i].digitValue() != 0)
                    allZero = false;
            if (allZero)
                text.remove(0, minus_.size());
        }
    }
    if (prefix_.isEmpty() && suffix_.isEmpty())
        return text;
    return prefix_ + text + suffix_;
}

QString formatChartNumber(double value, const QString& pattern, const QLocale& locale) {
    if (!std::isfinite(value))
        return {};
    return ChartNumberFormat(pattern, locale).format(value);
}

namespace {

// WCAG relative luminance of a colour.
double luminance(QRgb rgb) {
    auto lin = [](int v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(rgb)) + 0.7152 * lin(qGreen(rgb)) + 0.0722 * lin(qBlue(rgb));
}

// The colour mixed towards black (f < 0) or white (f > 0) by the fraction |f|.
QRgb shaded(QRgb c, double f) {
    auto mix = [&](int v) { return f < 0 ? int(v * (1 + f)) : int(v + (255 - v) * f); };
    return qRgb(mix(qRed(c)), mix(qGreen(c)), mix(qBlue(c)));
}

// Twelve colours far apart to the eye (no two within about 26 CIE76 units of each other), each
// dark enough to read on white (contrast 3:1 or more), then the same in three other shades:
// darker, lighter (darkened again where it came out paler than 3:1) and darkest. The first 36
// stay apart (no two within about 11 units).
struct Palette {
    static constexpr int hues = 12, shades = 4;
    QRgb colors[hues * shades];
    Palette() {
        static const QRgb base[hues] = {
            0x1f77b4, 0xd62728, 0x2ca02c, 0xd25f00, 0x9467bd, 0x8c564b,
            0xc2188b, 0x00838f, 0x800000, 0x6f6f6f, 0x1a1a6e, 0x857200,
        };
        static const double shade[shades] = {0, -0.45, 0.35, -0.7};
        for (int s = 0; s < shades; ++s)
            for (int h = 0; h < hues; ++h) {
                QRgb c = shade[s] == 0 ? base[h] : shaded(base[h], shade[s]);
                while (chartContrastOnWhite(c) < 3.0)
                    c = shaded(c, -0.03);
                colors[s * hues + h] = c;
            }
    }
};

} // namespace

double chartContrastOnWhite(const QColor& color) {
    return 1.05 / (luminance(color.rgb()) + 0.05);
}

QColor chartPaletteColor(int i) {
    static const Palette palette;
    constexpr int n = Palette::hues * Palette::shades;
    return QColor(palette.colors[std::max(i, 0) % n]);
}

} // namespace quor
