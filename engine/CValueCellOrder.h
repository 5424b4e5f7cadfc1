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

    void Clear();
    // One more record of kind, just appended to its list of the sheet.
    void Met(EKind kind, uint16_t row, uint16_t column);
    // Unlinks from the sheet's lists every value record that a later one at
    // its cell replaced.
    void DropReplaced(CExcelWorkSheet& sheet) const;

private:
    // The kind of each record met, in file order: with the lists, each in
    // its own order, this gives every record's place in the file.
    std::vector<EKind> m_kinds;
    uint32_t m_nLastKey = 0;
    // Sheets store their cells row by row, left to right: while each cell
    // comes after the one before, no cell came twice.
    bool m_bInOrder = true;
};
