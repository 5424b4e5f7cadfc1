#pragma once

// A FORMAT (number-format code) record of the workbook globals.
class CExcelRecordWBFORMAT {
public:
    virtual ~CExcelRecordWBFORMAT() = default;

    CExcelRecordWBFORMAT* m_pNext = nullptr;
};
