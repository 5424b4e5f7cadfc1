#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Builds little-endian bytes field by field, for fixtures:
//   ByteBuilder{}.u16(0x0809).u16(16).u16(0x0600).u16(0x0010)...
class ByteBuilder {
public:
    ByteBuilder& u8(uint8_t v);
    ByteBuilder& u16(uint16_t v);
    ByteBuilder& u32(uint32_t v);
    ByteBuilder& u64(uint64_t v);
    ByteBuilder& f64(double v);
    ByteBuilder& bytes(const std::vector<uint8_t>& v);
    ByteBuilder& fill(size_t count, uint8_t value);
    // 8-bit characters as they stand.
    ByteBuilder& ascii(const std::string& text);
    // UTF-16LE characters.
    ByteBuilder& utf16(const std::u16string& text);

    const std::vector<uint8_t>& data() const { return m_bytes; }
    size_t size() const { return m_bytes.size(); }
    operator const std::vector<uint8_t>&() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// One BIFF record: type, body length, body.
std::vector<uint8_t> BiffRecord(uint16_t type, const std::vector<uint8_t>& body);

// A BIFF8 BOF record of the given substream type (0x0005 globals, 0x0010
// worksheet, 0x0020 chart, ...).
std::vector<uint8_t> BiffBof(uint16_t substreamType);
std::vector<uint8_t> BiffEof();

constexpr uint16_t kBiffLabel = 0x0204;
constexpr uint16_t kBiffRString = 0x00D6;

// A cell (XF 15) whose text stands in the record itself: LABEL, or RSTRING
// with two formatting runs after the text; 8-bit characters (each the low
// byte of the text's) or UTF-16.
std::vector<uint8_t> BiffTextCell(uint16_t type, uint16_t row, uint16_t column, const std::u16string& text, bool wide);

// A formula's text result as a STRING record and the CONTINUE records after
// it: the text cut into as many equal pieces as wide has entries, the first
// in the STRING record, each written with 16-bit characters or 8-bit ones
// (each the low byte of the text's) as its entry says.
std::vector<uint8_t> BiffStringRecords(const std::u16string& text, const std::vector<bool>& wide);

// Concatenates byte vectors.
std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts);
