/*
 * Tests how CExcelNumberFormatManager renders doubles for built-in format indexes, how serial
 * numbers become 1900-system dates and times, and its limit of 15 characters of precision. BuiltIn
 * wraps FormatBuiltIn and converts the UTF-16 result to UTF-8, so cases compare against plain
 * literals.
 */
#include "CDataConversion.h"
#include "CExcelNumberFormatManager.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

std::string BuiltIn(uint16_t index, double value)
{
    // A new manager is made for each call, so no state carries from one case to the next.
    return ToUtf8(CExcelNumberFormatManager().FormatBuiltIn(&value, index));
}

}  // namespace

TEST(ExcelNumberFormatManager, RendersTheBuiltInIndexes)
{
    struct Case {
        uint16_t index;
        double value;
        const char* expected;
    };
    // Index 0 switches to exponent form for large values. Index 1 keeps 15 significant digits and
    // pads with zeros. Serial 61 is 1 March 1900 because serial 60 stands for 29 February 1900.
    // Date-only formats drop the fraction, as with 45000.75. An index with no format, such as 200,
    // prints six significant digits in lowercase exponent form.
    const Case cases[] = {
        {0, 123456789012.0, "1.23457E+11"},
        {0, 1.5, "1.5"},
        {1, 1234.5678, "1235"},
        {1, 1234567890123456768.0, "1234567890123460000"},
        {2, 3.14159, "3.14"},
        {3, 1234567, "1,234,567"},
        {3, -123456, "-123,456"},
        {3, 123, "123"},
        {4, 1234567.891, "1,234,567.89"},
        {5, -1234, "$-1,234"},
        {6, 1234, "$1,234"},
        {7, 1234.5, "$1,234.50"},
        {8, -0.5, "$-0.50"},
        {9, 0.25, "25%"},
        {10, 0.0567, "5.67%"},
        {11, 12345, "1.2E+04"},
        {12, 1.26, "1.3"},
        {13, 1.5, "1.50"},
        {14, 61, "03/01/1900"},
        {14, 367, "01/01/1901"},
        {14, 45000.75, "03/15/2023"},
        {14, 0, "01/01/1900"},
        {15, 45000, "15-Mar-23"},
        {16, 45000, "15-Mar"},
        {17, 45000, "Mar-23"},
        {18, 0.75, "06:00 PM"},
        {19, 0.75, "06:00:00 PM"},
        {20, 0.75, "18:00 "},
        {21, 0.75, "18:00:00"},
        {22, 45000.5, "03/15/2023 12:00  "},
        {30, 1.5, "1.5"},
        {37, 1234, "1,234"},
        {39, 1234.5, "1,234.50"},
        {41, 1234, "$ 1,234"},
        {43, 1234.5, "$ 1,234.50"},
        {44, -1234.5, "-1,234.50"},
        {45, (1 + 1.0 / 60) / 24, "01:00"},
        {47, 12.0 / 86400, "00:12.0"},
        {48, 12345, "1.2E+04"},
        {49, 0.5, "0.5"},
        {200, 1234567, "1.23457e+06"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuiltIn(c.index, c.value), c.expected) << "index " << c.index << " value " << c.value;
}

TEST(ExcelNumberFormatManager, DatesOutsideTheCalendarAreEmpty)
{
    EXPECT_EQ(BuiltIn(14, 60), "");  // 29 February 1900 is no calendar date
    EXPECT_EQ(BuiltIn(14, -1), "");
    EXPECT_EQ(BuiltIn(21, -1.5), "");
    EXPECT_EQ(BuiltIn(14, std::numeric_limits<double>::quiet_NaN()), "");
    EXPECT_EQ(BuiltIn(21, std::numeric_limits<double>::infinity()), "");
    // Past 31 December 9999 there is no date, rather than a made-up one.
    EXPECT_EQ(BuiltIn(14, 2958465), "12/31/9999");
    // 2958465 is the last serial with a date. One more gives an empty string.
    EXPECT_EQ(BuiltIn(14, 2958466), "");
    EXPECT_EQ(BuiltIn(22, 3e6), "");
    EXPECT_EQ(BuiltIn(14, 1e300), "");
}

TEST(ExcelNumberFormatManager, TimesShowWhatTheValueHolds)
{
    EXPECT_EQ(BuiltIn(21, 1.0), "00:00:00");             // midnight is midnight
    // 0.99999999 falls short of a whole day by under a millisecond, so rounding to the second
    // carries it to midnight.
    EXPECT_EQ(BuiltIn(21, 0.99999999), "00:00:00");      // rounds to the next day
    EXPECT_EQ(BuiltIn(22, 45000.99999999), "03/16/2023 00:00  ");
    EXPECT_EQ(BuiltIn(46, 1.5), "36:00:00");             // [h] counts elapsed hours
    EXPECT_EQ(BuiltIn(46, 0.75), "18:00:00");
}

TEST(ExcelNumberFormatManager, HugeAndNonFiniteNumbersDoNotCrash)
{
    // 1e300 prints as 301 digits with a comma before every group of three after the first, which
    // adds 100 commas.
    EXPECT_EQ(BuiltIn(3, 1e300).size(), 301u + 100u);
    EXPECT_EQ(BuiltIn(4, -1e300).substr(0, 20), "-1,000,000,000,000,0");
    EXPECT_EQ(BuiltIn(0, std::numeric_limits<double>::infinity()), "INF");
    EXPECT_FALSE(BuiltIn(1, std::numeric_limits<double>::quiet_NaN()).empty());
}

TEST(ExcelNumberFormatManager, LimitPrecisionKeepsFifteenCharacters)
{
    struct Case {
        const char* digits;
        const char* expected;
    };
    // The sign counts among the 15 characters. "-123456789012345678" keeps "-12345678901234", the
    // next digit 5 rounds it up to ...235, and the rest is filled with zeros. "1234567890123449"
    // rounds its 15th digit up to give ...3450.
    const Case cases[] = {
        {"1234567890123456768", "1234567890123460000"},
        {"123456789012345", "123456789012345"},
        {"1234567890123494", "1234567890123490"},
        {"1234567890123449", "1234567890123450"},
        {"-123456789012345678", "-123456789012350000"},
        {"12", "12"},
    };
    for (const auto& c : cases) {
        std::string digits = c.digits;
        CExcelNumberFormatManager::LimitPrecision(digits);
        EXPECT_EQ(digits, c.expected) << c.digits;
    }
}

TEST(DataConversion, SplitSerialGivesTheParts)
{
    CDataConversion conversion;
    uint8_t day = 0, month = 0, hour = 0, minute = 0, second = 0;
    uint16_t year = 0;
    // 45000.5 is noon on 15 March 2023, and 61 more seconds give 12:01:01.
    conversion.SplitSerial(45000.5 + 61.0 / 86400, day, month, year, hour, minute, second);
    EXPECT_EQ(day, 15);
    EXPECT_EQ(month, 3);
    EXPECT_EQ(year, 2023);
    EXPECT_EQ(hour, 12);
    EXPECT_EQ(minute, 1);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(conversion.First().IsValid());
    EXPECT_EQ(conversion.Second().Format("%Y-%m-%d %H:%M:%S"), "2023-03-15 12:01:01");

    // Serial 60 still splits to 29 February, but First() reports it as invalid because that date
    // does not exist.
    conversion.SplitSerial(60.25, day, month, year, hour, minute, second);
    EXPECT_EQ(day, 29);
    EXPECT_EQ(month, 2);
    EXPECT_FALSE(conversion.First().IsValid());
}

TEST(DataConversion, DateOfSerialDayReads1900AsALeapYear)
{
    struct Case {
        int64_t day;
        int year, month, dayOfMonth;
    };
    // Day 366 being 31 December 1900 shows that 1900 is given 366 days, so serial numbers from 61
    // onward match the real calendar.
    const Case cases[] = {{1, 1900, 1, 1}, {31, 1900, 1, 31}, {32, 1900, 2, 1}, {60, 1900, 2, 29},
                          {61, 1900, 3, 1}, {366, 1900, 12, 31}, {367, 1901, 1, 1}, {45000, 2023, 3, 15}};
    for (const auto& c : cases) {
        const CivilDate date = CDataConversion::DateOfSerialDay(c.day);
        EXPECT_EQ(date.year, c.year) << c.day;
        EXPECT_EQ(date.month, c.month) << c.day;
        EXPECT_EQ(date.day, c.dayOfMonth) << c.day;
    }
}

TEST(DataConversion, DecodeRK)
{
    struct Case {
        uint32_t rk;
        double expected;
    };
    const Case cases[] = {
        {0x3FF00000u, 1.0},
        {0x000004B6u, 301.0},
        {0x000004B7u, 3.01},  // hundredths give the double nearest 3.01
        {0xFFFFFFFEu, -1.0},
        {0x3FF00001u, 0.01},
        {0xFFFFFFFFu, -0.01},
    };
    for (const auto& c : cases) {
        // The RK word is laid out little-endian by hand, matching what DecodeRK reads.
        const uint8_t bytes[4] = {static_cast<uint8_t>(c.rk), static_cast<uint8_t>(c.rk >> 8),
                                  static_cast<uint8_t>(c.rk >> 16), static_cast<uint8_t>(c.rk >> 24)};
        EXPECT_EQ(CDataConversion::DecodeRK(bytes), c.expected) << std::hex << c.rk;
    }
}

TEST(ExcelNumberFormatManager, IndexesWithoutAFormatPrintTheValue)
{
    // Indexes 23 to 36 and from 49 upward have no built-in format, so the value prints plainly.
    for (uint16_t index = 23; index <= 36; ++index)
        EXPECT_EQ(BuiltIn(index, 1234567.5), "1.23457e+06") << index;
    // Stepping by 97 samples the range up to 0xFFFF without testing every index.
    for (unsigned index = 49; index <= 0xFFFF; index += 97)
        EXPECT_EQ(BuiltIn(static_cast<uint16_t>(index), 0.25), "0.25") << index;
    EXPECT_EQ(BuiltIn(0xFFFF, -2), "-2");
}
