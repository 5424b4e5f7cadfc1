#include "CFormatNumberApiFormating.h"
#include "CNumberFormat.h"
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include <cstring>
#include <limits>

// The number-format formatter. Input: a double (8 bytes), then the format
// code in UTF-16LE. The value, its negation, zero, the extremes and a text
// go through the parsed code, and the value through the preview's wrapper.
void FuzzNumberFormat(const uint8_t* data, size_t size)
{
    CFuzzRun run;
    if (size < sizeof(double))
        return;
    double value;
    std::memcpy(&value, data, sizeof value);
    const std::u16string code = FuzzUtf16(data + sizeof value, size - sizeof value);
    const auto format = CNumberFormat::Parse(code);
    for (double v : {value, -value, 0.0, std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                     std::numeric_limits<double>::denorm_min(), 2958465.9999999})
        format->Format(v);
    format->FormatText(u"text");
    CFormatNumberApiFormating().Format(code, value);
}
