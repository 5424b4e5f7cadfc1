#pragma once

// A BOOLERR cell.
class CExcelRecordBOOLERR {
public:
    virtual ~CExcelRecordBOOLERR() = default;

    CExcelRecordBOOLERR* m_pNext = nullptr;
};
