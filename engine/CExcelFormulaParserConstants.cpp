// Constants: strings, numbers, Booleans, errors and array constants.
#include "CConstData.h"
#include "CExcelFormulaParser.h"
#include "FormulaText.h"

namespace {

// Array constant values (type byte, then 8 bytes unless a string).
constexpr uint8_t kValueEmpty = 0x00;
constexpr uint8_t kValueNumber = 0x01;
constexpr uint8_t kValueString = 0x02;
constexpr uint8_t kValueBool = 0x04;
constexpr uint8_t kValueError = 0x10;
constexpr uint32_t kFixedValueSize = 9;
constexpr uint32_t kStringHeaderSize = 4;

const char16_t* BoolText(uint8_t value)
{
    return value ? u"TRUE" : u"FALSE";
}

} // namespace

// Characters between double quotes; a double quote inside is written twice,
// as Excel reads it back.
void CExcelFormulaParser::AppendString(std::u16string& text, uint32_t at, uint32_t count, bool wide) const
{
    text += u'"';
    for (uint32_t i = 0; i < count; ++i) {
        const char16_t c = wide ? static_cast<char16_t>(WordAt(at + 2 * i)) : ByteAt(at + i);
        if (c == u'"')
            text += u'"';
        text += c;
    }
    text += u'"';
}

const std::u16string& CExcelFormulaParser::ParseMissArg(uint8_t)
{
    return PushAtom({});
}

const std::u16string& CExcelFormulaParser::ParseStr(uint8_t)
{
    if (!Fits(2))
        return Nothing();
    const uint32_t count = ByteAt(m_nPosition);
    const bool wide = ByteAt(m_nPosition + 1) & 0x01;
    const uint32_t size = 2 + count * (wide ? 2 : 1);
    if (!Fits(size))
        return Nothing();
    CExcelFormulaOperand* operand = NewOperand();
    AppendString(operand->m_strText, m_nPosition + 2, count, wide);
    Advance(size);
    return Push(operand, kBindAtom);
}

const std::u16string& CExcelFormulaParser::ParseErr(uint8_t)
{
    if (!Fits(1))
        return Nothing();
    const uint8_t code = ByteAt(m_nPosition);
    Advance(1);
    return PushAtom(CConstData::GetErrorText(&code));
}

const std::u16string& CExcelFormulaParser::ParseBool(uint8_t)
{
    if (!Fits(1))
        return Nothing();
    const uint8_t value = ByteAt(m_nPosition);
    Advance(1);
    return PushAtom(BoolText(value));
}

const std::u16string& CExcelFormulaParser::ParseInt(uint8_t)
{
    if (!Fits(2))
        return Nothing();
    CExcelFormulaOperand* operand = NewOperand();
    FormulaText::AppendDecimal(operand->m_strText, WordAt(m_nPosition));
    Advance(2);
    return Push(operand, kBindAtom);
}

const std::u16string& CExcelFormulaParser::ParseNum(uint8_t)
{
    if (!Fits(8))
        return Nothing();
    CExcelFormulaOperand* operand = NewOperand();
    FormulaText::AppendNumber(operand->m_strText, DoubleAt(m_nPosition));
    Advance(8);
    return Push(operand, kBindAtom);
}

// The values come from the extra data after the tokens, one block per tArray
// token in token order: columns less one (1 byte), rows less one (2 bytes),
// then the values row by row.
const std::u16string& CExcelFormulaParser::ParseArray(uint8_t)
{
    if (!FitsAt(m_nConstants, 3))
        return Nothing();
    const uint32_t columns = ByteAt(m_nConstants) + 1u;
    const uint32_t rows = WordAt(m_nConstants + 1) + 1u;
    m_nConstants += 3;
    CExcelFormulaOperand* operand = NewOperand();
    std::u16string& text = operand->m_strText;
    text += u'{';
    // Every value takes at least one byte of data, so a count that the data
    // cannot hold ends the walk at the data's end.
    for (uint32_t row = 0; row < rows; ++row) {
        for (uint32_t column = 0; column < columns; ++column) {
            if (column > 0)
                text += u',';
            else if (row > 0)
                text += u';';
            if (!AppendArrayValue(text)) {
                Recycle(operand);
                return Nothing();
            }
        }
    }
    text += u'}';
    return Push(operand, kBindAtom);
}

// Appends one value at the constants position and moves past it; false when
// the value does not fit or its type is unknown.
bool CExcelFormulaParser::AppendArrayValue(std::u16string& text)
{
    if (!FitsAt(m_nConstants, 1))
        return false;
    const uint32_t at = m_nConstants;
    const uint8_t type = ByteAt(at);
    if (type == kValueString) {
        if (!FitsAt(at, kStringHeaderSize))
            return false;
        const uint32_t count = WordAt(at + 1);
        const bool wide = ByteAt(at + 3) & 0x01;
        const uint32_t size = kStringHeaderSize + count * (wide ? 2 : 1);
        if (!FitsAt(at, size))
            return false;
        AppendString(text, at + kStringHeaderSize, count, wide);
        m_nConstants += size;
        return true;
    }
    if (type != kValueEmpty && type != kValueNumber && type != kValueBool && type != kValueError) {
        m_nConstants += 1;
        return false;
    }
    if (!FitsAt(at, kFixedValueSize))
        return false;
    if (type == kValueEmpty)
        text += u' ';
    else if (type == kValueNumber)
        FormulaText::AppendNumber(text, DoubleAt(at + 1));
    else if (type == kValueBool)
        text += BoolText(ByteAt(at + 1));
    else
        text += CConstData::GetErrorText(m_pTokens + at + 1);
    m_nConstants += kFixedValueSize;
    return true;
}
