/*
 * Independent helpers for money rounding, month lengths, file removal, digit-coded text and number
 * display. RoundToCents looks at a value's decimal text to spot exact half cents before rounding
 * in long double. ScrambleText and UnscrambleText are a pair that must agree on the group layout
 * and be given the same offset. None of them keeps state between calls.
 */
#include "app/routines.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

namespace quor {

namespace {

// Nearest integer, an exact half going to the even integer.
long double roundHalfEven(long double v) {
    // floor keeps diff between 0 and 1 for negatives too: -2.5 gives -3 and 0.5, and as -3 is odd
    // the result is -2.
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
    QString text = QString::number(static_cast<double>(x), 'g', 15);
    QLocale locale = QLocale::system();
    QString sep = locale.decimalPoint();
    if (sep != QLatin1String("."))
        text.replace(QLatin1Char('.'), sep);
    return text;
}

} // namespace

double RoundToCents(long double x) {
    const QString text = generalText(x);
    const int stop = text.lastIndexOf(QLatin1Char('.'));
    // Three decimals ending in 5 mark a half cent, which binary fractions often can't hold
    // exactly. The digit before it picks the direction: 0.125 has an even 2 and becomes 0.12,
    // 0.135 has an odd 3 and becomes 0.14.
    if (stop >= 0 && text.size() - stop - 1 == 3 && text.at(text.size() - 1) == QLatin1Char('5')) {
        const QChar second = text.at(text.size() - 2);
        const int digit = second.digitValue();
        if (digit >= 0) {
            if (digit % 2 == 0)
                return static_cast<double>(roundHalfEven((x - 0.005L) * 100) / 100);
            return static_cast<double>(roundHalfEven((x + 0.005L) * 100) / 100);
        }
    }
    return static_cast<double>(roundHalfEven(x * 100) / 100);
}

unsigned DaysInMonth(unsigned month, unsigned year) {
    // The first valid day from the top is the month's length: February 2024 fails at 31 and 30 and
    // gives 29. An invalid month or year ends at 28.
    for (unsigned day : {31u, 30u, 29u, 28u}) {
        if (QDate::isValid(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)))
            return day;
    }
    return 28;
}

bool DeleteFileIfExists(const QString& path) {
    QFileInfo info(path);
    // exists() follows links, so the second test lets a dangling link be removed as well.
    if (!info.exists() && !info.isSymLink())
        return false;
    if (info.isDir())
        return false;
    return QFile::remove(path);
}

QString UnscrambleText(const QString& digits, int offset) {
    QString result;
    qsizetype p = 0;
    // Each character takes six digits, of which the first three are read. The single closing digit
    // is too short to start another group.
    while (digits.size() - p >= 4) {
        const QString group = digits.mid(p, 3);
        bool ok = false;
        for (QChar c : group) {
            // toInt alone would accept a sign or spaces, as in "+12"; only three ASCII digits
            // pass.
            if (!c.isDigit() || c.unicode() > 127) {
                ok = false;
                break;
            }
            ok = true;
        }
        const int n = ok ? group.toInt(&ok) : 0;
        if (!ok)
            throw ConversionError(QStringLiteral("'%1' is not a valid integer value")
                                      .arg(group)
                                      .toStdString());
        // The remainder can be negative in C++, so 256 is added: 5 with offset 10 gives -5, then
        // 251.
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
        // Only the low eight bits are kept. The offset must lie between 0 and 744 so that the sum
        // fits three digits: 'A' with offset 10 gives "075", and the whole text is "0751017".
        out += QStringLiteral("%1").arg(c.unicode() % 256 + offset, 3, 10, QLatin1Char('0'));
        out += QStringLiteral("%1").arg((filler * 37 + 101) % 1000, 3, 10, QLatin1Char('0'));
        ++filler;
    }
    out += QLatin1Char('7');
    return out;
}

QString FormatFixed2(double value) {
    QLocale locale = QLocale::system();
    // Leaves out thousands separators but keeps the system's decimal sign, so 1234.5 shows as
    // "1234.50" where that is a point.
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', 2);
}

} // namespace quor
