#pragma once

#include "CTList.h"

// A NUMBER cell.
class CExcelRecordNUMBER {
public:
    virtual ~CExcelRecordNUMBER() = default;

    CExcelRecordNUMBER* m_pNext = nullptr;
};

// The NUMBER cells of one sheet, in the order the parser met them.
class CExcelRecordNUMBERList : public CTList<CExcelRecordNUMBER> {
};
