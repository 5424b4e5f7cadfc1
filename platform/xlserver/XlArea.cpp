/*
 * Converts between zero-based cell areas and A1-style text. Column names count in bijective base
 * 26, so A is 1 and Z is 26. ParseEnd reads one end of an address, a column, a row or both, each
 * optionally marked with $. ParseAreaAddress combines two ends into an area, and AreaAddress
 * writes an area back out as text, choosing the column, row or cell form.
 */
#include "XlArea.h"

#include <algorithm>

SXlArea BoundingArea(const SXlArea& a, const SXlArea& b)
{
    return {std::min(a.firstRow, b.firstRow), std::min(a.firstCol, b.firstCol),
            std::max(a.lastRow, b.lastRow), std::max(a.lastCol, b.lastCol)};
}

std::u16string ColumnLetters(uint32_t col)
{
    std::u16string letters;
    // Works on the 1-based value. For col 27, n = 28 gives digit 1 (B), then n = 1 gives digit 0
    // (A), so the result is "AB".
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
    // Reads at most three letters, either case. "AB" gives 1 * 26 + 2 = 28, returned as 27. Values
    // above kXlColumnCount are rejected.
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
    // A letter right after the third one means the name is too long, so it is rejected rather than
    // cut short.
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
    // Up to six digits, from 1 to kXlRowCount, returned zero-based; a seventh digit rejects the
    // text.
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
    // All of the text must be consumed, and at least one of row or column must be present.
    if (pos != text.size() || (!end.row && !end.col))
        return std::nullopt;
    return end;
}

void AppendRow(SXlAddressText& text, uint32_t row, bool absolute)
{
    if (absolute)
        text.chars[text.size++] = u'$';
    char16_t digits[5];
    size_t count = 0;
    // At most five digits, collected lowest first and then written in reverse.
    for (uint32_t n = row + 1; n > 0 && count < 5; n /= 10)
        digits[count++] = char16_t(u'0' + n % 10);
    while (count > 0)
        text.chars[text.size++] = digits[--count];
}

void AppendCol(SXlAddressText& text, uint32_t col, bool absolute)
{
    if (absolute)
        text.chars[text.size++] = u'$';
    char16_t letters[2];
    size_t count = 0;
    // At most two letters, in the same bijective base 26 as ColumnLetters.
    for (uint32_t n = col + 1; n > 0 && count < 2; n = (n - 1) / 26)
        letters[count++] = char16_t(u'A' + (n - 1) % 26);
    while (count > 0)
        text.chars[text.size++] = letters[--count];
}

} // namespace

SXlAddressText AreaAddress(const SXlArea& area, bool rowAbsolute, bool colAbsolute)
{
    SXlAddressText text;
    // Whole columns alone give "A:C" and whole rows alone give "1:3". Everything else, including
    // the whole sheet, takes the cell form, and a single cell such as "B2" has no colon.
    if (area.WholeColumns() && !area.WholeRows()) {
        AppendCol(text, area.firstCol, colAbsolute);
        text.chars[text.size++] = u':';
        AppendCol(text, area.lastCol, colAbsolute);
    } else if (area.WholeRows() && !area.WholeColumns()) {
        AppendRow(text, area.firstRow, rowAbsolute);
        text.chars[text.size++] = u':';
        AppendRow(text, area.lastRow, rowAbsolute);
    } else {
        AppendCol(text, area.firstCol, colAbsolute);
        AppendRow(text, area.firstRow, rowAbsolute);
        if (area.CellCount() > 1) {
            text.chars[text.size++] = u':';
            AppendCol(text, area.lastCol, colAbsolute);
            AppendRow(text, area.lastRow, rowAbsolute);
        }
    }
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
    // Both ends must be of the same kind: cells, columns or rows. A lone end with no colon must be
    // a cell.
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
    // Min and max put the ends in order, so "C5:A1" gives the same area as "A1:C5".
    return BoundingArea({a.firstRow, a.firstCol, a.firstRow, a.firstCol},
                        {a.lastRow, a.lastCol, a.lastRow, a.lastCol});
}
