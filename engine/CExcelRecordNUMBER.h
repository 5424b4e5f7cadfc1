#pragma once

#include <cstdint>
#include <string>

class CExcelWorkBook;

// A NUMBER cell (body: row, column, XF, IEEE double), decoded when built.
class CExcelRecordNUMBER {
public:
    // body holds the 14 bytes of a NUMBER record; counts one numeric cell.
    explicit CExcelRecordNUMBER(const uint8_t* body);
    // A copy counts nothing: the cell was counted when it was read.
    CExcelRecordNUMBER(const CExcelRecordNUMBER& other);
    CExcelRecordNUMBER& operator=(const CExcelRecordNUMBER&) = delete;
    virtual ~CExcelRecordNUMBER() = default;

    uint16_t GetRow() const { return m_nRow; }
    uint16_t GetColumn() const { return m_nColumn; }
    uint16_t GetXF() const { return m_nXF; }
    double GetValue() const { return m_dValue; }
    std::u16string GetNumberFormat(const CExcelWorkBook* book) const;

    static constexpr uint32_t kBodyLength = 14;

    CExcelRecordNUMBER* m_pNext = nullptr;

private:
    uint16_t m_nRow;
    uint16_t m_nColumn;
    uint16_t m_nXF;
    double m_dValue;
};

// The NUMBER cells of one sheet, in the order the parser met them.
class CExcelRecordNUMBERList {
public:
    CExcelRecordNUMBERList() = default;
    CExcelRecordNUMBERList(const CExcelRecordNUMBERList&) = delete;
    CExcelRecordNUMBERList& operator=(const CExcelRecordNUMBERList&) = delete;
    virtual ~CExcelRecordNUMBERList();

    // Appends a new copy of record.
    void Add(const CExcelRecordNUMBER& record);
    void AddAll(const CExcelRecordNUMBERList& other);
    uint32_t GetCount() const;

    CExcelRecordNUMBER* m_pHead = nullptr;
    CExcelRecordNUMBER* m_pTail = nullptr;
};
