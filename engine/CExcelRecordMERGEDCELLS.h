#pragma once

#include "CByteBuffer.h"

class CExcelCelRange8;

// A MERGEDCELLS record: a count and that many merged ranges.
class CExcelRecordMERGEDCELLS {
public:
    // Counts one other cell, whatever the number of ranges.
    CExcelRecordMERGEDCELLS(const uint8_t* body, uint16_t length);
    CExcelRecordMERGEDCELLS(const CExcelRecordMERGEDCELLS&) = delete;
    CExcelRecordMERGEDCELLS& operator=(const CExcelRecordMERGEDCELLS&) = delete;
    virtual ~CExcelRecordMERGEDCELLS() = default;

    uint16_t GetRangeCount() const { return m_body.GetWord(0); }
    // Fills range with range i; false when i is not below the count or the
    // range does not lie wholly inside the body.
    bool GetRange(uint16_t i, CExcelCelRange8& range) const;

    static constexpr uint32_t kMinBodyLength = 2;

    CExcelRecordMERGEDCELLS* m_pNext = nullptr;

private:
    CByteBuffer m_body;
};
