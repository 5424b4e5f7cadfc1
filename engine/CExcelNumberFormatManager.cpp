/*
 * Formats an 8-byte double as UTF-16 text by a built-in number format index. FormatBuiltIn picks a
 * row of kBuiltIns, or the "%g" fallback past its 49 rows, and RenderBuiltIn follows that row's
 * Render kind. The kinds are a plain printf pattern, a scaled fixed-point number, and date,
 * date-time or elapsed-time text built through CDataConversion. For the fixed-point kinds, the
 * integer part is cut to 15 significant digits and optionally grouped with commas between a prefix
 * and a suffix. LimitPrecision and InsertThousands are static members that edit ASCII digit
 * strings in place.
 */
#include "CExcelNumberFormatManager.h"

#include "CDataConversion.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// Integer digits past this many are zeroed by LimitPrecision after rounding on the first dropped
// digit.
constexpr size_t kCarriedDigits = 15;

enum class Render : uint8_t {
    PrintfG,        // the printf pattern alone
    Integer,        // "%.0f" and the precision limit
    TwoDecimals,    // "%.2f", the integer part limited
    Date,           // the date of the serial day
    DateTime,       // the split date and time
    ElapsedTime,    // hours counted past 24
};

// One built-in format: its printf or date pattern, its render path, and whether commas group the
// integer part. Its prefix, multiplier and suffix are applied only on the Integer and TwoDecimals
// paths.
struct BuiltIn {
    const char* printf;
    Render render;
    bool thousands;
    const char* prefix;
    double scale;
    const char* suffix;
};

// Indexes 0-49; anything above prints with "%g".
constexpr BuiltIn kBuiltIns[] = {
    /* 0 */ {"%G", Render::PrintfG, false, "", 1, ""},
    /* 1 */ {"%.0f", Render::Integer, false, "", 1, ""},
    /* 2 */ {"%.2f", Render::TwoDecimals, false, "", 1, ""},
    /* 3 */ {"%.0f", Render::Integer, true, "", 1, ""},
    /* 4 */ {"%.2f", Render::TwoDecimals, true, "", 1, ""},
    /* 5 */ {"%.0f", Render::Integer, true, "$", 1, ""},
    /* 6 */ {"%.0f", Render::Integer, true, "$", 1, ""},
    /* 7 */ {"%.2f", Render::TwoDecimals, true, "$", 1, ""},
    /* 8 */ {"%.2f", Render::TwoDecimals, true, "$", 1, ""},
    /* 9 */ {"%.0f", Render::Integer, false, "", 100, "%"},
    /* 10 */ {"%.2f", Render::TwoDecimals, false, "", 100, "%"},
    /* 11 */ {"%.2G", Render::PrintfG, false, "", 1, ""},
    /* 12 */ {"%.1f", Render::PrintfG, false, "", 1, ""},
    /* 13 */ {"%.2f", Render::PrintfG, false, "", 1, ""},
    /* 14 */ {"%m/%d/%Y", Render::Date, false, "", 1, ""},
    /* 15 */ {"%d-%b-%y", Render::Date, false, "", 1, ""},
    /* 16 */ {"%d-%b", Render::Date, false, "", 1, ""},
    /* 17 */ {"%b-%y", Render::Date, false, "", 1, ""},
    /* 18 */ {"%I:%M %p", Render::DateTime, false, "", 1, ""},
    /* 19 */ {"%I:%M:%S %p", Render::DateTime, false, "", 1, ""},
    /* 20 */ {"%H:%M ", Render::DateTime, false, "", 1, ""},
    /* 21 */ {"%H:%M:%S", Render::DateTime, false, "", 1, ""},
    /* 22 */ {"%m/%d/%Y %H:%M  ", Render::DateTime, false, "", 1, ""},
    /* 23 */ {"%g", Render::PrintfG, false, "", 1, ""},
    /* 24 */ {"%g", Render::PrintfG, false, "", 1, ""},
    /* 25 */ {"%g", Render::PrintfG, false, "", 1, ""},
    /* 26 */ {"%g", Render::PrintfG, false, "", 1, ""},
    /* 27 */ {"%g", Render::PrintfG, false, "", 1, ""},
    /* 28 */ {"%g", Render::PrintfG, false, "", 1, ""},
    /* 29 */ {"%g", Render::PrintfG, false, "", 1, ""},
    /* 30 */ {"%g", Render::PrintfG, false, "", 1, ""},
    /* 31 */ {"%g", Render::PrintfG, false, "", 1, ""},
    /* 32 */ {"%g", Render::PrintfG, false, "", 1, ""},
    /* 33 */ {"%g", Render::PrintfG, false, "", 1, ""},
    /* 34 */ {"%g", Render::PrintfG, false, "", 1, ""},
    /* 35 */ {"%g", Render::PrintfG, false, "", 1, ""},
    /* 36 */ {"%g", Render::PrintfG, false, "", 1, ""},
    /* 37 */ {"%.0f", Render::Integer, true, "", 1, ""},
    /* 38 */ {"%.0f", Render::Integer, true, "", 1, ""},
    /* 39 */ {"%.2f", Render::TwoDecimals, true, "", 1, ""},
    /* 40 */ {"%.2f", Render::TwoDecimals, true, "", 1, ""},
    /* 41 */ {"%.0f", Render::Integer, true, "$ ", 1, ""},
    /* 42 */ {"%.0f", Render::Integer, true, "", 1, ""},
    /* 43 */ {"%.2f", Render::TwoDecimals, true, "$ ", 1, ""},
    /* 44 */ {"%.2f", Render::TwoDecimals, true, "", 1, ""},
    /* 45 */ {"%M:%S", Render::DateTime, false, "", 1, ""},
    /* 46 */ {":%M:%S", Render::ElapsedTime, false, "", 1, ""},
    /* 47 */ {"%M:%S.0", Render::DateTime, false, "", 1, ""},
    /* 48 */ {"%2.2G", Render::PrintfG, false, "", 1, ""},
};
// Used for every index from 49 up.
constexpr BuiltIn kBeyondTable = {"%g", Render::PrintfG, false, "", 1, ""};

std::string Printf(const char* pattern, double value)
{
    // %f of the largest doubles needs over 300 characters.
    char buf[400];
    // snprintf returns the length it would have written, so the copy is clamped to the buffer's
    // 399 characters; a negative return yields empty text.
    const int length = std::snprintf(buf, sizeof buf, pattern, value);
    return length > 0 ? std::string(buf, static_cast<size_t>(std::min<int>(length, sizeof buf - 1))) : std::string();
}

// The integer part of a "%.2f" text gets the precision limit and separators.
std::string LimitIntegerPart(std::string text, bool thousands)
{
    // "%.0f" text has no point, so the whole string is the integer part and the rest is empty.
    const size_t point = text.find('.');
    std::string integer = text.substr(0, point);
    const std::string rest = point == std::string::npos ? std::string() : text.substr(point);
    CExcelNumberFormatManager::LimitPrecision(integer);
    if (thousands)
        CExcelNumberFormatManager::InsertThousands(integer);
    return integer + rest;
}

std::string RenderBuiltIn(const BuiltIn& builtIn, double value)
{
    CDataConversion conversion;
    switch (builtIn.render) {
    case Render::PrintfG:
        return Printf(builtIn.printf, value);
    case Render::Integer:
    case Render::TwoDecimals:
        // Example: row 10 with 0.1234 prints "12.34" and reads "12.34%"; row 5 with 1234567.4
        // prints "1234567" and reads "$1,234,567".
        return builtIn.prefix + LimitIntegerPart(Printf(builtIn.printf, value * builtIn.scale), builtIn.thousands) +
               builtIn.suffix;
    case Render::Date:
        // Date rows format CDataConversion's Second() after setting the serial date; date-time
        // rows format First() after SplitSerial.
        conversion.SetSerialDate(value);
        return conversion.Second().Format(builtIn.printf);
    case Render::DateTime:
    case Render::ElapsedTime: {
        uint8_t day, month, hour, minute, second;
        uint16_t year;
        conversion.SplitSerial(value, day, month, year, hour, minute, second);
        if (builtIn.render == Render::DateTime)
            return conversion.First().Format(builtIn.printf);
        if (!conversion.First().IsValid())
            return {};
        char hours[32];
        // Example: with SplitDays() 1 and hour 3, the text starts "27", and the ":%M:%S" pattern
        // then adds minutes and seconds; hours below 10 are padded to two digits.
        std::snprintf(hours, sizeof hours, "%02lld", static_cast<long long>(conversion.SplitDays()) * 24 + hour);
        return hours + conversion.First().Format(builtIn.printf);
    }
    }
    // Reached only for a Render value outside the enumerators.
    return {};
}

}  // namespace

void CExcelNumberFormatManager::LimitPrecision(std::string& digits)
{
    if (digits.size() <= kCarriedDigits)
        return;
    // Example: with "1234567890123456789", the 16th digit '6' raises the 15th digit from '5' to
    // '6', giving "1234567890123460000". A 15th digit of '9' is left as it is. A leading '-'
    // counts as one of the characters.
    if (digits[kCarriedDigits] >= '5' && digits[kCarriedDigits] <= '9' && digits[kCarriedDigits - 1] != '9')
        ++digits[kCarriedDigits - 1];
    for (size_t i = kCarriedDigits; i < digits.size(); ++i)
        digits[i] = '0';
}

void CExcelNumberFormatManager::InsertThousands(std::string& digits)
{
    const size_t first = !digits.empty() && digits[0] == '-' ? 1 : 0;
    // The count steps by 4 because each comma lengthens the string by one. "1234567" gets a comma
    // at count 3 and again at count 7, giving "1,234,567". Because first skips a leading minus,
    // "-123" gets no comma.
    for (size_t count = 3; digits.size() > first + count; count += 4)
        digits.insert(digits.size() - count, 1, ',');
}

std::u16string CExcelNumberFormatManager::FormatBuiltIn(const void* value, uint16_t index) const
{
    double number = 0;
    // Copying the bytes reads the double whatever the alignment of value.
    std::memcpy(&number, value, sizeof number);
    const BuiltIn& builtIn = index < std::size(kBuiltIns) ? kBuiltIns[index] : kBeyondTable;
    const std::string text = RenderBuiltIn(builtIn, number);
    // Each char widens to one char16_t, so only ASCII bytes keep their characters.
    return std::u16string(text.begin(), text.end());
}
