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

} // namespace quor
