#include "CExcelUTF16LE.h"

CExcelUTF16LE::CExcelUTF16LE(const uint8_t* bytes, uint32_t available, int countWidth)
    : m_bytes(bytes, available), m_nCountWidth(countWidth == 1 ? 1 : 2)
{
}

uint16_t CExcelUTF16LE::GetCharCount() const
{
    return m_nCountWidth == 1 ? m_bytes.GetByte(m_nStart) : m_bytes.GetWord(m_nStart);
}

uint8_t CExcelUTF16LE::GetFlags() const
{
    return m_bytes.GetByte(m_nStart + m_nCountWidth);
}

std::u16string CExcelUTF16LE::GetText() const
{
    const uint32_t count = GetCharCount();
    const bool unicode = IsUnicode();
    uint32_t offset = m_nStart + m_nCountWidth + 1u;
    if (IsRich())
        offset += 2;
    if (HasExtString())
        offset += 4;

    std::u16string text;
    const uint32_t payload = m_bytes.GetPayloadSize();
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t at = uint64_t{offset} + (unicode ? 2ull * i : i);
        if (at + (unicode ? 2 : 1) > payload)
            break;
        const char16_t ch = unicode ? m_bytes.GetWord(static_cast<uint32_t>(at))
                                    : m_bytes.GetByte(static_cast<uint32_t>(at));
        if (ch == 0)
            break;
        text += ch;
    }
    return text;
}
