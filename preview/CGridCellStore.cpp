/*
 * Keeps each grid row as a vector of column entries sorted by column. Touch creates an entry on
 * its first write, and every lookup is a binary search. Each public method takes the one mutex,
 * while the Locked finders and the private helpers expect the caller to hold it already. Fonts are
 * deduplicated into a table through a hash multimap, so a cell stores only a 16-bit index. Row and
 * column sizes are queued until TakeSizeChanges hands them over.
 */
#include "CGridCellStore.h"

#include <algorithm>

namespace {

// Font table size: cells index it with 16 bits; a workbook that asks for more
// distinct fonts keeps the grid's font on the rest.
constexpr size_t kMaxFonts = 0x7FFF;

// FNV-1a over the fields, so that a cell's font is found in the table at
// once however many fonts the workbook has.
uint64_t FontHash(const LOGFONT& font)
{
    // The 64-bit FNV offset basis; the multiplier below is the FNV prime.
    uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](uint64_t value) {
        hash ^= value;
        hash *= 1099511628211ull;
    };
    mix(static_cast<uint32_t>(font.lfHeight));
    mix(static_cast<uint32_t>(font.lfEscapement));
    mix(static_cast<uint32_t>(font.lfOrientation));
    mix(static_cast<uint32_t>(font.lfWeight));
    // The four byte-sized flags are packed into one value, so they mix in a single step.
    mix(font.lfItalic | (font.lfUnderline << 8) | (font.lfStrikeOut << 16) | (uint32_t{font.lfCharSet} << 24));
    for (char16_t ch : font.lfFaceName)
        mix(ch);
    return hash;
}

// With lower_bound this finds the first entry at or after a column, which is also where a missing
// column is inserted.
bool ColumnBefore(const std::pair<int32_t, CGridCell>& entry, int32_t col) { return entry.first < col; }

} // namespace

void CGridCellStore::SetRowCount(int32_t rows)
{
    std::lock_guard lock(m_mutex);
    // A negative count becomes 0. Rows are never added here; Touch adds them on first write.
    m_nRows = std::max(rows, 0);
    if (m_rows.size() > static_cast<size_t>(m_nRows))
        m_rows.resize(static_cast<size_t>(m_nRows));
}

void CGridCellStore::SetColumnCount(int32_t columns)
{
    std::lock_guard lock(m_mutex);
    const int32_t old = m_nColumns;
    m_nColumns = std::max(columns, 0);
    // Growing, as a fill does, touches no cell.
    if (m_nColumns < old)
        for (Row& row : m_rows)
            row.erase(std::lower_bound(row.begin(), row.end(), m_nColumns, ColumnBefore), row.end());
}

int32_t CGridCellStore::GetRowCount() const
{
    std::lock_guard lock(m_mutex);
    return m_nRows;
}

int32_t CGridCellStore::GetColumnCount() const
{
    std::lock_guard lock(m_mutex);
    return m_nColumns;
}

bool CGridCellStore::IsDataCell(int32_t row, int32_t col) const
{
    // Row 0 and column 0 are the header, so data cells start at 1. This reads the counts without
    // locking, so callers hold the lock.
    return row > 0 && col > 0 && row < m_nRows && col < m_nColumns;
}

CGridCell& CGridCellStore::Touch(int32_t row, int32_t col)
{
    // The row vector grows only as far as the highest row written.
    if (m_rows.size() <= static_cast<size_t>(row))
        m_rows.resize(static_cast<size_t>(row) + 1);
    Row& cells = m_rows[static_cast<size_t>(row)];
    auto it = std::lower_bound(cells.begin(), cells.end(), col, ColumnBefore);
    // Inserting at the lower_bound position keeps the row sorted. An existing cell is returned as
    // it is, keeping its other attributes.
    if (it == cells.end() || it->first != col)
        it = cells.insert(it, {col, CGridCell()});
    return it->second;
}

bool CGridCellStore::SetText(int32_t row, int32_t col, const QString& text, bool number)
{
    std::lock_guard lock(m_mutex);
    if (!IsDataCell(row, col))
        return false;
    Touch(row, col).SetText(text, number);
    return true;
}

bool CGridCellStore::SetGeneralNumber(int32_t row, int32_t col, const QString& text, double value)
{
    std::lock_guard lock(m_mutex);
    if (!IsDataCell(row, col))
        return false;
    Touch(row, col).SetGeneralNumber(text, value);
    return true;
}

bool CGridCellStore::SetFormat(int32_t row, int32_t col, uint32_t format)
{
    std::lock_guard lock(m_mutex);
    if (!IsDataCell(row, col))
        return false;
    Touch(row, col).SetFormat(format);
    return true;
}

bool CGridCellStore::SetBackColour(int32_t row, int32_t col, COLORREF colour)
{
    std::lock_guard lock(m_mutex);
    if (!IsDataCell(row, col))
        return false;
    Touch(row, col).SetBackClr(colour);
    return true;
}

bool CGridCellStore::SetTextColour(int32_t row, int32_t col, COLORREF colour)
{
    std::lock_guard lock(m_mutex);
    if (!IsDataCell(row, col))
        return false;
    Touch(row, col).SetTextClr(colour);
    return true;
}

int16_t CGridCellStore::InternFont(const LOGFONT& font)
{
    // Equal fonts have equal hashes, and each hash match is confirmed by comparing the fonts, so a
    // collision cannot merge two different fonts.
    const uint64_t hash = FontHash(font);
    const auto [first, last] = m_fontsByHash.equal_range(hash);
    for (auto it = first; it != last; ++it)
        if (m_fonts[static_cast<size_t>(it->second)] == font)
            return it->second;
    // A full table gives kNoFont, so the cell falls back to the grid's font. The largest index
    // handed out is 0x7FFE, which fits int16_t.
    if (m_fonts.size() >= kMaxFonts)
        return CGridCell::kNoFont;
    m_fonts.push_back(font);
    const auto index = static_cast<int16_t>(m_fonts.size() - 1);
    m_fontsByHash.emplace(hash, index);
    return index;
}

bool CGridCellStore::SetFont(int32_t row, int32_t col, const LOGFONT& font)
{
    std::lock_guard lock(m_mutex);
    if (!IsDataCell(row, col))
        return false;
    // A font that could not be interned still overwrites the cell's index, with kNoFont.
    Touch(row, col).SetFontIndex(InternFont(font));
    return true;
}

bool CGridCellStore::SetBorder(const CCellRange& range, int32_t side, int32_t penStyle, int32_t width,
                               COLORREF colour)
{
    std::lock_guard lock(m_mutex);
    // Both corners must be data cells, so a range that reaches into the header or past the counts
    // is refused with nothing changed.
    if (!range.IsValid() || !IsDataCell(range.minRow, range.minCol) || !IsDataCell(range.maxRow, range.maxCol))
        return false;
    // Every position in the range gets a cell and the flag, so a large range creates one cell per
    // position.
    for (int32_t row = range.minRow; row <= range.maxRow; ++row)
        for (int32_t col = range.minCol; col <= range.maxCol; ++col)
            Touch(row, col).SetHasBorder(true);
    // Only the top-left cell gets the range and the pen, and the painter reads them from there;
    // the other cells carry only the flag.
    CGridCell& first = Touch(range.minRow, range.minCol);
    first.SetBorderRange(range.minRow, range.minCol, range.maxRow, range.maxCol);
    first.SetBorderColor(colour);
    first.SetBorderSide(side);
    first.SetBorderPenStyle(penStyle);
    first.SetBorderWidth(width);
    return true;
}

bool CGridCellStore::SetRowHeight(int32_t row, int32_t pixels)
{
    std::lock_guard lock(m_mutex);
    if (row < 0 || row >= m_nRows || pixels < 0)
        return false;
    // Sizes are queued, not applied. Setting one row twice queues both entries, and the later one
    // is applied last.
    m_sizeChanges.rowHeights.emplace_back(row, pixels);
    return true;
}

bool CGridCellStore::SetColumnWidth(int32_t col, int32_t pixels)
{
    std::lock_guard lock(m_mutex);
    if (col < 0 || col >= m_nColumns || pixels < 0)
        return false;
    m_sizeChanges.columnWidths.emplace_back(col, pixels);
    return true;
}

const CGridCell* CGridCellStore::FindLocked(int32_t row, int32_t col) const
{
    // This takes no lock, so the caller holds it. A negative position or one never written gives
    // nullptr.
    if (row < 0 || col < 0 || static_cast<size_t>(row) >= m_rows.size())
        return nullptr;
    const Row& cells = m_rows[static_cast<size_t>(row)];
    const auto it = std::lower_bound(cells.begin(), cells.end(), col, ColumnBefore);
    return it != cells.end() && it->first == col ? &it->second : nullptr;
}

const LOGFONT* CGridCellStore::FindFontLocked(int16_t index) const
{
    // kNoFont (-1) and indexes past the table give nullptr.
    return index >= 0 && static_cast<size_t>(index) < m_fonts.size() ? &m_fonts[static_cast<size_t>(index)] : nullptr;
}

bool CGridCellStore::GetCell(int32_t row, int32_t col, CGridCell& cell) const
{
    std::lock_guard lock(m_mutex);
    const CGridCell* found = FindLocked(row, col);
    // The cell is copied out under the lock, so the caller's copy stays whole after the lock is
    // released.
    if (found)
        cell = *found;
    return found != nullptr;
}

QString CGridCellStore::GetText(int32_t row, int32_t col) const
{
    std::lock_guard lock(m_mutex);
    const CGridCell* found = FindLocked(row, col);
    return found ? found->GetText() : QString();
}

bool CGridCellStore::GetFont(int16_t index, LOGFONT& font) const
{
    std::lock_guard lock(m_mutex);
    const LOGFONT* found = FindFontLocked(index);
    if (found)
        font = *found;
    return found != nullptr;
}

int32_t CGridCellStore::GetFontCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int32_t>(m_fonts.size());
}

SGridSizeChanges CGridCellStore::TakeSizeChanges()
{
    std::lock_guard lock(m_mutex);
    // The queued lists are swapped for empty ones, so each change is handed out once.
    return std::exchange(m_sizeChanges, SGridSizeChanges{});
}
