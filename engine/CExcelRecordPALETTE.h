#pragma once

// A PALETTE record of the workbook globals.
class CExcelRecordPALETTE {
public:
    virtual ~CExcelRecordPALETTE() = default;

    CExcelRecordPALETTE* m_pNext = nullptr;
};
