/*
 * Gathers packed cell formats, sorts them by cell and splits them into layers, so that a cell
 * given several formats takes them one layer after another in the order added. Each layer is swept
 * row by row: adjacent cells of one format and freshness make a run, and a run lengthens the open
 * block above it when the columns match. Each block sent marks its cells, so later layers and
 * steps find them no longer fresh; the marks last until Reset.
 */
#include "CCellFormatBlocks.h"

#include <algorithm>

namespace {

// The format fills the low 32 bits, so the upper half orders cells by row, then column: row 2,
// column 3 gives position 0x00020003.
uint64_t Pack(uint16_t row, uint16_t column, uint32_t format)
{
    return uint64_t{row} << 48 | uint64_t{column} << 32 | format;
}

// Row << 16 | column: cells sort by it row by row.
uint32_t PositionOf(uint64_t cell)
{
    return static_cast<uint32_t>(cell >> 32);
}

uint16_t RowOf(uint64_t cell)
{
    return static_cast<uint16_t>(cell >> 48);
}

uint16_t ColumnOf(uint64_t cell)
{
    return static_cast<uint16_t>(cell >> 32);
}

uint32_t FormatOf(uint64_t cell)
{
    return static_cast<uint32_t>(cell);
}

// Whether block, which ends in the row above run, grows by it. A block never
// takes every row, nor a run every column: the server keeps a format put
// over whole columns or rows as theirs instead of the cells'.
bool Continues(const CCellFormatBlocks::SBlock& block, const CCellFormatBlocks::SBlock& run)
{
    // A block that starts at row 0 never takes a run that ends at row 65535; that run starts a
    // block of its own.
    return block.firstColumn == run.firstColumn && block.lastColumn == run.lastColumn &&
           block.format == run.format && block.fresh == run.fresh && block.lastRow + 1 == run.firstRow &&
           !(block.firstRow == 0 && run.lastRow == CCellFormatBlocks::kRows - 1);
}

} // namespace

void CCellFormatBlocks::Add(uint16_t row, uint16_t column, uint32_t format)
{
    // A uint16_t row is always below kRows, so only the column needs a check.
    if (column < kColumns)
        m_pending.push_back(Pack(row, column, format));
}

void CCellFormatBlocks::Send(const BlockSender& send)
{
    std::vector<uint64_t> cells = std::move(m_pending);
    // A moved-from vector is valid but unspecified, so it is cleared before the next Add.
    m_pending.clear();
    const auto byPosition = [](uint64_t a, uint64_t b) { return PositionOf(a) < PositionOf(b); };
    // Stable sorting keeps the cells of one position in the order added, which decides which layer
    // each format goes to.
    if (!std::is_sorted(cells.begin(), cells.end(), byPosition))
        std::stable_sort(cells.begin(), cells.end(), byPosition);
    while (!cells.empty()) {
        // A cell's first format goes out with the first layer and a later
        // one with a later layer, on top of it.
        std::vector<uint64_t> later;
        size_t kept = 0;
        for (const uint64_t cell : cells) {
            // Sorted cells put repeats right after the kept copy: A1 f1, A1 f2, B1 f3 keeps A1 f1
            // and B1 f3, and A1 f2 waits for the next layer.
            if (kept > 0 && PositionOf(cells[kept - 1]) == PositionOf(cell))
                later.push_back(cell);
            else
                cells[kept++] = cell;
        }
        cells.resize(kept);
        SendLayer(cells, send);
        cells = std::move(later);
    }
}

void CCellFormatBlocks::SendLayer(const std::vector<uint64_t>& cells, const BlockSender& send)
{
    // The blocks that reach the row before, by first column.
    std::vector<SBlock> open;
    std::vector<SBlock> next;
    size_t i = 0;
    while (i < cells.size()) {
        const uint16_t row = RowOf(cells[i]);
        // Every open block ends at the last row swept, so a gap of a row or more closes them all.
        if (!open.empty() && open.front().lastRow + 1 != row) {
            for (const SBlock& block : open)
                SendBlock(block, send);
            open.clear();
        }
        next.clear();
        size_t j = 0;
        while (i < cells.size() && RowOf(cells[i]) == row) {
            const uint16_t first = ColumnOf(cells[i]);
            SBlock run{row, first, row, first, FormatOf(cells[i]), IsFresh(row, first)};
            for (++i; i < cells.size() && RowOf(cells[i]) == row; ++i) {
                const uint16_t column = ColumnOf(cells[i]);
                if (column != run.lastColumn + 1 || FormatOf(cells[i]) != run.format ||
                    IsFresh(row, column) != run.fresh || (run.firstColumn == 0 && column == kColumns - 1))
                    break;
                run.lastColumn = column;
            }
            // Open blocks are in column order, and later runs of this row start further right, so
            // a block left of this run can no longer grow.
            while (j < open.size() && open[j].firstColumn < run.firstColumn)
                SendBlock(open[j++], send);
            // A block at this first column that does not continue stays at j and is sent by a
            // later run or at the row's end.
            if (j < open.size() && Continues(open[j], run)) {
                open[j].lastRow = row;
                next.push_back(open[j++]);
            } else {
                next.push_back(run);
            }
        }
        while (j < open.size())
            SendBlock(open[j++], send);
        std::swap(open, next);
    }
    for (const SBlock& block : open)
        SendBlock(block, send);
}

void CCellFormatBlocks::SendBlock(const SBlock& block, const BlockSender& send)
{
    send(block);
    // The callback sees the block's freshness as it was computed; the marks only affect cells met
    // afterwards.
    MarkArea(block.firstRow, block.firstColumn, block.lastRow, block.lastColumn);
}

bool CCellFormatBlocks::IsFresh(uint32_t row, uint32_t column) const
{
    if (m_markedColumns[column] || (row < m_markedRows.size() && m_markedRows[row]))
        return false;
    // Rows beyond m_markedCells have no marks; column 70 is bit 6 of word 1.
    return row >= m_markedCells.size() || !(m_markedCells[row][column / 64] >> (column % 64) & 1);
}

void CCellFormatBlocks::MarkColumns(uint32_t first, uint32_t last)
{
    for (uint32_t column = first; column <= last && column < kColumns; ++column)
        m_markedColumns.set(column);
}

void CCellFormatBlocks::MarkRow(uint32_t row)
{
    if (row >= kRows)
        return;
    if (m_markedRows.empty())
        m_markedRows.resize(kRows);
    m_markedRows[row] = true;
}

void CCellFormatBlocks::MarkArea(uint32_t firstRow, uint32_t firstColumn, uint32_t lastRow, uint32_t lastColumn)
{
    lastRow = std::min(lastRow, kRows - 1);
    lastColumn = std::min(lastColumn, kColumns - 1);
    if (firstRow > lastRow || firstColumn > lastColumn)
        return;
    // New rows come zero-initialized, that is, unmarked.
    if (m_markedCells.size() <= lastRow)
        m_markedCells.resize(lastRow + 1);
    for (uint32_t row = firstRow; row <= lastRow; ++row) {
        for (uint32_t column = firstColumn; column <= lastColumn; ++column)
            m_markedCells[row][column / 64] |= uint64_t{1} << (column % 64);
    }
}

void CCellFormatBlocks::Reset()
{
    m_pending.clear();
    m_markedColumns.reset();
    m_markedRows.clear();
    m_markedCells.clear();
}
