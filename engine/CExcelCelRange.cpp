/*
 * Renders A1-style cell addresses for the range classes and gives the stored forms an owned copy
 * of their address bytes.
 */
#include "CExcelCelRange.h"

std::u16string CExcelCelRange::ColumnLetters(uint32_t column)
{
    // Bijective base 26: after Z comes AA, after ZZ comes AAA.
    std::u16string letters;
    // A 64-bit n keeps column + 1 from wrapping. For example, column 27 gives n = 28, then digit 1
    // (B) and n = 1, then digit 0 (A) placed in front, which gives "AB".
    uint64_t n = uint64_t{column} + 1;
    while (n > 0) {
        const uint64_t digit = (n - 1) % 26;
        letters.insert(letters.begin(), static_cast<char16_t>(u'A' + digit));
        n = (n - 1) / 26;
    }
    return letters;
}

std::u16string CExcelCelRange::CellText(uint32_t row, uint32_t column)
{
    std::u16string text = ColumnLetters(column);
    // The row is widened before the +1, so row 65535 prints as 65536.
    const std::string number = std::to_string(uint64_t{row} + 1);
    text.append(number.begin(), number.end());
    return text;
}

void CExcelCelRangeStored::Take(const uint8_t* bytes, uint32_t length)
{
    // Any earlier copy is freed, so SetData may be called again.
    delete m_pBytes;
    m_pBytes = new CByteBuffer(bytes, length);
}

void CExcelCelRangeStored::SetData(const CByteBuffer& body)
{
    // The whole payload is copied, although the getters read only its leading bytes.
    Take(body.GetData(), body.GetPayloadSize());
}

std::u16string CExcelCelRangeStored::GetText() const
{
    return CellText(GetFirstRow(), GetFirstColumn()) + u":" + CellText(GetLastRow(), GetLastColumn());
}
