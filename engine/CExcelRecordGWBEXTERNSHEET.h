#pragma once

#include "CTList.h"

#include <cstdint>
#include <string>

class CExcelWorkBook;

// One reference of an EXTERNSHEET record: a SUPBOOK and a range of its sheets.
class CExcelRecordGWBEXTERNSHEET_REFData {
public:
    // entry points at the reference's 6 bytes.
    explicit CExcelRecordGWBEXTERNSHEET_REFData(const uint8_t* entry);
    virtual ~CExcelRecordGWBEXTERNSHEET_REFData() = default;

    uint32_t GetSupBookIndex() const { return m_nSupBookIndex; }
    uint32_t GetFirstSheet() const { return m_nFirstSheet; }
    uint32_t GetLastSheet() const { return m_nLastSheet; }

    CExcelRecordGWBEXTERNSHEET_REFData* m_pNext = nullptr;

private:
    uint32_t m_nSupBookIndex;
    uint32_t m_nFirstSheet;
    uint32_t m_nLastSheet;
};

// The EXTERNSHEET record: the table through which 3-D references name sheets.
class CExcelRecordGWBEXTERNSHEET {
public:
    // Decodes the references that lie wholly inside the body.
    CExcelRecordGWBEXTERNSHEET(const uint8_t* body, uint32_t length);
    CExcelRecordGWBEXTERNSHEET(const CExcelRecordGWBEXTERNSHEET&) = delete;
    CExcelRecordGWBEXTERNSHEET& operator=(const CExcelRecordGWBEXTERNSHEET&) = delete;
    virtual ~CExcelRecordGWBEXTERNSHEET() = default;

    uint16_t GetCount() const { return m_nCount; }
    const CExcelRecordGWBEXTERNSHEET_REFData* GetReference(uint16_t index) const;

    // The sheet a reference names, or "First:Last" when it spans several
    // sheets; empty text when any step of the lookup finds nothing.
    std::u16string GetSheetName(uint16_t refIndex, const CExcelWorkBook* workbook) const;

    CExcelRecordGWBEXTERNSHEET* m_pNext = nullptr;
    CTList<CExcelRecordGWBEXTERNSHEET_REFData> m_RefList;

private:
    uint16_t m_nCount = 0;
};
