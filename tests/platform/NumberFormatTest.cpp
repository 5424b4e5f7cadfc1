// Expected texts follow Excel's documented behaviour for number format codes
// (Microsoft's "Number format codes" article and ECMA-376 Part 1, 18.8.31).
#include "CNumberFormat.h"
#include "CNumberFormatCache.h"
#include "SerialDate.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// One table row: a format code, the value to format and the UTF-8 text expected.
struct Case {
    const char* code;
    double value;
    const char* expected;
};

// Converts the code to UTF-16 and formats under the default date system. Render("yyyy-mm-dd",
// 1462) giving 1904-01-01 shows that this default counts from 1900.
std::string Render(const char* code, double value)
{
    return ToUtf8(FormatNumberCode(FromUtf8(code), value));
}

void ExpectTable(const std::vector<Case>& cases)
{
    // Each mismatch prints its code and value, so a failure names its row.
    for (const auto& c : cases)
        EXPECT_EQ(Render(c.code, c.value), c.expected) << "code " << c.code << " value " << c.value;
}

}  // namespace

// 12345678901 has eleven digits and stays as it is; 123456789012 has twelve and turns into
// scientific with six significant digits, 1.23457E+11. A third fills eleven characters as
// 0.333333333. 0.00001 turns scientific with a two-digit exponent.
TEST(NumberFormat, GeneralShowsElevenCharactersThenScientific)
{
    ExpectTable({
        {"General", 0, "0"},
        {"General", 123, "123"},
        {"General", -1234.5, "-1234.5"},
        {"General", 0.5, "0.5"},
        {"General", 1.0 / 3, "0.333333333"},
        {"General", 2.0 / 3, "0.666666667"},
        {"General", 12345678901.0, "12345678901"},
        {"General", 123456789012.0, "1.23457E+11"},
        {"General", -123456789012.0, "-1.23457E+11"},
        {"General", 1e20, "1E+20"},
        {"General", 1e100, "1E+100"},
        {"General", 0.0001, "0.0001"},
        {"General", 0.00001, "1E-05"},
        {"General", -1.5e-10, "-1.5E-10"},
        {"\"Total \"General", 12.5, "Total 12.5"},
    });
}

TEST(NumberFormat, DigitPlaceholdersAndDecimals)
{
    ExpectTable({
        {"0", 1234.5, "1235"},
        {"0", 2.5, "3"},
        {"0", -0.4, "-0"},
        {"0.00", 1.5, "1.50"},
        {"0.00", 2.675, "2.68"},
        {"####.#", 1234.59, "1234.6"},
        {"#.000", 8.9, "8.900"},
        {"0.#", 0.631, "0.6"},
        {"#.0#", 12, "12.0"},
        {"#.0#", 1234.568, "1234.57"},
        {"#.##", 12, "12."},
        {"#.##", 0.5, ".5"},
        {"#", 0, ""},
        {"???.???", 44.398, " 44.398"},
        {"???.???", 102.65, "102.65 "},
        {"???.???", 2.8, "  2.8  "},
        {"00000", 123, "00123"},
        {".00", 12.5, "12.50"},
        {"0", 1234567890123456789.0, "1234567890123460000"},
        {"000-00-0000", 123456789, "123-45-6789"},
    });
}

// Each trailing comma divides by 1000. "#,##0," on 1234567 gives 1234.567, which rounds to 1,235.
// "0.0,," on 12200000 gives 12.2.
TEST(NumberFormat, ThousandsSeparatorsScalingAndPercent)
{
    ExpectTable({
        {"#,##0", 1234567, "1,234,567"},
        {"#,##0", 0, "0"},
        {"#,##0", -1234, "-1,234"},
        {"#,##0.00", 1234.5, "1,234.50"},
        {"#,###", 12000, "12,000"},
        {"0,000", 5, "0,005"},
        {"#,", 12000, "12"},
        {"#,##0,", 1234567, "1,235"},
        {"0.0,,", 12200000, "12.2"},
        {"#,##0.0,, \"M\"", 1234567890, "1,234.6 M"},
        {"0%", 0.25, "25%"},
        {"0.00%", 0.0567, "5.67%"},
        {"0%", -0.5, "-50%"},
    });
}

// "E+" always shows the exponent's sign; "E-" shows it only when it is negative. "##0.0E+0" keeps
// the exponent a multiple of three: 12345 is 12.345E+3, shown as 12.3E+3, and 0.00012 is 120.0E-6.
TEST(NumberFormat, Scientific)
{
    ExpectTable({
        {"0.00E+00", 12345, "1.23E+04"},
        {"0.00E+00", 0.000123, "1.23E-04"},
        {"0.00E+00", 0, "0.00E+00"},
        {"0.00E+00", -12345, "-1.23E+04"},
        {"0.00E-00", 12345, "1.23E04"},
        {"0.00E-00", 0.000123, "1.23E-04"},
        {"0.00E+00", 9.999, "1.00E+01"},
        {"##0.0E+0", 12345, "12.3E+3"},
        {"##0.0E+0", 1234, "1.2E+3"},
        {"##0.0E+0", 0.00012, "120.0E-6"},
        {"00.00E+00", 12345, "12.35E+03"},
    });
}

TEST(NumberFormat, Fractions)
{
    ExpectTable({
        {"# ?/?", 1.25, "1 1/4"},
        {"# ?/?", 5.3, "5 2/7"},
        {"# ?/?", 0.5, " 1/2"},
        {"# ?/?", -1.5, "-1 1/2"},
        {"# ?/?", 3, "3    "},
        {"# ?\?/?\?", 5.3, "5  3/10"},
        {"# ?\?/?\?", 3.14159265358979, "3 14/99"},
        {"?/?", 1.5, "3/2"},
        {"# ?/8", 2.25, "2 2/8"},
        {"# ?\?/16", 3.1875, "3  3/16"},
        {"# ?/2", 2.9, "3    "},
        {"# ?/?", 0.99, "1    "},
    });
}

// A bracketed "[$text-…]" shows only the text before the dash, and "[$-…]" with no text shows
// nothing. The minus goes in front of a literal "$".
TEST(NumberFormat, CurrencyAndLocaleBrackets)
{
    ExpectTable({
        {"[$\xE2\x82\xAC-407]#,##0.00", 1234.5, "\xE2\x82\xAC" "1,234.50"},
        {"[$USD-409] #,##0", 5, "USD 5"},
        {"[$-409]0.00", 1.5, "1.50"},
        {"$#,##0.00", 1234.5, "$1,234.50"},
        {"$#,##0.00", -1234.5, "-$1,234.50"},
        {"[Red][$\xE2\x82\xAC-407]0", 3, "\xE2\x82\xAC" "3"},
    });
}

// color is -1 when the section that was chosen has no colour tag. A negative section prints its
// own sign or parentheses, because it does not use the value's sign. With conditions, 5 matches
// neither [>100] nor [<-100] and falls to the third section, giving "5.0". The empty sections of
// "0;;" give empty text for negatives and zero.
TEST(NumberFormat, SectionsConditionsAndColours)
{
    struct ColourCase {
        const char* code;
        double value;
        const char* expected;
        int color;
    };
    const ColourCase cases[] = {
        {"0.00;[Red]-0.00;\"zero\";@", 1.5, "1.50", -1},
        {"0.00;[Red]-0.00;\"zero\";@", -1.5, "-1.50", 10},
        {"0.00;[Red]-0.00;\"zero\";@", 0, "zero", -1},
        {"#,##0;(#,##0)", -1234, "(1,234)", -1},
        {"#,##0;(#,##0)", 0, "0", -1},
        {"[Blue][>100]0;[Red][<-100]0;0.0", 150, "150", 12},
        {"[Blue][>100]0;[Red][<-100]0;0.0", -150, "-150", 10},
        {"[Blue][>100]0;[Red][<-100]0;0.0", 5, "5.0", -1},
        {"[<=9999999]###-####;(###) ###-####", 5551234, "555-1234", -1},
        {"[<=9999999]###-####;(###) ###-####", 8005551234.0, "(800) 555-1234", -1},
        {"[Green]0;[Magenta]0;[Cyan]0", 0, "0", 15},
        {"[Color10]0", 5, "5", 17},
        {"[yellow]0", 5, "5", 13},
        {"0;;", -5, "", -1},
        {"0;;", 0, "", -1},
    };
    for (const auto& c : cases) {
        const auto formatted = CNumberFormat::Parse(FromUtf8(c.code))->Format(c.value);
        EXPECT_EQ(ToUtf8(formatted.text), c.expected) << c.code << " " << c.value;
        EXPECT_EQ(formatted.color, c.color) << c.code << " " << c.value;
    }
}

// "_x" adds one space in place of x, and "\\k" is a literal k. For zero, the accounting code's
// third section gives a space, a dash, a space for each "?", and a space for "_)": " -   ".
TEST(NumberFormat, LiteralsEscapesSpacingAndFill)
{
    ExpectTable({
        {"0.00 \"units\"", 2, "2.00 units"},
        {"0 \\k\\g", 5, "5 kg"},
        {"\"Total: \"#,##0", 1234, "Total: 1,234"},
        {"(0)", 5, "(5)"},
        {"_(#,##0_)", 1234, " 1,234 "},
        {"0_-", 5, "5 "},
        // A fill has no column width to fill in text.
        {"$* #,##0", 5, "$5"},
        {"**0", 5, "5"},
        {"_(* #,##0_);_(* (#,##0);_(* \"-\"??_);_(@_)", 0, " -   "},
        {"_(* #,##0_);_(* (#,##0);_(* \"-\"??_);_(@_)", -1234, " (1,234)"},
    });
}

TEST(NumberFormat, ATextEndsWithThePointOnlyWhenItIsTheDecimalPoint)
{
    struct PointCase {
        const char* code;
        double value;
        bool endsWithPoint;
    };
    const PointCase cases[] = {
        {"#.##", 12, true},  {"0.", 5, true},          {"#.#", 0, true},       {"0.00", 1.5, false},
        {"0\".\"", 5, false}, {"0\\.", 5, false}, {"mmm.", 45000, false}, {"#.#\" kg\"", 3, false},
        {"0.??", 1.5, false},
    };
    for (const PointCase& c : cases) {
        const FormattedNumber formatted = CNumberFormat::Parse(FromUtf8(c.code))->Format(c.value);
        EXPECT_EQ(formatted.endsWithPoint, c.endsWithPoint) << c.code << " " << ToUtf8(formatted.text);
    }
}

// The fourth section formats text, and a code without one leaves text unchanged. "@" applied to a
// number formats it as General.
TEST(NumberFormat, TextPlaceholder)
{
    const auto format = CNumberFormat::Parse(u"0;-0;0;\"Name: \"@");
    EXPECT_EQ(format->FormatText(u"Bob"), u"Name: Bob");
    EXPECT_EQ(CNumberFormat::Parse(u"0.00")->FormatText(u"abc"), u"abc");
    EXPECT_EQ(CNumberFormat::Parse(u"@\" kg\"")->FormatText(u"5"), u"5 kg");
    EXPECT_EQ(Render("@", 12), "12");
}

TEST(NumberFormat, DatesAndTimes)
{
    ExpectTable({
        {"m/d/yyyy", 45000, "3/15/2023"},
        {"mm/dd/yy", 45000, "03/15/23"},
        {"d-mmm-yy", 45000, "15-Mar-23"},
        {"mmm", 45000, "Mar"},
        {"mmmm", 45000, "March"},
        {"mmmmm", 45000, "M"},
        {"m", 45000, "3"},
        {"ddd", 45000, "Wed"},
        {"dddd, mmmm d, yyyy", 45000, "Wednesday, March 15, 2023"},
        {"h:mm AM/PM", 0.75, "6:00 PM"},
        {"h:mm AM/PM", 0.25, "6:00 AM"},
        {"h:mm AM/PM", 0.5, "12:00 PM"},
        {"h:mm AM/PM", 0, "12:00 AM"},
        {"h:mm am/pm", 0.75, "6:00 pm"},
        {"h:mm:ss A/P", 0.75, "6:00:00 P"},
        {"h:mm", 12.5 / 24, "12:30"},
        {"h:mm", (10 + 59.0 / 60 + 59.0 / 3600) / 24, "10:59"},
        {"h:m", (12 + 10.0 / 60) / 24, "12:10"},
        {"hh:mm:ss", (1 + 1.0 / 60) / 24, "01:01:00"},
        {"mm:ss", (1 + 1.0 / 60) / 24, "01:00"},
        {"[h]:mm:ss", 1.5, "36:00:00"},
        {"[mm]:ss", (1 + 1.0 / 60) / 24, "61:00"},
        {"[ss]", (1 + 1.0 / 60) / 24, "3660"},
        {"mm:ss.0", 12.5 / 86400, "00:12.5"},
        {"m/d/yyyy h:mm", 45000.5, "3/15/2023 12:00"},
        {"yyyy-mm-dd hh:mm:ss", 45000.999999999, "2023-03-16 00:00:00"},
        {"m/d/yyyy", 2958465, "12/31/9999"},
    });
}

// Serial 0 shows as day 00, and serial 60 as a 29 February that never existed. Weekdays count that
// day too: from Sunday at serial 1, serial 61 is 60 days on, and 60 mod 7 = 4 gives Thursday.
TEST(NumberFormat, Excel1900LeapDayQuirk)
{
    ExpectTable({
        {"yyyy-mm-dd", 0, "1900-01-00"},
        {"yyyy-mm-dd", 1, "1900-01-01"},
        {"yyyy-mm-dd", 59, "1900-02-28"},
        {"yyyy-mm-dd", 60, "1900-02-29"},
        {"yyyy-mm-dd", 61, "1900-03-01"},
        {"yyyy-mm-dd", 367, "1901-01-01"},
        {"dddd", 1, "Sunday"},
        {"dddd", 61, "Thursday"},
    });
}

// A date or a time of day is a point in time, whose serial number depends
// on the date system; an elapsed time or a plain number does not. A time of
// day shown without its day reads the same in either system.
TEST(NumberFormat, TellsTheValuesThatShowADateOrATime)
{
    // The section the value selects decides the answer, so "0;yyyy-mm-dd" shows a date only for
    // negatives. "hh:mm:ss" on 36526.75 shows the time of day alone, whatever the days; "yy h:mm"
    // shows a year, so it is not time-only.
    const struct {
        const char* code;
        double value;
        bool shows;
        bool timeOfDayOnly;
    } cases[] = {
        {"yyyy-mm-dd", 36526, true, false},
        {"m/d/yy h:mm", 36526.5, true, false},
        {"h:mm AM/PM", 0.25, true, true},
        {"h:mm", 0.5, true, true},
        {"hh:mm:ss", 36526.75, true, true},
        {"mm:ss.0", 0.001, true, true},
        {"mmm", 36526, true, false},
        {"dddd", 3, true, false},
        {"yy h:mm", 0.5, true, false},
        {"[h]:mm:ss", 1.5, false, false},
        {"[mm]:ss", 1.5, false, false},
        {"0.00", 36526, false, false},
        {"General", 36526, false, false},
        {"@", 36526, false, false},
        {"0;yyyy-mm-dd", 36526, false, false},
        {"0;yyyy-mm-dd", -36526, true, false},
        {"0;h:mm", -0.5, true, true},
        {"0;h:mm", 0.5, false, false},
        {"\"date\" 0", 1, false, false},
    };
    for (const auto& c : cases) {
        const auto format = CNumberFormat::Parse(FromUtf8(c.code));
        EXPECT_EQ(format->ShowsDateOrTime(c.value), c.shows) << c.code << " " << c.value;
        EXPECT_EQ(format->ShowsTimeOfDayOnly(c.value), c.timeOfDayOnly) << c.code << " " << c.value;
    }
}

// In the 1904 date system serial day 0 is 1 January 1904 (a Friday); times
// and elapsed durations do not depend on the system.
TEST(NumberFormat, The1904DateSystemCountsFromItsOwnFirstDay)
{
    const struct {
        const char* code;
        double value;
        const char* expected;
    } cases[] = {
        {"yyyy-mm-dd", 0, "1904-01-01"},      {"yyyy-mm-dd hh:mm", 1.5, "1904-01-02 12:00"},
        {"dddd d mmm yyyy", 59, "Monday 29 Feb 1904"}, {"[h]:mm", 1.5, "36:00"},
        {"h:mm:ss", 0.75, "18:00:00"},        {"0.00", 1.5, "1.50"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToUtf8(FormatNumberCode(FromUtf8(c.code), c.value, EDateSystem::Jan1904)), c.expected) << c.code;
    // Under the default system, 1462 reaches 1904's first day, so the two systems are 1462 days
    // apart.
    EXPECT_EQ(Render("yyyy-mm-dd", 1462), "1904-01-01");
    // The 1904 system's last day is the 1900 system's last day too.
    EXPECT_EQ(ToUtf8(FormatNumberCode(u"yyyy-mm-dd", 2958465 - 1462, EDateSystem::Jan1904)), "9999-12-31");
    // One day past the shared last day is beyond the range and gives empty text.
    EXPECT_EQ(ToUtf8(FormatNumberCode(u"yyyy-mm-dd", 2958465 - 1461, EDateSystem::Jan1904)), "");
}

// Dates before serial 0 or after the last day, NaN and infinities all give empty text. A value
// that matches no condition and has no section to fall to gives empty text as well.
TEST(NumberFormat, UnshowableValuesGiveEmptyText)
{
    ExpectTable({
        {"m/d/yyyy", -1, ""},
        {"m/d/yyyy", 2958466, ""},
        {"0.00", std::numeric_limits<double>::quiet_NaN(), ""},
        {"0.00", std::numeric_limits<double>::infinity(), ""},
        {"General", -std::numeric_limits<double>::infinity(), ""},
        {"[>100]0;[<-100]0", 5, ""},
    });
}

TEST(NumberFormat, MalformedCodesGiveEmptyText)
{
    const std::vector<std::string> codes = {
        "\"abc",
        "0.00 \"unit",
        "[Red0.00",
        "[$\xE2\x82\xAC-407#,##0",
        "0;0;0;0;0",
        "[>abc]0",
        "[<]0",
        std::string(100000, '0'),
    };
    // 5000 sections is far past the four allowed, built up as a string instead of a literal.
    std::string manySections;
    for (int i = 0; i < 5000; ++i)
        manySections += "0;";
    const std::vector<std::string> all = [&] {
        auto list = codes;
        list.push_back(manySections);
        return list;
    }();
    for (const auto& code : all) {
        const auto format = CNumberFormat::Parse(FromUtf8(code));
        // substr(0, 40) keeps the failure message short for the 100000-character code.
        EXPECT_FALSE(format->IsValid()) << code.substr(0, 40);
        EXPECT_EQ(format->Format(12.5).text, u"") << code.substr(0, 40);
        EXPECT_EQ(Render(code.c_str(), 12.5), "") << code.substr(0, 40);
    }
}

// A bare escape, pad or fill character gives empty text, and an empty bracket is ignored. 3000
// zeros pad 5 out to 3000 digits. "0.00E+" with no exponent digits still writes one digit,
// "5.00E+0".
TEST(NumberFormat, OddButWellFormedCodesNeverCrash)
{
    EXPECT_EQ(Render("", 5), "");
    EXPECT_EQ(Render("\\", 5), "");
    EXPECT_EQ(Render("_", 5), "");
    EXPECT_EQ(Render("*", 5), "");
    EXPECT_EQ(Render("[]0", 5), "5");
    EXPECT_EQ(Render(std::string(3000, '0').c_str(), 5), std::string(2999, '0') + "5");
    EXPECT_EQ(Render("0.00E+", 5), "5.00E+0");
    EXPECT_EQ(Render("0/", 5), "5/");

    // Random codes from the characters that mean something.
    const std::string alphabet = "0#?.,%E+-e@/;\"\\_*[]$<>=hmsdyAMP/ 123GeneralRed";
    // The fixed seed makes the 20000 random codes the same on every run, so a failure repeats.
    // Only the output length (at most 4000) is checked, over values that include NaN, 1e300 and
    // the last day's serial.
    std::mt19937 random(12345);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 24);
    const double values[] = {0,     -1.5, 1234.5678, 1e300, -1e-300, 45000.25, 2958465.9,
                             1e15, 0.5,  std::numeric_limits<double>::quiet_NaN()};
    for (int i = 0; i < 20000; ++i) {
        std::u16string code;
        for (int n = length(random); n > 0; --n)
            code += static_cast<char16_t>(alphabet[pick(random)]);
        const auto format = CNumberFormat::Parse(code);
        for (double value : values)
            EXPECT_LE(format->Format(value).text.size(), 4000u);
        EXPECT_LE(format->FormatText(u"abc").size(), 4000u);
    }
}

// The same code returns an equal entry from Get. Eight threads then format through the shared
// cache at the same time.
TEST(NumberFormatCache, ParsesOnceAndServesEveryThread)
{
    auto& cache = CNumberFormatCache::Instance();
    const auto first = cache.Get(u"#,##0.00 \"cache test\"");
    EXPECT_EQ(cache.Get(u"#,##0.00 \"cache test\""), first);

    std::vector<std::thread> threads;
    std::vector<int> failures(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 2000; ++i) {
                // i % 7 + 1 zeros after the point: for i = 3, "0.0000" turns 1.5 into "1.5000",
                // which is "1." plus "5" plus three zeros.
                const std::u16string code = u"0." + std::u16string(static_cast<size_t>(i % 7 + 1), u'0');
                const std::u16string text = FormatNumberCode(code, 1.5);
                // Each thread adds to its own slot in failures, so the threads never write to the
                // same counter.
                failures[static_cast<size_t>(t)] += text != u"1." + std::u16string(1, u'5') +
                                                                std::u16string(static_cast<size_t>(i % 7), u'0');
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int f : failures)
        EXPECT_EQ(f, 0);
    EXPECT_LE(cache.Size(), kMaxCachedFormats);
}
