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

    CExcelWorkBook* m_pNext = nullptr;
    uint64_t m_nEnd = 0;
    uint64_t m_nStart = 0;
};
