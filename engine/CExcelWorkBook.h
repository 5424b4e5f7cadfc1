#pragma once

#include "CExcelRecordGWBEXTERNSHEET.h"
#include "CExcelRecordGWBSUPBOOK.h"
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

    // The shared string at index, with found set.
    std::u16string GetSSTString(uint32_t index, bool& found) const
    {
        return m_SSTList.GetString(index, found);
    }

    // The name of the sheet at a BOUNDSHEET position, counting every
    // BOUNDSHEET (charts and modules too) when the walk recorded them, else
    // the worksheets; empty text when there is no such sheet.
    std::u16string GetBoundSheetName(uint32_t position) const
    {
        if (!m_BoundSheetNames.empty())
            return position < m_BoundSheetNames.size() ? m_BoundSheetNames[position] : std::u16string();
        return position <= UINT16_MAX ? m_SheetList.GetName(static_cast<uint16_t>(position)) : std::u16string();
    }

    // The text of the defined name a formula calls by index (NAME records
    // counted from 1 in file order); empty text when there is none.
    std::u16string GetDefinedName(uint16_t index) const
    {
        return index >= 1 && index <= m_DefinedNames.size() ? m_DefinedNames[index - 1u] : std::u16string();
    }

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

    // Every BOUNDSHEET name in file order, charts and modules included: the
    // sheet indexes of 3-D references count them all.
    std::vector<std::u16string> m_BoundSheetNames;

    // Every NAME record's name in file order, filled by the globals walk.
    std::vector<std::u16string> m_DefinedNames;

    CExcelWorkBook* m_pNext = nullptr;
    uint64_t m_nEnd = 0;
    uint64_t m_nStart = 0;
};
