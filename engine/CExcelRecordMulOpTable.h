#pragma once

#include "CByteBuffer.h"

#include <string>

class CExcelCelRange;

// A TABLE record: a data table (what-if analysis) over a range, with one or
// two input cells.
class CExcelRecordMulOpTable {
public:
    // body holds the 16 bytes of a TABLE record.
    explicit CExcelRecordMulOpTable(const uint8_t* body) : m_body(body, kBodyLength) {}
    CExcelRecordMulOpTable(const CExcelRecordMulOpTable&) = delete;
    CExcelRecordMulOpTable& operator=(const CExcelRecordMulOpTable&) = delete;
    virtual ~CExcelRecordMulOpTable() = default;

    // Hands the whole body to range; a CExcelCelRange6 then gives the
    // table's rows and columns.
    void GetRange(CExcelCelRange& range) const;
    // 0 column input, 4 row input, 12 two inputs.
    uint8_t GetFlags() const { return m_body.GetByte(6) & 0x0C; }
    uint16_t GetFirstInputRow() const { return m_body.GetWord(8); }
    uint16_t GetFirstInputColumn() const { return m_body.GetWord(10); }
    uint16_t GetSecondInputRow() const { return m_body.GetWord(12); }
    uint16_t GetSecondInputColumn() const { return m_body.GetWord(14); }
    // The input cells in A1 form, without "$".
    std::u16string GetFirstInputText() const;
    std::u16string GetSecondInputText() const;

    static constexpr uint32_t kBodyLength = 16;

    CExcelRecordMulOpTable* m_pNext = nullptr;

private:
    CByteBuffer m_body;
};
