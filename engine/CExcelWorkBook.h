#pragma once

// One recovered workbook-globals substream.
class CExcelWorkBook {
public:
    virtual ~CExcelWorkBook() = default;

    CExcelWorkBook* m_pNext = nullptr;
};
