#pragma once

// A FORMULA cell with its companions.
class CExcelRecordFormula {
public:
    virtual ~CExcelRecordFormula() = default;

    CExcelRecordFormula* m_pNext = nullptr;
};
