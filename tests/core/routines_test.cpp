/*
 * Tests the shared helpers for money, dates, files, scrambled text and number entry, mostly as
 * tables of input and expected output. The rounding to cents gets the closest look: an independent
 * rule working on decimal text serves as the reference for halves going away from zero, and a wide
 * sweep of values is rounded again under each processor rounding mode. Those tests change the mode
 * of the running thread, so they put it back to nearest before they check or print anything.
 */
#include "core/routines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <iomanip>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace quor;

// The input is a long double so that literals with the L suffix reach the function without first
// being rounded to double.
struct RoundCase {
    long double in;
    double out;
};

class RoundToCentsTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundToCentsTest, RoundsByTheDecimalText) {
    EXPECT_DOUBLE_EQ(RoundToCents(GetParam().in), GetParam().out)
        << static_cast<double>(GetParam().in);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundToCentsTest,
    ::testing::Values(RoundCase{1.235L, 1.24}, RoundCase{1.245L, 1.24}, RoundCase{1.255L, 1.26},
                      RoundCase{0.125L, 0.12}, RoundCase{2.005L, 2.00}, RoundCase{2.015L, 2.02},
                      RoundCase{1.995L, 2.00}, RoundCase{1.2345L, 1.23}, RoundCase{2.0L, 2.0},
                      RoundCase{2.004L, 2.0}, RoundCase{0.0L, 0.0},
                      // A double that is not exactly x.xx5 still counts by its text.
                      RoundCase{static_cast<long double>(1.005), 1.00},
                      RoundCase{static_cast<long double>(1.015), 1.02}));

// Here a half goes away from zero, so 0.125 gives 0.13 and -0.125 gives -0.13. Near
// 656878252180139.8 doubles are 0.125 apart, so the nearest one to that text is the .75 in the
// table.
TEST(RoundToCentsHalfAway, DecidesTheHalfOnTheShortestDecimalText) {
    struct {
        double in, out;
    } cases[] = {
        // Just below the half in binary, and just above: both are halves by their text.
        {273.965, 273.97},
        {70.565, 70.57},
        {1.005, 1.01},
        {-1.005, -1.01},
        {0.125, 0.13},
        {-0.125, -0.13},
        {0.005, 0.01},
        // Not halves.
        {1.004999, 1.0},
        {10.0049, 10.0},
        {2.675000001, 2.68},
        {-2.3449, -2.34},
        {2.5, 2.5},
        {0.0, 0.0},
        {1e-300, 0.0},
        // Nine whole digits and five decimals, as an entry holds them.
        {999999999.99499, 999999999.99},
        {999999999.99999, 1000000000.0},
        {123456789.125, 123456789.13},
        // Beyond 2^53 cents: the double nearest the text, not a step beside it.
        {656878252180139.8, 656878252180139.75},
        {-656878252180139.8, -656878252180139.75},
        {123456789012345.67, 123456789012345.67},
        // Too large to carry cents: unchanged.
        {1e15, 1e15},
        {-3.5e17, -3.5e17},
    };
    for (auto c : cases)
        EXPECT_EQ(RoundToCentsHalfAway(c.in), c.out) << std::setprecision(17) << c.in;
    // EXPECT_EQ would take -0 for 0, so the sign bit is looked at on its own.
    EXPECT_FALSE(std::signbit(RoundToCentsHalfAway(-0.004))) << "never -0";
    EXPECT_TRUE(std::isnan(RoundToCentsHalfAway(std::nan(""))));
}

// The rule as written, on text alone: the shortest decimal text of x cut after two decimals,
// one cent more (carried through the digits) when the third decimal is 5 or above, and that text
// read back as the nearest double.
double HalfAwayByText(double x) {
    // Room for the longest fixed text of a double: the smallest ones need over 320 decimals, the
    // largest 309 whole digits.
    char buffer[400];
    // With no precision given, to_chars writes the fewest digits that read back as the same
    // double, and the fixed format keeps an exponent out of the digit handling below.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed);
    std::string text(buffer, size_t(written.ptr - buffer));
    const bool negative = text.front() == '-';
    if (negative)
        text.erase(0, 1);
    if (text.find('.') == std::string::npos)
        text += '.';
    // Three zeros guarantee that a third decimal exists to be looked at: "2.5" becomes "2.5000",
    // and a whole "2." becomes "2.000".
    text += "000";
    const size_t point = text.find('.');
    const bool up = text[point + 3] >= '5';
    // The point is left out so that a carry can run from cents into whole digits: 273.965 becomes
    // "27396", and one more cent makes it "27397".
    std::string digits = text.substr(0, point) + text.substr(point + 1, 2);
    // Each 9 turns to 0 and passes the carry to the left. When even the first digit was a 9, a 1
    // goes in front: 999.995 gives "99999", then "100000", which reads 1000.00.
    for (size_t i = digits.size(); up && i-- > 0;) {
        if (digits[i] == '9') {
            digits[i] = '0';
            if (i == 0)
                digits.insert(0, 1, '1');
        } else {
            ++digits[i];
            break;
        }
    }
    // There are at least three digits here, one whole and two decimals, so the point never lands
    // in front of the first digit.
    digits.insert(digits.size() - 2, 1, '.');
    const double r = std::strtod(digits.c_str(), nullptr);
    // Adding 0.0 turns -0 into 0 when rounding to nearest, which is the mode this reference has to
    // be run in.
    return (negative ? -r : r) + 0.0;
}

TEST(RoundToCentsHalfAway, AgreesWithTheTextRuleOnHalvesTheirNeighboursAndOrdinaryAmounts) {
    std::vector<double> values;
    // Every third decimal over whole parts of every size up to the largest, as typed, and the
    // doubles on either side of each.
    for (double whole : {0.0, 1.0, 2.0, 9.0, 10.0, 99.0, 273.0, 70.0, 1234.0, 65535.0, 1e6 - 1,
                         123456789.0, 999999998.0, 999999999.0, 1e9, 1e9 + 1, 5e12,
                         // Beyond 2^53 cents, where a count of cents no longer divides exactly.
                         9.1e13, 656878252180139.0, 999999999999998.0})
        for (int thousandths = 0; thousandths < 1000; ++thousandths) {
            const double v = whole + thousandths / 1000.0;
            // The values lie between 0 and 2e15, so one step goes down and the other up. At 0 the
            // step down stays at 0.
            values.insert(values.end(), {v, std::nextafter(v, 0.0), std::nextafter(v, 2e15)});
        }
    // Amounts with up to six decimals, as prices, shares and their products come.
    std::mt19937_64 random(20261231);
    // The generator's seed is fixed, so a failure comes back on the next run.
    for (int i = 0; i < 200000; ++i) {
        const int places = int(random() % 7);
        const double scale = std::pow(10.0, places);
        const double magnitude = std::pow(10.0, double(random() % 10));
        // Scales a random fraction and rounds it to the chosen number of decimals. With two
        // places, a magnitude of 1000 and a draw of 123456789, 12345.6789 rounds to 12346 and
        // gives 123.46.
        values.push_back(std::round(double(random() % 1000000007) / 1e9 * magnitude * scale) /
                         scale);
        // An amount up to 999.99 times a quantity up to 99.999, so the exact product can have five
        // decimals and the double carries the error of a multiplication.
        values.push_back(double(random() % 100000) / 100.0 * double(random() % 100000) / 1000.0);
    }
    // The literal with the long run of nines reads as the same double as 0.005, so it too counts
    // as a half.
    values.insert(values.end(), {1e-300, 5e-324, 0.005, 0.0049999999999999999, 0.015, 0.025});
    int wrong = 0;
    for (double v : values)
        for (double x : {v, -v}) {
            const double expected = HalfAwayByText(x);
            const double got = RoundToCentsHalfAway(x);
            // The signs are compared as well, since -0 and 0 are equal as numbers.
            if (got != expected || std::signbit(got) != std::signbit(expected)) {
                // Details stop after ten failures, but the count goes on for the final check.
                if (++wrong <= 10)
                    ADD_FAILURE() << std::setprecision(17) << x << " gives " << got
                                  << ", the text rule " << expected;
            }
        }
    EXPECT_EQ(wrong, 0);
}

// The values a rounding sweep takes: halves and their binary neighbours at every thousandth over
// whole parts of every size up to 1e15 and beyond, amounts as prices, shares and their products
// come, sums of cents, the edges (tiny, huge, infinite, not a number), each also negated.
std::vector<double> RoundingSweep() {
    // Returns plain inputs without expected results; the caller works those out itself in the mode
    // to nearest.
    std::vector<double> values;
    for (double whole : {0.0, 1.0, 2.0, 9.0, 99.0, 273.0, 70.0, 65535.0, 123456789.0, 999999999.0,
                         1e9, 5e12, 9.1e13, 656878252180139.0, 999999999999998.0, 1e15})
        for (int thousandths = 0; thousandths < 1000; ++thousandths) {
            const double v = whole + thousandths / 1000.0;
            values.insert(values.end(), {v, std::nextafter(v, 0.0), std::nextafter(v, 2e15)});
        }
    std::mt19937_64 random(20270101);
    for (int i = 0; i < 50000; ++i) {
        const double scale = std::pow(10.0, double(random() % 7));
        // Magnitudes run up to 1e15 here, so large amounts with few exact decimals left are
        // covered too.
        const double magnitude = std::pow(10.0, double(random() % 16));
        values.push_back(std::round(double(random() % 1000000007) / 1e9 * magnitude * scale) /
                         scale);
        values.push_back(double(random() % 100000) / 100.0 * double(random() % 100000) / 1000.0);
        // A sum of two amounts in cents is often a neighbour of the double its decimal text would
        // give.
        values.push_back(double(random() % 100000000) / 100.0 + double(random() % 100000) / 100.0);
    }
    values.insert(values.end(), {0.001, 0.004, 0.005, 0.125, 1.005, 1.015, 1.23, 5e-324, 1e-300,
                                 1.5e15, 1e300, HUGE_VAL, std::nan("")});
    // The size is taken before the loop because the loop appends to the same vector; testing
    // against the growing size would never end.
    const size_t n = values.size();
    for (size_t i = 0; i < n; ++i)
        values.push_back(-values[i]);
    return values;
}

// The rounding modes a process may be in.
const struct RoundingMode {
    const char* name;
    int mode;
} kRoundingModes[] = {{"to nearest", FE_TONEAREST},
                      {"upward", FE_UPWARD},
                      {"downward", FE_DOWNWARD},
                      {"toward zero", FE_TOWARDZERO}};

// Two results are the same when their bits are, so -0 is not 0.
bool SameBits(double a, double b) {
    // Comparing bits also lets a NaN match an identical NaN, which == would refuse; the sweep
    // contains them.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(NearestRounding, RoundingsGiveTheirToNearestResultsInEveryModeValueByValueAndInABatch) {
    // Each rounding has two overloads of one name, and the type of the member it is assigned to
    // selects which is meant.
    struct Rounding {
        const char* name;
        double (*alone)(double);
        double (*inBatch)(double, const NearestRounding&);
    } roundings[] = {
        {"RoundToCentsHalfAway", RoundToCentsHalfAway, RoundToCentsHalfAway},
        {"RoundBinaryToCentsHalfEven", RoundBinaryToCentsHalfEven, RoundBinaryToCentsHalfEven},
    };
    const std::vector<double> values = RoundingSweep();
    for (const Rounding& r : roundings) {
        // The expected results are worked out next, so they are worth something only if the mode
        // is to nearest at this point.
        ASSERT_EQ(std::fegetround(), FE_TONEAREST);
        std::vector<double> expected;
        for (double v : values)
            expected.push_back(r.alone(v));
        for (const RoundingMode& m : kRoundingModes) {
            std::vector<double> alone, batch;
            ASSERT_EQ(std::fesetround(m.mode), 0) << m.name;
            for (double v : values)
                alone.push_back(r.alone(v));
            // A single call may change the mode for its own work but must hand back the caller's.
            // This is read before the batch begins, so the two forms are judged apart.
            const bool aloneKeptTheMode = std::fegetround() == m.mode;
            {
                // One object serves the whole batch and is created while the mode under test is
                // set. Its block ends before the mode is read again, because giving the mode back
                // is expected by the time it is destroyed.
                const NearestRounding nearest;
                for (double v : values)
                    batch.push_back(r.inBatch(v, nearest));
            }
            const bool batchGaveBackTheMode = std::fegetround() == m.mode;
            // Back to nearest before the first check, so that neither GoogleTest's own arithmetic
            // nor the printing of numbers runs in another mode.
            std::fesetround(FE_TONEAREST);
            EXPECT_TRUE(aloneKeptTheMode) << r.name << ", " << m.name;
            EXPECT_TRUE(batchGaveBackTheMode) << r.name << ", " << m.name;
            int wrong = 0;
            for (size_t i = 0; i < values.size(); ++i) {
                // Both forms are held against the same expected bits. At most five failures are
                // printed for each rounding and mode, while all are counted.
                for (const auto& [how, got] :
                     {std::pair("alone", alone[i]), {"in a batch", batch[i]}})
                    if (!SameBits(got, expected[i]) && ++wrong <= 5)
                        ADD_FAILURE() << r.name << " " << how << ", " << m.name << ": "
                                      << std::setprecision(17) << values[i] << " gives " << got
                                      << ", to nearest " << expected[i];
            }
            EXPECT_EQ(wrong, 0) << r.name << ", " << m.name;
        }
    }
}

TEST(NearestRounding, HalvesGoTheirWayAndNothingRoundsToMinusZeroInAnyMode) {
    struct {
        // The two rules part on halves. 0.125 is exact in binary, so it gives 0.13 away from zero
        // and 0.12 to even. 1.005 is stored slightly below the half: by its text it goes to 1.01,
        // by its binary value to 1.0. For 0.375 both give 0.38, as 38 is even.
        double in, halfAway, halfEven;
    } cases[] = {
        {0.125, 0.13, 0.12},   {-0.125, -0.13, -0.12},    {0.375, 0.38, 0.38},
        {1.005, 1.01, 1.0},    {1.015, 1.02, 1.01},       {1.23, 1.23, 1.23},
        {-1.23, -1.23, -1.23}, {273.965, 273.97, 273.96}, {-0.004, 0.0, 0.0},
        {-0.001, 0.0, 0.0},    {-0.0, 0.0, 0.0},          {0.0, 0.0, 0.0},
    };
    for (const RoundingMode& m : kRoundingModes) {
        std::fesetround(m.mode);
        // Results are only collected while the mode is changed; the checks wait until it is
        // restored.
        double halfAway[std::size(cases)], halfEven[std::size(cases)];
        for (size_t i = 0; i < std::size(cases); ++i) {
            halfAway[i] = RoundToCentsHalfAway(cases[i].in);
            halfEven[i] = RoundBinaryToCentsHalfEven(cases[i].in);
        }
        std::fesetround(FE_TONEAREST);
        for (size_t i = 0; i < std::size(cases); ++i) {
            // An ordinary comparison would let -0 pass for the 0 expected of -0.004.
            EXPECT_TRUE(SameBits(halfAway[i], cases[i].halfAway))
                << "half away, " << m.name << ": " << std::setprecision(17) << cases[i].in
                << " gives " << halfAway[i];
            EXPECT_TRUE(SameBits(halfEven[i], cases[i].halfEven))
                << "half even, " << m.name << ": " << std::setprecision(17) << cases[i].in
                << " gives " << halfEven[i];
        }
    }
}

TEST(DaysInMonth, FollowsTheGregorianLeapRule) {
    struct {
        // 1900 is divisible by 100 but not by 400, so its February has 28 days; 2000 is divisible
        // by 400 and gets 29.
        unsigned month, year, days;
    } cases[] = {{2, 2008, 29}, {2, 2009, 28},  {2, 1900, 28}, {2, 2000, 29},
                 {4, 2009, 30}, {12, 2009, 31}, {1, 1, 31},    {9, 9999, 30}};
    for (auto c : cases)
        EXPECT_EQ(DaysInMonth(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST(DeleteFileIfExists, DeletesOnlyWhatIsThere) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("~temp.txt"));
    // The result tells whether something was deleted, so a missing file gives false and is not an
    // error.
    EXPECT_FALSE(DeleteFileIfExists(path));
    EXPECT_FALSE(QFile::exists(path));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    // Closed before the deletion, since Windows does not let go of a file that is still open this
    // way.
    f.close();
    EXPECT_TRUE(DeleteFileIfExists(path));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(DeleteFileIfExists(path));

    // A folder is not a file: left alone.
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    EXPECT_FALSE(DeleteFileIfExists(dir.filePath(QStringLiteral("sub"))));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("sub"))).exists());
}

// A character takes six digits, and the first three hold its code plus the offset: 202 - 137 = 65,
// an "A". The other three do not matter, as 999 and 000 both pass.
TEST(UnscrambleText, ReadsSixDigitGroups) {
    const int off = 137;
    // 'A' = 65 -> 202
    EXPECT_EQ(UnscrambleText(QStringLiteral("2029997"), off), QStringLiteral("A"));        // 7
    EXPECT_EQ(UnscrambleText(QStringLiteral("202999"), off), QStringLiteral("A"));         // 6
    EXPECT_EQ(UnscrambleText(QStringLiteral("202999203"), off), QStringLiteral("A"));      // 9
    // Four digits of the second group are enough for its character, 203 - 137 = 66, a "B"; with
    // three, as in the case before, it is dropped.
    EXPECT_EQ(UnscrambleText(QStringLiteral("2029992031"), off), QStringLiteral("AB"));    // 10
    EXPECT_EQ(UnscrambleText(QStringLiteral("2029992030001"), off), QStringLiteral("AB")); // 13
    EXPECT_EQ(UnscrambleText(QString(), off), QString());
    EXPECT_EQ(UnscrambleText(QStringLiteral("123"), off), QString());
    // Codes wrap modulo 256.
    EXPECT_EQ(UnscrambleText(QStringLiteral("0000000"), 1), QString(QChar(255)));
}

TEST(UnscrambleText, RoundTripsWithTheProducer) {
    // 744 is the largest offset at which a code up to 255 still fits three digits, since 744 + 255
    // = 999.
    for (int off : {0, 137, 744}) {
        const QString plain = QStringLiteral("2.10 released 12/01/2026");
        const QString digits = ScrambleText(plain, off);
        // Six digits for each character and one more at the end: 24 characters make 145 digits.
        EXPECT_EQ(digits.size(), plain.size() * 6 + 1);
        EXPECT_EQ(UnscrambleText(digits, off), plain);
    }
}

TEST(UnscrambleText, AGroupThatIsNotANumberFails) {
    EXPECT_THROW(UnscrambleText(QStringLiteral("20x9997"), 137), ConversionError);
    // The first group is good, but the second starts with "2 3". The whole call throws instead of
    // returning the "A" read so far.
    EXPECT_THROW(UnscrambleText(QStringLiteral("2029992 31"), 137), ConversionError);
}

TEST(FormatFixed2, TwoDecimalsWithoutGrouping) {
    EXPECT_EQ(FormatFixed2(2.0), QStringLiteral("2.00"));
    EXPECT_EQ(FormatFixed2(1.5), QStringLiteral("1.50"));
    EXPECT_EQ(FormatFixed2(12345.678), QStringLiteral("12345.68"));
}

TEST(FormatFixed2, RoundsTheFifteenDigitText) {
    // Halves are judged on fifteen digits and go away from zero: -1.005 is stored a little short
    // of the half but reads 1.00500000000000, so it gives -1.01. A result of zero loses its minus
    // sign, as -0.001 shows.
    struct {
        double in;
        const char* out;
    } cases[] = {{2.015, "2.02"},   {2.004, "2.00"},
                 {1.995, "2.00"},   {0.0, "0.00"},
                 {-1.005, "-1.01"}, {99.999, "100.00"},
                 {-0.001, "0.00"},  {1e20, "100000000000000000000.00"}};
    for (auto c : cases)
        EXPECT_EQ(FormatFixed2(c.in), QString::fromLatin1(c.out)) << c.in;
}

// A refusal is an empty optional, whereas empty text is accepted and gives an invalid QDate.
// Two-digit years fall in 2000 to 2099, so 99 means 2099, and the accepted years run from 1600 to
// 3999.
TEST(ParseUserDate, ReadsTheDatePicture) {
    struct {
        const char* text;
        QDate expected; // invalid: not a date
        bool ok;
    } cases[] = {{"01/15/2008", QDate(2008, 1, 15), true},
                 {"1/5/08", QDate(2008, 1, 5), true},
                 {"12/31/99", QDate(2099, 12, 31), true},
                 {"02/29/2008", QDate(2008, 2, 29), true},
                 {"", QDate(), true},
                 {"02/29/2009", QDate(), false},
                 {"13/01/2008", QDate(), false},
                 {"01/01/1599", QDate(), false},
                 {"01/01/1600", QDate(1600, 1, 1), true},
                 {"12/31/3999", QDate(3999, 12, 31), true},
                 {"01/01/4000", QDate(), false},
                 {"1/2", QDate(), false},
                 {"ab/cd/efgh", QDate(), false}};
    for (const auto& c : cases) {
        const std::optional<QDate> d = ParseUserDate(QString::fromLatin1(c.text));
        EXPECT_EQ(d.has_value(), c.ok) << c.text;
        // The optional may be read only when it holds a date, and a wrongly accepted text has
        // already failed above.
        if (d && c.ok) {
            EXPECT_EQ(*d, c.expected) << c.text;
        }
    }
}

TEST(PictureNumbers, RefuseWhatThePictureHasNoRoomFor) {
    // The locale is named outright so that the separators do not depend on the machine's settings.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Intermediate marks text that is not yet a number but can become one by typing on, such as
    // "." or "1,". Invalid text cannot be saved that way. With no decimals in the picture even the
    // point is refused, as in "5.".
    struct {
        const char* text;
        int whole, decimals;
        PictureCheck check;
    } cases[] = {
        {"", 6, 5, PictureCheck::Acceptable},
        {"1,234.00000", 6, 5, PictureCheck::Acceptable},
        {"123456.12345", 6, 5, PictureCheck::Acceptable},
        {"1,234,567", 6, 5, PictureCheck::Invalid},   // a seventh digit
        {"1,234,56", 6, 5, PictureCheck::Acceptable}, // grouping is only shown, never counted
        {"1.123456", 6, 5, PictureCheck::Invalid},    // a sixth decimal
        {"12.345", 9, 2, PictureCheck::Invalid},      // the fee's third decimal
        {"12.34", 9, 2, PictureCheck::Acceptable},
        {"12.", 9, 2, PictureCheck::Acceptable},
        {".", 6, 5, PictureCheck::Intermediate},
        {"1,", 6, 5, PictureCheck::Intermediate},
        {",1", 6, 5, PictureCheck::Invalid},
        {"1,,2", 6, 5, PictureCheck::Invalid},
        {"1.2.3", 6, 5, PictureCheck::Invalid},
        {"1.2,3", 6, 5, PictureCheck::Invalid},
        {"-1", 6, 5, PictureCheck::Invalid},
        {"1e5", 6, 5, PictureCheck::Invalid},
        {"12x", 6, 5, PictureCheck::Invalid},
        {"5", 3, 0, PictureCheck::Acceptable},
        {"5.", 3, 0, PictureCheck::Invalid},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckPictureNumber(c.text, c.whole, c.decimals, us), c.check) << c.text;
}

TEST(PictureNumbers, ReadTheTextAsTypedAndShowItGrouped) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    struct {
        // A reference, so the locales declared above must outlive the table.
        const QLocale& locale;
        const char* text;
        // No value means the text was refused, while empty text counts as 0. In German the comma
        // starts the decimals, so "1,234.5" has a grouping point after them and is refused.
        std::optional<double> value;
    } cases[] = {
        {us, "", 0.0},
        {us, "1,234,56.89123", 123456.89123},
        {us, "999,999.99999", 999999.99999},
        {us, "12.", 12.0},
        {us, ".", std::nullopt},
        {us, "1,234,567", std::nullopt},
        {de, "1.234,5", 1234.5},
        {de, "1,234.5", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParsePictureNumber(c.text, 6, 5, c.locale), c.value) << c.text;

    EXPECT_EQ(PictureNumberText(1234, 5, us), "1,234.00000");
    EXPECT_EQ(PictureNumberText(999999999.99, 2, us), "999,999,999.99");
    EXPECT_EQ(PictureNumberText(1234.5, 2, de), "1.234,50");
    // A copy, because setting the option changes the locale it is called on and the other checks
    // need it as it was.
    QLocale plain = us;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    EXPECT_EQ(PictureNumberText(1234, 2, plain), "1,234.00") << "the picture always groups";
}
