#pragma once

#include "CGridCell.h"

#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

// Sizes set since the interface thread last took them: (index, pixels).
struct SGridSizeChanges {
    std::vector<std::pair<int32_t, int32_t>> rowHeights;
    std::vector<std::pair<int32_t, int32_t>> columnWidths;
};

// The grid's cells, kept sparse (only cells that were written exist), with
// the grid's row and column counts and its font table. One mutex guards all
// of it: the fill worker writes while the interface thread paints, and every
// change is one step that a reader never sees half done.
//
// Positions are 32-bit. Writes outside the counts and writes into the fixed
// header row and column are refused (false); only a range's cells inside the
// grid can take a border.
class CGridCellStore {
public:
    CGridCellStore() = default;
    CGridCellStore(const CGridCellStore&) = delete;
    CGridCellStore& operator=(const CGridCellStore&) = delete;
    virtual ~CGridCellStore() = default;

    // Cells beyond a shrunk count are dropped.
    void SetRowCount(int32_t rows);
    void SetColumnCount(int32_t columns);
    int32_t GetRowCount() const;
    int32_t GetColumnCount() const;

    bool SetText(int32_t row, int32_t col, const QString& text, bool number = false);
    bool SetGeneralNumber(int32_t row, int32_t col, const QString& text, double value);
    bool SetFormat(int32_t row, int32_t col, uint32_t format);
    bool SetBackColour(int32_t row, int32_t col, COLORREF colour);
    bool SetTextColour(int32_t row, int32_t col, COLORREF colour);
    bool SetFont(int32_t row, int32_t col, const LOGFONT& font);
    bool SetBorder(const CCellRange& range, int32_t side, int32_t penStyle, int32_t width, COLORREF colour);
    // The header row and column take sizes too (row 0, column 0).
    bool SetRowHeight(int32_t row, int32_t pixels);
    bool SetColumnWidth(int32_t col, int32_t pixels);

    // A copy of the cell; false when it was never written.
    bool GetCell(int32_t row, int32_t col, CGridCell& cell) const;
    QString GetText(int32_t row, int32_t col) const;
    // The font of a table index; false for an index the table does not hold.
    bool GetFont(int16_t index, LOGFONT& font) const;
    int32_t GetFontCount() const;
    // Sizes set since the last call.
    SGridSizeChanges TakeSizeChanges();

    // For a reader that takes many cells at once (painting): hold the lock
    // and look cells up without copying them.
    std::unique_lock<std::mutex> Lock() const { return std::unique_lock<std::mutex>(m_mutex); }
    const CGridCell* FindLocked(int32_t row, int32_t col) const;
    const LOGFONT* FindFontLocked(int16_t index) const;

private:
    using Row = std::vector<std::pair<int32_t, CGridCell>>;

    bool IsDataCell(int32_t row, int32_t col) const;
    // The cell, made when missing; the caller holds the lock and has checked
    // the position.
    CGridCell& Touch(int32_t row, int32_t col);
    int16_t InternFont(const LOGFONT& font);

    mutable std::mutex m_mutex;
    std::vector<Row> m_rows; // by row; each sorted by column
    std::vector<LOGFONT> m_fonts;
    std::unordered_multimap<uint64_t, int16_t> m_fontsByHash;
    SGridSizeChanges m_sizeChanges;
    int32_t m_nRows = 0;
    int32_t m_nColumns = 0;
};
