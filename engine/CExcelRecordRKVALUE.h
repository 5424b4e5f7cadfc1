#pragma once

#include <cstdint>
#include <string>

class CExcelWorkBook;

// An RK cell, also one cell of a MULRK record (body: row, column, XF, RK
// value), decoded when built; the RK value stays encoded.
class CExcelRecordRKVALUE {
public:
    // body holds the 10 bytes of an RK record; counts one numeric cell.
    explicit CExcelRecordRKVALUE(const uint8_t* body);
    CExcelRecordRKVALUE(const CExcelRecordRKVALUE&) = delete;
    CExcelRecordRKVALUE& operator=(const CExcelRecordRKVALUE&) = delete;
    virtual ~CExcelRecordRKVALUE() = default;

    uint16_t GetRow() const { return m_nRow; }
    uint16_t GetColumn() const { return m_nColumn; }
    uint16_t GetXF() const { return m_nXF; }
    uint32_t GetRK() const { return m_nRK; }
    double GetValue() const;
    std::u16string GetNumberFormat(const CExcelWorkBook* book) const;

    static constexpr uint32_t kBodyLength = 10;

    CExcelRecordRKVALUE* m_pNext = nullptr;

private:
    uint16_t m_nRow;
    uint16_t m_nColumn;
    uint16_t m_nXF;
    uint32_t m_nRK;
};

// The RK cells of one sheet, in the order the parser met them.
class CExcelRecordRKVALUEList {
public:
    CExcelRecordRKVALUEList() = default;
    CExcelRecordRKVALUEList(const CExcelRecordRKVALUEList&) = delete;
    CExcelRecordRKVALUEList& operator=(const CExcelRecordRKVALUEList&) = delete;
    virtual ~CExcelRecordRKVALUEList();

    // Links the heap record itself at the tail; the list owns it from then on.
    void Add(CExcelRecordRKVALUE* record);
    uint32_t GetCount() const;

    CExcelRecordRKVALUE* m_pHead = nullptr;
    CExcelRecordRKVALUE* m_pTail = nullptr;
};
