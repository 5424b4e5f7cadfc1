#pragma once

#include "CByteBuffer.h"

#include <cstdint>

// A PALETTE record of the workbook globals, held whole: colours always come
// from the built-in palette.
class CExcelRecordPALETTE {
public:
    CExcelRecordPALETTE(const uint8_t* body, uint32_t length) : m_Body(body, length), m_nLength(length) {}
    virtual ~CExcelRecordPALETTE() = default;

    uint32_t GetLength() const { return m_nLength; }

    CExcelRecordPALETTE* m_pNext = nullptr;

private:
    CByteBuffer m_Body;
    uint32_t m_nLength;
};
