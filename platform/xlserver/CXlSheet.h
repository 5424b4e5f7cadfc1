#pragma once

#include "CXlStoredFormula.h"
#include "XlArea.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// One cell, or for blanks a run of equally formatted empty cells in a row
// (first..last). Values are single-column runs. Formats are indexes into the
// workbook's style table; text is an index into its string pool; a formula
// is an index into the sheet's formula store.
struct SXlCell {
    uint16_t first = 0;
    uint16_t last = 0;
    uint16_t xf = 0;
    EXlCellKind kind = EXlCellKind::Blank;
    uint8_t code = 0; // Boolean value or BIFF error code
    union {
        double number = 0;
        uint32_t index;
    };
};

struct SXlRow {
    enum : uint8_t { kCustomHeight = 1, kFormatted = 2, kHidden = 4 };
    std::vector<SXlCell> cells; // sorted by column, no overlaps
    uint16_t heightTwips = 255;
    uint16_t xf = 0;
    uint8_t flags = 0;
};

struct SXlColumn {
    enum : uint8_t { kCustomWidth = 1, kFormatted = 2, kHidden = 4 };
    uint16_t width = 0; // in 1/256 of a character, as BIFF stores it
    uint16_t xf = 0;
    uint8_t flags = 0;
};

// Maps an old cell format to the new one; nothing when the new one cannot be
// made (the format table is full).
using XlFormatMap = std::function<std::optional<uint16_t>(uint16_t)>;

// One worksheet of the model: cells, row and column properties, merged
// areas, the selection. Whole-row and whole-column formats are kept once on
// the row or column, as BIFF stores them.
class CXlSheet {
public:
    explicit CXlSheet(std::u16string name) : m_name(std::move(name)) {}

    const std::u16string& Name() const { return m_name; }
    void SetName(std::u16string name) { m_name = std::move(name); }

    const std::vector<SXlRow>& Rows() const { return m_rows; }
    const std::array<SXlColumn, kXlColumnCount>& Columns() const { return m_columns; }
    const SXlCell* Find(uint32_t row, uint32_t col) const;
    // The format an empty cell shows: its row's, else its column's, else 0.
    uint16_t BaseFormat(uint32_t row, uint32_t col) const;
    uint16_t FormatAt(uint32_t row, uint32_t col) const;

    // Value setters keep the cell's format. False (nothing changed) for a
    // cell that belongs to an array formula.
    bool SetNumber(uint32_t row, uint32_t col, double value);
    bool SetText(uint32_t row, uint32_t col, uint32_t stringIndex);
    bool SetBoolean(uint32_t row, uint32_t col, bool value);
    bool SetError(uint32_t row, uint32_t col, uint8_t code);
    bool SetFormula(uint32_t row, uint32_t col, const SXlFormula& formula);
    bool ClearValue(uint32_t row, uint32_t col);
    // Writes an array formula over area: the tokens go to its top-left cell.
    // Refused when area cuts through another array formula.
    bool SetArrayFormula(const SXlArea& area, SXlFormula formula);
    bool IsInArray(uint32_t row, uint32_t col) const;
    const CXlStoredFormula* FormulaOf(const SXlCell& cell) const;

    // Changes the format of every cell of area through map; a whole-column or
    // whole-row area changes the column or row format once. All or nothing.
    bool ApplyFormat(const SXlArea& area, const XlFormatMap& map);
    // Gives one cell a format; false for a cell outside the sheet.
    bool SetCellFormat(uint32_t row, uint32_t col, uint16_t xf);
    // Counts the changes that gave a cell, row or column another format:
    // only such a change can leave a format that nothing shows.
    uint64_t FormatChanges() const { return m_formatChanges; }

    void SetColumnWidth(uint32_t firstCol, uint32_t lastCol, uint16_t width);
    void SetRowHeight(uint32_t firstRow, uint32_t lastRow, uint16_t twips);

    // Merging an area that overlaps merged areas merges their union.
    void Merge(const SXlArea& area);
    void Unmerge(const SXlArea& area);
    const std::vector<SXlArea>& Merges() const { return m_merges; }

    const SXlArea& Selection() const { return m_selection; }
    uint32_t ActiveRow() const { return m_activeRow; }
    uint32_t ActiveCol() const { return m_activeCol; }
    void Select(const SXlArea& area);

    // The used area of cells and row/column properties; nothing when empty.
    std::optional<SXlArea> UsedCells() const;
    size_t CellRecordCount() const;

private:
    // Each format an area holds, with the one it becomes. Cells side by side
    // mostly share a format, so the last one looked up is kept at hand.
    class XfMapping {
    public:
        // The format xf becomes; one not seen before is noted as staying.
        uint16_t Map(uint16_t xf);
        std::unordered_map<uint16_t, uint16_t>& Entries() { return m_entries; }

    private:
        std::unordered_map<uint16_t, uint16_t> m_entries;
        std::unordered_map<uint16_t, uint16_t>::iterator m_last = m_entries.end();
        uint16_t m_lastOld = 0;
    };
    using GapBase = std::function<std::optional<uint16_t>(uint32_t col)>;

    SXlRow& RowAt(uint32_t row);
    SXlCell& Touch(uint32_t row, uint32_t col);
    bool WritableValueCell(uint32_t row, uint32_t col) const;
    void ReleaseContent(SXlCell& cell);
    uint32_t StoreFormula(const SXlFormula& formula);
    void ClearArrayCells(const SXlArea& area);
    // Maps the formats of row's cells c1..c2 where they stand, when cells
    // cover that span wholly and none reaches out of it; false otherwise.
    bool MapCoveredSpan(uint32_t row, uint32_t c1, uint32_t c2, XfMapping& mapping, bool apply);
    void MapRowSpan(uint32_t row, uint32_t c1, uint32_t c2, const GapBase& gapBase, XfMapping& mapping,
                    bool apply);
    void VisitArea(const SXlArea& area, XfMapping& mapping, bool apply);
    // visit(row) for each row in use, in order.
    template <typename Visit>
    void ForEachLiveRow(Visit visit);

    std::u16string m_name;
    std::vector<SXlRow> m_rows;
    // A bit for each row RowAt has handed out: a whole-column format visits
    // only these, not every row up to the last one used.
    std::vector<uint64_t> m_liveRows;
    std::array<SXlColumn, kXlColumnCount> m_columns{};
    std::vector<SXlArea> m_merges;
    // A deque: the store grows without moving the formulas it holds.
    std::deque<CXlStoredFormula> m_formulas;
    std::vector<uint32_t> m_freeFormulas;
    SXlArea m_selection;
    uint64_t m_formatChanges = 0;
    uint32_t m_activeRow = 0;
    uint32_t m_activeCol = 0;
};
