#pragma once

#include <cstdint>
#include <string_view>

// Translations of BIFF8 cell-format values into the values the spreadsheet
// server's formatting properties take.

// The server's automatic colour (xlAutomatic).
constexpr int kXlAutomatic = -4105;

// A BIFF colour index as a palette colour index: c - 7, counted on 8 bits
// for pattern colours and on 16 bits for border and font colours, and
// brought into the palette by taking it modulo 56 when it lies beyond. The
// system colours from 64 on (the window's text and background, the font's
// automatic colour 0x7FFF) are no palette colours: they are automatic.
int PatternColorIndex(uint8_t biffColor);
int BorderColorIndex(uint16_t biffColor);

// The Interior values of a BIFF fill: a solid fill shows its foreground as
// the interior colour; a pattern draws its lines in the foreground (the
// pattern colour) over the background (the interior colour).
struct SXlInterior {
    int colorIndex;
    int pattern;
    int patternColorIndex;
};
SXlInterior InteriorOfFill(uint8_t fill, uint8_t foreColor, uint8_t backColor);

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
int LineColorIndex(uint8_t biffStyle, uint16_t biffColor);

// The status code of an error value, from its BIFF error code.
int32_t ErrorValueCode(uint8_t biffError);
// The BIFF error code of an error literal ("#DIV/0!"); false when the text
// is none.
bool ErrorCodeOfText(std::u16string_view text, uint8_t& code);
