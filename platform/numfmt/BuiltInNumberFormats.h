#pragma once

#include <cstdint>
#include <string_view>

// Excel's built-in number formats, codes 0-49, in their en-US texts: the
// recovery engine reads a cell's code through them and the spreadsheet
// server writes a text back as its code, so both must hold the same texts.
constexpr uint16_t kBuiltInNumberFormatCount = 50;

// The text of a built-in code; empty where Excel has none.
std::u16string_view BuiltInNumberFormat(uint16_t code);
