// Rendering of a value through a parsed number-format code.
#include "CNumberFormat.h"
#include "DecimalDigits.h"
#include "SerialDate.h"

#include <algorithm>
#include <cmath>

namespace {

using Kind = CNumberFormat::TokenKind;
using Token = CNumberFormat::Token;
using Section = CNumberFormat::Section;
using SectionKind = CNumberFormat::SectionKind;
using Compare = CNumberFormat::Compare;

constexpr int kMaxFractionDenominatorDigits = 9;
// Caps a denominator spelled out after the slash, so a long run of digits still converts to long
// long.
constexpr double kMaxFixedDenominator = 1e9;

// Widens byte by byte: each byte becomes the UTF-16 unit of the same value, so ASCII such as
// std::to_string digits passes unchanged.
void Append(std::u16string& out, std::string_view text)
{
    for (char c : text)
        out += static_cast<char16_t>(static_cast<unsigned char>(c));
}

// Zero-pads on the left to at least width characters and never truncates: 7 at width 2 gives "07",
// 2024 at width 2 stays "2024".
void AppendPadded(std::u16string& out, long long value, int width)
{
    const std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width)
        out.append(static_cast<size_t>(width) - digits.size(), u'0');
    Append(out, digits);
}

// Integer division rounded toward negative infinity, where C++ truncates toward zero: for -4 and
// 3, -4 / 3 is -1 with remainder -1 and opposite signs, so the result is -2.
int FloorDiv(int a, int b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// A section without a condition matches every value; Equal and NotEqual compare the doubles
// exactly.
bool Matches(const Section& section, double value)
{
    switch (section.compare) {
    case Compare::Less: return value < section.operand;
    case Compare::LessEqual: return value <= section.operand;
    case Compare::Greater: return value > section.operand;
    case Compare::GreaterEqual: return value >= section.operand;
    case Compare::Equal: return value == section.operand;
    case Compare::NotEqual: return value != section.operand;
    case Compare::None: return true;
    }
    return true;
}

// Puts integer digits into the placeholders from the right; the leftmost
// placeholder takes every digit left over.
class CIntegerPlacer {
public:
    // Only a reference to digits is kept, so the string must outlive the placer. Place must be
    // called once per placeholder, leftmost first, since the call count fixes which power of ten
    // each one stands for.
    CIntegerPlacer(const std::string& digits, int placeholders, bool grouping)
        : m_digits(digits), m_nPlaceholders(placeholders), m_bGrouping(grouping)
    {
    }

    void Place(char16_t placeholder, std::u16string& out)
    {
        const int length = static_cast<int>(m_digits.size());
        // Position is the power of ten of this placeholder: with three placeholders the calls get
        // 2, 1, 0.
        const int position = m_nPlaceholders - 1 - m_nNext++;
        // The leftmost placeholder first emits the digits that have no placeholder of their own:
        // "12345" under "#,##0" (four placeholders) emits "1" for position 4, then "2" and a comma
        // for position 3, then "345", giving "12,345".
        if (position == m_nPlaceholders - 1)
            for (int extra = length - 1; extra > position; --extra)
                Emit(m_digits[static_cast<size_t>(length - 1 - extra)], extra, out);
        // A placeholder above the highest digit prints a zero for '0', a space for '?' and nothing
        // for '#': 5 under "000" gives "005".
        if (position < length)
            Emit(m_digits[static_cast<size_t>(length - 1 - position)], position, out);
        else if (placeholder == u'0')
            Emit('0', position, out);
        else if (placeholder == u'?')
            out += u' ';
    }

    // All digits at once, for a code with no integer placeholder.
    void PlaceAll(std::u16string& out)
    {
        const int length = static_cast<int>(m_digits.size());
        for (int position = length - 1; position >= 0; --position)
            Emit(m_digits[static_cast<size_t>(length - 1 - position)], position, out);
    }

private:
    // A comma follows any digit whose position is a nonzero multiple of three, separating it from
    // the next lower group of three.
    void Emit(char digit, int position, std::u16string& out) const
    {
        out += static_cast<char16_t>(digit);
        if (m_bGrouping && position > 0 && position % 3 == 0)
            out += u',';
    }

    const std::string& m_digits;
    int m_nPlaceholders;
    bool m_bGrouping;
    int m_nNext = 0;
};

// The digits of the magnitude after scaling, and the exponent shown in scientific notation (0
// otherwise).
struct NumberParts {
    FixedDigits fixed;
    int exponent = 0;
};

NumberParts ScaleNumber(const Section& section, double magnitude, bool scientific)
{
    const DecimalNumber number = ToDecimal(magnitude);
    // Each '%' multiplies by 100 and each scaling comma divides by 1000, counted together as one
    // shift in powers of ten: "0.0%" gives +2, "0,," gives -6.
    const int shift = 2 * section.percents - 3 * section.scalingCommas;
    NumberParts parts;
    // Fixed notation, or scientific with a zero value, which has no leading digit to place and
    // keeps exponent 0.
    if (!scientific || number.digits.empty()) {
        parts.fixed = ToFixed(number, scientific ? 0 : shift, section.decimalDigits);
        return parts;
    }
    const int width = std::max(1, section.integerDigits);
    const int magnitudeExponent = number.exponent - 1 + shift;
    // magnitudeExponent is the power of ten of the leading digit after scaling. Plain scientific
    // puts width digits before the point; engineering rounds the exponent down to a multiple of
    // width: under "##0.0E+0", 12345 gets exponent 3 and "12.3E+3", and 0.00012 gets FloorDiv(-4,
    // 3) * 3 = -6 and "120.0E-6".
    parts.exponent = section.engineering ? FloorDiv(magnitudeExponent, width) * width
                                         : magnitudeExponent - (width - 1);
    parts.fixed = ToFixed(number, shift - parts.exponent, section.decimalDigits);
    // Rounding can add a digit: 9.96 under "0.0E+0" first gives "10.0", so the exponent grows by
    // one and the digits are redone as "1.0E+1"; engineering steps by a whole width instead.
    if (static_cast<int>(parts.fixed.integer.size()) > width) {  // rounding reached the next power
        parts.exponent += section.engineering ? width : 1;
        parts.fixed = ToFixed(number, shift - parts.exponent, section.decimalDigits);
    }
    return parts;
}

// endsWithPoint: whether nothing follows the decimal point in the text.
std::u16string RenderNumber(const Section& section, double magnitude, bool& endsWithPoint)
{
    // Walks the tokens once, left to right, filling integer placeholders through the placer and
    // decimal placeholders from the fraction digits in order.
    const NumberParts parts = ScaleNumber(section, magnitude, section.scientific);
    const std::string& fraction = parts.fixed.fraction;
    // Fraction digits after lastSignificant are trailing zeros: '0' keeps them, '?' turns them
    // into spaces and '#' drops them, so 1.5 under "0.0#" gives "1.5" and under "0.0?" gives "1.5
    // ". Zeros between significant digits always show.
    const size_t lastSignificant = fraction.find_last_not_of('0');

    CIntegerPlacer integer(parts.fixed.integer, section.integerDigits, section.grouping);
    std::u16string out;
    out.reserve(32);
    bool afterPoint = false, afterExponent = false;
    size_t decimal = 0;
    size_t pointEnd = 0;
    for (const auto& token : section.tokens) {
        switch (token.kind) {
        case Kind::Digit:
            // Exponent digits come from AppendPadded, so placeholders after the exponent print
            // nothing themselves.
            if (afterExponent)
                break;
            if (!afterPoint) {
                integer.Place(token.digit, out);
            } else if (decimal < fraction.size()) {
                const bool trailingZero = lastSignificant == std::string::npos || decimal > lastSignificant;
                if (!trailingZero || token.digit == u'0')
                    out += static_cast<char16_t>(fraction[decimal]);
                else if (token.digit == u'?')
                    out += u' ';
                ++decimal;
            }
            break;
        case Kind::Point:
            // Without integer placeholders, as in ".00", the integer digits are written whole just
            // before the point.
            if (section.integerDigits == 0)
                integer.PlaceAll(out);
            out += u'.';
            afterPoint = true;
            // pointEnd lets endsWithPoint hold only when nothing was written after the point: 3
            // under "#.##" gives "3." and true, while a literal after the point makes it false.
            pointEnd = out.size();
            break;
        case Kind::Exponent:
            // The letter keeps its case; a negative exponent always gets '-', a positive one '+'
            // only under "E+", and the digits are zero-padded to the exponent's '0' count: 1200
            // under "0.0E+00" gives "1.2E+03".
            out += token.text[0];
            if (parts.exponent < 0)
                out += u'-';
            else if (token.text[1] == u'+')
                out += u'+';
            AppendPadded(out, std::abs(parts.exponent), section.exponentZeros);
            afterExponent = true;
            break;
        // Literals and every other token kind write their stored text unchanged.
        default:
            out += token.text;
            break;
        }
    }
    endsWithPoint = afterPoint && out.size() == pointEnd;
    return out;
}

// Token indices that split a fraction section into whole part, numerator and denominator.
struct FractionLayout {
    size_t slash = 0;
    size_t numeratorStart = 0;
    size_t denominatorEnd = 0;  // first token after the denominator placeholders
    bool hasInteger = false;
    int numeratorDigits = 0;
    int denominatorDigits = 0;
    double fixedDenominator = 0;
};

FractionLayout LayOutFraction(const std::vector<Token>& tokens)
{
    FractionLayout layout;
    // Finds the first slash directly after a digit placeholder; the loop has no bound of its own,
    // so a Fraction section must contain one.
    while (!(tokens[layout.slash].kind == Kind::Slash && layout.slash > 0 &&
             tokens[layout.slash - 1].kind == Kind::Digit))
        ++layout.slash;
    layout.numeratorStart = layout.slash;
    while (layout.numeratorStart > 0 && tokens[layout.numeratorStart - 1].kind == Kind::Digit)
        --layout.numeratorStart;
    layout.numeratorDigits = static_cast<int>(layout.slash - layout.numeratorStart);
    for (size_t i = 0; i < layout.numeratorStart; ++i)
        layout.hasInteger = layout.hasInteger || tokens[i].kind == Kind::Digit;
    layout.denominatorEnd = layout.slash + 1;
    while (layout.denominatorEnd < tokens.size() && tokens[layout.denominatorEnd].kind == Kind::Digit)
        ++layout.denominatorEnd;
    layout.denominatorDigits = static_cast<int>(layout.denominatorEnd - layout.slash - 1);
    // With no placeholder after the slash, the leading decimal digits of the next token's text
    // give a fixed denominator, "/16" yielding 16, capped at kMaxFixedDenominator; text that
    // starts with no digit leaves it 0.
    if (layout.denominatorDigits == 0) {  // a fixed denominator such as "/16"
        const std::u16string& text = tokens[layout.slash + 1].text;
        for (size_t i = 0; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
            layout.fixedDenominator = std::min(layout.fixedDenominator * 10 + (text[i] - u'0'), kMaxFixedDenominator);
    }
    return layout;
}

// Integer digits of a whole number; callers treat an empty result as zero.
std::string WholeDigits(double value)
{
    return ToFixed(ToDecimal(value), 0, 0).integer;
}

std::u16string RenderFraction(const Section& section, double magnitude)
{
    const auto& tokens = section.tokens;
    const FractionLayout layout = LayOutFraction(tokens);
    double whole = std::floor(magnitude);
    const double fraction = magnitude - whole;
    long long numerator = 0, denominator = 1;
    // A fixed denominator rounds the numerator to the nearest count: 0.3 with "/16" gives
    // floor(4.8 + 0.5) = 5, so "5/16".
    if (layout.fixedDenominator >= 1) {
        denominator = static_cast<long long>(layout.fixedDenominator);
        numerator = static_cast<long long>(std::floor(fraction * static_cast<double>(denominator) + 0.5));
    } else {
        const int digits = std::clamp(layout.denominatorDigits, 1, kMaxFractionDenominatorDigits);
        ClosestFraction(fraction, static_cast<long long>(std::pow(10.0, digits)) - 1, numerator, denominator);
    }
    // 2.99 under "# ?/4" gives floor(3.96 + 0.5) = 4, equal to the denominator, so it shows as
    // whole 3 with numerator 0.
    if (numerator >= denominator) {  // rounded up to the next whole number
        whole += 1;
        numerator = 0;
    }
    std::string wholeDigits = WholeDigits(whole);
    std::string numeratorDigits = std::to_string(numerator);
    // With no whole-part placeholder the fraction is improper: 2.5 with 1/2 becomes numerator 2 ×
    // 2 + 1 = 5, shown as "5/2".
    if (!layout.hasInteger) {  // an improper fraction: the whole part goes into the numerator
        numeratorDigits = WholeDigits(whole * static_cast<double>(denominator) + static_cast<double>(numerator));
        if (numeratorDigits.empty())
            numeratorDigits = "0";
    } else if (wholeDigits.empty() && numerator == 0) {
        wholeDigits = "0";
    }
    // When a whole part is shown and the numerator is 0, the numerator, slash and denominator turn
    // into spaces, one per token or per character of a fixed denominator, keeping columns aligned:
    // 3 under "# ?/?" gives "3    ".
    const bool blankFraction = layout.hasInteger && numerator == 0;
    const std::string denominatorDigits = std::to_string(denominator);

    // The whole part's placer counts only digit tokens left of the numerator, and neither placer
    // groups thousands.
    CIntegerPlacer integer(wholeDigits, static_cast<int>(std::count_if(
                                            tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(layout.numeratorStart),
                                            [](const Token& t) { return t.kind == Kind::Digit; })),
                           false);
    CIntegerPlacer top(numeratorDigits, layout.numeratorDigits, false);
    std::u16string out;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        const bool fractionPart = i >= layout.numeratorStart && i < layout.denominatorEnd;
        const bool fixedText = layout.denominatorDigits == 0 && i == layout.slash + 1;
        if (blankFraction && (fractionPart || fixedText)) {
            out.append(fixedText ? token.text.size() : 1, u' ');
        } else if (token.kind == Kind::Digit && i < layout.numeratorStart) {
            integer.Place(token.digit, out);
        } else if (token.kind == Kind::Digit && i < layout.slash) {
            top.Place(token.digit, out);
        } else if (token.kind == Kind::Digit && fractionPart) {
            const size_t k = i - layout.slash - 1;
            if (k == 0)
                Append(out, denominatorDigits);
            else if (k >= denominatorDigits.size() && token.digit != u'#')
                out += u' ';
        } else if (token.kind == Kind::Slash || token.kind == Kind::Digit) {
            out += token.kind == Kind::Slash ? u'/' : token.digit;
        } else {
            out += token.text;
        }
    }
    return out;
}

// Replaces each General token with GeneralDigits of the magnitude; Format adds any minus sign.
std::u16string RenderGeneral(const Section& section, double magnitude)
{
    std::u16string out;
    for (const auto& token : section.tokens) {
        if (token.kind == Kind::General)
            Append(out, GeneralDigits(magnitude));
        else
            out += token.text;
    }
    return out;
}

// day is the serial day in 1900 numbering; totalSeconds counts from serial 0 and feeds the elapsed
// parts.
struct DateParts {
    long long day = 0;
    long long totalSeconds = 0;
    long long subSecond = 0;
    int hour = 0, minute = 0, second = 0;
    CivilDate date;
};

bool SplitDate(const Section& section, double value, EDateSystem system, DateParts& parts)
{
    // Negative values and those past the last serial day have no date, and Format then returns
    // empty text.
    if (value < 0 || value >= static_cast<double>(kLastSerialDay + 1))
        return false;
    long long scale = 1;
    for (int i = 0; i < section.subSecondDigits; ++i)
        scale *= 10;
    // Rounds once, to the finest unit shown, so a carry rolls into seconds, minutes and the day:
    // 0.99999999 with no sub-second digits is 86399.9991 s, rounded to 86400, which is day 1 at
    // 00:00:00.
    const long long units = std::llround(value * 86400.0 * static_cast<double>(scale));
    const long long perDay = 86400LL * scale;
    // The calendar counts in the 1900 system; elapsed time does not.
    parts.day = units / perDay + (system == EDateSystem::Jan1904 ? kDate1904Offset : 0);
    // The 1904 offset can push a day that was in range past the last serial day.
    if (parts.day > kLastSerialDay)
        return false;
    const long long secondsOfDay = units % perDay / scale;
    // subSecond holds the units below one second: with two digits, 0.5 s gives 50.
    parts.subSecond = units % scale;
    parts.totalSeconds = units / scale;
    parts.hour = static_cast<int>(secondsOfDay / 3600);
    parts.minute = static_cast<int>(secondsOfDay / 60 % 60);
    parts.second = static_cast<int>(secondsOfDay % 60);
    parts.date = CivilFromSerialDay(parts.day);
    return true;
}

void RenderDatePart(const Section& section, const Token& token, const DateParts& parts, std::u16string& out)
{
    switch (token.kind) {
    case Kind::Year:
        // Years of one or two letters show the last two digits, "05" for 2005; longer ones show
        // four.
        if (token.width <= 2)
            AppendPadded(out, parts.date.year % 100, 2);
        else
            AppendPadded(out, parts.date.year, 4);
        break;
    case Kind::Month:
        // Months of one or two letters are numbers; three letters keep the name's first three
        // characters, four up to 20, five or more only the first.
        if (token.width <= 2)
            AppendPadded(out, parts.date.month, token.width);
        else
            Append(out, MonthName(parts.date.month).substr(0, token.width == 3 ? 3 : token.width == 4 ? 20 : 1));
        break;
    case Kind::Day:
        // Days of three letters take the weekday's first three characters, four or more up to 20.
        if (token.width <= 2)
            AppendPadded(out, parts.date.day, token.width);
        else
            Append(out, WeekdayName(WeekdayOfSerialDay(parts.day)).substr(0, token.width == 3 ? 3 : 20));
        break;
    case Kind::Hour: {
        // With AM/PM, hour 0 shows as 12 and hour 13 as 1.
        const int hour = section.twelveHour ? (parts.hour % 12 == 0 ? 12 : parts.hour % 12) : parts.hour;
        AppendPadded(out, hour, token.width);
        break;
    }
    case Kind::Minute: AppendPadded(out, parts.minute, token.width); break;
    case Kind::Second: AppendPadded(out, parts.second, token.width); break;
    case Kind::SubSecond:
        out += u'.';
        AppendPadded(out, parts.subSecond, token.width);
        break;
    // Hours before noon take the morning text, the rest the afternoon text.
    case Kind::AmPm: out += parts.hour < 12 ? token.text : token.alt; break;
    // Elapsed parts do not wrap: 1.5 days under "[h]" give 36.
    case Kind::ElapsedHours: AppendPadded(out, parts.totalSeconds / 3600, token.width); break;
    case Kind::ElapsedMinutes: AppendPadded(out, parts.totalSeconds / 60, token.width); break;
    case Kind::ElapsedSeconds: AppendPadded(out, parts.totalSeconds, token.width); break;
    default: out += token.text; break;
    }
}

bool RenderDate(const Section& section, double value, EDateSystem system, std::u16string& out)
{
    DateParts parts;
    if (!SplitDate(section, value, system, parts))
        return false;
    for (const auto& token : section.tokens)
        RenderDatePart(section, token, parts, out);
    return true;
}

}  // namespace

// showMinus is cleared only when a negative section takes over the sign.
const CNumberFormat::Section* CNumberFormat::ChooseSection(double value, bool& showMinus) const
{
    const size_t count = m_sections.size();
    auto conditional = [&](size_t i) { return i < count && m_sections[i].compare != Compare::None; };
    showMinus = true;
    // With a condition on either of the first two sections, the first of them that matches wins;
    // otherwise an unconditioned second section takes everything left in a two-section code, or
    // only negatives, without a minus, when there are three or more; the rest fall to the third
    // section, or to none, which Format turns into empty text.
    if (conditional(0) || conditional(1)) {
        if (conditional(0) && Matches(m_sections[0], value))
            return &m_sections[0];
        if (conditional(1) && Matches(m_sections[1], value))
            return &m_sections[1];
        if (count == 2 && !conditional(1))
            return &m_sections[1];
        if (count >= 3 && !conditional(1) && value < 0) {
            showMinus = false;
            return &m_sections[1];
        }
        return count >= 3 ? &m_sections[2] : nullptr;
    }
    // Without conditions, a single section shows every value with its minus; positives take the
    // first section, negatives the second without a minus, so -3 under "0;0" gives "3", and zero
    // takes the third if there is one, else the first.
    if (count == 1 || value > 0)
        return &m_sections[0];
    if (value < 0) {
        showMinus = false;
        return &m_sections[1];
    }
    return count >= 3 ? &m_sections[2] : &m_sections[0];
}

const CNumberFormat::Section* CNumberFormat::PointInTimeSection(double value) const
{
    if (!m_bValid || !std::isfinite(value))
        return nullptr;
    bool showMinus = true;
    const Section* section = ChooseSection(value, showMinus);
    if (section == nullptr || section->kind != SectionKind::Date)
        return nullptr;
    // Only a date section with no elapsed part counts: "[h]:mm" measures a duration, not a time of
    // day.
    for (const Token& token : section->tokens)
        if (token.kind == Kind::ElapsedHours || token.kind == Kind::ElapsedMinutes ||
            token.kind == Kind::ElapsedSeconds)
            return nullptr;
    return section;
}

bool CNumberFormat::ShowsDateOrTime(double value) const
{
    return PointInTimeSection(value) != nullptr;
}

bool CNumberFormat::ShowsTimeOfDayOnly(double value) const
{
    const Section* section = PointInTimeSection(value);
    // "dddd" is a Day token too, so a weekday counts as part of the day.
    return section != nullptr && std::none_of(section->tokens.begin(), section->tokens.end(), [](const Token& token) {
               return token.kind == Kind::Year || token.kind == Kind::Month || token.kind == Kind::Day;
           });
}

FormattedNumber CNumberFormat::Format(double value, EDateSystem system) const
{
    FormattedNumber result;
    // Invalid codes and NaN or infinite values give empty text and colour -1.
    if (!m_bValid || !std::isfinite(value))
        return result;
    bool showMinus = true;
    const Section* section = ChooseSection(value, showMinus);
    if (section == nullptr)
        return result;
    // The colour is kept even when the section has no tokens, so a value hidden by an empty
    // section still reports it.
    result.color = section->color;
    if (section->tokens.empty())
        return result;
    const double magnitude = std::fabs(value);
    std::u16string text;
    switch (section->kind) {
    case SectionKind::Date:
        // A date renders the signed value and adds no minus; a value out of range clears the
        // colour as well, unlike the empty results above.
        if (!RenderDate(*section, value, system, text))
            return {};
        result.text = std::move(text);
        return result;
    // A Text section that shows a number ignores its tokens and writes General digits.
    case SectionKind::Text: Append(text, GeneralDigits(magnitude)); break;
    case SectionKind::General: text = RenderGeneral(*section, magnitude); break;
    case SectionKind::Fraction: text = RenderFraction(*section, magnitude); break;
    case SectionKind::Number: text = RenderNumber(*section, magnitude, result.endsWithPoint); break;
    }
    if (showMinus && value < 0)
        result.text.assign(1, u'-');
    result.text += text;
    return result;
}

std::u16string CNumberFormat::FormatText(std::u16string_view text) const
{
    const Section* section = nullptr;
    // A fourth section always takes text; otherwise the first section whose kind is Text does.
    if (m_bValid && m_sections.size() == 4)
        section = &m_sections[3];
    for (size_t i = 0; m_bValid && section == nullptr && i < m_sections.size(); ++i)
        if (m_sections[i].kind == SectionKind::Text)
            section = &m_sections[i];
    if (section == nullptr)
        return std::u16string(text);
    std::u16string out;
    for (const auto& token : section->tokens)
        out += token.kind == Kind::Text ? std::u16string(text) : token.text;
    return out;
}
