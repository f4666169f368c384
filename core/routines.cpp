#include "core/routines.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <string_view>

namespace quor {

namespace {

// Nearest integer, an exact half going to the even integer.
long double roundHalfEven(long double v) {
    // Working from the floor handles negatives too: -2.5 has floor -3 and a difference of 0.5, and
    // since -3 is odd the result is -2.
    long double floorV = std::floor(v);
    long double diff = v - floorV;
    if (diff > 0.5L)
        return floorV + 1;
    if (diff < 0.5L)
        return floorV;
    return std::fmod(floorV, 2.0L) == 0 ? floorV : floorV + 1;
}

// General format with at most 15 significant digits and the system's decimal separator.
QString generalText(long double x) {
    // Fifteen digits hide the binary error of a double, so 1.235 reads as "1.235" and not as a
    // long run of decimals.
    QString text = QString::number(static_cast<double>(x), 'g', 15);
    QLocale locale = QLocale::system();
    QString sep = locale.decimalPoint();
    if (sep != QLatin1String("."))
        text.replace(QLatin1Char('.'), sep);
    return text;
}

// v as it stands at this point of the program. A compiler may move arithmetic across the calls that
// change the rounding mode, never a volatile access: what gives v stays before this, and what is
// done with the value read back stays after it.
double pinned(double v) {
    volatile double held = v;
    return held;
}

} // namespace

NearestRounding::NearestRounding() noexcept : found_(std::fegetround()) {
    if (found_ != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
}

NearestRounding::~NearestRounding() {
    if (found_ != FE_TONEAREST)
        std::fesetround(found_);
}

double RoundToCents(long double x) {
    const QString text = generalText(x);
    const int stop = text.lastIndexOf(QLatin1Char('.'));
    if (stop >= 0 && text.size() - stop - 1 == 3 && text.at(text.size() - 1) == QLatin1Char('5')) {
        const QChar second = text.at(text.size() - 2);
        const int digit = second.digitValue();
        if (digit >= 0) {
            // An even digit before the 5 takes half a cent off: 1.245 becomes 1.24. The rounding
            // that follows then only clears the binary remainder.
            if (digit % 2 == 0)
                return static_cast<double>(roundHalfEven((x - 0.005L) * 100) / 100);
            return static_cast<double>(roundHalfEven((x + 0.005L) * 100) / 100);
        }
    }
    return static_cast<double>(roundHalfEven(x * 100) / 100);
}

double RoundToCentsHalfAway(double x) {
    const NearestRounding nearest;
    return pinned(RoundToCentsHalfAway(pinned(x), nearest));
}

double RoundToCentsHalfAway(double x, const NearestRounding&) {
    // Beyond this a double holds no cents, and the cents would not fit the counter below.
    if (!std::isfinite(x) || std::fabs(x) >= 1e15)
        return x;
    // Below a billion a double is finer than 1e-7, so the shortest text of x lies at or above a
    // half-cent boundary exactly when x does at or above the double nearest that boundary (a
    // boundary that reads back as x is x's own shortest text). Deciding the cent that way needs
    // no text; it takes the to-nearest rounding of the arithmetic.
    if (std::fabs(x) < 1e9) {
        const double a = std::fabs(x);
        double cents = std::nearbyint(a * 100.0);
        if (cents > 0 && a < (cents - 0.5) / 100.0)
            cents -= 1;
        else if (a >= (cents + 0.5) / 100.0)
            cents += 1;
        const double r = cents / 100.0;
        return (x < 0 ? -r : r) + 0.0;
    }
    // The shortest text that reads back as x, in fixed notation (a tiny x needs many zeros).
    char buffer[400];
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed);
    if (written.ec != std::errc())
        return std::round(x * 100.0) / 100.0 + 0.0;
    std::string_view text(buffer, static_cast<size_t>(written.ptr - buffer));
    const bool negative = text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view decimals =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    long long cents = 0;
    for (char digit : whole)
        cents = cents * 10 + (digit - '0');
    for (size_t i = 0; i < 2; ++i)
        cents = cents * 10 + (i < decimals.size() ? decimals[i] - '0' : 0);
    // The third decimal alone decides: 5 and above is at least the half.
    if (decimals.size() > 2 && decimals[2] >= '5')
        ++cents;
    // The result is the double nearest the decimal text "cents e-2": above 2^53 cents a division
    // of the counter would round twice and miss it by a binary step.
    char result[32];
    char* end = std::to_chars(result, result + sizeof result - 3, cents).ptr;
    end = std::copy_n("e-2", 3, end);
    double r = 0;
    std::from_chars(result, end, r);
    return (negative ? -r : r) + 0.0;
}

double RoundBinaryToCentsHalfEven(double x) {
    const NearestRounding nearest;
    return pinned(RoundBinaryToCentsHalfEven(pinned(x), nearest));
}

double RoundBinaryToCentsHalfEven(double x, const NearestRounding&) {
    // nearbyint rounds in the mode held: to-nearest sends exact halves to even.
    return std::nearbyint(x * 100.0) / 100.0 + 0.0;
}

unsigned DaysInMonth(unsigned month, unsigned year) {
    // Tries the longest month first and takes the first day that exists: February 2023 fails at
    // 31, 30 and 29 and gives 28.
    for (unsigned day : {31u, 30u, 29u, 28u}) {
        if (QDate::isValid(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)))
            return day;
    }
    return 28;
}

bool DeleteFileIfExists(const QString& path) {
    QFileInfo info(path);
    // exists() follows a link to its target, so a link whose target is gone needs the second test
    // to be deleted.
    if (!info.exists() && !info.isSymLink())
        return false;
    if (info.isDir())
        return false;
    return QFile::remove(path);
}

QString UnscrambleText(const QString& digits, int offset) {
    QString result;
    qsizetype p = 0;
    // A group counts only with at least one character after it. With offset 10, "0751017" gives 75
    // - 10 = 65, "A"; the single 7 left over ends the loop.
    while (digits.size() - p >= 4) {
        const QString group = digits.mid(p, 3);
        bool ok = false;
        for (QChar c : group) {
            if (!c.isDigit() || c.unicode() > 127) {
                ok = false;
                break;
            }
            ok = true;
        }
        const int n = ok ? group.toInt(&ok) : 0;
        if (!ok)
            throw ConversionError(
                QStringLiteral("'%1' is not a valid integer value").arg(group).toStdString());
        // Wraps into 0 to 255 even when the offset is larger than the number: 5 with offset 10
        // gives -5, then 251.
        const int code = ((n - offset) % 256 + 256) % 256;
        result.append(QChar(code));
        p += 6;
    }
    return result;
}

QString ScrambleText(const QString& plain, int offset) {
    QString out;
    int filler = 0;
    for (QChar c : plain) {
        // Only the low eight bits of a character survive. The sum must fit three digits or later
        // groups shift; offsets from 0 to 744 hold for every character.
        out += QStringLiteral("%1").arg(c.unicode() % 256 + offset, 3, 10, QLatin1Char('0'));
        // The filler depends on position alone, running 101, 138, 175 and so on; UnscrambleText
        // skips it.
        out += QStringLiteral("%1").arg((filler * 37 + 101) % 1000, 3, 10, QLatin1Char('0'));
        ++filler;
    }
    out += QLatin1Char('7');
    return out;
}

std::optional<QDate> ParseUserDate(const QString& text) {
    const QString t = text.trimmed();
    // An untouched date mask counts as empty, which callers must tell apart from nullopt: the
    // result holds a value, but that date is null.
    if (t.isEmpty() || t == QLatin1String("/  /") || t == QLatin1String("//"))
        return QDate();
    const QStringList parts = t.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return std::nullopt;
    bool okM = false, okD = false, okY = false;
    const int month = parts[0].trimmed().toInt(&okM);
    const int day = parts[1].trimmed().toInt(&okD);
    const QString yearText = parts[2].trimmed();
    int year = yearText.toInt(&okY);
    if (!okM || !okD || !okY || yearText.isEmpty())
        return std::nullopt;
    // The number of characters typed decides, not the value: "24" means 2024, while "024" stays 24
    // and fails the range check below.
    if (yearText.size() <= 2)
        year += 2000;
    if (year < 1600 || year > 3999)
        return std::nullopt;
    const QDate d(year, month, day);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QString FormatUserDate(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

QString FormatFixed2(double value) {
    // Like the system's "%f": the number is first taken to 15 significant digits, and that
    // decimal text is rounded to two places, halves away from zero (2.015 shows as 2.02).
    QString text = QString::number(value, 'g', 15);
    QString out;
    // These letters mark exponent notation, "nan" and "inf", which the digit-by-digit rounding
    // below cannot handle.
    if (text.contains(QLatin1Char('e')) || text.contains(QLatin1Char('n')) ||
        text.contains(QLatin1Char('i'))) {
        out = QString::number(value, 'f', 2);
    } else {
        const bool negative = text.startsWith(QLatin1Char('-'));
        if (negative)
            text.remove(0, 1);
        qsizetype stop = text.indexOf(QLatin1Char('.'));
        QString whole = stop < 0 ? text : text.left(stop);
        QString frac = stop < 0 ? QString() : text.mid(stop + 1);
        // Padding to three places guarantees that the two kept decimals and the deciding third one
        // exist, even for a whole number.
        frac = frac.leftJustified(3, QLatin1Char('0'));
        QString digits = whole + frac.left(2);
        if (frac.at(2) >= QLatin1Char('5')) {
            // Add one in the last place, carrying leftwards.
            qsizetype i = digits.size() - 1;
            for (; i >= 0; --i) {
                if (digits[i] == QLatin1Char('9')) {
                    digits[i] = QLatin1Char('0');
                } else {
                    digits[i] = QChar(digits[i].unicode() + 1);
                    break;
                }
            }
            // Every digit was a 9 and is now 0, so the carry needs a new place: 9.995 goes from
            // "999" to "000" to "1000" and shows as 10.00.
            if (i < 0)
                digits.prepend(QLatin1Char('1'));
        }
        out = digits.left(digits.size() - 2) + QLatin1Char('.') + digits.right(2);
        if (negative && out != QLatin1String("0.00"))
            out.prepend(QLatin1Char('-'));
    }
    const QString sep = QLocale::system().decimalPoint();
    if (sep != QLatin1String("."))
        out.replace(QLatin1Char('.'), sep);
    return out;
}

PictureCheck CheckPictureNumber(const QString& text, int integerDigits, int decimals,
                                const QLocale& locale) {
    const QString point = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    int whole = 0;
    int fraction = 0;
    bool afterPoint = false;
    bool lastWasGroup = false;
    const QString t = text.trimmed();
    for (qsizetype i = 0; i < t.size();) {
        if (t.at(i).isDigit() && t.at(i).unicode() < 128) {
            // Each digit counts against its own side of the decimal point, leading zeros included.
            if (afterPoint ? ++fraction > decimals : ++whole > integerDigits)
                return PictureCheck::Invalid;
            lastWasGroup = false;
            ++i;
        } else if (!afterPoint && decimals > 0 && t.mid(i, point.size()) == point) {
            if (lastWasGroup)
                return PictureCheck::Invalid;
            afterPoint = true;
            i += point.size();
        } else if (!afterPoint && !group.isEmpty() && whole > 0 && !lastWasGroup &&
                   t.mid(i, group.size()) == group) {
            lastWasGroup = true;
            i += group.size();
        } else {
            return PictureCheck::Invalid;
        }
    }
    // A trailing group separator awaits another digit, so "1," is unfinished in a locale that
    // groups with commas. Empty text passes as acceptable, and so does "5.".
    if (lastWasGroup || (afterPoint && whole == 0 && fraction == 0))
        return PictureCheck::Intermediate;
    return PictureCheck::Acceptable;
}

std::optional<double> ParsePictureNumber(const QString& text, int integerDigits, int decimals,
                                         const QLocale& locale) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    // The check must come first: the loop below treats whatever is neither digit nor decimal point
    // as a group separator and skips it.
    if (CheckPictureNumber(t, integerDigits, decimals, locale) != PictureCheck::Acceptable)
        return std::nullopt;
    QString plain;
    const QString point = locale.decimalPoint();
    for (qsizetype i = 0; i < t.size();) {
        if (t.at(i).isDigit()) {
            plain += t.at(i);
            ++i;
        } else if (t.mid(i, point.size()) == point) {
            plain += QLatin1Char('.');
            i += point.size();
        } else {
            i += locale.groupSeparator().size();
        }
    }
    bool ok = false;
    const double v = plain.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

QString PictureNumberText(double value, int decimals, const QLocale& locale) {
    QLocale l = locale;
    // A locale set to leave out group separators would show 1234.5 ungrouped; clearing that option
    // on the copy leaves the caller's locale as it was.
    l.setNumberOptions(l.numberOptions() & ~QLocale::OmitGroupSeparator);
    return l.toString(value, 'f', decimals);
}

} // namespace quor
