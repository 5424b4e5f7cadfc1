#pragma once

// A BLANK cell.
class CExcelRecordBLANK {
public:
    virtual ~CExcelRecordBLANK() = default;

    CExcelRecordBLANK* m_pNext = nullptr;
};
