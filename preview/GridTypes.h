#pragma once

#include <cstdint>

// A colour as the recovered workbook's palette gives it: red in the low byte,
// then green, then blue.
using COLORREF = uint32_t;

constexpr COLORREF RGB(uint8_t red, uint8_t green, uint8_t blue)
{
    return uint32_t{red} | (uint32_t{green} << 8) | (uint32_t{blue} << 16);
}

// Text layout bits of a cell, with the values the sheet code passes.
enum : uint32_t {
    DT_LEFT = 0x0000,
    DT_CENTER = 0x0001,
    DT_RIGHT = 0x0002,
    DT_VCENTER = 0x0004,
    DT_BOTTOM = 0x0008,
    DT_WORDBREAK = 0x0010,
    DT_SINGLELINE = 0x0020,
    DT_NOPREFIX = 0x0800,
    DT_END_ELLIPSIS = 0x8000,
};

// A cell's font as the sheet code describes it, field for field; the grid
// turns it into a screen font when it paints.
struct LOGFONT {
    int32_t lfHeight = 0; // pixels: above 0 the cell height, below 0 the em; 0 keeps the grid's own size
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0; // 400 normal, 700 bold; 0 normal
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    char16_t lfFaceName[32] = {}; // NUL-terminated, at most 31 characters

    bool operator==(const LOGFONT& other) const;
};

// A cell of the grid: row and column, -1 for none.
struct CCellID {
    int32_t row = -1;
    int32_t col = -1;
};

// A rectangle of grid cells, both ends included; all -1 is no range.
struct CCellRange {
    int32_t minRow = -1;
    int32_t minCol = -1;
    int32_t maxRow = -1;
    int32_t maxCol = -1;

    bool IsValid() const { return minRow >= 0 && minCol >= 0 && minRow <= maxRow && minCol <= maxCol; }
    bool operator==(const CCellRange&) const = default;
};
