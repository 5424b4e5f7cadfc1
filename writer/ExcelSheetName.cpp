/*
 * Makes recovered sheet names into names Excel takes, and numbered variants of repeated names, by
 * cutting them to length and then replacing refused characters with underscores.
 */
#include "ExcelSheetName.h"

#include "CExcelWorkSheet.h"
#include "Text.h"

std::u16string ExcelSheetName(std::u16string_view name)
{
    std::u16string made(Utf16Prefix(name, kMaxExcelSheetName));
    if (made.empty())
        return CExcelWorkSheet::kUnnamed;
    for (char16_t& c : made) {
        if (std::u16string_view(u":\\/?*[]").find(c) != std::u16string_view::npos)
            c = u'_';
    }
    if (made.front() == u'\'')
        made.front() = u'_';
    if (made.back() == u'\'')
        made.back() = u'_';
    return made;
}

std::u16string NumberedSheetName(std::u16string_view name, int number)
{
    // For number 2 the suffix " (2)" is 4 characters long, so the name is cut to 27 and the whole
    // stays within 31.
    const std::u16string suffix = u" (" + FromUtf8(std::to_string(number)) + u")";
    std::u16string numbered(Utf16Prefix(name, kMaxExcelSheetName - suffix.size()));
    // Cutting may leave an apostrophe at the end, which Excel refuses.
    if (!numbered.empty() && numbered.back() == u'\'')
        numbered.back() = u'_';
    return numbered + suffix;
}
