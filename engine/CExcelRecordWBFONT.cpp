/*
 * Keeps a FONT body, capped at 0xFFFF bytes, and reads the font name stored from byte 14 on.
 */
#include "CExcelRecordWBFONT.h"

namespace {

constexpr uint32_t kNameOffset = 14;

} // namespace

CExcelRecordWBFONT::CExcelRecordWBFONT(const uint8_t* body, uint32_t length)
    : m_Body(body, length < 0xFFFF ? length : 0xFFFF)
{
}

std::u16string CExcelRecordWBFONT::GetName() const
{
    if (m_Body.GetPayloadSize() <= kNameOffset)
        return {};
    return m_Body.GetString(kNameOffset, 1);
}
