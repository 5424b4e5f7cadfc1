#include "CConstData.h"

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

constexpr COLORREF Rgb(uint32_t rgb)
{
    // Written as 0xRRGGBB for reading; stored as COLORREF (0x00BBGGRR).
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// The palette a BIFF8 workbook has when it holds no PALETTE record.
// Indexes 0-7 repeat the eight basic colours of 8-15.
constexpr std::array<COLORREF, 64> kDefaultPalette = {
    Rgb(0x000000), Rgb(0xFFFFFF), Rgb(0xFF0000), Rgb(0x00FF00), // 0
    Rgb(0x0000FF), Rgb(0xFFFF00), Rgb(0xFF00FF), Rgb(0x00FFFF), // 4
    Rgb(0x000000), Rgb(0xFFFFFF), Rgb(0xFF0000), Rgb(0x00FF00), // 8
    Rgb(0x0000FF), Rgb(0xFFFF00), Rgb(0xFF00FF), Rgb(0x00FFFF), // 12
    Rgb(0x800000), Rgb(0x008000), Rgb(0x000080), Rgb(0x808000), // 16
    Rgb(0x800080), Rgb(0x008080), Rgb(0xC0C0C0), Rgb(0x808080), // 20
    Rgb(0x9999FF), Rgb(0x993366), Rgb(0xFFFFCC), Rgb(0xCCFFFF), // 24
    Rgb(0x660066), Rgb(0xFF8080), Rgb(0x0066CC), Rgb(0xCCCCFF), // 28
    Rgb(0x000080), Rgb(0xFF00FF), Rgb(0xFFFF00), Rgb(0x00FFFF), // 32
    Rgb(0x800080), Rgb(0x800000), Rgb(0x008080), Rgb(0x0000FF), // 36
    Rgb(0x00CCFF), Rgb(0xCCFFFF), Rgb(0xCCFFCC), Rgb(0xFFFF99), // 40
    Rgb(0x99CCFF), Rgb(0xFF99CC), Rgb(0xCC99FF), Rgb(0xFFCC99), // 44
    Rgb(0x3366FF), Rgb(0x33CCCC), Rgb(0x99CC00), Rgb(0xFFCC00), // 48
    Rgb(0xFF9900), Rgb(0xFF6600), Rgb(0x666699), Rgb(0x969696), // 52
    Rgb(0x003366), Rgb(0x339966), Rgb(0x003300), Rgb(0x333300), // 56
    Rgb(0x993300), Rgb(0x993366), Rgb(0x333399), Rgb(0x333333), // 60
};

constexpr COLORREF kWhite = 0x00FFFFFF;

} // namespace

std::u16string CConstData::GetErrorText(const uint8_t* code)
{
    if (!code)
        return {};
    for (const ErrorLiteral& literal : kErrorLiterals)
        if (literal.code == *code)
            return literal.text;
    return {};
}

COLORREF CConstData::GetPaletteColor(uint16_t index, bool* found) const
{
    const bool known = index < kDefaultPalette.size();
    if (found)
        *found = known;
    return known ? kDefaultPalette[index] : kWhite;
}
