#pragma once

// A MULBLANK record.
class CExcelRecordMULBLANK {
public:
    virtual ~CExcelRecordMULBLANK() = default;

    CExcelRecordMULBLANK* m_pNext = nullptr;
};
