#pragma once

#include "CFixedBody.h"

// A LABELSST cell: a text cell whose text is an entry of the workbook's
// shared-string table (body: row, column, XF, SST index).
class CExcelRecordLABELSST {
public:
    // body holds the 10 bytes of a LABELSST record.
    explicit CExcelRecordLABELSST(const uint8_t* body) : m_body(body) {}
    CExcelRecordLABELSST(const CExcelRecordLABELSST&) = delete;
    CExcelRecordLABELSST& operator=(const CExcelRecordLABELSST&) = delete;
    virtual ~CExcelRecordLABELSST() = default;

    uint16_t GetRow() const { return m_body.GetWord(0); }
    uint16_t GetColumn() const { return m_body.GetWord(2); }
    uint16_t GetXF() const { return m_body.GetWord(4); }
    // The text is CExcelWorkBook::GetSSTString of this index.
    uint32_t GetSSTIndex() const { return m_body.GetDWord(6); }

    static constexpr uint32_t kBodyLength = 10;

    CExcelRecordLABELSST* m_pNext = nullptr;

private:
    CFixedBody<kBodyLength> m_body;
};
