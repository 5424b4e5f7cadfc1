/*
 * Turns BIFF8 cell-format values (colour indexes, fill patterns, line styles, XF borders and
 * fonts, error codes) into the values the spreadsheet server's formatting properties take. Colours
 * go through ColorIndexOf, which uses ColorDistance to measure against the new workbook's palette.
 * Fills and lines come from small lookup tables. The border helpers fill an SXlRangeFormat, whose
 * eight border places they must not overrun.
 */
#include "XlFormatValues.h"

#include "CExcelRecordWBFONT.h"
#include "CExcelRecordWBXF.h"

#include <string_view>

namespace {

// BIFF colour indexes from here on are system colours and map to automatic.
constexpr uint16_t kFirstSystemColor = 64;
constexpr uint32_t kBlack = 0;
constexpr uint8_t kSolidFill = 1;

constexpr int kHairline = 1;
constexpr int kThin = 2;
constexpr int kMedium = -4138;
constexpr int kThick = 4;
constexpr int kContinuous = 1;
constexpr int kDash = -4115;
constexpr int kDot = -4118;
constexpr int kDouble = -4119;
constexpr int kDashDot = 4;
constexpr int kDashDotDot = 5;
constexpr int kSlantDashDot = 13;

// Indexed by the BIFF line style ([MS-XLS] XF border styles).
constexpr SXlLine kLines[] = {
    {kXlNone, 0},           {kContinuous, kThin},   {kContinuous, kMedium}, {kDash, kThin},
    {kDot, kThin},          {kContinuous, kThick},  {kDouble, kThick},      {kContinuous, kHairline},
    {kDash, kMedium},       {kDashDot, kThin},      {kDashDot, kMedium},    {kDashDotDot, kThin},
    {kDashDotDot, kMedium}, {kSlantDashDot, kMedium},
};

// Indexed by the BIFF fill pattern: none, solid, the grey shades, the
// stripes, then the patterns whose numbers agree.
constexpr int kPatterns[] = {kXlNone, 1,  -4125, -4126, -4124, -4128, -4166, -4121, -4162, 9,
                             10,      11, 12,    13,    14,    15,    16,    17,    18};

// An error value's status code is this base plus its BIFF code: #DIV/0!, code 0x07, gives the base
// plus 7.
constexpr int32_t kErrorValueBase = static_cast<int32_t>(0x800A0000u) + 2000;

struct SError {
    std::u16string_view text;
    uint8_t code;
};

// Looked up by exact text; a literal not listed here has no code.
constexpr SError kErrors[] = {
    {u"#NULL!", 0x00}, {u"#DIV/0!", 0x07}, {u"#VALUE!", 0x0F}, {u"#REF!", 0x17},
    {u"#NAME?", 0x1D}, {u"#NUM!", 0x24},   {u"#N/A", 0x2A},
};

// How far apart two colours look, as the squared distance of their parts.
uint32_t ColorDistance(uint32_t a, uint32_t b)
{
    uint32_t sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        // Each byte is one colour part, and the difference is signed so it can be squared: 0xFF
        // against 0x00 in one part adds 65025.
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        sum += static_cast<uint32_t>(d * d);
    }
    return sum;
}

} // namespace

int ColorIndexOf(uint16_t biffColor, const XlPalette& palette)
{
    if (biffColor >= kFirstSystemColor)
        return kXlAutomatic;
    if (biffColor >= kFirstPaletteEntry)
        return biffColor - kFirstPaletteEntry + 1;
    const uint32_t fixed = kDefaultBiffPalette[biffColor];
    // The search starts at entry biffColor + 1 and stops once the current pick holds the fixed
    // colour exactly, so that entry is kept while it is unchanged.
    size_t nearest = biffColor;
    for (size_t i = 0; i < palette.size() && palette[nearest] != fixed; ++i) {
        // Only a strictly smaller distance moves the pick, so ties keep the entry chosen earlier.
        if (ColorDistance(palette[i], fixed) < ColorDistance(palette[nearest], fixed))
            nearest = i;
    }
    // The automatic colour of fonts, fills and lines is black.
    if (palette[nearest] != fixed && fixed == kBlack)
        return kXlAutomatic;
    return static_cast<int>(nearest) + 1;
}

SXlInterior InteriorOfFill(uint8_t fill, uint8_t foreColor, uint8_t backColor, const XlPalette& palette)
{
    // Without a pattern the colours show nothing, whatever they are.
    if (fill == 0)
        return kNewWorkbookInterior;
    // Fill 1 is solid: the foreground is the interior colour and no pattern colour is needed.
    if (fill <= kSolidFill)
        return {ColorIndexOf(foreColor, palette), PatternOfFill(fill), kXlAutomatic};
    // For patterned fills the roles swap: the background fills the cell and the foreground draws
    // the pattern.
    return {ColorIndexOf(backColor, palette), PatternOfFill(fill), ColorIndexOf(foreColor, palette)};
}

bool IsNewWorkbookInterior(const SXlInterior& interior)
{
    return interior.colorIndex == kNewWorkbookInterior.colorIndex && interior.pattern == kNewWorkbookInterior.pattern &&
           interior.patternColorIndex == kNewWorkbookInterior.patternColorIndex;
}

int PatternOfFill(uint8_t fill)
{
    // Fill values 19 and above fall outside the table and are returned unchanged.
    return fill < std::size(kPatterns) ? kPatterns[fill] : fill;
}

SXlLine LineOfStyle(uint8_t biffStyle)
{
    // Styles 14 and above keep their number as the style, with weight 0.
    return biffStyle < std::size(kLines) ? kLines[biffStyle] : SXlLine{biffStyle, 0};
}

int LineColorIndex(uint8_t biffStyle, uint16_t biffColor, const XlPalette& palette)
{
    // Style 0 means no line, so the colour is sent as none rather than as a colour.
    return biffStyle == 0 ? kXlNone : ColorIndexOf(biffColor, palette);
}

SXlSideLine SideLineOf(uint8_t biffStyle, uint16_t biffColor, const XlPalette& palette)
{
    return {LineOfStyle(biffStyle), LineColorIndex(biffStyle, biffColor, palette)};
}

SXlInterior InteriorOf(const CExcelRecordWBXF& xf, const XlPalette& palette)
{
    return InteriorOfFill(xf.GetFillPattern(), xf.GetPatternColor(), xf.GetPatternBackColor(), palette);
}

SXlFontValues FontValuesOf(const CExcelRecordWBFONT& font, const XlPalette& palette)
{
    return {font.GetName(),      font.IsBold(), font.IsItalic(), font.IsUnderline(),
            ColorIndexOf(font.GetColorIndex(), palette), font.GetSizePoints()};
}

bool AddSidePair(SXlRangeFormat& format, int firstIndex, const SXlSideLine& first, int lastIndex,
                 const SXlSideLine& last, int insideIndex, uint32_t cells, bool fresh)
{
    // For fresh cells, a side without a line is what they already have, so it need not be sent.
    const bool needFirst = !(fresh && first.IsNone());
    const bool needLast = !(fresh && last.IsNone());
    if (cells > 1 && (needFirst || needLast)) {
        // Returns before anything is added, so format is left as it was; three cells with a thin
        // left side and no right side give false.
        if (!(first == last))
            return false;
        // One inside line serves every boundary between cells, which is why both edges must match;
        // it is added before the edges.
        format.AddBorder(insideIndex, first);
    }
    if (needFirst)
        format.AddBorder(firstIndex, first);
    if (needLast)
        format.AddBorder(lastIndex, last);
    return true;
}

void AddDiagonals(SXlRangeFormat& format, const CExcelRecordWBXF& xf, bool fresh, const XlPalette& palette)
{
    const SXlSideLine line = SideLineOf(xf.GetDiagonalLineStyle(), xf.GetDiagonalLineColor(), palette);
    // Fresh cells already lack diagonals, so a diagonal with no line is skipped.
    if (fresh && line.IsNone())
        return;
    if (xf.HasDiagonalDown())
        format.AddBorder(kBorderDiagonalDown, line);
    if (xf.HasDiagonalUp())
        format.AddBorder(kBorderDiagonalUp, line);
}

void AddBothDiagonals(SXlRangeFormat& format, const CExcelRecordWBXF& xf, const XlPalette& palette)
{
    const SXlSideLine none = SideLineOf(0, 0, palette);
    // Undrawn diagonals go in as none before AddDiagonals adds the drawn ones; with fresh false, a
    // drawn diagonal without a line is sent too.
    if (!xf.HasDiagonalDown())
        format.AddBorder(kBorderDiagonalDown, none);
    if (!xf.HasDiagonalUp())
        format.AddBorder(kBorderDiagonalUp, none);
    AddDiagonals(format, xf, false, palette);
}

SXlSideLine LeftOf(const CExcelRecordWBXF& xf, const XlPalette& palette)
{
    return SideLineOf(xf.GetLeftLineStyle(), xf.GetLeftLineColor(), palette);
}

SXlSideLine RightOf(const CExcelRecordWBXF& xf, const XlPalette& palette)
{
    return SideLineOf(xf.GetRightLineStyle(), xf.GetRightLineColor(), palette);
}

SXlSideLine TopOf(const CExcelRecordWBXF& xf, const XlPalette& palette)
{
    return SideLineOf(xf.GetTopLineStyle(), xf.GetTopLineColor(), palette);
}

SXlSideLine BottomOf(const CExcelRecordWBXF& xf, const XlPalette& palette)
{
    return SideLineOf(xf.GetBottomLineStyle(), xf.GetBottomLineColor(), palette);
}

int32_t ErrorValueCode(uint8_t biffError)
{
    return kErrorValueBase + biffError;
}

bool ErrorCodeOfText(std::u16string_view text, uint8_t& code)
{
    // Whole texts are compared, so a near spelling finds no code and leaves code untouched.
    for (const SError& e : kErrors) {
        if (e.text == text) {
            code = e.code;
            return true;
        }
    }
    return false;
}
