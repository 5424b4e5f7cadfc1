#pragma once

#include "BiffPalette.h"
#include "CXlSheet.h"
#include "CXlStringPool.h"
#include "CXlStyleTable.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A 3-D reference's sheets, kept by identity so that renaming or moving a
// sheet keeps the reference pointing where it was written.
struct SXlExternSheet {
    const CXlSheet* first = nullptr;
    const CXlSheet* last = nullptr;
    friend bool operator==(const SXlExternSheet&, const SXlExternSheet&) = default;
};

// One workbook of the model: its sheets in order, the active sheet, the
// shared strings and the style table.
class CXlBook {
public:
    static constexpr size_t kMaxSheets = 32767;
    static constexpr size_t kMaxSheetNameLength = 31;
    // As many sheet pairs as one EXTERNSHEET record holds.
    static constexpr size_t kMaxExternSheets = 1370;

    explicit CXlBook(std::u16string name) : m_name(std::move(name)) {}

    const std::u16string& Name() const { return m_name; }
    bool IsClosed() const { return m_closed; }
    void Close() { m_closed = true; }

    size_t SheetCount() const { return m_sheets.size(); }
    CXlSheet* Sheet(size_t index) const { return index < m_sheets.size() ? m_sheets[index].get() : nullptr; }
    // Position of a sheet, or SheetCount() when it is not in this book.
    size_t IndexOf(const CXlSheet* sheet) const;
    CXlSheet* FindSheet(std::u16string_view name) const;

    // Adds a sheet with the next free default name ("Sheet4") at position.
    CXlSheet* AddSheet(size_t position);
    // Moves a sheet to position (counted after its removal).
    bool MoveSheet(CXlSheet* sheet, size_t position);
    // Names a sheet; false for a name Excel refuses or one another sheet has.
    bool RenameSheet(CXlSheet* sheet, std::u16string_view name);
    static bool IsValidSheetName(std::u16string_view name);

    CXlSheet* ActiveSheet() const { return Sheet(m_activeSheet); }
    void Activate(const CXlSheet* sheet);

    // The date system of the workbook's serial numbers: days from 1 January
    // 1904 instead of 1900.
    bool Date1904() const { return m_date1904; }
    void SetDate1904(bool date1904) { m_date1904 = date1904; }

    // The palette: colour indexes 1-56, each colour with red in the low
    // byte; a new workbook has the default one.
    static constexpr int32_t kPaletteColors = static_cast<int32_t>(kPaletteEntries);
    uint32_t Color(int32_t index) const { return m_colors[static_cast<size_t>(index - 1)]; }
    void SetColor(int32_t index, uint32_t color) { m_colors[static_cast<size_t>(index - 1)] = color; }
    // True when a colour differs from the default palette's.
    bool HasOwnPalette() const;

    CXlStyleTable& Styles() { return m_styles; }
    // Which formats of the style table a cell, row or column of some sheet
    // shows (by format index); format 0 always.
    std::vector<bool> UsedFormats() const;
    // Lets go of the formats and fonts nothing shows. The sheets are
    // scanned only when a cell, row or column took another format since the
    // last scan, as nothing else can leave a format unused; true when they
    // were.
    bool ReleaseUnusedStyles();
    // How many times ReleaseUnusedStyles scanned the sheets.
    uint64_t ReleaseScans() const { return m_releaseScans; }

    // How a change of the formats of an area ended: done, not valid for
    // the area's formats, or refused because a format or font could not be
    // added to its full table.
    enum class EFormatChange { kDone, kNotValid, kTableFull };
    // Changes the format of every cell of area (the formats of whole rows
    // or columns once) through change, which answers false for a format it
    // does not apply to; all or nothing. When the table is full, the
    // formats nothing shows are let go and the change is tried once more.
    EFormatChange ChangeFormats(CXlSheet& sheet, const SXlArea& area,
                                const std::function<bool(SXlCellFormat&)>& change);
    const CXlStyleTable& Styles() const { return m_styles; }
    CXlStringPool& Strings() { return m_strings; }
    const CXlStringPool& Strings() const { return m_strings; }

    // The index of a 3-D reference's sheet pair, added when new.
    uint16_t ExternSheetIndex(const SXlExternSheet& entry);
    const std::vector<SXlExternSheet>& ExternSheets() const { return m_externSheets; }

private:
    // ChangeFormats' one try.
    EFormatChange TryChangeFormats(CXlSheet& sheet, const SXlArea& area,
                                   const std::function<bool(SXlCellFormat&)>& change);
    bool ChangeArea(CXlSheet& sheet, const SXlArea& area, const std::function<bool(SXlCellFormat&)>& change);
    uint64_t FormatChanges() const;

    std::u16string m_name;
    std::vector<std::unique_ptr<CXlSheet>> m_sheets;
    // The sheets by their names folded to one case: a workbook may hold
    // thousands, and every new or renamed one is checked against them all.
    std::unordered_map<std::u16string, CXlSheet*> m_sheetsByName;
    std::vector<SXlExternSheet> m_externSheets;
    CXlStyleTable m_styles;
    CXlStringPool m_strings;
    PaletteEntries m_colors = DefaultPaletteEntries();
    // FormatChanges at the last release scan.
    uint64_t m_formatChangesAtScan = 0;
    uint64_t m_releaseScans = 0;
    size_t m_activeSheet = 0;
    uint32_t m_nextSheetNumber = 1;
    bool m_closed = false;
    bool m_date1904 = false;
};

// Compares sheet names as Excel does: without regard to letter case.
bool SameSheetName(std::u16string_view a, std::u16string_view b);
