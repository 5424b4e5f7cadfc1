/*
 * Looks up BIFF8 error literals by code in a seven-entry table and colours in the default palette.
 */
#include "CConstData.h"

#include "BiffPalette.h"

#include <array>
#include <iterator>

namespace {

struct ErrorLiteral {
    uint8_t code;
    const char16_t* text;
};

constexpr ErrorLiteral kErrorLiterals[] = {
    {0x00, u"#NULL!"}, {0x07, u"#DIV/0!"}, {0x0F, u"#VALUE!"}, {0x17, u"#REF!"},
    {0x1D, u"#NAME?"}, {0x24, u"#NUM!"},   {0x2A, u"#N/A"},
};

constexpr COLORREF kWhite = 0x00FFFFFF;

} // namespace

std::u16string CConstData::GetErrorText(const uint8_t* code)
{
    if (!code)
        return {};
    // A linear scan; a null pointer or a code missing from the table, such as 0x01, gives empty
    // text.
    for (const ErrorLiteral& literal : kErrorLiterals)
        if (literal.code == *code)
            return literal.text;
    return {};
}

COLORREF CConstData::GetPaletteColor(uint16_t index, bool* found) const
{
    const bool known = index < kDefaultBiffPalette.size();
    if (found)
        *found = known;
    return known ? kDefaultBiffPalette[index] : kWhite;
}
