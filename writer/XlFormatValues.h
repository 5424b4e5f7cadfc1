#pragma once

#include <cstdint>
#include <string_view>

// Translations of BIFF8 cell-format values into the values the spreadsheet
// server's formatting properties take.

// A BIFF colour index as a palette colour index: c - 7, counted on 8 bits
// for pattern colours and on 16 bits for border and font colours, and
// brought into the palette by taking it modulo 56 when it lies beyond.
int PatternColorIndex(uint8_t biffColor);
int BorderColorIndex(uint16_t biffColor);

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
