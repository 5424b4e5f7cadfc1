#pragma once

// A TABLE (data table) record.
class CExcelRecordMulOpTable {
public:
    virtual ~CExcelRecordMulOpTable() = default;

    CExcelRecordMulOpTable* m_pNext = nullptr;
};
