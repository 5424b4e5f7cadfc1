#pragma once

#include "SerialDate.h"

#include <string>

// A cell's number as the sheet preview shows it under the cell's Excel
// number-format code. "General", fraction codes and the first currency
// block are handled here; everything else goes to the format-code formatter,
// whose output loses Excel's alignment pairs afterwards.
class CFormatNumberApiFormating {
public:
    CFormatNumberApiFormating() = default;
    virtual ~CFormatNumberApiFormating() = default;

    // Dates count in the workbook's date system.
    std::u16string Format(std::u16string code, double value, EDateSystem system = EDateSystem::Jan1900) const;
    // True for a code that Format shows as General.
    static bool IsGeneral(const std::u16string& code);
    // For a code holding "?/".
    std::u16string FormatFraction(const std::u16string& code, double value) const;
    // Takes the first bracket group of the code when it names a currency
    // symbol ("[$€-407]"), replacing it by "$" in the code. Always 1.
    static int ExtractCurrencyBlock(std::u16string& code, std::u16string& block, std::u16string& symbol);
    static double RoundHalfUp(double value);
};

// Codes are handed to the formatter only up to this length.
constexpr size_t kMaxFormatterCode = 511;
// Characters of a fraction code's fixed denominator that are read.
constexpr size_t kMaxFixedDenominatorText = 31;
