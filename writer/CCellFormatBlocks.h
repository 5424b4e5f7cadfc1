#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <vector>

// The cell formats of one write step, gathered and handed on in blocks so
// that a format goes to many cells at once: cells side by side in a row that
// take one format make a run, and runs over the same columns in the rows
// below make one block. A cell given two formats in one step takes them in
// that order. Rows and columns count from 0.
//
// It also follows which cells may no longer look as the cells of a new
// workbook do (their column or row was formatted, a fill copied another
// cell's format onto them, or they took a format already), so that a block
// of cells that still do ("fresh" ones) need not be sent what they have.
class CCellFormatBlocks {
public:
    struct SBlock {
        uint16_t firstRow;
        uint16_t firstColumn;
        uint16_t lastRow;
        uint16_t lastColumn;
        uint32_t format; // the caller's name for the format, as given to Add
        bool fresh;
    };
    using BlockSender = std::function<void(const SBlock&)>;

    static constexpr uint32_t kColumns = 256;
    static constexpr uint32_t kRows = 65536;

    void Add(uint16_t row, uint16_t column, uint32_t format);
    // Hands every gathered format on, block by block, and forgets them.
    void Send(const BlockSender& send);
    // Forgets the gathered formats unsent.
    void Drop() { m_pending.clear(); }

    void MarkColumns(uint32_t first, uint32_t last);
    void MarkRow(uint32_t row);
    void MarkArea(uint32_t firstRow, uint32_t firstColumn, uint32_t lastRow, uint32_t lastColumn);
    // Every cell fresh again, for the next sheet; nothing gathered.
    void Reset();

private:
    // Sends one step's cells, each at most once, sorted by row and column.
    void SendLayer(const std::vector<uint64_t>& cells, const BlockSender& send);
    void SendBlock(const SBlock& block, const BlockSender& send);
    bool IsFresh(uint32_t row, uint32_t column) const;

    // Row << 48 | column << 32 | format, in the order added.
    std::vector<uint64_t> m_pending;
    std::bitset<kColumns> m_markedColumns;
    std::vector<bool> m_markedRows;
    // A bit per cell of the rows up to the last marked one.
    std::vector<std::array<uint64_t, kColumns / 64>> m_markedCells;
};
