#pragma once

#include <algorithm>
#include <cstdint>

// How far from a formula's cell the references that move with the cell
// reach: the least and the most row and column offsets of the relative parts
// of a shared formula's references. BIFF8 resolves such a reference modulo
// the sheet (rows 65,536, columns 256), so one that reaches past an edge
// wraps round to the other side, where a fill in a spreadsheet makes it
// #REF!.
struct SRelativeReach {
    static constexpr int64_t kLastRow = 65535;
    static constexpr int64_t kLastColumn = 255;

    int32_t firstRow = 0;
    int32_t lastRow = 0;
    int32_t firstColumn = 0;
    int32_t lastColumn = 0;
    // A reference that names a fixed cell (tRef, tArea) has a relative bit
    // set: its text is the same at every cell, yet a fill moves it.
    bool fixedRelative = false;

    void AddRow(int32_t offset)
    {
        firstRow = std::min(firstRow, offset);
        lastRow = std::max(lastRow, offset);
    }
    void AddColumn(int32_t offset)
    {
        firstColumn = std::min(firstColumn, offset);
        lastColumn = std::max(lastColumn, offset);
    }
    void Add(const SRelativeReach& other)
    {
        AddRow(other.firstRow);
        AddRow(other.lastRow);
        AddColumn(other.firstColumn);
        AddColumn(other.lastColumn);
        fixedRelative = fixedRelative || other.fixedRelative;
    }
    // Whether a spreadsheet's fill of the formula over the rectangle (0-based,
    // inclusive) gives every cell the formula rendered at it: no reference
    // wraps round the sheet, and none that names a fixed cell would move.
    bool FillsAsRendered(uint32_t firstCellRow, uint32_t lastCellRow, uint32_t firstCellColumn,
                         uint32_t lastCellColumn) const
    {
        return !fixedRelative && int64_t{firstCellRow} + firstRow >= 0 && int64_t{lastCellRow} + lastRow <= kLastRow &&
               int64_t{firstCellColumn} + firstColumn >= 0 && int64_t{lastCellColumn} + lastColumn <= kLastColumn;
    }
};
