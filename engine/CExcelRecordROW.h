#pragma once

// A ROW record.
class CExcelRecordROW {
public:
    virtual ~CExcelRecordROW() = default;

    CExcelRecordROW* m_pNext = nullptr;
};
