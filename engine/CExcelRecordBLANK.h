#pragma once

#include "CFixedBody.h"

// A BLANK cell: a cell with a format and no value (body: row, column, XF).
class CExcelRecordBLANK {
public:
    // body holds the 6 bytes of a BLANK record; counts one other cell.
    explicit CExcelRecordBLANK(const uint8_t* body);
    CExcelRecordBLANK(const CExcelRecordBLANK&) = delete;
    CExcelRecordBLANK& operator=(const CExcelRecordBLANK&) = delete;
    virtual ~CExcelRecordBLANK() = default;

    uint16_t GetRow() const { return m_body.GetWord(0); }
    uint16_t GetColumn() const { return m_body.GetWord(2); }
    uint16_t GetXF() const { return m_body.GetWord(4); }

    static constexpr uint32_t kBodyLength = 6;

    CExcelRecordBLANK* m_pNext = nullptr;

private:
    CFixedBody<kBodyLength> m_body;
};
