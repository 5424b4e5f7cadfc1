/*
 * Tests the date helpers: day counts from 1 January 1970 that must round-trip for every 13th day
 * from late 1899 into 2101, Excel serial days with their day 0 and 29 February 1900, weekdays of
 * serials, and CDateTime, which refuses impossible dates and times and then formats as empty.
 */
#include "SerialDate.h"

#include <gtest/gtest.h>

TEST(SerialDate, CivilDaysRoundTripAcrossCenturies)
{
    EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
    EXPECT_EQ(DaysFromCivil(2000, 3, 1), 11017);
    // A step of 13 days lands on every weekday and on many different days of the month while
    // keeping the loop short.
    for (int64_t days = DaysFromCivil(1899, 12, 30); days < DaysFromCivil(2101, 1, 1); days += 13) {
        const CivilDate date = CivilFromDays(days);
        EXPECT_EQ(DaysFromCivil(date.year, date.month, date.day), days);
    }
}

TEST(SerialDate, SerialDaysFollowExcel)
{
    struct Case {
        int64_t serial;
        CivilDate date;
    };
    const Case cases[] = {
        {0, {1900, 1, 0}},    {1, {1900, 1, 1}},      {31, {1900, 1, 31}},   {32, {1900, 2, 1}},
        {59, {1900, 2, 28}},  {60, {1900, 2, 29}},    {61, {1900, 3, 1}},    {366, {1900, 12, 31}},
        {367, {1901, 1, 1}},  {36526, {2000, 1, 1}},  {45000, {2023, 3, 15}}, {2958465, {9999, 12, 31}},
    };
    for (const auto& c : cases) {
        const CivilDate date = CivilFromSerialDay(c.serial);
        EXPECT_EQ(date.year, c.date.year) << c.serial;
        EXPECT_EQ(date.month, c.date.month) << c.serial;
        EXPECT_EQ(date.day, c.date.day) << c.serial;
    }
    EXPECT_EQ(WeekdayOfSerialDay(1), 0);       // Excel's Sunday, 1 January 1900
    EXPECT_EQ(WeekdayOfSerialDay(45000), 3);   // Wednesday
}

TEST(SerialDate, DateTimeValidityAndPatterns)
{
    CDateTime dt;
    EXPECT_TRUE(dt.SetDateTime(2023, 3, 15, 18, 5, 9));
    EXPECT_EQ(dt.Format("%m/%d/%Y %y %b %H:%M:%S %I %p"), "03/15/2023 23 Mar 18:05:09 06 PM");
    EXPECT_TRUE(dt.SetDateTime(2023, 3, 15, 0, 0, 0));
    EXPECT_EQ(dt.Format("%I %p"), "12 AM");
    // Serial 60 names 29 February 1900, yet SetDateTime refuses that date, and after a refused set
    // Format returns an empty string.
    EXPECT_FALSE(dt.SetDateTime(1900, 2, 29, 1, 1, 1));
    EXPECT_EQ(dt.Format("%m/%d/%Y"), "");
    EXPECT_TRUE(dt.SetDateTime(2000, 2, 29, 1, 1, 1));
    EXPECT_FALSE(dt.SetDateTime(2023, 1, 1, 24, 0, 0));
    EXPECT_FALSE(dt.SetDateTime(2023, 1, -3, 1, 0, 0));
    EXPECT_FALSE(dt.SetDateTime(2023, 0, 1, 1, 0, 0));
}
