#pragma once

#include "XlArea.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class EXlCellKind : uint8_t { Blank, Number, Text, Boolean, Error, Formula };

// A formula's last result: the value its cell held when the formula was put
// there (Blank: none). The server never calculates; the file keeps this value
// as the formula's cached result until a spreadsheet calculates again.
struct SXlFormulaResult {
    EXlCellKind kind = EXlCellKind::Blank;
    uint8_t code = 0; // Boolean value or BIFF error code
    double number = 0;
    std::u16string text;
};

// A compiled formula. An array formula's top-left cell holds the tokens and
// the array's area; the other cells of the array point at it.
struct SXlFormula {
    std::vector<uint8_t> tokens;
    std::vector<uint8_t> extra; // array constants' data, which follows the tokens
    std::u16string text;
    bool isArray = false;
    bool arrayMember = false;
    SXlArea arrayArea;
    SXlFormulaResult result;
};

// A formula as a sheet keeps it. A sheet holds up to millions, so its texts
// and bytes share one block and the rest is packed: half the room of an
// SXlFormula. The compiler keeps tokens and extra data within one record
// and a cell's text within 32767 characters, so their lengths fit 16 bits.
class CXlStoredFormula {
public:
    CXlStoredFormula() = default;
    explicit CXlStoredFormula(const SXlFormula& formula);

    std::span<const uint8_t> Tokens() const { return {Bytes(), m_tokenLength}; }
    std::span<const uint8_t> Extra() const { return {Bytes() + m_tokenLength, m_extraLength}; }
    std::u16string_view Text() const { return {m_block.get(), m_textLength}; }
    bool IsArray() const { return m_flags & kArray; }
    bool IsArrayMember() const { return m_flags & kArrayMember; }
    SXlArea ArrayArea() const { return {m_arrayFirstRow, m_arrayFirstCol, m_arrayLastRow, m_arrayLastCol}; }
    SXlFormulaResult Result() const;

private:
    enum : uint8_t { kArray = 1, kArrayMember = 2 };

    // The block holds the text, the result's text, then the tokens and the
    // extra data as bytes.
    const uint8_t* Bytes() const
    {
        return reinterpret_cast<const uint8_t*>(m_block.get() + m_textLength + m_resultTextLength);
    }

    std::unique_ptr<char16_t[]> m_block;
    double m_resultNumber = 0;
    uint32_t m_textLength = 0;
    uint16_t m_resultTextLength = 0;
    uint16_t m_tokenLength = 0;
    uint16_t m_extraLength = 0;
    uint16_t m_arrayFirstRow = 0;
    uint16_t m_arrayLastRow = 0;
    uint8_t m_arrayFirstCol = 0;
    uint8_t m_arrayLastCol = 0;
    EXlCellKind m_resultKind = EXlCellKind::Blank;
    uint8_t m_resultCode = 0;
    uint8_t m_flags = 0;
};
