/*
 * Checks the rules for an entry's value, the date proposed for the next entry and the display of
 * amounts, each as a plain function of its arguments.
 */
#include "entries/valuation_rules.h"

#include <gtest/gtest.h>

using namespace quor;

// 1 x 0.125 is 12.5 cents and goes to the even 12, while 0.375 is 37.5 cents and goes to 38.
TEST(EntryValue, RoundsTheHundredfoldHalvesToEven) {
    struct {
        double shares, price, value;
    } cases[] = {{5, 11, 55.00}, {1, 0.125, 0.12}, {1, 0.375, 0.38},       {100, 12.345, 1234.5},
                 {0, 99.5, 0},   {3, 0.005, 0.02}, {123.456, 7.89, 974.07}};
    for (auto c : cases)
        EXPECT_DOUBLE_EQ(EntryValue(c.shares, c.price), c.value) << c.shares << " x " << c.price;
}

// The increment is a choice, not a count of months: 0 is the next day, 1 one month, 2 three
// months, 3 twelve months, and -1 keeps the date. From 5 October 2008, 2 leads to 31 January 2009.
TEST(NextEntryDate, MonthBasedStepsLandOnTheMonthsLastDay) {
    struct {
        QDate latest;
        int increment;
        QDate expected;
    } cases[] = {
        {QDate(2008, 1, 15), 1, QDate(2008, 2, 29)},  {QDate(2008, 12, 31), 1, QDate(2009, 1, 31)},
        {QDate(2008, 11, 30), 2, QDate(2009, 2, 28)}, {QDate(2008, 2, 29), 3, QDate(2009, 2, 28)},
        {QDate(2008, 3, 31), 0, QDate(2008, 4, 1)},   {QDate(2008, 10, 5), 2, QDate(2009, 1, 31)},
        {QDate(2008, 9, 30), 2, QDate(2008, 12, 31)}, {QDate(2008, 5, 5), -1, QDate(2008, 5, 5)}};
    for (auto c : cases)
        EXPECT_EQ(NextEntryDate(c.latest, c.increment), c.expected)
            << c.latest.toString().toStdString() << " +" << c.increment;
}

TEST(FormatAmount, GroupsThousands) {
    EXPECT_EQ(FormatAmount(1234.5, 2), "1,234.50");
    EXPECT_EQ(FormatAmount(0.125, 5), "0.12500");
    EXPECT_EQ(FormatAmount(1234567.891, 2), "1,234,567.89");
}
