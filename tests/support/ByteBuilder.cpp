/*
 * Appends fixed-width little-endian fields to a growing byte vector, each call answering the
 * builder so that calls chain. The wider writers are made from the narrower ones, low part first.
 * The free functions build BIFF records on top of the builder: a record is its type, its body
 * length and its body, and the BOF, text-cell and STRING helpers compose such bodies.
 */
#include "ByteBuilder.h"

#include <cstring>

ByteBuilder& ByteBuilder::u8(uint8_t v)
{
    m_bytes.push_back(v);
    return *this;
}

ByteBuilder& ByteBuilder::u16(uint16_t v)
{
    // Low byte first: 0x0809 is written as 09 08.
    return u8(static_cast<uint8_t>(v)).u8(static_cast<uint8_t>(v >> 8));
}

ByteBuilder& ByteBuilder::u32(uint32_t v)
{
    return u16(static_cast<uint16_t>(v)).u16(static_cast<uint16_t>(v >> 16));
}

ByteBuilder& ByteBuilder::u64(uint64_t v)
{
    return u32(static_cast<uint32_t>(v)).u32(static_cast<uint32_t>(v >> 32));
}

ByteBuilder& ByteBuilder::f64(double v)
{
    // memcpy takes the double's bit pattern without breaking aliasing rules; u64 then writes it
    // low byte first.
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return u64(bits);
}

ByteBuilder& ByteBuilder::bytes(const std::vector<uint8_t>& v)
{
    m_bytes.insert(m_bytes.end(), v.begin(), v.end());
    return *this;
}

ByteBuilder& ByteBuilder::fill(size_t count, uint8_t value)
{
    m_bytes.insert(m_bytes.end(), count, value);
    return *this;
}

ByteBuilder& ByteBuilder::ascii(const std::string& text)
{
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    return *this;
}

ByteBuilder& ByteBuilder::utf16(const std::u16string& text)
{
    for (char16_t ch : text)
        u16(static_cast<uint16_t>(ch));
    return *this;
}

std::vector<uint8_t> BiffRecord(uint16_t type, const std::vector<uint8_t>& body)
{
    // The length field holds the body's size cut to 16 bits.
    return ByteBuilder{}.u16(type).u16(static_cast<uint16_t>(body.size())).bytes(body);
}

std::vector<uint8_t> BiffBof(uint16_t substreamType)
{
    // The BOF body is sixteen bytes: four 16-bit fields, then two 32-bit fields.
    return BiffRecord(0x0809, ByteBuilder{}
                                  .u16(0x0600)        // BIFF8
                                  .u16(substreamType) // substream kind
                                  .u16(0x0DBB)        // build
                                  .u16(0x07CC)        // build year
                                  .u32(0x000100C1)    // history flags
                                  .u32(0x00000006));  // lowest version
}

std::vector<uint8_t> BiffEof()
{
    return BiffRecord(0x000A, {});
}

std::vector<uint8_t> BiffTextCell(uint16_t type, uint16_t row, uint16_t column, const std::u16string& text, bool wide)
{
    ByteBuilder body;
    // Body: row, column, XF index 15, character count, then a flag byte of 1 for UTF-16 and 0 for
    // 8-bit.
    body.u16(row).u16(column).u16(15).u16(static_cast<uint16_t>(text.size())).u8(wide ? 1 : 0);
    for (char16_t ch : text)
        wide ? body.u16(ch) : body.u8(static_cast<uint8_t>(ch));
    if (type == kBiffRString)
        body.u16(2).u16(0).u16(5).u16(1).u16(6); // runs from characters 0 and 1
    return BiffRecord(type, body);
}

std::vector<uint8_t> BiffStringRecords(const std::u16string& text, const std::vector<bool>& wide)
{
    std::vector<uint8_t> out;
    const size_t pieces = wide.size();
    for (size_t k = 0; k < pieces; ++k) {
        ByteBuilder body;
        if (k == 0)
            body.u16(static_cast<uint16_t>(text.size()));
        body.u8(wide[k] ? 1 : 0);
        // Piece k holds characters from size*k/n up to size*(k+1)/n. For example, 10 characters in
        // 3 pieces split as 0–2, 3–5 and 6–9. Each piece carries its own flag byte, but only the
        // first carries the character count. An empty wide gives no records.
        for (size_t i = text.size() * k / pieces; i < text.size() * (k + 1) / pieces; ++i)
            wide[k] ? body.u16(text[i]) : body.u8(static_cast<uint8_t>(text[i]));
        const auto record = BiffRecord(k == 0 ? 0x0207 : 0x003C, body);
        out.insert(out.end(), record.begin(), record.end());
    }
    return out;
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}
