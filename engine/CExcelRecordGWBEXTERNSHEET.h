#pragma once

// The EXTERNSHEET record of the workbook globals.
class CExcelRecordGWBEXTERNSHEET {
public:
    virtual ~CExcelRecordGWBEXTERNSHEET() = default;

    CExcelRecordGWBEXTERNSHEET* m_pNext = nullptr;
};
