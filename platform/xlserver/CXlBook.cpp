/*
 * Keeps a workbook's sheet list, name index, active sheet and 3-D reference table in step, and
 * runs format changes against the style table. Sheets are owned in order by m_sheets, while
 * m_sheetsByName maps case-folded names to the same pointers, so AddSheet and RenameSheet update
 * both and FindSheet needs only the map. m_activeSheet is an index, so inserting or moving sheets
 * has to re-point it at the same sheet. A format change goes ChangeFormats, TryChangeFormats,
 * ChangeArea; when the table is full, ReleaseUnusedStyles drops formats nothing shows and the
 * change runs once more.
 */
#include "CXlBook.h"

#include "Text.h"

#include <algorithm>

namespace {

// Upper-cases ASCII and Latin-1 lower-case letters by subtracting 32, so 0xE9 becomes 0xC9; 0xF7
// is skipped, and every other character stays as it is.
char16_t Folded(char16_t c)
{
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return char16_t(c - 32);
    return c;
}

// A sheet name as the look-up by name keys it: without regard to case.
std::u16string FoldedName(std::u16string_view name)
{
    std::u16string folded(name);
    for (char16_t& c : folded)
        c = Folded(c);
    return folded;
}

} // namespace

// Equal only at the same length, each pair compared after the same folding the name map uses, so
// this agrees with FindSheet.
bool SameSheetName(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return Folded(x) == Folded(y); });
}

size_t CXlBook::IndexOf(const CXlSheet* sheet) const
{
    for (size_t i = 0; i < m_sheets.size(); ++i) {
        if (m_sheets[i].get() == sheet)
            return i;
    }
    return m_sheets.size();
}

CXlSheet* CXlBook::FindSheet(std::u16string_view name) const
{
    const auto found = m_sheetsByName.find(FoldedName(name));
    return found != m_sheetsByName.end() ? found->second : nullptr;
}

CXlSheet* CXlBook::AddSheet(size_t position)
{
    // A full book gives no sheet.
    if (m_sheets.size() >= kMaxSheets)
        return nullptr;
    std::u16string name;
    // The counter never goes back, and taken names are skipped: with the counter at 3 and a sheet
    // renamed "SHEET3", Sheet3 is found after folding, so Sheet4 is used.
    do {
        name = u"Sheet" + FromUtf8(std::to_string(m_nextSheetNumber++));
    } while (FindSheet(name));
    // A position past the end appends.
    position = std::min(position, m_sheets.size());
    auto it = m_sheets.insert(m_sheets.begin() + static_cast<ptrdiff_t>(position),
                              std::make_unique<CXlSheet>(name));
    m_sheetsByName.emplace(FoldedName(name), it->get());
    // Keeps m_activeSheet on the same sheet: with the active sheet at 2, a sheet inserted at 0 or
    // 2 moves it to 3. The first sheet of a book leaves it at 0.
    if (m_sheets.size() > 1 && position <= m_activeSheet)
        ++m_activeSheet;
    return it->get();
}

bool CXlBook::MoveSheet(CXlSheet* sheet, size_t position)
{
    const size_t from = IndexOf(sheet);
    if (from == m_sheets.size())
        return false;
    // The active sheet is held by pointer because its index shifts with the reorder; Activate
    // finds it again afterwards.
    const CXlSheet* active = ActiveSheet();
    auto owned = std::move(m_sheets[from]);
    m_sheets.erase(m_sheets.begin() + static_cast<ptrdiff_t>(from));
    // Moving index 1 to position 3 in a four-sheet book makes it last.
    position = std::min(position, m_sheets.size());
    m_sheets.insert(m_sheets.begin() + static_cast<ptrdiff_t>(position), std::move(owned));
    Activate(active);
    return true;
}

bool CXlBook::IsValidSheetName(std::u16string_view name)
{
    if (name.empty() || name.size() > kMaxSheetNameLength)
        return false;
    // Names may not start or end with an apostrophe, nor hold any of the characters below.
    if (name.front() == u'\'' || name.back() == u'\'')
        return false;
    return name.find_first_of(u":\\/?*[]") == std::u16string_view::npos;
}

bool CXlBook::RenameSheet(CXlSheet* sheet, std::u16string_view name)
{
    if (!IsValidSheetName(name) || IndexOf(sheet) == m_sheets.size())
        return false;
    // The same sheet under a new case ("Sheet1" to "SHEET1") passes; any other holder of the name
    // refuses.
    const CXlSheet* other = FindSheet(name);
    if (other && other != sheet)
        return false;
    // Erase comes before emplace: a rename that only changes case folds to the same key, and
    // erasing second would leave the sheet out of the map.
    m_sheetsByName.erase(FoldedName(sheet->Name()));
    m_sheetsByName.emplace(FoldedName(name), sheet);
    sheet->SetName(std::u16string(name));
    return true;
}

std::vector<bool> CXlBook::UsedFormats() const
{
    // One flag per format slot; use ignores indexes at or past FormatSlots().
    std::vector<bool> used(m_styles.FormatSlots(), false);
    used[0] = true;
    auto use = [&used](uint16_t xf) {
        if (xf < used.size())
            used[xf] = true;
    };
    for (const auto& sheet : m_sheets) {
        for (const SXlRow& row : sheet->Rows()) {
            // A row's or column's own format counts only with its kFormatted flag set; every
            // cell's format counts.
            if (row.flags & SXlRow::kFormatted)
                use(row.xf);
            for (const SXlCell& cell : row.cells)
                use(cell.xf);
        }
        for (const SXlColumn& column : sheet->Columns()) {
            if (column.flags & SXlColumn::kFormatted)
                use(column.xf);
        }
    }
    return used;
}

uint64_t CXlBook::FormatChanges() const
{
    uint64_t changes = 0;
    for (const auto& sheet : m_sheets)
        changes += sheet->FormatChanges();
    return changes;
}

bool CXlBook::ReleaseUnusedStyles()
{
    const uint64_t changes = FormatChanges();
    // An unchanged total means no cell, row or column took another format since the last scan, so
    // nothing new can be unused.
    if (changes == m_formatChangesAtScan)
        return false;
    m_formatChangesAtScan = changes;
    ++m_releaseScans;
    m_styles.ReleaseUnused(UsedFormats());
    return true;
}

CXlBook::EFormatChange CXlBook::ChangeFormats(CXlSheet& sheet, const SXlArea& area,
                                              const std::function<bool(SXlCellFormat&)>& change)
{
    const EFormatChange result = TryChangeFormats(sheet, area, change);
    // The table fills mostly with formats that cells passed through on
    // their way to the ones they show: those go, and the change is tried
    // once more.
    if (result == EFormatChange::kTableFull && ReleaseUnusedStyles())
        return TryChangeFormats(sheet, area, change);
    return result;
}

CXlBook::EFormatChange CXlBook::TryChangeFormats(CXlSheet& sheet, const SXlArea& area,
                                                 const std::function<bool(SXlCellFormat&)>& change)
{
    // A rise in CapRefusals across the attempt is what tells a full table apart from a change that
    // does not apply.
    const uint64_t refusals = m_styles.CapRefusals();
    m_styles.BeginChange();
    const bool changed = ChangeArea(sheet, area, change);
    // BeginChange and EndChange bracket the whole area, and EndChange is told whether ChangeArea
    // succeeded.
    m_styles.EndChange(changed);
    if (changed)
        return EFormatChange::kDone;
    return m_styles.CapRefusals() != refusals ? EFormatChange::kTableFull : EFormatChange::kNotValid;
}

bool CXlBook::ChangeArea(CXlSheet& sheet, const SXlArea& area, const std::function<bool(SXlCellFormat&)>& change)
{
    // A change that cannot apply to the first format is refused before any
    // cell is touched.
    const uint16_t first = sheet.FormatAt(area.firstRow, area.firstCol);
    SXlCellFormat probe = m_styles.Format(first);
    if (!change(probe))
        return false;
    if (area.CellCount() == 1) {
        // The probe is the cell's new format; one that stays as it was
        // needs no look-up.
        const auto xf = probe == m_styles.Format(first) ? std::optional<uint16_t>(first) : m_styles.InternFormat(probe);
        // An empty answer from InternFormat, or SetCellFormat refusing, fails the change.
        return xf && sheet.SetCellFormat(area.firstRow, area.firstCol, *xf);
    }
    // Maps each old format index to its new one: nullopt when change refuses that format or
    // InternFormat cannot add the result.
    return sheet.ApplyFormat(area, [&](uint16_t xf) -> std::optional<uint16_t> {
        SXlCellFormat format = m_styles.Format(xf);
        if (!change(format))
            return std::nullopt;
        return m_styles.InternFormat(format);
    });
}

void CXlBook::Activate(const CXlSheet* sheet)
{
    const size_t index = IndexOf(sheet);
    // A sheet not in this book leaves the active sheet as it was.
    if (index < m_sheets.size())
        m_activeSheet = index;
}

uint16_t CXlBook::ExternSheetIndex(const SXlExternSheet& entry)
{
    // Linear search by sheet identity, so the same pair asked for twice gets the same index.
    const auto found = std::find(m_externSheets.begin(), m_externSheets.end(), entry);
    if (found != m_externSheets.end())
        return static_cast<uint16_t>(found - m_externSheets.begin());
    m_externSheets.push_back(entry);
    return static_cast<uint16_t>(m_externSheets.size() - 1);
}

bool CXlBook::HasOwnPalette() const
{
    return m_colors != DefaultPaletteEntries();
}
