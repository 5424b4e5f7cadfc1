#pragma once

// Builders of BIFF8 formula tokens for the renderer's tests: each returns the
// token byte and its payload, little-endian, as the file format lays them out.
#include "ByteBuilder.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace tokens {

using Bytes = std::vector<uint8_t>;

// Column-field flags: the row part and the column part are relative.
constexpr uint16_t kRowRel = 0x8000;
constexpr uint16_t kColRel = 0x4000;
constexpr uint16_t kRel = kRowRel | kColRel;

inline Bytes Op(uint8_t token)
{
    return {token};
}

inline Bytes Int(uint16_t value)
{
    return ByteBuilder{}.u8(0x1E).u16(value);
}

inline Bytes Num(double value)
{
    return ByteBuilder{}.u8(0x1F).f64(value);
}

inline Bytes Bool(uint8_t value)
{
    return {0x1D, value};
}

inline Bytes Err(uint8_t code)
{
    return {0x1C, code};
}

inline Bytes Str(const std::string& text)
{
    return ByteBuilder{}.u8(0x17).u8(static_cast<uint8_t>(text.size())).u8(0).ascii(text);
}

inline Bytes WideStr(const std::u16string& text)
{
    return ByteBuilder{}.u8(0x17).u8(static_cast<uint8_t>(text.size())).u8(1).utf16(text);
}

// row and column field (column in the low byte, flags above).
inline Bytes Ref(uint16_t row, uint16_t column, uint8_t token = 0x24)
{
    return ByteBuilder{}.u8(token).u16(row).u16(column);
}

inline Bytes Area(uint16_t row1, uint16_t row2, uint16_t column1, uint16_t column2, uint8_t token = 0x25)
{
    return ByteBuilder{}.u8(token).u16(row1).u16(row2).u16(column1).u16(column2);
}

inline Bytes Ref3d(uint16_t refIndex, uint16_t row, uint16_t column, uint8_t token = 0x3A)
{
    return ByteBuilder{}.u8(token).u16(refIndex).u16(row).u16(column);
}

inline Bytes Area3d(uint16_t refIndex, uint16_t row1, uint16_t row2, uint16_t column1, uint16_t column2,
                    uint8_t token = 0x3B)
{
    return ByteBuilder{}.u8(token).u16(refIndex).u16(row1).u16(row2).u16(column1).u16(column2);
}

inline Bytes Func(uint16_t number, uint8_t token = 0x21)
{
    return ByteBuilder{}.u8(token).u16(number);
}

inline Bytes FuncVar(uint8_t count, uint16_t number, uint8_t token = 0x22)
{
    return ByteBuilder{}.u8(token).u8(count).u16(number);
}

inline Bytes Attr(uint8_t type, uint16_t data)
{
    return ByteBuilder{}.u8(0x19).u8(type).u16(data);
}

inline Bytes Name(uint16_t index)
{
    return ByteBuilder{}.u8(0x23).u16(index).u16(0);
}

inline Bytes NameX(uint16_t refIndex, uint16_t index)
{
    return ByteBuilder{}.u8(0x39).u16(refIndex).u16(index).u16(0);
}

inline Bytes Array(uint8_t token = 0x20)
{
    return ByteBuilder{}.u8(token).fill(7, 0);
}

// Array-constant block of the extra data: columns and rows, then values.
inline ByteBuilder ArrayBlock(uint8_t columns, uint16_t rows)
{
    return std::move(ByteBuilder{}.u8(static_cast<uint8_t>(columns - 1)).u16(static_cast<uint16_t>(rows - 1)));
}

// cce, the tokens, then the extra data.
inline Bytes Formula(std::initializer_list<Bytes> parts, const Bytes& extra = {})
{
    Bytes body;
    for (const auto& part : parts)
        body.insert(body.end(), part.begin(), part.end());
    Bytes data = ByteBuilder{}.u16(static_cast<uint16_t>(body.size()));
    data.insert(data.end(), body.begin(), body.end());
    data.insert(data.end(), extra.begin(), extra.end());
    return data;
}

} // namespace tokens
