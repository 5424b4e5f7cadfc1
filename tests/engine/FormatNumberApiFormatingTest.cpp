/*
 * Checks the number-format engine against tables of format code, value and expected UTF-8 text.
 * Each row goes through Format, which converts the code to UTF-16, runs a new
 * CFormatNumberApiFormating and converts the result back, so no row depends on another. The static
 * helpers ExtractCurrencyBlock and RoundHalfUp are also called directly. The last test covers
 * malformed codes, NaN, infinities and over-long codes, which must give empty or fixed text rather
 * than a crash.
 */
#include "CFormatNumberApiFormating.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// A new formatter per call means no row sees state left by an earlier format code. Input and
// output are UTF-8 so the tables stay readable.
std::string Format(const char* code, double value)
{
    return ToUtf8(CFormatNumberApiFormating().Format(FromUtf8(code), value));
}

struct Case {
    const char* code;
    double value;
    const char* expected;
};

// EXPECT_EQ rather than an assertion keeps checking the remaining rows after a failure. The
// streamed code and value name the failing row.
void ExpectTable(std::initializer_list<Case> cases)
{
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.code, c.value), c.expected) << "code " << c.code << " value " << c.value;
}

// Four sections: positive, negative in parentheses, zero as a quoted dash, text. The expected
// texts show each _( and _) pair leaving one blank, which is why 1234 gives " 1,234 " with a blank
// on each side.
const char* const kAccounting = "_(* #,##0_);_(* (#,##0);_(* \"-\"??_);_(@_)";

}  // namespace

TEST(FormatNumberApiFormating, GeneralIsScientificFrom1E11AndDigitsBelow)
{
    // 123456789012 has twelve integer digits and turns into exponent form rounded to six
    // significant digits, 1.23457E+11. Smaller values stay decimal with up to nine decimals, as
    // 1/3 gives 0.333333333. A color tag such as [Red] leaves no mark on the text.
    ExpectTable({
        {"General", 123456789012.0, "1.23457E+11"},
        {"General", -123456789012.0, "-1.23457E+11"},
        {"General", 12, "12"},
        {"General", 0, "0"},
        {"General", 1234.5, "1234.5"},
        {"General", 0.5, "0.5"},
        {"General", 1.0 / 3, "0.333333333"},
        {"[Red]General;General", 7, "7"},
    });
}

TEST(FormatNumberApiFormating, CodesReachTheFormatter)
{
    ExpectTable({
        {"0.00", 3.14159, "3.14"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"[Red]0.00", 3.14159, "3.14"},
        {"0%", 0.25, "25%"},
        {"0.00E+00", 12345, "1.23E+04"},
        {"m/d/yyyy", 45000, "3/15/2023"},
        {"0.", 5, "5"},
        {"#", 0, ""},
        {"$#,##0", 5, "$5"},
        {kAccounting, 1234, " 1,234 "},
        {kAccounting, -1234, " (1,234)"},
        {"\"x_)y\"0", 1, "xy1"},
        {"\"a-??b\"0", 1, "a-b1"},
        // Elapsed hours stay elapsed.
        {"[h]:mm:ss", 1.5, "36:00:00"},
        {"[h]:mm:ss", 0.75, "18:00:00"},
    });
}

TEST(FormatNumberApiFormating, CurrencyBlockBecomesItsSymbol)
{
    // A [$symbol-locale] block becomes its symbol and the locale part goes. A block with only a
    // locale, as [$-409], leaves nothing. The block may follow a color tag and may appear in every
    // section.
    ExpectTable({
        {"[$\xE2\x82\xAC-407]#,##0.00", 1234.5, "\xE2\x82\xAC" "1,234.50"},
        {"[$\xC2\xA3-809]#,##0;[$\xC2\xA3-809]-#,##0", -5, "\xC2\xA3-5"},
        {"[$USD]0", 5, "USD5"},
        {"[Red][$\xE2\x82\xAC-407]0", 3, "\xE2\x82\xAC" "3"},
        {"[$-409]0.00", 1.5, "1.50"},
    });
}

TEST(FormatNumberApiFormating, ExtractCurrencyBlockReadsOnlyTheFirstBracketGroup)
{
    struct BlockCase {
        std::u16string code;
        std::u16string block;
        std::u16string symbol;
        std::u16string after;
    };
    // When the first bracket group is [$...] with a symbol, the symbol before any '-' is returned.
    // Every copy of that block in the code is then replaced by one '$', as the two-section row
    // shows. When the group holds no symbol ([$-409]) or is another tag ([Red]), it is still
    // returned as the block, but the code and symbol stay unchanged. A ']' before the first '['
    // gives no block at all. An unclosed '[$' runs to the end of the code.
    const BlockCase cases[] = {
        {u"[$€-407]#,##0.00", u"[$€-407]", u"€", u"$#,##0.00"},
        {u"[Red][$€-407]0", u"[Red]", u"", u"[Red][$€-407]0"},
        {u"[$-409]0", u"[$-409]", u"", u"[$-409]0"},
        {u"0]0[$€]", u"", u"", u"0]0[$€]"},
        {u"[$USD]0", u"[$USD]", u"USD", u"$0"},
        {u"[$£-809]0;[$£-809]-0", u"[$£-809]", u"£", u"$0;$-0"},
        {u"0[$€", u"[$€", u"€", u"0$"},
    };
    for (const auto& c : cases) {
        std::u16string code = c.code, block, symbol;
        // The return value is 1 in every row, including those that find no block.
        EXPECT_EQ(CFormatNumberApiFormating::ExtractCurrencyBlock(code, block, symbol), 1);
        EXPECT_EQ(block, c.block) << ToUtf8(c.code);
        EXPECT_EQ(symbol, c.symbol) << ToUtf8(c.code);
        EXPECT_EQ(code, c.after) << ToUtf8(c.code);
    }
}

TEST(FormatNumberApiFormating, FractionsAreBuiltHere)
{
    // A digit denominator is fixed and the numerator rounds to it without reducing: 2.25 with /8
    // stays 2 2/8. With ? denominators the closest fraction within that many digits wins: 5.3 with
    // one digit is 5 2/7, with two it is 5 3/10. A fraction rounding to zero or a whole leaves the
    // whole part and a blank. A zero whole part is left out only when a fraction follows (0.25
    // gives " 2/8", 0.1 gives "0 "). Denominators 0, non-numeric or huge act like '?'.
    ExpectTable({
        {"# ?/4", 3.75, "3 3/4"},
        {"# ?/8", 2.25, "2 2/8"},
        {"# ?/ 16", 2.5, "2 8/16"},
        {"# ?/4", 3.9, "4 "},
        {"# ?/4", 3, "3 "},
        {"# ?/8", 0.25, " 2/8"},
        {"# ?\?/?\?", 5.3, "5  3/10"},
        {"# ?\?/?\?", 3.14159265358979, "3 14/99"},
        {"# ?/? x", 1.25, "1 1/4"},
        {"# ?/?", 5.3, "5 2/7"},
        {"# ?/?", 0.99, "1 "},
        // Negative values keep one sign, on the whole part or else on the fraction.
        {"# ?/4", -3.75, "-3 3/4"},
        {"# ?/4", -0.75, " -3/4"},
        {"# ?/?", -1.5, "-1 1/2"},
        // Nothing at all would hide the cell's value.
        {"# ?/4", 0, "0 "},
        {"# ?/4", 0.1, "0 "},
        {"# ?/0", 2.5, "2 1/2"},
        {"# ?/abc", 2.5, "2 1/2"},
        {"# ?/1e30", 2.5, "2 1/2"},
    });
}

// A spreadsheet keeps the zero before the point of a General number, and
// shows a fraction that rounds to a whole number as that number.
TEST(FormatNumberApiFormating, WholeNumbersAndZerosAsASpreadsheetShowsThem)
{
    // 0.000000001 stays decimal but 1.23e-10 switches to exponent form. A negative fraction that
    // rounds to a whole keeps its minus on the whole number: -0.99 with /2 gives "-1 ".
    ExpectTable({
        {"General", 0.8437, "0.8437"},
        {"General", -0.99, "-0.99"},
        {"General", -0.5, "-0.5"},
        {"General", 0.000123, "0.000123"},
        {"General", 0.000000001, "0.000000001"},
        {"General", 1.23e-10, "1.23E-10"},
        {"General", -4.5e-12, "-4.5E-12"},
        {"[Blue]General", 0.25, "0.25"},
        {"# ?/2", -0.99, "-1 "},
        {"?/4", -0.99, "-1 "},
        {"# ?/8", -0.99, "-1 "},
        {"# ?\?/16", -0.99, "-1 "},
        {"# ?/10", -0.99, "-1 "},
        {"# ?/2", 0.99, "1 "},
        {"# ?/4", -2.9, "-3 "},
        {"# ?/4", 2.1, "2 "},
        {"# ?/4", -2.75, "-2 3/4"},
    });
}

// Texts Excel shows for these codes (its documented rules: "?" holds a
// digit's room as a blank, so that the slashes of fractions line up; text in
// quotes or after "\\" is shown as it stands; serial day 0 is 0 January 1900).
TEST(FormatNumberApiFormating, TextsAsExcelShowsThem)
{
    ExpectTable({
        // A literal after the last part of a date, or after the number.
        {"mmm\".\"", 45000, "Mar."},
        {"mmm\\.", 45000, "Mar."},
        {"d mmm. yyyy", 45000, "15 Mar. 2023"},
        {"#,##0\" pcs.\"", 1234, "1,234 pcs."},
        // The decimal point of the code itself, with no digit after it, goes.
        {"#,##0.", 1234, "1,234"},
        // "?" placeholders of a fraction pad with blanks.
        {"# ?\?/?\?", 1.375, "1  3/8 "},
        {"# ?\?\?/?\?\?", 5.25, "5   1/4  "},
        {"# ?\?\?/?\?\?", 5.3, "5   3/10 "},
        {"# ?\?/?\?", 0.5, "  1/2 "},
        {"# ?/?", 2.5, "2 1/2"},
        {"# ?\?/16", 0.5, "  8/16"},
        // Serial numbers below 1 are day 0 of January 1900.
        {"yyyy/mm/dd", 0.5, "1900/01/00"},
        {"m/d/yyyy", 0, "1/0/1900"},
        {"yyyy/mm/dd hh:mm", 0.75, "1900/01/00 18:00"},
    });
}

TEST(FormatNumberApiFormating, RoundHalfUpTruncatesThenRounds)
{
    struct RoundCase {
        double value;
        double expected;
    };
    // Positive halves round up (2.5 to 3, 0.5 to 1). The table expects -2.5 and -2.7 both to give
    // -2. 1e300, which has no fraction part, comes back unchanged.
    const RoundCase cases[] = {{2.5, 3}, {2.4, 2}, {2.0, 2}, {0.5, 1}, {-2.5, -2}, {-2.7, -2}, {1e300, 1e300}};
    for (const auto& c : cases)
        EXPECT_EQ(CFormatNumberApiFormating::RoundHalfUp(c.value), c.expected) << c.value;
    EXPECT_TRUE(std::isnan(CFormatNumberApiFormating::RoundHalfUp(std::numeric_limits<double>::quiet_NaN())));
}

TEST(FormatNumberApiFormating, BadCodesAndValuesGiveTextWithoutCrashing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN gives empty text under every code shown, while General writes infinities as INF and
    // -INF. An unclosed quote or bracket, five sections, and a negative date serial all give empty
    // text.
    ExpectTable({
        {"0.00", nan, ""},
        {"General", nan, ""},
        {"General", inf, "INF"},
        {"General", -inf, "-INF"},
        {"# ?/?", nan, ""},
        {"# ?/?", inf, ""},
        {"\"abc", 5, ""},
        {"[Red0", 5, ""},
        {"0;0;0;0;0", 5, ""},
        {"m/d/yyyy", -1, ""},
    });
    // A fraction code on 1e300 prints every integer digit, a 1 and 300 zeros, then the blank of
    // the fraction that rounded away.
    EXPECT_EQ(CFormatNumberApiFormating().Format(u"# ?/?", 1e300), u"1" + std::u16string(300, u'0') + u" ");
    const std::u16string longCode(600, u'0');
    // 600 zeros give empty text, while 511 zeros still format, with the 5 in the last place, so
    // the accepted code length lies between the two.
    EXPECT_EQ(CFormatNumberApiFormating().Format(longCode, 5), u"");
    const std::u16string fitting(511, u'0');
    EXPECT_EQ(CFormatNumberApiFormating().Format(fitting, 5), std::u16string(510, u'0') + u"5");
}
