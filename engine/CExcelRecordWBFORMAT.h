#pragma once

#include "CByteBuffer.h"

#include <cstdint>
#include <string>

// A FORMAT record of the workbook globals: a format index and its number
// format code.
class CExcelRecordWBFORMAT {
public:
    CExcelRecordWBFORMAT(const uint8_t* body, uint32_t length);
    virtual ~CExcelRecordWBFORMAT() = default;

    uint16_t GetIndex() const { return m_Body.GetWord(0); }
    // The code; empty when the body holds no string.
    std::u16string GetFormatString() const;

    // The code for a format index over a FORMAT list that starts at first
    // (or none): indexes 0-4 are always the built-in codes; others come from
    // the first record with that index, else from the built-in table.
    static std::u16string GetFormatCode(const CExcelRecordWBFORMAT* first, uint16_t index);
    // The built-in code of an index; empty when Excel has none for it.
    static std::u16string GetBuiltInCode(uint16_t index);
    // The highest index below which built-in codes can never be overridden:
    // codes 0-4 read the same in every locale, while the currency codes from
    // 5 on are the workbook's own and stand in its FORMAT records.
    static constexpr uint16_t kFixedBuiltIns = 5;

    CExcelRecordWBFORMAT* m_pNext = nullptr;

private:
    CByteBuffer m_Body;
};
