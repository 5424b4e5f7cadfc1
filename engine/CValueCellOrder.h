#pragma once

#include <cstdint>
#include <vector>

class CExcelWorkSheet;

// The value cells of one sheet in the order the parser meets them. Of two
// value records at one cell the later one in the file holds the cell's
// value; the earlier ones are dropped once the sheet is read.
class CValueCellOrder {
public:
    enum EKind : uint8_t { kNumber, kRk, kFormula, kBoolErr, kText, kKindCount };

    CValueCellOrder() = default;
    virtual ~CValueCellOrder() = default;

    void Clear() { m_cells.clear(); }
    // One more record of kind, appended to its list of the sheet.
    void Met(EKind kind, uint16_t row, uint16_t column)
    {
        m_cells.push_back({(uint32_t{row} << 16) | column, kind});
    }
    // Unlinks from the sheet's lists every value record that a later one at
    // its cell replaced.
    void DropReplaced(CExcelWorkSheet& sheet) const;

private:
    struct SCell {
        uint32_t key;
        EKind kind;
    };
    std::vector<SCell> m_cells;
};
