#include "CFormatNumberApiFormating.h"

#include "CNumberFormatCache.h"
#include "DecimalDigits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace {

constexpr double kGeneralScientificFrom = 100000000000.0;
// Below this General's nine decimals hold no digit of the number, which a
// spreadsheet then shows in E notation rather than as 0.
constexpr double kGeneralScientificBelow = 0.000000001;
// The zero before the point stays, as a spreadsheet shows General numbers.
constexpr std::u16string_view kGeneralCode = u"0.#########";
constexpr int kMaxDenominatorPlaceholders = 9;
// Beyond this a double no longer fits the 64-bit integers the rounding uses.
constexpr double kLargestRoundable = 9.2e18;

std::u16string Widen(std::string_view text)
{
    return std::u16string(text.begin(), text.end());
}

void ReplaceAll(std::u16string& text, std::u16string_view from, std::u16string_view to)
{
    for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The leading decimal number of a text: blanks, a sign, digits with an
// optional point and exponent. 0 when the text does not begin with one.
double LeadingNumber(std::u16string_view text)
{
    std::string ascii;
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    auto take = [&](auto accept) {
        while (i < text.size() && accept(text[i]))
            ascii += static_cast<char>(text[i++]);
    };
    auto digits = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ascii += static_cast<char>(text[i++]);
    take(digits);
    if (i < text.size() && text[i] == u'.') {
        ascii += '.';
        ++i;
        take(digits);
    }
    if (i + 1 < text.size() && (text[i] == u'e' || text[i] == u'E') &&
        (digits(text[i + 1]) || text[i + 1] == u'+' || text[i + 1] == u'-')) {
        ascii += 'e';
        ++i;
        if (text[i] == u'+' || text[i] == u'-')
            ascii += static_cast<char>(text[i++]);
        take(digits);
    }
    return std::strtod(ascii.c_str(), nullptr);
}

struct FractionCode {
    int numeratorPlaceholders = 0; // "?" in the placeholders just before the "/"
    int placeholders = 0;          // "?" after the "/"
    std::u16string fixedText;      // characters between the "/" and the first "?"
};

bool IsDigitPlaceholder(char16_t c)
{
    return c == u'?' || c == u'#' || c == u'0';
}

FractionCode ScanFraction(const std::u16string& code)
{
    FractionCode scan;
    bool afterSlash = false;
    int run = 0; // "?" of the placeholders met last, before the "/"
    for (char16_t c : code) {
        if (c == u'/') {
            afterSlash = true;
        } else if (!afterSlash) {
            run = IsDigitPlaceholder(c) ? run + (c == u'?' ? 1 : 0) : 0;
            scan.numeratorPlaceholders = run;
            continue;
        } else if (c == u'?') {
            ++scan.placeholders;
        } else if (scan.placeholders > 0) {
            break;
        } else if (scan.fixedText.size() < kMaxFixedDenominatorText) {
            scan.fixedText += c;
        }
    }
    return scan;
}

int32_t ToInt32(double value)
{
    if (!(value > std::numeric_limits<int32_t>::min()))
        return value > 0 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

}  // namespace

double CFormatNumberApiFormating::RoundHalfUp(double value)
{
    if (!(std::fabs(value) < kLargestRoundable))
        return value;
    const double truncated = static_cast<double>(static_cast<int64_t>(value));
    return value - truncated >= 0.5 ? truncated + 1 : truncated;
}

int CFormatNumberApiFormating::ExtractCurrencyBlock(std::u16string& code, std::u16string& block,
                                                    std::u16string& symbol)
{
    bool inBlock = false, afterDollar = false, afterDash = false;
    for (char16_t c : code) {
        if (!inBlock) {
            if (c == u']')
                break;
            if (c != u'[')
                continue;
            inBlock = true;
        }
        block += c;
        if (c == u'-' || c == u']')
            afterDash = true;
        if (afterDollar && !afterDash)
            symbol += c;
        if (c == u'$')
            afterDollar = true;
        else if (c == u']')
            break;
    }
    if (!block.empty() && !symbol.empty())
        ReplaceAll(code, block, u"$");
    return 1;
}

std::u16string CFormatNumberApiFormating::FormatFraction(const std::u16string& code, double value) const
{
    if (!std::isfinite(value))
        return {};
    const FractionCode scan = ScanFraction(code);
    double whole = std::trunc(value);
    const double fraction = std::fabs(value - whole);
    double numerator = 0, denominator = 0;
    const double fixed = scan.fixedText.empty() ? 0 : LeadingNumber(scan.fixedText);
    const bool fixedDenominator = fixed >= 1 && fixed <= std::numeric_limits<int32_t>::max();
    if (fixedDenominator) {
        denominator = fixed;
        numerator = RoundHalfUp(denominator * fraction);
    } else {
        long long top = 0, bottom = 1;
        const int digits = std::clamp(scan.placeholders, 1, kMaxDenominatorPlaceholders);
        ClosestFraction(fraction, static_cast<long long>(std::pow(10.0, digits)) - 1, top, bottom);
        numerator = static_cast<double>(top);
        denominator = static_cast<double>(bottom);
    }
    // A fraction that rounds up to the denominator is the next whole number:
    // 3.9 in quarters is 4, not 3 4/4.
    if (numerator >= denominator) {
        whole += value < 0 ? -1 : 1;
        numerator = 0;
    }
    std::u16string fractionText;
    if (numerator > 0) {
        std::u16string top = Widen(std::to_string(ToInt32(numerator)));
        if (value < 0 && whole == 0)  // the sign has no whole part to stand on
            top.insert(top.begin(), u'-');
        std::u16string bottom = Widen(std::to_string(ToInt32(RoundHalfUp(denominator))));
        // A "?" keeps its room as a blank, so that the slashes of a column
        // line up: the numerator stands right, a denominator of "?" left.
        if (top.size() < static_cast<size_t>(scan.numeratorPlaceholders))
            top.insert(0, scan.numeratorPlaceholders - top.size(), u' ');
        if (bottom.size() < static_cast<size_t>(scan.placeholders) && !fixedDenominator)
            bottom.append(scan.placeholders - bottom.size(), u' ');
        fractionText = top + u"/" + bottom;
    }
    std::u16string wholeText = Format(u"#", whole);
    if (wholeText.empty() && fractionText.empty())
        wholeText = u"0";
    return wholeText + u" " + fractionText;
}

bool CFormatNumberApiFormating::IsGeneral(const std::u16string& code)
{
    return code.find(u"General") != std::u16string::npos;
}

std::u16string CFormatNumberApiFormating::Format(std::u16string code, double value, EDateSystem system) const
{
    if (IsGeneral(code)) {
        const double magnitude = std::fabs(value);
        if (magnitude >= kGeneralScientificFrom || (magnitude > 0 && magnitude < kGeneralScientificBelow)) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%G", value);
            return Widen(buf);
        }
        code = kGeneralCode;
    }
    if (code.find(u"?/") != std::u16string::npos)
        return FormatFraction(code, value);
    std::u16string block, symbol;
    ExtractCurrencyBlock(code, block, symbol);
    // "[h]" stays: the formatter shows elapsed hours, as Excel does.
    FormattedNumber formatted;
    if (code.size() <= kMaxFormatterCode)
        formatted = CNumberFormatCache::Instance().Get(code)->Format(value, system);
    std::u16string& text = formatted.text;
    for (std::u16string_view pair : {u"_)", u"_(", u"_-", u"_ "})
        ReplaceAll(text, pair, u"");
    ReplaceAll(text, u"-??", u"-");
    if (!block.empty() && !symbol.empty())
        ReplaceAll(text, u"$", symbol);
    // A decimal point with no digit after it goes (General leaves one after
    // a whole number); a "." that the code writes as text stays ("mmm\.").
    if (formatted.endsWithPoint && !text.empty() && text.back() == u'.') {
        if (text == u".")
            text = u"0";
        else
            text.pop_back();
    }
    return text;
}
