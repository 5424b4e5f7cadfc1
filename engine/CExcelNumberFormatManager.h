#pragma once

#include <cstdint>
#include <string>

// A number rendered for one of Excel's built-in number-format indexes with
// fixed patterns, without reading a format code.
class CExcelNumberFormatManager {
public:
    CExcelNumberFormatManager() = default;
    virtual ~CExcelNumberFormatManager() = default;

    // value: the eight bytes of an IEEE double, as a record holds them.
    std::u16string FormatBuiltIn(const void* value, uint16_t index) const;

    // Keeps 15 leading characters of a digit text (a "-" counts); the 16th
    // rounds the 15th up unless that is a 9, and the rest become zeros.
    static void LimitPrecision(std::string& digits);
    // Commas between groups of three integer digits.
    static void InsertThousands(std::string& digits);
};
