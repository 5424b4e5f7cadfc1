#include "ExcelSheetName.h"

#include "CExcelWorkSheet.h"
#include "Text.h"

namespace {

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

// The first count characters of name, without half of a character that
// UTF-16 writes as two.
std::u16string Cut(std::u16string_view name, size_t count)
{
    std::u16string cut(name.substr(0, count));
    if (cut.size() < name.size() && !cut.empty() && IsHighSurrogate(cut.back()))
        cut.pop_back();
    return cut;
}

} // namespace

std::u16string ExcelSheetName(std::u16string_view name)
{
    std::u16string made = Cut(name, kMaxExcelSheetName);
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
    const std::u16string suffix = u" (" + FromUtf8(std::to_string(number)) + u")";
    std::u16string numbered = Cut(name, kMaxExcelSheetName - suffix.size());
    // Cutting may leave an apostrophe at the end, which Excel refuses.
    if (!numbered.empty() && numbered.back() == u'\'')
        numbered.back() = u'_';
    return numbered + suffix;
}
