#pragma once

#include <cstdint>
#include <string>

// A Windows COLORREF: red in the low byte, then green, then blue.
using COLORREF = uint32_t;

// Fixed BIFF8 tables: the error literals and the default colour palette.
class CConstData {
public:
    virtual ~CConstData() = default;

    // The literal of a BIFF8 error code ("#DIV/0!" ...), empty text for a
    // code that has none.
    static std::u16string GetErrorText(const uint8_t* code);
    // The default palette's colour of index, with found set; white and
    // found = false for an index outside the palette (64 and above).
    COLORREF GetPaletteColor(uint16_t index, bool* found) const;
};
