#pragma once

// A QUICKTIP (hyperlink tooltip) record.
class CExcelRecordQUICKTIP {
public:
    virtual ~CExcelRecordQUICKTIP() = default;

    CExcelRecordQUICKTIP* m_pNext = nullptr;
};
