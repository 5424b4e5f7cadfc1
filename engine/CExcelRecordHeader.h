#pragma once

// A record header; kept in a sheet list that nothing fills.
class CExcelRecordHeader {
public:
    virtual ~CExcelRecordHeader() = default;

    CExcelRecordHeader* m_pNext = nullptr;
};
