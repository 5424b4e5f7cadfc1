#pragma once

#include "SerialDate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The text of a number under an Excel number-format code, the palette
// index of the section's colour (-1 when the section names none), and
// whether the text ends with the number's decimal point (no digit shown
// after it; a literal "." does not count).
struct FormattedNumber {
    std::u16string text;
    int color = -1;
    bool endsWithPoint = false;
};

// One Excel number-format code, parsed once into its sections (positive;
// negative; zero; text, or sections chosen by [conditions]) and rendered as
// en-US text from the parsed form. A code that cannot be parsed (unbalanced
// quote or bracket, more than four sections, a bad condition) renders every
// value as empty text, as does a value no section can show.
class CNumberFormat {
public:
    enum class TokenKind : uint8_t {
        Literal,
        Digit,     // '0', '#' or '?'
        Point,
        Comma,
        Percent,
        Exponent,  // "E+", "E-", "e+", "e-"
        Text,      // '@'
        General,
        Slash,
        Year,
        Month,
        Minute,    // an "m" or "mm" next to hours or seconds
        Day,
        Hour,
        Second,
        SubSecond, // ".0" to ".000" after seconds
        AmPm,
        ElapsedHours,
        ElapsedMinutes,
        ElapsedSeconds,
    };

    struct Token {
        TokenKind kind = TokenKind::Literal;
        char16_t digit = 0;   // placeholder of a Digit
        int width = 0;        // letters in a date part
        std::u16string text;  // Literal; Exponent; AmPm's morning text
        std::u16string alt;   // AmPm's afternoon text
    };

    enum class SectionKind : uint8_t { Number, Fraction, Date, Text, General };
    enum class Compare : uint8_t { None, Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual };

    struct Section {
        std::vector<Token> tokens;
        SectionKind kind = SectionKind::Number;
        int color = -1;
        Compare compare = Compare::None;
        double operand = 0;
        // Number sections
        int percents = 0;
        int scalingCommas = 0;
        bool grouping = false;
        bool engineering = false;
        bool scientific = false;
        int exponentZeros = 0;  // "0" placeholders of the exponent: its least width
        int integerDigits = 0;
        int decimalDigits = 0;
        // Date sections
        bool twelveHour = false;
        int subSecondDigits = 0;
    };

    // Never null; see IsValid.
    static std::shared_ptr<const CNumberFormat> Parse(std::u16string_view code);

    CNumberFormat() = default;
    virtual ~CNumberFormat() = default;

    bool IsValid() const { return m_bValid; }

    // Dates and times count in the given date system; elapsed durations do
    // not depend on it.
    FormattedNumber Format(double value, EDateSystem system = EDateSystem::Jan1900) const;
    // Whether value shows as a date or a time of day under its section: a
    // point in time, whose serial number depends on the date system (an
    // elapsed time does not).
    bool ShowsDateOrTime(double value) const;
    // Whether value shows as a time of day and nothing of its day (h:mm):
    // the same in either date system.
    bool ShowsTimeOfDayOnly(double value) const;
    // Text through the text section; text shows as it is when there is none.
    std::u16string FormatText(std::u16string_view text) const;

private:
    const Section* ChooseSection(double value, bool& showMinus) const;
    // value's section when it shows value as a date or a time of day.
    const Section* PointInTimeSection(double value) const;

    std::vector<Section> m_sections;
    bool m_bValid = false;
};

// The longest code parsed at all; Excel itself keeps codes to 255 characters.
constexpr size_t kMaxFormatCodeLength = 4096;
