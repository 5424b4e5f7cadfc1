#include "FormulaText.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <string_view>

namespace FormulaText {
namespace {

void AppendAscii(std::u16string& text, const char* first, const char* last)
{
    for (; first != last; ++first)
        text += static_cast<char16_t>(*first);
}

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Letters then digits: a name Excel would read as a cell (A1, IV65536).
bool LooksLikeCell(std::u16string_view name)
{
    size_t letters = 0;
    while (letters < name.size() && IsAsciiLetter(name[letters]))
        ++letters;
    if (letters == 0 || letters > 3 || letters == name.size())
        return false;
    for (size_t i = letters; i < name.size(); ++i)
        if (!IsDigit(name[i]))
            return false;
    return true;
}

// R, C, R1, C1, RC, R1C1 and the like: cell names in R1C1 notation.
bool LooksLikeR1C1(std::u16string_view name)
{
    size_t at = 0;
    auto part = [&](char16_t upper) {
        if (at >= name.size() || (name[at] != upper && name[at] != upper + (u'a' - u'A')))
            return false;
        ++at;
        while (at < name.size() && IsDigit(name[at]))
            ++at;
        return true;
    };
    const bool row = part(u'R');
    const bool column = part(u'C');
    return (row || column) && at == name.size();
}

bool EqualsNoCase(std::u16string_view name, std::u16string_view upper)
{
    if (name.size() != upper.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char16_t c = (name[i] >= u'a' && name[i] <= u'z') ? name[i] - (u'a' - u'A') : name[i];
        if (c != upper[i])
            return false;
    }
    return true;
}

bool NeedsQuotes(std::u16string_view name)
{
    if (name.empty() || IsDigit(name[0]))
        return true;
    for (char16_t c : name)
        if (!IsAsciiLetter(c) && !IsDigit(c) && c != u'_' && c != u'.')
            return true;
    return LooksLikeCell(name) || LooksLikeR1C1(name) || EqualsNoCase(name, u"TRUE") ||
           EqualsNoCase(name, u"FALSE");
}

// A "First:Last" range is quoted as a whole when either name needs it.
bool RangeNeedsQuotes(std::u16string_view sheet)
{
    for (size_t from = 0;;) {
        const size_t colon = sheet.find(u':', from);
        if (NeedsQuotes(sheet.substr(from, colon == std::u16string_view::npos ? colon : colon - from)))
            return true;
        if (colon == std::u16string_view::npos)
            return false;
        from = colon + 1;
    }
}

} // namespace

void AppendDecimal(std::u16string& text, uint32_t value)
{
    char digits[16];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    AppendAscii(text, digits, result.ptr);
}

void AppendNumber(std::u16string& text, double value)
{
    if (!std::isfinite(value)) {
        text += u"#NUM!";
        return;
    }
    char digits[32];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    for (const char* p = digits; p != result.ptr; ++p)
        text += *p == 'e' ? u'E' : static_cast<char16_t>(*p);
}

void AppendSheetPrefix(std::u16string& text, const std::u16string& sheet)
{
    if (sheet.empty() || !RangeNeedsQuotes(sheet)) {
        text += sheet;
        text += u'!';
        return;
    }
    text += u'\'';
    for (char16_t c : sheet) {
        if (c == u'\'')
            text += u'\'';
        text += c;
    }
    text += u"'!";
}

} // namespace FormulaText
