#pragma once

#include "CExcelRecordBLANK.h"
#include "CExcelRecordBOOLERR.h"
#include "CExcelRecordCOLINFO.h"
#include "CExcelRecordFormula.h"
#include "CExcelRecordLABELSST.h"
#include "CExcelRecordMERGEDCELLS.h"
#include "CExcelRecordMULBLANK.h"
#include "CExcelRecordMulOpTable.h"
#include "CExcelRecordNUMBER.h"
#include "CExcelRecordQUICKTIP.h"
#include "CExcelRecordRKVALUE.h"
#include "CExcelRecordROW.h"
#include "CTList.h"

#include <cstdint>
#include <string>

// One worksheet substream: its name, offsets and one record list per cell
// record kind, each in the order the parser met the records.
class CExcelWorkSheet {
public:
    CExcelWorkSheet() = default;
    CExcelWorkSheet(const CExcelWorkSheet&) = delete;
    CExcelWorkSheet& operator=(const CExcelWorkSheet&) = delete;
    virtual ~CExcelWorkSheet() = default;

    // The name, or "unnamed" when it is empty.
    std::u16string GetName() const { return m_strName.empty() ? kUnnamed : m_strName; }
    void SetName(const std::u16string& name) { m_strName = name; }

    CExcelRecordNUMBERList m_NumberList;
    CExcelRecordRKVALUEList m_RKList;
    CTList<CExcelRecordMulOpTable> m_TableList;
    CTList<CExcelRecordFormula> m_FormulaList;
    CTList<CExcelRecordBLANK> m_BlankList;
    CTList<CExcelRecordMULBLANK> m_MulBlankList;
    CTList<CExcelRecordBOOLERR> m_BoolErrList;
    CTList<CExcelRecordCOLINFO> m_ColInfoList;
    CTList<CExcelRecordROW> m_RowList;
    CTList<CExcelRecordQUICKTIP> m_QuickTipList;
    CTList<CExcelRecordMERGEDCELLS> m_MergedCellsList;
    CTList<CExcelRecordLABELSST> m_LabelSSTList;

    uint64_t m_nEnd = 0;
    uint64_t m_nStart = 0;
    uint16_t m_nVisibility = 0; // 0 visible, 1 hidden, 2 very hidden
    // From the BOUNDSHEET record: 0 worksheet (or dialog), 1 macro sheet,
    // whose BOF is of a kind the BOF scan does not list.
    uint8_t m_nSheetType = kWorksheetType;
    CExcelWorkSheet* m_pNext = nullptr;

    static constexpr const char16_t* kUnnamed = u"unnamed";
    static constexpr uint8_t kWorksheetType = 0;
    static constexpr uint8_t kMacroSheetType = 1;

private:
    std::u16string m_strName;
};

// The sheets of one workbook, in BOUNDSHEET order.
class CExcelWorkSheetList {
public:
    CExcelWorkSheetList() = default;
    CExcelWorkSheetList(const CExcelWorkSheetList&) = delete;
    CExcelWorkSheetList& operator=(const CExcelWorkSheetList&) = delete;
    virtual ~CExcelWorkSheetList();

    // Appends a new, empty sheet with the given sheet's name (as GetName
    // answers it), offsets, visibility and sheet type.
    void AddCopy(const CExcelWorkSheet& sheet);
    // The name of the sheet at position n, or empty text when there is none.
    std::u16string GetName(uint16_t n) const;

    CExcelWorkSheet* m_pTail = nullptr;
    CExcelWorkSheet* m_pHead = nullptr;
    int32_t m_nCount = 0;
};
