#pragma once

// A MERGEDCELLS record.
class CExcelRecordMERGEDCELLS {
public:
    virtual ~CExcelRecordMERGEDCELLS() = default;

    CExcelRecordMERGEDCELLS* m_pNext = nullptr;
};
