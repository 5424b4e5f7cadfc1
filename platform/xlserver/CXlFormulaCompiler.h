#pragma once

#include "CXlBook.h"

#include <string_view>

// Where a formula is compiled for: the cell it goes into, and the shift of
// its relative references when it is filled there from the cell it was
// written for (AutoFill).
struct SXlFormulaPlace {
    CXlBook* book = nullptr;
    const CXlSheet* sheet = nullptr;
    uint32_t row = 0;
    uint32_t col = 0;
    int32_t rowShift = 0;
    int32_t colShift = 0;
    bool isArray = false;
};

// Compiles A1-style formula text that starts with "=" into BIFF8 tokens.
// Text it cannot compile is refused whole (false, out untouched). On success
// out holds the tokens, any array-constant data and the text as written for
// this cell (references shifted).
bool CompileFormula(std::u16string_view text, const SXlFormulaPlace& place, SXlFormula& out);
