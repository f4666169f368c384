#pragma once
// Small stateless routines shared across the program.

#include <QDate>
#include <QLocale>
#include <QString>
#include <optional>
#include <stdexcept>

namespace quor {

// Rounds to cents; a value whose decimal text has exactly three decimals ending in 5 goes to the
// neighbouring cent with an even last digit (1.235 -> 1.24, 1.245 -> 1.24), whatever its binary
// form. Everything else rounds to the nearest cent.
double RoundToCents(long double x);

// While it stands, the floating-point rounding mode is to-nearest, the mode the cent roundings
// below do their arithmetic in; when it ends, the mode it found is back. It reads the mode once and
// sets it only when it was another. The roundings given one neither read nor set the mode: hold one
// across a batch of values. Their results are the same as without it, in every mode.
class NearestRounding {
public:
    NearestRounding() noexcept;
    ~NearestRounding();
    NearestRounding(const NearestRounding&) = delete;
    NearestRounding& operator=(const NearestRounding&) = delete;

private:
    int found_;
};

// Rounds to cents with a half going away from zero (2.345 -> 2.35, -0.125 -> -0.13). The half is
// decided on the number's shortest decimal text, so 273.965 and 70.565 both go up whatever their
// binary form. Amounts too large to carry cents come back unchanged. Never -0.
double RoundToCentsHalfAway(double x);
double RoundToCentsHalfAway(double x, const NearestRounding&);

// Rounds x * 100 to the nearest integer, an exact half of the binary product going to the even
// integer, and divides by 100 (0.125 -> 0.12, 1.005 -> 1.0 as 1.005 lies below the half in
// binary). Never -0.
double RoundBinaryToCentsHalfEven(double x);
double RoundBinaryToCentsHalfEven(double x, const NearestRounding&);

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

// Reads a date typed as "mm/dd/yyyy" (or m/d/yy): two-digit years mean 2000 to 2099, and the
// date must lie between 01/01/1600 and 12/31/3999. Empty text is a valid empty date (a null
// QDate); nullopt means the text is not a date.
std::optional<QDate> ParseUserDate(const QString& text);
// Shows a date as "mm/dd/yyyy"; an empty date as empty text.
QString FormatUserDate(const QDate& date);

// Numbers typed into a picture field such as "###,###.#####": up to `integerDigits` digits before
// the decimal point and `decimals` after it, no sign. The locale's group separator may stand
// between the digits of the whole part (it is ignored); one decimal point.
enum class PictureCheck { Acceptable, Intermediate, Invalid };
// Invalid: a keystroke the picture refuses (a letter, a digit too many, a second point).
// Intermediate: on the way to a number (a lone decimal point).
PictureCheck CheckPictureNumber(const QString& text, int integerDigits, int decimals,
                                const QLocale& locale);
// The number of a text the picture accepts; empty text reads as 0; nullopt for anything else.
std::optional<double> ParsePictureNumber(const QString& text, int integerDigits, int decimals,
                                         const QLocale& locale);
// A number shown in its picture: grouped whole part, exactly `decimals` decimals.
QString PictureNumberText(double value, int decimals, const QLocale& locale);

// Formats like the system's "%f": two decimals with the locale's decimal separator.
QString FormatFixed2(double value);

} // namespace quor
