/*
 * Reads a FORMAT record's index and code. It resolves a format index to its code by looking first
 * in the workbook's FORMAT list and then in the built-in table.
 */
#include "CExcelRecordWBFORMAT.h"

#include "BuiltInNumberFormats.h"

namespace {

constexpr uint32_t kCodeOffset = 2;

} // namespace

CExcelRecordWBFORMAT::CExcelRecordWBFORMAT(const uint8_t* body, uint32_t length) : m_Body(body, length)
{
}

std::u16string CExcelRecordWBFORMAT::GetFormatString() const
{
    // A code needs its 2-byte count and its option byte.
    if (m_Body.GetPayloadSize() <= kCodeOffset)
        return {};
    return m_Body.GetString(kCodeOffset, 2);
}

std::u16string CExcelRecordWBFORMAT::GetBuiltInCode(uint16_t index)
{
    return std::u16string(BuiltInNumberFormat(index));
}

std::u16string CExcelRecordWBFORMAT::GetFormatCode(const CExcelRecordWBFORMAT* first, uint16_t index)
{
    if (index < kFixedBuiltIns)
        return GetBuiltInCode(index);
    // The walk stops at the first match, so a later record with the same index is never read.
    for (const CExcelRecordWBFORMAT* record = first; record; record = record->m_pNext)
        if (record->GetIndex() == index)
            return record->GetFormatString();
    return GetBuiltInCode(index);
}
