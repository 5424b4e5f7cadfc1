#pragma once

#include "CByteBuffer.h"

#include <cstdint>

// A STYLE record of the workbook globals, held whole: nothing reads its
// fields, but the list keeps the globals complete.
class CExcelRecordSTYLE {
public:
    CExcelRecordSTYLE(const uint8_t* body, uint32_t length) : m_nLength(length), m_Body(body, length) {}
    virtual ~CExcelRecordSTYLE() = default;

    uint32_t GetLength() const { return m_nLength; }

    CExcelRecordSTYLE* m_pNext = nullptr;

private:
    uint32_t m_nLength;
    CByteBuffer m_Body;
};
