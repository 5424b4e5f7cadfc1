#pragma once

#include "CByteBuffer.h"

#include <cstdint>
#include <string>

class CExcelWorkBook;

// A SUPBOOK record: the workbook's own sheets (marker 0x0401), an add-in or
// an external document.
class CExcelRecordGWBSUPBOOK {
public:
    CExcelRecordGWBSUPBOOK(const uint8_t* body, uint32_t length);
    virtual ~CExcelRecordGWBSUPBOOK() = default;

    bool IsInternal() const;
    // The name of the workbook's sheet at sheetIndex for an internal SUPBOOK;
    // empty text otherwise.
    std::u16string GetSheetName(uint32_t sheetIndex, const CExcelWorkBook* workbook) const;

    CExcelRecordGWBSUPBOOK* m_pNext = nullptr;

private:
    CByteBuffer m_Body;
    uint32_t m_nLength;
};
