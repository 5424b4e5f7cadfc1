/*
 * Keeps one worksheet's cells as a sorted, non-overlapping list of runs per row, where a blank run
 * covers equally formatted empty cells and every value cell covers one column. Touch is how a cell
 * is made to stand alone: it splits blank runs or inserts a cell, and every value and format
 * setter goes through it after its bounds checks. Formulas live in a deque indexed by the cells,
 * and freed slots are reused. Formatting an area runs VisitArea twice, first collecting each
 * format met into an XfMapping, then, once the map has produced every new format, applying them,
 * so a failed map leaves the sheet unchanged.
 */
#include "CXlSheet.h"

#include <algorithm>
#include <bit>

namespace {

// The cell whose run covers col, or the first one after it.
template <class Cells>
auto LowerRun(Cells& cells, uint32_t col)
{
    // Cells are sorted and do not overlap, so their last columns ascend and the first cell with
    // last >= col holds col or starts after it. Example: runs 2..5 and 8..8 with col 6 give 8..8,
    // which Find then rejects.
    return std::lower_bound(cells.begin(), cells.end(), col,
                            [](const SXlCell& cell, uint32_t c) { return cell.last < c; });
}

SXlCell BlankRun(uint32_t first, uint32_t last, uint16_t xf)
{
    SXlCell cell;
    cell.first = static_cast<uint16_t>(first);
    cell.last = static_cast<uint16_t>(last);
    cell.xf = xf;
    return cell;
}

bool Joins(const SXlCell& a, const SXlCell& b)
{
    // Only blank runs of one format that touch join: 3..4 and 5..7 join, 3..4 and 6..7 do not.
    return a.kind == EXlCellKind::Blank && b.kind == EXlCellKind::Blank && a.xf == b.xf && a.last + 1u == b.first;
}

// Joins neighbouring blank runs of one format, so formatting stays compact.
void CoalesceBlanks(std::vector<SXlCell>& cells)
{
    // Finding the first joinable pair first leaves a row with nothing to join unwritten.
    const auto joined = std::adjacent_find(cells.begin(), cells.end(), Joins);
    if (joined == cells.end())
        return;
    // Compacts in place: out - 1 is the last kept run, and each later run either extends it or is
    // copied to slot out.
    size_t out = static_cast<size_t>(joined - cells.begin()) + 1;
    for (size_t i = out; i < cells.size(); ++i) {
        if (Joins(cells[out - 1], cells[i]))
            cells[out - 1].last = cells[i].last;
        else
            cells[out++] = cells[i];
    }
    cells.resize(out);
}

} // namespace

SXlRow& CXlSheet::RowAt(uint32_t row)
{
    // Growing m_rows creates default rows up to row, but only row gets its bit in m_liveRows.
    if (row >= m_rows.size())
        m_rows.resize(row + 1);
    const size_t word = row / 64;
    if (word >= m_liveRows.size())
        m_liveRows.resize(word + 1);
    // The bit stays set even if the row later holds no cells.
    m_liveRows[word] |= uint64_t{1} << (row % 64);
    return m_rows[row];
}

const SXlCell* CXlSheet::Find(uint32_t row, uint32_t col) const
{
    if (row >= m_rows.size())
        return nullptr;
    const auto& cells = m_rows[row].cells;
    const auto it = LowerRun(cells, col);
    // LowerRun's cell may start past col; only a run starting at or before col holds it.
    return (it != cells.end() && it->first <= col) ? &*it : nullptr;
}

uint16_t CXlSheet::BaseFormat(uint32_t row, uint32_t col) const
{
    if (row < m_rows.size() && (m_rows[row].flags & SXlRow::kFormatted))
        return m_rows[row].xf;
    // col is checked before indexing the fixed column array.
    if (col < kXlColumnCount && (m_columns[col].flags & SXlColumn::kFormatted))
        return m_columns[col].xf;
    return 0;
}

uint16_t CXlSheet::FormatAt(uint32_t row, uint32_t col) const
{
    const SXlCell* cell = Find(row, col);
    return cell ? cell->xf : BaseFormat(row, col);
}

SXlCell& CXlSheet::Touch(uint32_t row, uint32_t col)
{
    // A new cell takes the format the empty position showed, so creating it changes nothing
    // visible.
    const uint16_t base = BaseFormat(row, col);
    auto& cells = RowAt(row).cells;
    auto it = LowerRun(cells, col);
    // A one-column cell already at col needs neither an insert nor a split.
    if (it != cells.end() && it->first == it->last && it->first == col)
        return *it;
    // Rows grow by half again and at least four cells at a time: most rows
    // are short, and doubling would leave a quarter of their room unused.
    if (cells.size() + 2 > cells.capacity()) {
        // A split can insert two cells, hence size() + 2; reserving may move the storage, so the
        // iterator is kept as an offset and rebuilt.
        const auto at = it - cells.begin();
        cells.reserve(cells.size() + std::max<size_t>(4, cells.size() / 2));
        it = cells.begin() + at;
    }
    // No run holds col: a new blank cell with the base format is inserted in sorted order.
    if (it == cells.end() || it->first > col)
        return *cells.insert(it, BlankRun(col, col, base));
    // Split a blank run so that col stands alone: the part before col keeps
    // the run's place, col and the part after it follow.
    const SXlCell run = *it;
    auto pos = it - cells.begin();
    // Example: blank run 2..9 split at col 5 becomes 2..4, 5..5 and 6..9, and 5..5 is returned.
    if (run.first < col) {
        cells[size_t(pos)].last = static_cast<uint16_t>(col - 1);
        ++pos;
        cells.insert(cells.begin() + pos, BlankRun(col, col, run.xf));
    } else {
        // When col is the run's first column, the run itself shrinks to col alone.
        cells[size_t(pos)].last = static_cast<uint16_t>(col);
    }
    if (run.last > col)
        cells.insert(cells.begin() + pos + 1, BlankRun(col + 1, run.last, run.xf));
    // The reference is taken after the last insert, so no reallocation invalidates it.
    return cells[size_t(pos)];
}

bool CXlSheet::SetCellFormat(uint32_t row, uint32_t col, uint16_t xf)
{
    if (row >= kXlRowCount || col >= kXlColumnCount)
        return false;
    const SXlCell* found = Find(row, col);
    // The cell already has this format: nothing is created or counted.
    if (found && found->xf == xf)
        return true;
    // A change counts when an existing cell had another format or the empty position showed
    // another; creating a cell that shows the same format does not count.
    if (found || BaseFormat(row, col) != xf)
        ++m_formatChanges;
    SXlCell& cell = Touch(row, col);
    cell.xf = xf;
    if (cell.kind != EXlCellKind::Blank)
        return true;
    // An empty cell joins the runs beside it that are empty and formatted
    // alike, so cells formatted one by one are kept as compactly as a range.
    auto& cells = m_rows[row].cells;
    // The cell's position, needed to look at its neighbours.
    const size_t at = static_cast<size_t>(&cell - cells.data());
    auto joins = [&cells](size_t left) { return Joins(cells[left], cells[left + 1]); };
    // Example: 0..2 (xf 7), the new 3..3 (xf 7) and 4..6 (xf 7) give first 0 and last 2, leaving
    // one run 0..6.
    const size_t first = at > 0 && joins(at - 1) ? at - 1 : at;
    const size_t last = at + 1 < cells.size() && joins(at) ? at + 1 : at;
    if (first < last) {
        cells[first].last = cells[last].last;
        cells.erase(cells.begin() + static_cast<ptrdiff_t>(first + 1),
                    cells.begin() + static_cast<ptrdiff_t>(last + 1));
    }
    return true;
}

const CXlStoredFormula* CXlSheet::FormulaOf(const SXlCell& cell) const
{
    // A formula cell whose index lies outside the store yields nullptr.
    if (cell.kind != EXlCellKind::Formula || cell.index >= m_formulas.size())
        return nullptr;
    return &m_formulas[cell.index];
}

bool CXlSheet::IsInArray(uint32_t row, uint32_t col) const
{
    const SXlCell* cell = Find(row, col);
    const CXlStoredFormula* formula = cell ? FormulaOf(*cell) : nullptr;
    return formula && (formula->IsArray() || formula->IsArrayMember());
}

bool CXlSheet::WritableValueCell(uint32_t row, uint32_t col) const
{
    // The array's top-left cell and its members are both refused, so value setters and ClearValue
    // leave arrays alone.
    return row < kXlRowCount && col < kXlColumnCount && !IsInArray(row, col);
}

void CXlSheet::ReleaseContent(SXlCell& cell)
{
    if (cell.kind == EXlCellKind::Formula && cell.index < m_formulas.size()) {
        // The slot is reset and listed as free for StoreFormula to reuse.
        m_formulas[cell.index] = CXlStoredFormula{};
        m_freeFormulas.push_back(cell.index);
    }
    // The format stays; the cell remains a one-column blank.
    cell.kind = EXlCellKind::Blank;
    cell.number = 0;
    cell.code = 0;
}

uint32_t CXlSheet::StoreFormula(const SXlFormula& formula)
{
    // The most recently freed slot is reused first; the store grows only when none is free.
    if (!m_freeFormulas.empty()) {
        const uint32_t slot = m_freeFormulas.back();
        m_freeFormulas.pop_back();
        m_formulas[slot] = CXlStoredFormula(formula);
        return slot;
    }
    m_formulas.emplace_back(formula);
    return static_cast<uint32_t>(m_formulas.size() - 1);
}

bool CXlSheet::SetNumber(uint32_t row, uint32_t col, double value)
{
    if (!WritableValueCell(row, col))
        return false;
    SXlCell& cell = Touch(row, col);
    // Releasing first puts any formula slot the cell held back on the free list.
    ReleaseContent(cell);
    cell.kind = EXlCellKind::Number;
    cell.number = value;
    return true;
}

bool CXlSheet::SetText(uint32_t row, uint32_t col, uint32_t stringIndex)
{
    if (!WritableValueCell(row, col))
        return false;
    SXlCell& cell = Touch(row, col);
    ReleaseContent(cell);
    cell.kind = EXlCellKind::Text;
    cell.index = stringIndex;
    return true;
}

bool CXlSheet::SetBoolean(uint32_t row, uint32_t col, bool value)
{
    if (!WritableValueCell(row, col))
        return false;
    SXlCell& cell = Touch(row, col);
    ReleaseContent(cell);
    cell.kind = EXlCellKind::Boolean;
    cell.code = value ? 1 : 0;
    return true;
}

bool CXlSheet::SetError(uint32_t row, uint32_t col, uint8_t code)
{
    if (!WritableValueCell(row, col))
        return false;
    SXlCell& cell = Touch(row, col);
    ReleaseContent(cell);
    cell.kind = EXlCellKind::Error;
    cell.code = code;
    return true;
}

bool CXlSheet::SetFormula(uint32_t row, uint32_t col, const SXlFormula& formula)
{
    if (!WritableValueCell(row, col))
        return false;
    SXlCell& cell = Touch(row, col);
    ReleaseContent(cell);
    cell.kind = EXlCellKind::Formula;
    cell.index = StoreFormula(formula);
    return true;
}

bool CXlSheet::ClearValue(uint32_t row, uint32_t col)
{
    if (!WritableValueCell(row, col))
        return false;
    // Clearing an empty position creates no cell.
    if (Find(row, col))
        ReleaseContent(Touch(row, col));
    return true;
}

void CXlSheet::ClearArrayCells(const SXlArea& area)
{
    for (uint32_t r = area.firstRow; r <= area.lastRow; ++r) {
        for (uint32_t c = area.firstCol; c <= area.lastCol; ++c) {
            if (Find(r, c))
                ReleaseContent(Touch(r, c));
        }
    }
}

bool CXlSheet::SetArrayFormula(const SXlArea& area, SXlFormula formula)
{
    if (area.lastRow >= kXlRowCount || area.lastCol >= kXlColumnCount)
        return false;
    // Every array the new one touches must lie wholly inside it.
    std::vector<SXlArea> replaced;
    // Only stored rows can hold cells.
    for (uint32_t r = area.firstRow; r <= area.lastRow && r < m_rows.size(); ++r) {
        for (const SXlCell& cell : m_rows[r].cells) {
            const CXlStoredFormula* old =
                cell.first >= area.firstCol && cell.first <= area.lastCol ? FormulaOf(cell) : nullptr;
            if (old && (old->IsArray() || old->IsArrayMember())) {
                // The bounding area equals area only when the old array lies wholly inside;
                // otherwise the call fails before anything changes.
                if (!(BoundingArea(area, old->ArrayArea()) == area))
                    return false;
                replaced.push_back(old->ArrayArea());
            }
        }
    }
    for (const SXlArea& old : replaced)
        ClearArrayCells(old);
    formula.isArray = true;
    formula.arrayArea = area;
    for (uint32_t r = area.firstRow; r <= area.lastRow; ++r) {
        for (uint32_t c = area.firstCol; c <= area.lastCol; ++c) {
            SXlCell& cell = Touch(r, c);
            ReleaseContent(cell);
            cell.kind = EXlCellKind::Formula;
            // Only the top-left cell stores the tokens; every other cell stores a member formula
            // naming the area, which IsInArray detects.
            if (r == area.firstRow && c == area.firstCol) {
                cell.index = StoreFormula(formula);
            } else {
                SXlFormula member;
                member.arrayMember = true;
                member.arrayArea = area;
                cell.index = StoreFormula(member);
            }
        }
    }
    return true;
}

uint16_t CXlSheet::XfMapping::Map(uint16_t xf)
{
    // The cached entry serves repeated lookups of one xf; try_emplace adds an unseen xf mapped to
    // itself until ApplyFormat fills in its target.
    if (m_lastOld != xf || m_last == m_entries.end()) {
        m_last = m_entries.try_emplace(xf, xf).first;
        m_lastOld = xf;
    }
    return m_last->second;
}

bool CXlSheet::MapCoveredSpan(uint32_t row, uint32_t c1, uint32_t c2, XfMapping& mapping, bool apply)
{
    if (row >= m_rows.size())
        return false;
    auto& cells = m_rows[row].cells;
    const auto begin = LowerRun(cells, c1);
    uint32_t next = c1;
    auto end = begin;
    // Each run must start where the previous ended and none may pass c2. Example: span 2..5 with
    // runs 2..3 and 4..5 succeeds; a gap at 4 or a run 4..6 fails.
    for (; end != cells.end() && end->first <= c2; ++end) {
        if (end->first != next || end->last > c2)
            return false;
        next = end->last + 1u;
    }
    // Also fails when no run starts at c1 or the runs stop before c2.
    if (next != c2 + 1)
        return false;
    // Mapping runs even when apply is false, so the first pass records every format met.
    for (auto cell = begin; cell != end; ++cell) {
        const uint16_t xf = mapping.Map(cell->xf);
        if (apply)
            cell->xf = xf;
    }
    // Remapped blank neighbours may now share a format, so they are joined.
    if (apply)
        CoalesceBlanks(cells);
    return true;
}

void CXlSheet::MapRowSpan(uint32_t row, uint32_t c1, uint32_t c2, const GapBase& gapBase, XfMapping& mapping,
                          bool apply)
{
    // Most spans are cells that are all there, as a save formats the cells
    // it has just written: their formats change where they stand.
    if (MapCoveredSpan(row, c1, c2, mapping, apply))
        return;
    // A row past m_rows reads as empty without being created.
    static const std::vector<SXlCell> kNoCells;
    const std::vector<SXlCell>& cells = row < m_rows.size() ? m_rows[row].cells : kNoCells;
    std::vector<SXlCell> out;
    // Each empty column for which gapBase gives a format gets a blank cell with the mapped format,
    // extending the previous run when it continues it; other columns stay cell-less.
    auto fillGap = [&](uint32_t from, uint32_t to) {
        for (uint32_t c = from; c <= to && c <= c2; ++c) {
            const auto base = gapBase(c);
            if (!base)
                continue;
            const uint16_t xf = mapping.Map(*base);
            if (apply) {
                if (!out.empty() && out.back().kind == EXlCellKind::Blank && out.back().xf == xf &&
                    out.back().last + 1u == c)
                    out.back().last = static_cast<uint16_t>(c);
                else
                    out.push_back(BlankRun(c, c, xf));
            }
        }
    };
    // pos is the first span column not yet handled; out is rebuilt in column order.
    uint32_t pos = c1;
    bool tailFilled = false;
    for (const SXlCell& cell : cells) {
        // Cells wholly outside the span are copied unchanged.
        if (cell.last < c1) {
            if (apply)
                out.push_back(cell);
            continue;
        }
        if (cell.first > c2) {
            // The gap up to c2 is filled before the first cell after the span is copied, keeping
            // out sorted.
            if (!tailFilled) {
                fillGap(pos, c2);
                tailFilled = true;
            }
            if (apply)
                out.push_back(cell);
            continue;
        }
        const uint32_t from = std::max<uint32_t>(cell.first, c1);
        const uint32_t to = std::min<uint32_t>(cell.last, c2);
        // A run reaching past the span is cut: outer parts keep the old format. Example: blank
        // 0..9 with span 3..5 gives 0..2, mapped 3..5, 6..9.
        if (apply && cell.first < c1)
            out.push_back(BlankRun(cell.first, c1 - 1, cell.xf));
        if (from > pos)
            fillGap(pos, from - 1);
        SXlCell middle = cell;
        middle.first = static_cast<uint16_t>(from);
        middle.last = static_cast<uint16_t>(to);
        middle.xf = mapping.Map(cell.xf);
        if (apply)
            out.push_back(middle);
        if (apply && cell.last > c2)
            out.push_back(BlankRun(c2 + 1, cell.last, cell.xf));
        pos = to + 1;
    }
    // With no cell after the span, the trailing gap is filled here.
    if (!tailFilled)
        fillGap(pos, c2);
    if (apply) {
        CoalesceBlanks(out);
        // A missing row is created only when something is left to store.
        if (!out.empty() || row < m_rows.size())
            RowAt(row).cells.swap(out);
    }
}

template <typename Visit>
void CXlSheet::ForEachLiveRow(Visit visit)
{
    for (size_t word = 0; word < m_liveRows.size(); ++word) {
        // bits &= bits - 1 clears the lowest set bit and countr_zero gives its position, so rows
        // come in ascending order: word 1 holding 0b101 visits rows 64 and 66.
        for (uint64_t bits = m_liveRows[word]; bits != 0; bits &= bits - 1)
            visit(static_cast<uint32_t>(word * 64 + static_cast<size_t>(std::countr_zero(bits))));
    }
}

void CXlSheet::VisitArea(const SXlArea& area, XfMapping& mapping, bool apply)
{
    auto map = [&](uint16_t xf) { return mapping.Map(xf); };
    const GapBase none = [](uint32_t) { return std::optional<uint16_t>(); };
    if (area.WholeColumns()) {
        for (uint32_t c = area.firstCol; c <= area.lastCol; ++c) {
            SXlColumn& column = m_columns[c];
            // An unformatted column maps from format 0 and becomes formatted, carrying the new
            // format.
            const uint16_t xf = map((column.flags & SXlColumn::kFormatted) ? column.xf : 0);
            if (apply) {
                column.xf = xf;
                column.flags |= SXlColumn::kFormatted;
            }
        }
        ForEachLiveRow([&](uint32_t r) {
            SXlRow& row = m_rows[r];
            const bool formatted = row.flags & SXlRow::kFormatted;
            // For the whole sheet the row's own format is mapped, so its empty cells need no
            // cells.
            if (formatted && area.WholeRows()) {
                const uint16_t xf = map(row.xf);
                if (apply)
                    row.xf = xf;
                MapRowSpan(r, area.firstCol, area.lastCol, none, mapping, apply);
                return;
            }
            // An unformatted row without cells already shows the column's format.
            if (row.cells.empty() && !formatted)
                return;
            // Where a formatted row crosses the column, the row's format
            // shows; the crossing cells get cells of their own.
            const uint16_t rowXf = row.xf;
            const GapBase crossing = [formatted, rowXf](uint32_t) {
                return formatted ? std::optional<uint16_t>(rowXf) : std::nullopt;
            };
            MapRowSpan(r, area.firstCol, area.lastCol, crossing, mapping, apply);
        });
        return;
    }
    if (area.WholeRows()) {
        for (uint32_t r = area.firstRow; r <= area.lastRow; ++r) {
            // Read before MapRowSpan or RowAt can create the row.
            const bool wasFormatted = r < m_rows.size() && (m_rows[r].flags & SXlRow::kFormatted);
            // Once the row is formatted its format wins over a column's, so in a row that had
            // none, empty cells under a formatted column get cells keeping the mapped column
            // format.
            const GapBase crossing = [this, wasFormatted](uint32_t c) {
                const SXlColumn& column = m_columns[c];
                return !wasFormatted && (column.flags & SXlColumn::kFormatted) ? std::optional<uint16_t>(column.xf)
                                                                                : std::nullopt;
            };
            MapRowSpan(r, 0, kXlColumnCount - 1, crossing, mapping, apply);
            const uint16_t xf = map(wasFormatted ? m_rows[r].xf : 0);
            if (apply) {
                SXlRow& row = RowAt(r);
                row.xf = xf;
                row.flags |= SXlRow::kFormatted;
            }
        }
        return;
    }
    // BaseFormat always yields a format, so every empty position in the span gets a cell.
    for (uint32_t r = area.firstRow; r <= area.lastRow; ++r) {
        const GapBase base = [this, r](uint32_t c) { return std::optional<uint16_t>(BaseFormat(r, c)); };
        MapRowSpan(r, area.firstCol, area.lastCol, base, mapping, apply);
    }
}

bool CXlSheet::ApplyFormat(const SXlArea& area, const XlFormatMap& map)
{
    if (area.lastRow >= kXlRowCount || area.lastCol >= kXlColumnCount || area.firstRow > area.lastRow ||
        area.firstCol > area.lastCol)
        return false;
    // A single cell skips both passes: its shown format is mapped and set directly.
    if (area.CellCount() == 1) {
        const auto xf = map(FormatAt(area.firstRow, area.firstCol));
        if (!xf)
            return false;
        return SetCellFormat(area.firstRow, area.firstCol, *xf);
    }
    // First learn every format the area holds and make all the new ones,
    // so that a full format table leaves the sheet untouched.
    XfMapping mapping;
    VisitArea(area, mapping, false);
    bool changes = false;
    for (auto& entry : mapping.Entries()) {
        const auto xf = map(entry.first);
        if (!xf)
            return false;
        entry.second = *xf;
        // The whole call counts as one format change if any format differs.
        changes = changes || *xf != entry.first;
    }
    // Every target is known now, so the applying pass cannot fail midway.
    VisitArea(area, mapping, true);
    if (changes)
        ++m_formatChanges;
    return true;
}

void CXlSheet::SetColumnWidth(uint32_t firstCol, uint32_t lastCol, uint16_t width)
{
    // Stops at the sheet's last column; width 0 hides a column, any other width shows it.
    for (uint32_t c = firstCol; c <= lastCol && c < kXlColumnCount; ++c) {
        m_columns[c].width = width;
        m_columns[c].flags |= SXlColumn::kCustomWidth;
        if (width == 0)
            m_columns[c].flags |= SXlColumn::kHidden;
        else
            m_columns[c].flags &= static_cast<uint8_t>(~SXlColumn::kHidden);
    }
}

void CXlSheet::SetRowHeight(uint32_t firstRow, uint32_t lastRow, uint16_t twips)
{
    // RowAt marks each row live, so whole-column formats visit rows set here.
    for (uint32_t r = firstRow; r <= lastRow && r < kXlRowCount; ++r) {
        SXlRow& row = RowAt(r);
        row.heightTwips = twips;
        row.flags |= SXlRow::kCustomHeight;
        if (twips == 0)
            row.flags |= SXlRow::kHidden;
        else
            row.flags &= static_cast<uint8_t>(~SXlRow::kHidden);
    }
}

void CXlSheet::Merge(const SXlArea& area)
{
    SXlArea merged = area;
    bool grew = true;
    // Repeats because a grown area can intersect stored areas an earlier pass skipped.
    while (grew) {
        grew = false;
        for (auto it = m_merges.begin(); it != m_merges.end();) {
            if (it->Intersects(merged)) {
                merged = BoundingArea(merged, *it);
                it = m_merges.erase(it);
                grew = true;
            } else {
                ++it;
            }
        }
    }
    // A single-cell result is not stored, though the areas it absorbed are still removed.
    if (merged.CellCount() > 1)
        m_merges.push_back(merged);
}

void CXlSheet::Unmerge(const SXlArea& area)
{
    // Removes every merge touching area, not only those inside it.
    std::erase_if(m_merges, [&](const SXlArea& merged) { return merged.Intersects(area); });
}

void CXlSheet::Select(const SXlArea& area)
{
    m_selection = area;
    m_activeRow = area.firstRow;
    m_activeCol = area.firstCol;
}

std::optional<SXlArea> CXlSheet::UsedCells() const
{
    std::optional<SXlArea> used;
    for (uint32_t r = 0; r < m_rows.size(); ++r) {
        const auto& cells = m_rows[r].cells;
        if (cells.empty())
            continue;
        // Sorted runs give the row's extent from its first and last cell; only rows holding cells
        // count.
        const SXlArea rowArea{r, cells.front().first, r, cells.back().last};
        used = used ? BoundingArea(*used, rowArea) : rowArea;
    }
    return used;
}

size_t CXlSheet::CellRecordCount() const
{
    size_t count = 0;
    // Blank runs count as one entry each, like value cells.
    for (const SXlRow& row : m_rows)
        count += row.cells.size();
    return count;
}
