#pragma once

// A LABELSST cell.
class CExcelRecordLABELSST {
public:
    virtual ~CExcelRecordLABELSST() = default;

    CExcelRecordLABELSST* m_pNext = nullptr;
};
