/*
 * Looks a code up by its position in a fixed table of format texts. Codes 23 through 36 hold empty
 * texts, and codes at or past the table size answer an empty view, so callers cannot tell the two
 * cases apart.
 */
#include "BuiltInNumberFormats.h"

#include <array>

namespace {

// Each text sits at the index of its code; the empty entries keep code 37 and the codes after it
// in place.
constexpr std::array<std::u16string_view, kBuiltInNumberFormatCount> kBuiltInTexts = {
    u"General",
    u"0",
    u"0.00",
    u"#,##0",
    u"#,##0.00",
    u"\"$\"#,##0_);(\"$\"#,##0)",
    u"\"$\"#,##0_);[Red](\"$\"#,##0)",
    u"\"$\"#,##0.00_);(\"$\"#,##0.00)",
    u"\"$\"#,##0.00_);[Red](\"$\"#,##0.00)",
    u"0%",
    u"0.00%",
    u"0.00E+00",
    u"# ?/?",
    u"# ?\?/?\?",
    u"M/D/YYYY",
    u"D-MMM-YY",
    u"D-MMM",
    u"MMM-YY",
    u"h:mm AM/PM",
    u"h:mm:ss AM/PM",
    u"h:mm",
    u"h:mm:ss",
    u"M/D/YYYY h:mm",
    u"", u"", u"", u"", u"", u"", u"", // 23-29
    u"", u"", u"", u"", u"", u"", u"", // 30-36
    u"_(#,##0_);(#,##0)",
    u"_(#,##0_);[Red](#,##0)",
    u"_(#,##0.00_);(#,##0.00)",
    u"_(#,##0.00_);[Red](#,##0.00)",
    u"_(\"$\"* #,##0_);_(\"$\"* (#,##0);_(\"$\"* \"-\"_);_(@_)",
    u"_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)",
    u"_(\"$\"* #,##0.00_);_(\"$\"* (#,##0.00);_(\"$\"* \"-\"??_);_(@_)",
    u"_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)",
    u"mm:ss",
    u"[h]:mm:ss",
    u"mm:ss.0",
    u"##0.0E+0",
    u"@",
};

} // namespace

std::u16string_view BuiltInNumberFormat(uint16_t code)
{
    return code < kBuiltInTexts.size() ? kBuiltInTexts[code] : std::u16string_view();
}
