// "%n", the mark labels' number text: the locale's number with thousands separators and two
// decimals.

#include "charts/chartbuild.h"

#include <QLatin1StringView>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace quor {

namespace {

QLocale groupedLocale(const QLocale& locale) {
    QLocale grouped = locale;
    grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouped;
}

// A change of nothing reads "0.00", never "-0.00".
double noNegativeZero(double value) {
    return std::fabs(value) < 0.005 ? 0.0 : value;
}

// Below this the shortest text of a cent amount never lies halfway between two cents, so
// rounding the binary value to two decimals gives the locale's digits whichever way it breaks
// ties.
constexpr double kMostWrittenHere = 1e12;

} // namespace

QString FormatN(double value, const QLocale& locale) {
    return groupedLocale(locale).toString(noNegativeZero(value), 'f', 2);
}

NumberFormatN::NumberFormatN(const QLocale& locale)
    : grouped_(groupedLocale(locale)), group_(grouped_.groupSeparator()),
      decimal_(grouped_.decimalPoint()), minus_(grouped_.negativeSign()) {
    // The locale's own text of numbers that show its digits, its signs and how it groups long
    // and short whole parts: where every one reads as this writes it, this writes them all.
    plain_ = true;
    for (double probe : {-1234567890.12, 1234.56, -0.5, 7.0, 100.0})
        plain_ = plain_ && write(probe) == grouped_.toString(probe, 'f', 2);
}

QString NumberFormatN::operator()(double value) const {
    value = noNegativeZero(value);
    if (!plain_ || !(std::fabs(value) < kMostWrittenHere))
        return grouped_.toString(value, 'f', 2);
    return write(value);
}

// The value's digits to two decimals as ASCII, its whole part grouped by threes, with the
// locale's separators and minus sign.
QString NumberFormatN::write(double value) const {
    char digits[32];
    const auto done =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2);
    const char* p = digits;
    const char* const end = done.ptr;
    QString out;
    out.reserve(int(end - p) + int(end - p) / 3 * group_.size() + minus_.size() + 1);
    if (p < end && *p == '-') {
        out += minus_;
        ++p;
    }
    const char* const point = std::find(p, end, '.');
    const int whole = int(point - p);
    for (int i = 0; i < whole; ++i) {
        if (i > 0 && (whole - i) % 3 == 0)
            out += group_;
        out += QLatin1Char(p[i]);
    }
    if (point < end) {
        out += decimal_;
        out += QLatin1StringView(point + 1, end);
    }
    return out;
}

} // namespace quor
