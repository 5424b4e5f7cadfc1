#pragma once

#include <string>

// Excel shows at most 15 significant digits of a number. These helpers work
// on that decimal form, so rounding happens on the digits a user sees
// (2.675 with two decimals gives 2.68) rather than on the binary value.
struct DecimalNumber {
    std::string digits;  // significant digits, no leading or trailing zeros; empty for 0
    int exponent = 0;    // the value is 0.digits times ten to this power
};

// |value| to 15 significant digits; value must be finite.
DecimalNumber ToDecimal(double value);

struct FixedDigits {
    std::string integer;   // no leading zeros; empty when the integer part is 0
    std::string fraction;  // exactly the requested number of decimals
};

// The number times ten to the shift, rounded half up to the given decimals.
FixedDigits ToFixed(const DecimalNumber& number, int shift, int decimals);

// Excel's General format of a finite |value|: up to 11 characters in fixed
// notation, otherwise scientific with up to 6 significant digits.
std::string GeneralDigits(double value);

// The fraction closest to |fraction| (below 1) whose denominator is at most
// maxDenominator (at least 1): 0/1 when zero is closest, 1/1 when one is.
void ClosestFraction(double fraction, long long maxDenominator, long long& numerator, long long& denominator);
