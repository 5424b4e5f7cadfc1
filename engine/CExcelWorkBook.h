#pragma once

#include "CExcelRecordGWBEXTERNSHEET.h"
#include "CExcelRecordGWBSUPBOOK.h"
#include "CExcelRecordNAME.h"
#include "CExcelRecordPALETTE.h"
#include "CExcelRecordSTYLE.h"
#include "CExcelRecordWBFONT.h"
#include "CExcelRecordWBFORMAT.h"
#include "CExcelRecordWBXF.h"
#include "CExcelSSTDataList.h"
#include "CExcelWorkSheet.h"
#include "CTList.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// One recovered workbook-globals substream: its shared strings, its sheets
// and its globals record lists, each in file order (a record's position in
// its list is the index by which BIFF refers to it).
class CExcelWorkBook {
public:
    CExcelWorkBook() = default;
    CExcelWorkBook(const CExcelWorkBook&) = delete;
    CExcelWorkBook& operator=(const CExcelWorkBook&) = delete;
    virtual ~CExcelWorkBook() = default;

    // The shared string at index, with found set. Indexes from
    // kCellStringBase on name the texts AddCellString kept.
    std::u16string GetSSTString(uint32_t index, bool& found) const
    {
        if (index < kCellStringBase)
            return m_SSTList.GetString(index, found);
        found = index - kCellStringBase < m_CellStrings.size();
        return found ? m_CellStrings[index - kCellStringBase] : std::u16string();
    }
    // Keeps the text of a cell that holds its string in its own record
    // (LABEL, RSTRING), so the cell can stand as a LABELSST cell; answers
    // the index under which GetSSTString finds it.
    uint32_t AddCellString(std::u16string text);

    // Where the indexes of AddCellString's texts begin: beyond any index a
    // shared-string table can reach (every entry takes bytes of the file),
    // so a cell whose shared string was lost never shows a cell's text.
    static constexpr uint32_t kCellStringBase = 0x80000000u;

    // The name of the sheet at a BOUNDSHEET position, counting every
    // BOUNDSHEET (charts and modules too) when the walk recorded them, else
    // the worksheets; "unnamed" for a sheet without a name, as the sheet
    // list names it; empty text when there is no such sheet.
    std::u16string GetBoundSheetName(uint32_t position) const
    {
        if (m_BoundSheetNames.empty())
            return position <= UINT16_MAX ? m_SheetList.GetName(static_cast<uint16_t>(position)) : std::u16string();
        if (position >= m_BoundSheetNames.size())
            return {};
        return m_BoundSheetNames[position].empty() ? CExcelWorkSheet::kUnnamed : m_BoundSheetNames[position];
    }

    // Appenders that keep the by-index lookups in step with the lists. A
    // record added to a list directly is still found, by walking the list.
    void AddFont(CExcelRecordWBFONT* font);
    void AddXF(CExcelRecordWBXF* xf);
    void AddFormat(CExcelRecordWBFORMAT* format);
    void AddName(CExcelRecordNAME* name);

    // The XF record at an XF index (its position in the XF list), or null.
    const CExcelRecordWBXF* GetXF(uint32_t index) const;
    // The FONT record at a position of the FONT list, or null.
    const CExcelRecordWBFONT* GetFont(uint32_t position) const;
    // The FONT record an XF or a rich-text run names: BIFF numbers the fonts
    // without a font 4, so indexes from 4 on are one past their position.
    const CExcelRecordWBFONT* GetFontByIndex(uint32_t fontIndex) const;
    // The FONT record the cells of an XF show: the XF's own, whatever its
    // used-attribute bits say (Excel takes a cell XF's font where it differs
    // from its style's, so the XF's field always holds).
    const CExcelRecordWBFONT* GetCellFont(const CExcelRecordWBXF& xf) const;
    // The colour of a colour index as the workbook shows it: from its own
    // PALETTE where that gives one, else from the default palette (found
    // false, and white, for an index beyond it: the system colours).
    COLORREF GetPaletteColor(uint16_t index, bool* found) const;
    // The number format code of a format index (built-in codes included);
    // empty text when it has none.
    std::u16string GetFormatCode(uint16_t formatIndex) const;
    // The number format code of the cells of an XF index; an XF index beyond
    // the XF list counts as format 0 ("General"), and so does a format index
    // the workbook gives no code (the saver writes such cells as General).
    std::u16string GetNumberFormat(uint32_t xfIndex) const;
    // The defined name a formula's name index (counted from 1) stands for;
    // empty text when there is no such NAME record.
    std::u16string GetDefinedName(uint32_t nameIndex) const;

    // Declared in the order they are destroyed in reverse: the FORMAT list
    // goes last, the shared strings first.
    CTList<CExcelRecordWBFORMAT> m_FormatList;
    CTList<CExcelRecordPALETTE> m_PaletteList;
    CTList<CExcelRecordSTYLE> m_StyleList;
    CTList<CExcelRecordWBXF> m_XFList;
    CTList<CExcelRecordWBFONT> m_FontList;
    CTList<CExcelRecordGWBSUPBOOK> m_SupBookList;
    CTList<CExcelRecordGWBEXTERNSHEET> m_ExternSheetList;
    CExcelWorkSheetList m_SheetList;
    CExcelSSTDataList m_SSTList;
    CTList<CExcelRecordNAME> m_NameList;

    // Every BOUNDSHEET name in file order, charts and modules included: the
    // sheet indexes of 3-D references count them all.
    std::vector<std::u16string> m_BoundSheetNames;

    // The workbook's serial numbers count days from 1 January 1904 (DATEMODE
    // 1), not from 1900.
    bool m_bDate1904 = false;
    // Built from the globals entry the scan supplied for worksheets met
    // before any globals BOF: it holds no globals records of its own.
    bool m_bSupplied = false;

    CExcelWorkBook* m_pNext = nullptr;
    uint64_t m_nEnd = 0;
    uint64_t m_nStart = 0;

private:
    // Texts of cells that held their string in their own record, by index
    // from kCellStringBase.
    std::vector<std::u16string> m_CellStrings;
    // Views of the lists above, for constant-time lookups; the lists own the
    // records.
    std::vector<const CExcelRecordWBFONT*> m_FontIndex;
    std::vector<const CExcelRecordWBXF*> m_XFIndex;
    std::vector<const CExcelRecordNAME*> m_NameIndex;
    std::unordered_map<uint16_t, const CExcelRecordWBFORMAT*> m_FormatIndex;
    int32_t m_nIndexedFormats = 0;
};
