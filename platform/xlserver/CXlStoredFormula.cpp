/*
 * Packs an SXlFormula into the compact stored form. Lengths and the array area are narrowed to the
 * stored field widths, and the two array flags become one byte. The formula text, the result text,
 * the tokens and the extra bytes are copied, in that order, into one char16_t block. Result
 * rebuilds the cached result from the packed fields and from the result text, which follows the
 * formula text in the block.
 */
#include "CXlStoredFormula.h"

#include <algorithm>
#include <cstring>

CXlStoredFormula::CXlStoredFormula(const SXlFormula& formula)
    : m_resultNumber(formula.result.number),
      m_textLength(static_cast<uint32_t>(formula.text.size())),
      m_resultTextLength(static_cast<uint16_t>(formula.result.text.size())),
      m_tokenLength(static_cast<uint16_t>(formula.tokens.size())),
      m_extraLength(static_cast<uint16_t>(formula.extra.size())),
      m_arrayFirstRow(static_cast<uint16_t>(formula.arrayArea.firstRow)),
      m_arrayLastRow(static_cast<uint16_t>(formula.arrayArea.lastRow)),
      m_arrayFirstCol(static_cast<uint8_t>(formula.arrayArea.firstCol)),
      m_arrayLastCol(static_cast<uint8_t>(formula.arrayArea.lastCol)),
      m_resultKind(formula.result.kind),
      m_resultCode(formula.result.code),
      m_flags(static_cast<uint8_t>((formula.isArray ? kArray : 0) | (formula.arrayMember ? kArrayMember : 0)))
{
    // Tokens and extra data are raw bytes stored after the two texts.
    const size_t bytes = size_t{m_tokenLength} + m_extraLength;
    // Bytes are rounded up to whole 16-bit units: 5 token bytes and 0 extra bytes take (5 + 1) / 2
    // = 3 units.
    const size_t units = size_t{m_textLength} + m_resultTextLength + (bytes + 1) / 2;
    // With nothing to store, the block stays null and every accessor builds an empty view of
    // length zero.
    if (units == 0)
        return;
    // The block is left uninitialised; the copies below fill every unit, except the spare last
    // byte when the byte count is odd.
    m_block = std::make_unique_for_overwrite<char16_t[]>(units);
    char16_t* texts = std::copy(formula.text.begin(), formula.text.end(), m_block.get());
    texts = std::copy(formula.result.text.begin(), formula.result.text.end(), texts);
    // The token bytes start right after the last text unit, where Bytes() later looks for them.
    uint8_t* out = reinterpret_cast<uint8_t*>(texts);
    if (m_tokenLength)
        std::memcpy(out, formula.tokens.data(), m_tokenLength);
    if (m_extraLength)
        std::memcpy(out + m_tokenLength, formula.extra.data(), m_extraLength);
}

SXlFormulaResult CXlStoredFormula::Result() const
{
    return {m_resultKind, m_resultCode, m_resultNumber,
            std::u16string(m_block.get() + m_textLength, m_resultTextLength)};
}
