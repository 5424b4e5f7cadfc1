/*
 * Copies the cell, the 8 cached result bytes, the option flags and the token bytes out of a
 * FORMULA body, and classifies the result. ARRAY, SHRFMLA and STRING bodies are attached later
 * through the setters, each replacing any earlier one. GetValueText chooses by result kind: the
 * STRING body's text, TRUE/FALSE, an error literal, or a number formatted by its XF's built-in
 * format, or with %G when no workbook is given.
 */
#include "CExcelRecordFormula.h"

#include "CConstData.h"
#include "CDataReader.h"
#include "CExcelNumberFormatManager.h"
#include "CExcelWorkBook.h"
#include "ParseState.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kResultOffset = 6;
constexpr uint32_t kTokenOffset = 20;
// The STRING body: character count, option flags, then the characters.
constexpr uint32_t kStringFlags = 2;
constexpr uint32_t kStringChars = 3;

CByteBuffer* Replace(CByteBuffer* old, const uint8_t* body, uint32_t length)
{
    // The earlier body is freed, so a second call replaces the first without leaking.
    delete old;
    return new CByteBuffer(body, length);
}

} // namespace

CExcelRecordFormula::CExcelRecordFormula(const uint8_t* body, uint32_t length)
{
    const CDataReader reader;
    m_nRow = reader.ReadWord(body);
    m_nColumn = reader.ReadWord(body + 2);
    m_nXF = reader.ReadWord(body + 4);
    std::memcpy(m_result, body + kResultOffset, sizeof m_result);
    // A result whose last two bytes are FF FF is typed by its first byte;
    // any other is a double.
    const uint8_t type = m_result[0];
    // E.g. 01 … FF FF is Boolean, 07 … FF FF is past EmptyString and so Number, and any result not
    // ending in FF FF is Number whatever its first byte.
    m_nResultKind = type <= EmptyString ? type : uint8_t{Number};
    if (m_result[6] != 0xFF || m_result[7] != 0xFF)
        m_nResultKind = Number;
    m_nOptions = reader.ReadWord(body + 14);
    // A body of exactly 20 bytes leaves m_pTokens null and the length 0.
    if (length > kTokenOffset) {
        m_nTokenLength = length - kTokenOffset;
        m_pTokens = new uint8_t[m_nTokenLength];
        std::memcpy(m_pTokens, body + kTokenOffset, m_nTokenLength);
    }
    g_nFormulaCells.fetch_add(1, std::memory_order_relaxed);
}

CExcelRecordFormula::~CExcelRecordFormula()
{
    delete m_pRendered.load();
    delete[] m_pTokens;
    delete m_pString;
    delete m_pArray;
    delete m_pShared;
}

void CExcelRecordFormula::SetArray(const uint8_t* body, uint32_t length)
{
    m_pArray = Replace(m_pArray, body, length);
}

void CExcelRecordFormula::SetSharedFormula(const uint8_t* body, uint32_t length)
{
    m_pShared = Replace(m_pShared, body, length);
}

void CExcelRecordFormula::SetString(const uint8_t* body, uint32_t length)
{
    m_pString = Replace(m_pString, body, length);
}

double CExcelRecordFormula::GetNumber() const
{
    uint64_t bits = 0;
    // Assembles the bytes as little-endian whatever the host order, then reinterprets the 64 bits
    // as a double.
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | m_result[i];
    return std::bit_cast<double>(bits);
}

std::u16string CExcelRecordFormula::GetNumberFormat(const CExcelWorkBook* book) const
{
    // Without a workbook, gives the format code of a null record and index 0.
    return book ? book->GetNumberFormat(m_nXF) : CExcelRecordWBFORMAT::GetFormatCode(nullptr, 0);
}

std::u16string CExcelRecordFormula::GetValueText(const CExcelWorkBook* book) const
{
    switch (m_nResultKind) {
    case String:
        return GetString();
    case Boolean:
        // The Boolean or error byte sits at result offset 2.
        return m_result[2] != 0 ? u"TRUE" : u"FALSE";
    case Error:
        return CConstData::GetErrorText(&m_result[2]);
    case EmptyString:
        return {};
    default:
        break;
    }
    if (book) {
        const CExcelRecordWBXF* xf = book->GetXF(m_nXF);
        // An XF missing from the workbook formats with index 0.
        return CExcelNumberFormatManager().FormatBuiltIn(m_result, xf ? xf->GetFormatIndex() : 0);
    }
    char text[64];
    // %G keeps six significant digits: 1234567 prints as 1.23457E+06.
    std::snprintf(text, sizeof text, "%G", GetNumber());
    return std::u16string(text, text + std::strlen(text));
}

std::u16string CExcelRecordFormula::GetString() const
{
    if (!m_pString)
        return {};
    const CByteBuffer& body = *m_pString;
    const uint32_t count = body.GetWord(0);
    const bool wide = (body.GetByte(kStringFlags) & 0x01) != 0;
    const uint32_t width = wide ? 2 : 1;
    std::u16string text;
    // Never past the body, whatever the count claims; a wide text also ends
    // at a NUL character.
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = kStringChars + i * width;
        // E.g. a wide count of 4 with an 8-byte payload reads characters at offsets 3 and 5, then
        // stops at 7 since 9 > 8.
        if (offset + width > body.GetPayloadSize())
            break;
        const char16_t ch = wide ? body.GetWord(offset) : body.GetByte(offset);
        if (wide && ch == 0)
            break;
        text.push_back(ch);
    }
    return text;
}

std::vector<uint8_t> CExcelRecordFormula::GetTokens() const
{
    return m_pTokens ? std::vector<uint8_t>(m_pTokens, m_pTokens + m_nTokenLength) : std::vector<uint8_t>();
}
