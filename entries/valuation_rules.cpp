/*
 * Works out what an entry is worth, proposes the date of the next one, and checks dates, numbers
 * and fees against the limits in the header. The functions keep no state between calls, so their
 * order does not matter. The two formatters follow the system locale, so their text can differ
 * between machines.
 */
#include "entries/valuation_rules.h"

#include "core/routines.h"

#include <QLocale>
#include <cmath>

namespace quor {

double EntryValue(double shares, double price) {
    // One share at 0.125 makes 12.5 here, which goes to 12 and gives 0.12; three shares make 37.5,
    // which goes to 38 and gives 0.38.
    const long double hundredfold = static_cast<long double>(shares) * price * 100.0L;
    // nearbyint rounds in the default mode: to nearest, halves to even.
    return static_cast<double>(std::nearbyint(hundredfold) / 100.0L);
}

QString FormatMoney(long double amount) {
    return QLocale::system().toCurrencyString(static_cast<double>(amount));
}

QString FormatAmount(double value, int decimals) {
    QLocale locale = QLocale::system();
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

QDate NextEntryDate(const QDate& latest, int increment) {
    int year = latest.year();
    int month = latest.month();
    int day = latest.day();
    switch (increment) {
    case 0:
        return latest.addDays(1);
    case 1:
        if (++month > 12) {
            month = 1;
            ++year;
        }
        day = static_cast<int>(
            DaysInMonth(static_cast<unsigned>(month), static_cast<unsigned>(year)));
        break;
    case 2:
        month += 3;
        // November 30, 2023 makes month 14, which becomes month 2 of 2024, and so February 29.
        if (month > 12) {
            month -= 12;
            ++year;
        }
        day = static_cast<int>(
            DaysInMonth(static_cast<unsigned>(month), static_cast<unsigned>(year)));
        break;
    case 3:
        ++year;
        day = static_cast<int>(
            DaysInMonth(static_cast<unsigned>(month), static_cast<unsigned>(year)));
        break;
    default:
        break;
    }
    QDate d(year, month, day);
    // The loop stops at day 1 even when no day was valid.
    while (!d.isValid() && day > 1)
        d = QDate(year, month, --day);
    return d;
}

QDate FirstEntryDate() {
    return QDate(1600, 1, 1);
}

QDate LastEntryDate() {
    return QDate(3999, 12, 31);
}

QString EntryDateProblem(const QDate& date) {
    if (!date.isValid())
        return QStringLiteral("not a date");
    if (date < FirstEntryDate())
        return QStringLiteral("before %1").arg(FormatUserDate(FirstEntryDate()));
    if (date > LastEntryDate())
        return QStringLiteral("after %1").arg(FormatUserDate(LastEntryDate()));
    return {};
}

QString EntryNumberProblem(double value, EntryNumberLimit limit) {
    // NaN compares false with everything, so it would pass both range checks below.
    if (!std::isfinite(value))
        return QStringLiteral("not a number");
    if (value < 0)
        return QStringLiteral("negative");
    if (value >= std::pow(10.0, limit.digits))
        return QStringLiteral("too large (more than %1 digits before the decimal point)")
            .arg(limit.digits);
    return {};
}

QString EntryFeeProblem(qint64 tenThousandths) {
    if (tenThousandths < 0)
        return QStringLiteral("negative");
    qint64 whole = 1;
    for (int i = 0; i < kEntryFeeLimit.digits; ++i)
        whole *= 10;
    // 9,999,999,999,999 divides down to 999,999,999 and passes; one more reaches 1,000,000,000 and
    // is refused.
    if (tenThousandths / 10000 >= whole)
        return QStringLiteral("too large (more than %1 digits before the decimal point)")
            .arg(kEntryFeeLimit.digits);
    return {};
}

} // namespace quor
