#pragma once

// A COLINFO record.
class CExcelRecordCOLINFO {
public:
    virtual ~CExcelRecordCOLINFO() = default;

    CExcelRecordCOLINFO* m_pNext = nullptr;
};
