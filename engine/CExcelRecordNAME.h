#pragma once

#include "CByteBuffer.h"

#include <cstdint>
#include <string>

// A NAME record of the workbook globals: a defined name, which formulas
// refer to by its position in the globals (counted from 1).
class CExcelRecordNAME {
public:
    CExcelRecordNAME(const uint8_t* body, uint32_t length);
    virtual ~CExcelRecordNAME() = default;

    uint16_t GetOptions() const { return m_Body.GetWord(0); }
    bool IsBuiltIn() const { return (GetOptions() & 0x0020) != 0; }
    // The sheet a local name belongs to (counted from 1); 0 for a global name.
    uint16_t GetSheetIndex() const { return m_Body.GetWord(8); }
    // The name as formulas show it; a built-in name by its English name.
    std::u16string GetName() const;

    CExcelRecordNAME* m_pNext = nullptr;

private:
    CByteBuffer m_Body;
};
