// Number patterns of chart values and percentages, and the chart palette.

#include "charts/chartdata.h"

#include <cmath>

namespace quor {

namespace {

bool isPatternChar(QChar c) {
    return c == u'#' || c == u'0' || c == u',' || c == u'.';
}

} // namespace

QString formatChartNumber(double value, const QString& pattern, const QLocale& locale) {
    if (!std::isfinite(value))
        return {};
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (isPatternChar(pattern[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    QString prefix, suffix, number;
    if (first < 0) {
        prefix = pattern;
    } else {
        prefix = pattern.left(first);
        number = pattern.mid(first, last - first + 1);
        suffix = pattern.mid(last + 1);
    }
    const qsizetype point = number.indexOf(u'.');
    const QString intPart = point < 0 ? number : number.left(point);
    const QString decPart = point < 0 ? QString() : number.mid(point + 1);
    const bool grouping = intPart.contains(u',');
    const int minDecimals = int(decPart.count(u'0'));
    const int maxDecimals = int(decPart.count(u'0') + decPart.count(u'#'));

    QLocale loc = locale;
    QLocale::NumberOptions options = loc.numberOptions();
    if (grouping)
        options &= ~QLocale::OmitGroupSeparator;
    else
        options |= QLocale::OmitGroupSeparator;
    loc.setNumberOptions(options);

    QString text;
    if (std::fabs(value) >= 1e18) {
        // Beyond this the digits are noise and the text would not fit anywhere.
        text = loc.toString(value, 'g', 6);
    } else {
        text = loc.toString(value, 'f', maxDecimals);
        if (maxDecimals > minDecimals) {
            const QString dot = loc.decimalPoint();
            const QString zero = loc.zeroDigit();
            int trim = maxDecimals - minDecimals;
            while (trim-- > 0 && text.endsWith(zero))
                text.chop(zero.size());
            if (text.endsWith(dot))
                text.chop(dot.size());
        }
        // "-0.00" reads as a loss where there is none.
        const QString minus = loc.negativeSign();
        if (text.startsWith(minus)) {
            bool allZero = true;
            for (QChar c : text.mid(minus.size()))
                if (c.isDigit() && c.digitValue() != 0)
                    allZero = false;
            if (allZero)
                text.remove(0, minus.size());
        }
    }
    return prefix + text + suffix;
}

QColor chartPaletteColor(int i) {
    static const QRgb palette[] = {
        0x3366cc, 0xdc3912, 0xff9900, 0x109618, 0x990099, 0x0099c6, 0xdd4477, 0x66aa00,
        0xb82e2e, 0x316395, 0x994499, 0x22aa99, 0xaaaa11, 0x6633cc, 0xe67300, 0x8b0707,
        0x651067, 0x329262, 0x5574a6, 0x3b3eac, 0xb77322, 0x16d620, 0xb91383, 0xf4359e,
    };
    constexpr int n = int(sizeof(palette) / sizeof(palette[0]));
    if (i < 0)
        i = 0;
    if (i < n)
        return QColor(palette[i]);
    // Past the fixed colours, spread hues by the golden angle.
    const int hue = int(std::fmod(i * 137.508, 360.0));
    return QColor::fromHsv(hue, 160 + (i % 3) * 30, 200 - (i % 2) * 40);
}

} // namespace quor
