/*
 * Turns a double into at most 15 significant decimal digits and a power of ten, then rounds and
 * lays out those digits as text. ToDecimal produces a DecimalNumber; ToFixed shifts it, rounds
 * half up on the digit string itself and splits the result into integer and fraction digits.
 * GeneralDigits picks fixed or scientific layout from the first digit's power of ten, and both
 * layouts go through ToFixed. ClosestFraction stands apart: it walks continued-fraction
 * convergents to find the nearest fraction under a denominator bound.
 */
#include "DecimalDigits.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kSignificantDigits = 15;
constexpr int kGeneralWidth = 11;
constexpr int kGeneralScientificDecimals = 5;

// An all-zero string such as "000" ends up empty, which callers read as "no fraction to print".
void StripTrailingZeros(std::string& digits)
{
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
}

// Returns true when the carry ran out of the front (all nines).
bool IncrementDigits(std::string& digits)
{
    // Walks from the last digit back with an unsigned index; the post-decrement test stops after
    // index 0 without wrapping. "199" becomes "200" and returns false; "99" becomes "100" and
    // returns true, one digit longer.
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
    return true;
}

std::string ExponentText(int exponent)
{
    // The exponent always has at least two digits: -5 gives "E-05", 12 gives "E+12", 308 gives
    // "E+308".
    std::string text = exponent < 0 ? "E-" : "E+";
    const int magnitude = std::abs(exponent);
    if (magnitude < 10)
        text += '0';
    text += std::to_string(magnitude);
    return text;
}

std::string ScientificGeneral(const DecimalNumber& number)
{
    // The power of ten of the first digit; shifting by its negative leaves one digit before the
    // point, and five decimals then give at most six significant digits.
    int exponent = number.exponent - 1;
    FixedDigits mantissa = ToFixed(number, -exponent, kGeneralScientificDecimals);
    // Example: 9.999996 is digits "9999996" with exponent 1; the first pass rounds to "10.00000",
    // so the exponent rises to 1 and the second pass gives "1.00000", printed as "1E+01".
    if (mantissa.integer.size() > 1) {  // 9.999995 rounded up to 10
        ++exponent;
        mantissa = ToFixed(number, -exponent, kGeneralScientificDecimals);
    }
    StripTrailingZeros(mantissa.fraction);
    std::string text = mantissa.integer.empty() ? "0" : mantissa.integer;
    if (!mantissa.fraction.empty())
        text += '.' + mantissa.fraction;
    return text + ExponentText(exponent);
}

}  // namespace

DecimalNumber ToDecimal(double value)
{
    DecimalNumber number;
    // The sign is dropped here. Zero, infinities and NaN all return empty digits with exponent 0,
    // which reads as 0.
    value = std::fabs(value);
    if (value == 0 || !std::isfinite(value))
        return number;
    char buf[40];
    // Fourteen decimals in scientific form give 15 significant digits as "d.dddddddddddddde+XX",
    // well within 40 characters.
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific,
                                      kSignificantDigits - 1);
    const std::string_view text(buf, static_cast<size_t>(result.ptr - buf));
    // "d.ddddddddddddddde+XX"
    number.digits.assign(1, text[0]);
    const size_t e = text.find('e');
    number.digits.append(text.substr(2, e - 2));
    int exponent = 0;
    // Skips the 'e' and any '+', because from_chars accepts a leading '-' but not a '+'.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                    exponent);
    // Example: 123.45 prints as "1.23450000000000e+02", giving digits "123450000000000" and
    // exponent 2 + 1 = 3; stripping leaves "12345", that is 0.12345 times 10^3.
    number.exponent = exponent + 1;
    StripTrailingZeros(number.digits);
    return number;
}

FixedDigits ToFixed(const DecimalNumber& number, int shift, int decimals)
{
    FixedDigits fixed;
    std::string digits = number.digits;
    // After the shift, exponent is the count of digits before the decimal point, negative when
    // zeros follow the point. keep is how many leading digits survive with the requested decimals.
    int exponent = number.exponent + shift;
    const long long keep = static_cast<long long>(exponent) + decimals;
    if (keep < static_cast<long long>(digits.size())) {
        // Rounds half up on the first dropped digit. When keep is negative, that digit lies past
        // the rounding position, so it cannot round up. Example: 0.006 (digits "6", exponent -2)
        // with two decimals has keep 0 and rounds up to digits "1" at exponent -1, giving fraction
        // "01".
        const bool roundUp = keep >= 0 && digits[static_cast<size_t>(keep)] >= '5';
        digits.resize(keep > 0 ? static_cast<size_t>(keep) : 0);
        if (roundUp) {
            if (digits.empty()) {
                digits = "1";
                ++exponent;
            } else if (IncrementDigits(digits)) {
                ++exponent;
                digits.pop_back();
            }
        }
        // Nothing reaches the kept decimals, so the result is zero: empty integer and all-'0'
        // fraction.
        if (keep < 0 || digits.find_first_not_of('0') == std::string::npos)
            digits.clear();
    }
    // The integer part is the first exponent digits, padded with '0' when the string is shorter:
    // digits "12" at exponent 4 give "1200".
    if (!digits.empty() && exponent > 0) {
        fixed.integer = digits.substr(0, static_cast<size_t>(exponent));
        fixed.integer.resize(static_cast<size_t>(exponent), '0');
    }
    fixed.fraction.reserve(static_cast<size_t>(decimals > 0 ? decimals : 0));
    // Fraction digit i is the digit at position exponent + i; positions before the first digit or
    // past the last one are '0'.
    for (int i = 0; i < decimals; ++i) {
        const long long pos = static_cast<long long>(exponent) + i;
        fixed.fraction += pos >= 0 && pos < static_cast<long long>(digits.size())
                              ? digits[static_cast<size_t>(pos)]
                              : '0';
    }
    return fixed;
}

// Fixed notation while it keeps the digits: whole numbers up to 11 digits,
// and fractions down to 0.0001 (Excel shows 0.00001 as 1E-05).
std::string GeneralDigits(double value)
{
    const DecimalNumber number = ToDecimal(value);
    if (number.digits.empty())
        return "0";
    const int magnitude = number.exponent - 1;  // power of ten of the first digit
    // A magnitude of 11 or more means at least 12 integer digits; below -4 the value is under
    // 0.0001.
    if (magnitude >= kGeneralWidth || magnitude < -4)
        return ScientificGeneral(number);
    const int integerDigits = magnitude >= 0 ? magnitude + 1 : 1;
    // Integer and decimal digits together make 10, which the point brings to 11 characters: pi
    // gives "3.141592654", and 0.000123456789 gives "0.000123457". Ten or 11 integer digits leave
    // no decimals.
    const int decimals = integerDigits >= kGeneralWidth - 1 ? 0 : kGeneralWidth - 1 - integerDigits;
    FixedDigits fixed = ToFixed(number, 0, decimals);
    // Rounding can carry into a twelfth integer digit; 99999999999.6 rounds to 100000000000 and
    // goes to scientific.
    if (fixed.integer.size() > static_cast<size_t>(kGeneralWidth))
        return ScientificGeneral(number);
    StripTrailingZeros(fixed.fraction);
    std::string text = fixed.integer.empty() ? "0" : fixed.integer;
    if (!fixed.fraction.empty())
        text += '.' + fixed.fraction;
    return text;
}

// By continued fractions and their semiconvergents.
void ClosestFraction(double fraction, long long maxDenominator, long long& numerator, long long& denominator)
{
    fraction = std::fabs(fraction);
    numerator = 0;
    denominator = 1;
    // NaN, values of 1 or more, and bounds below 1 leave 0/1.
    if (!(fraction > 0) || !(fraction < 1) || maxDenominator < 1)
        return;
    // (p0/q0, p1/q1) are the last two convergents, seeded with 0/1 and 1/0 so the first step
    // yields the integer part.
    long long p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    double x = fraction;
    for (int step = 0; step < 64; ++step) {
        const double whole = std::floor(x);
        // The partial quotient is capped at maxDenominator + 1 so the cast stays in range. Once q1
        // is at least 1, the cap still pushes q2 past the bound.
        const long long a = whole > static_cast<double>(maxDenominator) ? maxDenominator + 1
                                                                         : static_cast<long long>(whole);
        const long long q2 = a * q1 + q0;
        if (q2 > maxDenominator) {
            // Largest k that keeps the semiconvergent's denominator within the bound. It replaces
            // the last convergent only when strictly closer. Example: 0.75 with bound 2 gives 1/2
            // against 1/1, both 0.25 away, so 1/1 stays.
            const long long k = q1 > 0 ? (maxDenominator - q0) / q1 : 0;
            const long long ps = k * p1 + p0, qs = k * q1 + q0;
            if (qs > 0 && std::fabs(fraction - static_cast<double>(ps) / static_cast<double>(qs)) <
                              std::fabs(fraction - static_cast<double>(p1) / static_cast<double>(q1))) {
                p1 = ps;
                q1 = qs;
            }
            break;
        }
        const long long p2 = a * p1 + p0;
        p0 = p1; q0 = q1; p1 = p2; q1 = q2;
        const double rest = x - whole;
        // Stops when the expansion ends or the convergent matches within double precision.
        // Example: 0.75 goes 0/1, 1/1, then 3/4 with remainder 0.
        if (rest < 1e-12 || std::fabs(fraction - static_cast<double>(p1) / static_cast<double>(q1)) < 1e-15)
            break;
        x = 1 / rest;
    }
    numerator = p1;
    denominator = q1 > 0 ? q1 : 1;
}
