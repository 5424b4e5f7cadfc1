#pragma once

#include "BiffPalette.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CExcelRecordWBFONT;
class CExcelRecordWBXF;

// Translations of BIFF8 cell-format values into the values the spreadsheet
// server's formatting properties take.

// The server's automatic colour (xlAutomatic) and its "none" (xlNone).
constexpr int kXlAutomatic = -4105;
constexpr int kXlNone = -4142;
// The number format of text cells.
constexpr std::u16string_view kXlTextNumberFormat = u"@";

// The colours of the new workbook's palette, its colour indexes 1-56 (BIFF
// indexes 8-63), each with red in the low byte.
using XlPalette = PaletteEntries;
// The palette of a new workbook.
inline XlPalette DefaultXlPalette()
{
    return DefaultPaletteEntries();
}

// A BIFF colour index as a colour index of the new workbook, whose palette
// is palette: 8-63 are its entries 1-56. 0-7 are fixed colours (black,
// white, red, green, blue, yellow, magenta, cyan) that no palette changes:
// c + 1 while that entry holds the colour, else another entry that does,
// else the automatic colour for black and the nearest entry for the others.
// The system colours from 64 on (the window's text and background, the
// font's automatic colour 0x7FFF) are automatic.
int ColorIndexOf(uint16_t biffColor, const XlPalette& palette);

// The Interior values of a BIFF fill: no fill is what a new workbook's
// cells have; a solid fill shows its foreground as the interior colour; a
// pattern draws its lines in the foreground (the
// pattern colour) over the background (the interior colour).
struct SXlInterior {
    int colorIndex;
    int pattern;
    int patternColorIndex;
};
SXlInterior InteriorOfFill(uint8_t fill, uint8_t foreColor, uint8_t backColor, const XlPalette& palette);
// The interior every cell of a new workbook has: no pattern, automatic
// colours.
constexpr SXlInterior kNewWorkbookInterior{kXlAutomatic, kXlNone, kXlAutomatic};
bool IsNewWorkbookInterior(const SXlInterior& interior);

// A BIFF fill pattern as an Interior.Pattern value. Patterns beyond the 19
// that BIFF8 defines are passed on as they are, for the server to refuse.
int PatternOfFill(uint8_t fill);

// A BIFF line style as a Borders().LineStyle value and its Weight (0 for no
// line, which has no weight). Styles beyond the 14 BIFF8 defines are passed
// on as they are, with no weight.
struct SXlLine {
    int style;
    int weight;
};
SXlLine LineOfStyle(uint8_t biffStyle);
// The colour a border side is sent with: none (xlNone) for a side without a
// line, since a colour alone makes the server draw a thin line.
int LineColorIndex(uint8_t biffStyle, uint16_t biffColor, const XlPalette& palette);

// A border side as it is sent: its line and colour.
struct SXlSideLine {
    SXlLine line;
    int colorIndex;
    // A side without a line: what every cell of a new workbook has.
    bool IsNone() const { return line.style == kXlNone && colorIndex == kXlNone; }
    friend bool operator==(const SXlSideLine& a, const SXlSideLine& b)
    {
        return a.line.style == b.line.style && a.line.weight == b.line.weight && a.colorIndex == b.colorIndex;
    }
};
SXlSideLine SideLineOf(uint8_t biffStyle, uint16_t biffColor, const XlPalette& palette);

// The Font values a range is given.
struct SXlFontValues {
    std::u16string name;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int colorIndex = 0;
    double size = 0; // in points, with its fraction
    friend bool operator==(const SXlFontValues&, const SXlFontValues&) = default;
};

// One format for a range of cells; each part is sent only where it is
// given. Borders holds Borders indexes with their lines: at most the four
// sides, the two lines inside and the two diagonals.
struct SXlRangeFormat {
    struct SBorder {
        int index;
        SXlSideLine side;
    };
    std::optional<SXlInterior> interior;
    std::optional<SXlFontValues> font;
    std::optional<std::u16string> numberFormat;
    std::array<SBorder, 8> borders{};
    size_t borderCount = 0;

    void AddBorder(int index, const SXlSideLine& side) { borders.at(borderCount++) = {index, side}; }
    bool IsEmpty() const { return !interior && !font && !numberFormat && borderCount == 0; }
};

// The values of a BIFF8 cell XF and its font as the server takes them, for
// a new workbook whose palette is palette.
SXlInterior InteriorOf(const CExcelRecordWBXF& xf, const XlPalette& palette);
SXlFontValues FontValuesOf(const CExcelRecordWBFONT& font, const XlPalette& palette);
SXlSideLine LeftOf(const CExcelRecordWBXF& xf, const XlPalette& palette);
SXlSideLine RightOf(const CExcelRecordWBXF& xf, const XlPalette& palette);
SXlSideLine TopOf(const CExcelRecordWBXF& xf, const XlPalette& palette);
SXlSideLine BottomOf(const CExcelRecordWBXF& xf, const XlPalette& palette);

// Borders indexes: the four sides, the lines inside a range, the diagonals.
constexpr int kBorderLeft = 1;
constexpr int kBorderRight = 2;
constexpr int kBorderTop = 3;
constexpr int kBorderBottom = 4;
constexpr int kBorderDiagonalDown = 5;
constexpr int kBorderDiagonalUp = 6;
constexpr int kBorderInsideVertical = 11;
constexpr int kBorderInsideHorizontal = 12;

// A pair of opposite sides (left and right, or top and bottom) for every
// cell of a range cells across: over one cell, the two edges; over more,
// the edges and the lines inside, which needs both sides alike. A side of
// fresh cells that has no line is left out. False when the pair cannot go
// to the range as a whole.
bool AddSidePair(SXlRangeFormat& format, int firstIndex, const SXlSideLine& first, int lastIndex,
                 const SXlSideLine& last, int insideIndex, uint32_t cells, bool fresh);
// The diagonals an XF draws; for fresh cells, none without a line.
void AddDiagonals(SXlRangeFormat& format, const CExcelRecordWBXF& xf, bool fresh, const XlPalette& palette);
// Both diagonals, each as the XF draws it or none. The two share one line: a
// diagonal not drawn is cleared before one drawn is sent.
void AddBothDiagonals(SXlRangeFormat& format, const CExcelRecordWBXF& xf, const XlPalette& palette);

// The status code of an error value, from its BIFF error code.
int32_t ErrorValueCode(uint8_t biffError);
// The BIFF error code of an error literal ("#DIV/0!"); false when the text
// is none.
bool ErrorCodeOfText(std::u16string_view text, uint8_t& code);
