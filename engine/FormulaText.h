#pragma once

#include <cstdint>
#include <string>

// Text pieces of formula text in Excel's own syntax, shared by the renderer's
// token families.
namespace FormulaText {

// Unsigned decimal digits.
void AppendDecimal(std::u16string& text, uint32_t value);

// The shortest text that reads back as the same double, with Excel's
// exponent form (1E+20, 1.5E-07); "#NUM!" for values no formula can hold.
void AppendNumber(std::u16string& text, double value);

// A sheet name (or "First:Last" names) as a reference prefix, quoted when
// Excel would otherwise read it as something else, followed by "!".
void AppendSheetPrefix(std::u16string& text, const std::u16string& sheet);

} // namespace FormulaText
