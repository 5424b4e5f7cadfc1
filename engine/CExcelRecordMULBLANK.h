#pragma once

#include "CByteBuffer.h"

// A MULBLANK record: a run of blank cells of one row (body: row, first
// column, one XF per cell, last column). Kept whole; its readers decode it.
class CExcelRecordMULBLANK {
public:
    CExcelRecordMULBLANK(const uint8_t* body, uint32_t length) : m_body(body, length) {}
    CExcelRecordMULBLANK(const CExcelRecordMULBLANK&) = delete;
    CExcelRecordMULBLANK& operator=(const CExcelRecordMULBLANK&) = delete;
    virtual ~CExcelRecordMULBLANK() = default;

    const CByteBuffer& GetBody() const { return m_body; }
    uint32_t GetLength() const { return m_body.GetPayloadSize(); }

    uint16_t GetRow() const { return m_body.GetWord(0); }
    uint16_t GetFirstColumn() const { return m_body.GetWord(2); }
    uint16_t GetLastColumn() const { return m_body.GetWord(GetLength() - 2); }
    // The number of cells, never more than the body holds XF indexes for,
    // whatever the (possibly damaged) last column says.
    uint32_t GetCellCount() const;
    // The XF index of cell k (column GetFirstColumn() + k).
    uint16_t GetXF(uint32_t k) const { return m_body.GetWord(4 + 2 * k); }

    static constexpr uint32_t kMinBodyLength = 8;

    CExcelRecordMULBLANK* m_pNext = nullptr;

private:
    CByteBuffer m_body;
};
