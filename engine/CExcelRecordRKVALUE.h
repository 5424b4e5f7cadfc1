#pragma once

#include "CTList.h"

// An RK cell (also one cell of a MULRK record).
class CExcelRecordRKVALUE {
public:
    virtual ~CExcelRecordRKVALUE() = default;

    CExcelRecordRKVALUE* m_pNext = nullptr;
};

// The RKVALUE cells of one sheet, in the order the parser met them.
class CExcelRecordRKVALUEList : public CTList<CExcelRecordRKVALUE> {
};
