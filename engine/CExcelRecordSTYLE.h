#pragma once

// A STYLE record of the workbook globals.
class CExcelRecordSTYLE {
public:
    virtual ~CExcelRecordSTYLE() = default;

    CExcelRecordSTYLE* m_pNext = nullptr;
};
