#pragma once

// A FONT record of the workbook globals.
class CExcelRecordWBFONT {
public:
    virtual ~CExcelRecordWBFONT() = default;

    CExcelRecordWBFONT* m_pNext = nullptr;
};
