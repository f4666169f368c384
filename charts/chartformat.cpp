// Number patterns of chart values and percentages, and the chart palette.

#include "charts/chartdata.h"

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

QColor chartPaletteColor(int i) {
    // Twelve colours far apart to the eye (no two within about 27 CIE76 units of each other).
    static const QRgb palette[] = {
        0x1f77b4, 0xd62728, 0x2ca02c, 0xff7f0e, 0x9467bd, 0x8c564b,
        0xe377c2, 0x17becf, 0x800000, 0x7f7f7f, 0x1a1a6e, 0xf5c700,
    };
    constexpr int n = int(sizeof(palette) / sizeof(palette[0]));
    if (i < 0)
        i = 0;
    const QColor c(palette[i % n]);
    // Past them, the same colours again in other shades: darker, lighter, paler, darkest. The
    // first 36 stay apart (no two within about 10 units).
    static const double shade[] = {0, -0.4, 0.45, 0.72, -0.62};
    const double f = shade[(i / n) % 5];
    if (f == 0)
        return c;
    auto mix = [&](int v) { return f < 0 ? int(v * (1 + f)) : int(v + (255 - v) * f); };
    return QColor(mix(c.red()), mix(c.green()), mix(c.blue()));
}

} // namespace quor
