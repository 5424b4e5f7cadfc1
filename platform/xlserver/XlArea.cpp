#include "XlArea.h"

#include "Text.h"

#include <algorithm>

SXlArea BoundingArea(const SXlArea& a, const SXlArea& b)
{
    return {std::min(a.firstRow, b.firstRow), std::min(a.firstCol, b.firstCol),
            std::max(a.lastRow, b.lastRow), std::max(a.lastCol, b.lastCol)};
}

std::u16string ColumnLetters(uint32_t col)
{
    std::u16string letters;
    uint32_t n = col + 1;
    while (n > 0) {
        const uint32_t digit = (n - 1) % 26;
        letters.insert(letters.begin(), char16_t(u'A' + digit));
        n = (n - 1) / 26;
    }
    return letters;
}

std::optional<uint32_t> ParseColumnLetters(std::u16string_view text, size_t* used)
{
    uint32_t value = 0;
    size_t i = 0;
    for (; i < text.size() && i < 3; ++i) {
        char16_t c = text[i];
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
        if (c < u'A' || c > u'Z')
            break;
        value = value * 26 + uint32_t(c - u'A' + 1);
    }
    if (i == 0 || value > kXlColumnCount)
        return std::nullopt;
    if (i < text.size()) {
        const char16_t next = text[i];
        if ((next >= u'a' && next <= u'z') || (next >= u'A' && next <= u'Z'))
            return std::nullopt;
    }
    *used = i;
    return value - 1;
}

namespace {

std::optional<uint32_t> ParseRowNumber(std::u16string_view text, size_t* used)
{
    uint32_t value = 0;
    size_t i = 0;
    for (; i < text.size() && i < 6 && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = value * 10 + uint32_t(text[i] - u'0');
    if (i == 0 || value == 0 || value > kXlRowCount)
        return std::nullopt;
    if (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
        return std::nullopt;
    *used = i;
    return value - 1;
}

struct SEnd {
    std::optional<uint32_t> row;
    std::optional<uint32_t> col;
};

// One end of an address: "$C$5", "C5", "C" or "5".
std::optional<SEnd> ParseEnd(std::u16string_view text)
{
    SEnd end;
    size_t pos = 0;
    if (pos < text.size() && text[pos] == u'$')
        ++pos;
    size_t used = 0;
    if (auto col = ParseColumnLetters(text.substr(pos), &used)) {
        end.col = col;
        pos += used;
        if (pos < text.size() && text[pos] == u'$')
            ++pos;
    } else if (pos > 0 && pos < text.size() && !(text[pos] >= u'0' && text[pos] <= u'9')) {
        return std::nullopt;
    }
    if (pos < text.size()) {
        auto row = ParseRowNumber(text.substr(pos), &used);
        if (!row)
            return std::nullopt;
        end.row = row;
        pos += used;
    }
    if (pos != text.size() || (!end.row && !end.col))
        return std::nullopt;
    return end;
}

std::u16string RowText(uint32_t row, bool absolute)
{
    return (absolute ? u"$" : u"") + FromUtf8(std::to_string(row + 1));
}

std::u16string ColText(uint32_t col, bool absolute)
{
    return (absolute ? u"$" : u"") + ColumnLetters(col);
}

} // namespace

std::u16string AreaAddress(const SXlArea& area, bool rowAbsolute, bool colAbsolute)
{
    if (area.WholeColumns() && !area.WholeRows())
        return ColText(area.firstCol, colAbsolute) + u":" + ColText(area.lastCol, colAbsolute);
    if (area.WholeRows() && !area.WholeColumns())
        return RowText(area.firstRow, rowAbsolute) + u":" + RowText(area.lastRow, rowAbsolute);
    std::u16string text = ColText(area.firstCol, colAbsolute) + RowText(area.firstRow, rowAbsolute);
    if (area.CellCount() > 1)
        text += u":" + ColText(area.lastCol, colAbsolute) + RowText(area.lastRow, rowAbsolute);
    return text;
}

std::optional<SXlArea> ParseAreaAddress(std::u16string_view text)
{
    const size_t colon = text.find(u':');
    const auto first = ParseEnd(text.substr(0, colon));
    if (!first)
        return std::nullopt;
    SEnd last = *first;
    if (colon != std::u16string_view::npos) {
        const auto second = ParseEnd(text.substr(colon + 1));
        if (!second)
            return std::nullopt;
        last = *second;
    }
    const bool cells = first->row && first->col && last.row && last.col;
    const bool cols = !first->row && !last.row && first->col && last.col;
    const bool rows = !first->col && !last.col && first->row && last.row;
    if (!cells && !cols && !rows)
        return std::nullopt;
    if (colon == std::u16string_view::npos && !cells)
        return std::nullopt;
    SXlArea a;
    a.firstRow = rows || cells ? *first->row : 0;
    a.lastRow = rows || cells ? *last.row : kXlRowCount - 1;
    a.firstCol = cols || cells ? *first->col : 0;
    a.lastCol = cols || cells ? *last.col : kXlColumnCount - 1;
    return BoundingArea({a.firstRow, a.firstCol, a.firstRow, a.firstCol},
                        {a.lastRow, a.lastCol, a.lastRow, a.lastCol});
}
