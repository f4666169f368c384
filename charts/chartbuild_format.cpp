// "%n", the mark labels' number text: the locale's number with thousands separators and two
// decimals.

#include "charts/chartbuild.h"

#include <QLatin1StringView>
#include <algorithm>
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

// Below this a value's count of cents is exact in a double.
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
    for (double probe : {-1234567890.12, 1234.56, -0.5})
        plain_ = plain_ && write(probe) == grouped_.toString(probe, 'f', 2);
}

QString NumberFormatN::operator()(double value) const {
    value = noNegativeZero(value);
    if (!plain_ || !(std::fabs(value) < kMostWrittenHere))
        return grouped_.toString(value, 'f', 2);
    return write(value);
}

// The digits of a whole number of cents as ASCII ("-1234.50"), or null where the value is not one
// (a product within a hundredth of a whole number lies far nearer to it than to any half, so it
// rounds to those cents however ties are broken). Gives the end of the text.
static char* centDigits(double value, char* out) {
    const double hundredths = value * 100;
    const long long cents = std::llround(hundredths);
    if (!(std::fabs(hundredths - double(cents)) < 0.01))
        return nullptr;
    unsigned long long magnitude = cents < 0 ? 0ULL - (unsigned long long)cents : cents;
    if (value < 0)
        *out++ = '-';
    char reversed[24];
    int n = 0;
    do {
        reversed[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0 || n < 3);
    while (n > 2)
        *out++ = reversed[--n];
    *out++ = '.';
    *out++ = reversed[1];
    *out++ = reversed[0];
    return out;
}

// The value's digits to two decimals, its whole part grouped by threes, with the locale's
// separators and minus sign; the locale's own text where it is not a whole number of cents.
QString NumberFormatN::write(double value) const {
    char digits[40];
    const char* const end = centDigits(value, digits);
    if (!end)
        return grouped_.toString(value, 'f', 2);
    const char* p = digits;
    char16_t text[96];
    qsizetype n = 0;
    auto put = [&](const QString& s) {
        for (QChar ch : s)
            if (n < qsizetype(std::size(text)))
                text[n++] = ch.unicode();
    };
    if (p < end && *p == '-') {
        put(minus_);
        ++p;
    }
    const char* const point = std::find(p, end, '.');
    const int whole = int(point - p);
    for (int i = 0; i < whole && n < qsizetype(std::size(text)); ++i) {
        if (i > 0 && (whole - i) % 3 == 0)
            put(group_);
        text[n++] = char16_t(p[i]);
    }
    if (point < end) {
        put(decimal_);
        for (const char* d = point + 1; d < end && n < qsizetype(std::size(text)); ++d)
            text[n++] = char16_t(*d);
    }
    return QString(reinterpret_cast<const QChar*>(text), n);
}

} // namespace quor
