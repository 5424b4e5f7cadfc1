#pragma once

// An XF (cell format) record of the workbook globals.
class CExcelRecordWBXF {
public:
    virtual ~CExcelRecordWBXF() = default;

    CExcelRecordWBXF* m_pNext = nullptr;
};
