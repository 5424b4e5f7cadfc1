#pragma once

// A SUPBOOK record of the workbook globals.
class CExcelRecordGWBSUPBOOK {
public:
    virtual ~CExcelRecordGWBSUPBOOK() = default;

    CExcelRecordGWBSUPBOOK* m_pNext = nullptr;
};
