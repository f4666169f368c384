#pragma once
// Small stateless routines shared across the program.

#include <QString>
#include <stdexcept>

namespace quor {

// Rounds to cents; a value whose decimal text has exactly three decimals ending in 5 goes to the
// neighbouring cent with an even last digit (1.235 -> 1.24, 1.245 -> 1.24), whatever its binary
// form. Everything else rounds to the nearest cent.
double RoundToCents(long double x);

// Days of a month (1..12) in a year (1..9999) of the Gregorian calendar.
unsigned DaysInMonth(unsigned month, unsigned year);

// Deletes the file when it exists; true only when a file was there and is gone now.
bool DeleteFileIfExists(const QString& path);

// Raised by UnscrambleText for a group that is not a decimal number.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Turns digit-group text back into characters: every six digits carry one character whose code
// plus `offset` stands in the first three; a trailing group without a character after it is
// ignored.
QString UnscrambleText(const QString& digits, int offset);

// The producer's side of UnscrambleText: each character becomes its code plus `offset` in three
// digits and three filler digits, and one closing digit follows. Used by tests and tools that
// write control files.
QString ScrambleText(const QString& plain, int offset);

// Formats like the system's "%f": two decimals with the locale's decimal separator.
QString FormatFixed2(double value);

} // namespace quor
