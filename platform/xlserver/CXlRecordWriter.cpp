/*
 * Serialises BIFF8 records in little-endian order into a byte vector, either as fixed records
 * framed by Begin and End or as continued records split into CONTINUE records at kMaxBody. Begin
 * writes the type and the promised size, the value writers append the body, and End compares the
 * appended bytes with the promise, clearing Ok on a mismatch. Continued records write each header
 * with a zero size and patch it in CloseSegment once m_segmentSize is known. Flush hands the held
 * bytes to a sink and advances m_base, so Position stays a stream offset and PatchU32 reaches only
 * bytes still held.
 */
#include "CXlRecordWriter.h"

#include <cassert>
#include <cstring>

void CXlRecordWriter::Header(uint16_t type)
{
    // Remembers where this segment's header starts so CloseSegment can fill in the size bytes at
    // offsets 2 and 3.
    m_headerPos = m_out.size();
    U16(type);
    U16(0);
    // A segment's size counts only its own body, so it restarts at zero for each CONTINUE record.
    m_segmentSize = 0;
}

void CXlRecordWriter::Begin(uint16_t type, size_t bodySize)
{
    // Ok reports the failure; the header is still written, with only the low 16 bits of the size.
    if (bodySize > kMaxBody)
        m_ok = false;
    m_out.push_back(static_cast<uint8_t>(type));
    m_out.push_back(static_cast<uint8_t>(type >> 8));
    m_out.push_back(static_cast<uint8_t>(bodySize));
    m_out.push_back(static_cast<uint8_t>(bodySize >> 8));
    m_bodyStart = m_out.size();
    m_promised = bodySize;
}

void CXlRecordWriter::End()
{
    // Example: Begin(type, 6) followed by U16 and U32 leaves exactly 6 bytes after m_bodyStart, so
    // matched is true.
    const bool matched = m_out.size() - m_bodyStart == m_promised;
    assert(matched && "record body size differs from its promise");
    if (!matched)
        m_ok = false;
}

void CXlRecordWriter::U8(uint8_t v)
{
    m_out.push_back(v);
}

void CXlRecordWriter::U16(uint16_t v)
{
    m_out.push_back(static_cast<uint8_t>(v));
    m_out.push_back(static_cast<uint8_t>(v >> 8));
}

void CXlRecordWriter::U32(uint32_t v)
{
    U16(static_cast<uint16_t>(v));
    U16(static_cast<uint16_t>(v >> 16));
}

void CXlRecordWriter::F64(double v)
{
    uint64_t bits;
    // The double's bit pattern goes out low word first, giving its 8 bytes in little-endian order.
    std::memcpy(&bits, &v, sizeof bits);
    U32(static_cast<uint32_t>(bits));
    U32(static_cast<uint32_t>(bits >> 32));
}

void CXlRecordWriter::Bytes(std::span<const uint8_t> bytes)
{
    m_out.insert(m_out.end(), bytes.begin(), bytes.end());
}

bool CXlRecordWriter::FitsCompressed(std::u16string_view text)
{
    for (char16_t c : text) {
        // A compressed character keeps only its low byte, so one code unit above 0xFF makes the
        // whole string 16-bit; an empty string counts as compressible.
        if (c > 0xFF)
            return false;
    }
    return true;
}

void CXlRecordWriter::Chars(std::u16string_view text, bool compressed)
{
    for (char16_t c : text) {
        if (compressed)
            U8(static_cast<uint8_t>(c));
        else
            U16(c);
    }
}

size_t CXlRecordWriter::ShortStringSize(std::u16string_view text)
{
    // A count byte and an option byte, then 1 or 2 bytes per character: three 8-bit characters
    // take 2 + 3 = 5 bytes, three characters with one above 0xFF take 2 + 6 = 8.
    return 2 + text.size() * (FitsCompressed(text) ? 1 : 2);
}

size_t CXlRecordWriter::StringSize(std::u16string_view text)
{
    return 3 + text.size() * (FitsCompressed(text) ? 1 : 2);
}

void CXlRecordWriter::ShortString(std::u16string_view text)
{
    const bool compressed = FitsCompressed(text);
    // Only the low 8 bits of the length are written.
    U8(static_cast<uint8_t>(text.size()));
    U8(compressed ? 0 : 1);
    Chars(text, compressed);
}

void CXlRecordWriter::String(std::u16string_view text)
{
    const bool compressed = FitsCompressed(text);
    U16(static_cast<uint16_t>(text.size()));
    U8(compressed ? 0 : 1);
    Chars(text, compressed);
}

void CXlRecordWriter::BeginContinued(uint16_t type)
{
    Header(type);
}

void CXlRecordWriter::CloseSegment()
{
    m_out[m_headerPos + 2] = static_cast<uint8_t>(m_segmentSize);
    m_out[m_headerPos + 3] = static_cast<uint8_t>(m_segmentSize >> 8);
}

void CXlRecordWriter::ContinuedU32(uint32_t v)
{
    // A 32-bit item never straddles two segments: with fewer than 4 bytes left, the segment is
    // closed and the value opens a CONTINUE record.
    if (Room() < 4) {
        CloseSegment();
        Header(kContinue);
    }
    U32(v);
    m_segmentSize += 4;
}

void CXlRecordWriter::ContinuedString(std::u16string_view text)
{
    const bool compressed = FitsCompressed(text);
    const size_t charSize = compressed ? 1 : 2;
    // The count, the option byte and at least one character go together.
    if (Room() < 3 + (text.empty() ? 0 : charSize)) {
        CloseSegment();
        Header(kContinue);
    }
    U16(static_cast<uint16_t>(text.size()));
    U8(compressed ? 0 : 1);
    m_segmentSize += 3;
    while (true) {
        // Only whole characters are written; for 16-bit text Room() / 2 rounds down. Example: 10
        // bytes of room and 7 16-bit characters writes 5 and carries 2 into the next segment.
        const size_t fit = std::min(text.size(), Room() / charSize);
        Chars(text.substr(0, fit), compressed);
        m_segmentSize += fit * charSize;
        text.remove_prefix(fit);
        if (text.empty())
            break;
        CloseSegment();
        Header(kContinue);
        U8(compressed ? 0 : 1);
        m_segmentSize += 1;
    }
}

void CXlRecordWriter::EndContinued()
{
    CloseSegment();
}

void CXlRecordWriter::PatchU32(size_t position, uint32_t v)
{
    // Subtracting m_base turns a stream offset into an index into the held bytes; offsets already
    // flushed or not yet written are refused.
    if (position < m_base || position - m_base + 4 > m_out.size()) {
        m_ok = false;
        return;
    }
    for (size_t i = 0; i < 4; ++i)
        m_out[position - m_base + i] = static_cast<uint8_t>(v >> (8 * i));
}

bool CXlRecordWriter::Flush(const XlStreamSink& sink)
{
    // An empty buffer counts as written without calling the sink.
    const bool written = m_out.empty() || sink(m_base, m_out.data(), m_out.size());
    // m_base advances whatever the sink returned, so Position keeps counting stream offsets.
    m_base += m_out.size();
    m_out.clear();
    return written;
}
