#pragma once
// Entry and account values, the date of a new entry, and the number texts of the entry page.

#include <QDate>
#include <QString>

namespace quor {

// Shares times price, rounded to the cent: the product and the hundredfold in extended
// precision, an exact half going to the even cent.
double EntryValue(double shares, double price);

// The overall value as money by the user's regional settings.
QString FormatMoney(long double amount);

// A number with thousands separators and a fixed number of decimals ("###,##0.00000").
QString FormatAmount(double value, int decimals);

// The proposed date of a new entry after the latest one, by the increment chosen: 0 one day,
// 1 one month, 2 one quarter, 3 one year (the month-based ones land on the month's last day);
// any other choice keeps the date.
QDate NextEntryDate(const QDate& latest, int increment);

// What one entry can hold. The entry editor's fields (pictures "###,###,###.##" for the fee and
// "###,###,###.#####" for price and shares: no sign, so nothing below 0) and its calendar allow no
// more, and an import refuses what lies beyond with the same rule.
struct EntryNumberLimit {
    int digits;   // before the decimal point
    int decimals; // the editor's picture; a fee is held to the ten-thousandth
};
inline constexpr EntryNumberLimit kEntryFeeLimit{9, 2};
inline constexpr EntryNumberLimit kEntryPriceLimit{9, 5};
inline constexpr EntryNumberLimit kEntrySharesLimit{9, 5};
QDate FirstEntryDate(); // 01/01/1600
QDate LastEntryDate();  // 12/31/3999

// Why a value cannot be an entry's, as a phrase that follows "is" or "are" ("negative", "too
// large (more than 6 digits before the decimal point)", "after 12/31/3999"); empty when it can
// be.
QString EntryDateProblem(const QDate& date);
QString EntryNumberProblem(double value, EntryNumberLimit limit);
QString EntryFeeProblem(qint64 tenThousandths);

} // namespace quor
