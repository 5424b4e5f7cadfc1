#pragma once

#include "CByteBuffer.h"
#include "CConstData.h"

#include <cstdint>

// A PALETTE record of the workbook globals: a count of colours, then one
// colour of four bytes (red, green, blue, unused) for each of the indexes
// from 8 on.
class CExcelRecordPALETTE {
public:
    CExcelRecordPALETTE(const uint8_t* body, uint32_t length) : m_Body(body, length), m_nLength(length) {}
    virtual ~CExcelRecordPALETTE() = default;

    uint32_t GetLength() const { return m_nLength; }
    // The colour the record gives a colour index, when it gives one: only
    // indexes from 8 on, as many as the count says and the body holds.
    bool GetColor(uint16_t index, COLORREF& color) const;

    CExcelRecordPALETTE* m_pNext = nullptr;

private:
    CByteBuffer m_Body;
    uint32_t m_nLength;
};
