#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

// Puts bytes at a position of the stream being written; false when they
// could not be written.
using XlStreamSink = std::function<bool(size_t position, const uint8_t* data, size_t size)>;

// Writes BIFF8 records into a stream. Every record is begun with the body
// size it promises; End checks that exactly that many bytes went out, so a
// miscounted record fails the save instead of shifting every later record.
// Records longer than one record body are written as continued records:
// this is the one place that splits them into CONTINUE records.
class CXlRecordWriter {
public:
    static constexpr size_t kMaxBody = 8224;
    static constexpr uint16_t kContinue = 0x003C;

    // Records go into out; base is the stream position of out's first byte.
    explicit CXlRecordWriter(std::vector<uint8_t>& out, size_t base = 0) : m_out(out), m_base(base) {}

    void Begin(uint16_t type, size_t bodySize);
    void End();
    // False once any record did not match its promised size, or a patch
    // missed the bytes still held.
    bool Ok() const { return m_ok; }
    size_t Position() const { return m_base + m_out.size(); }

    // Hands the bytes held to sink and forgets them, between records only;
    // false when the sink failed.
    size_t Held() const { return m_out.size(); }
    bool Flush(const XlStreamSink& sink);

    void U8(uint8_t v);
    void U16(uint16_t v);
    void U32(uint32_t v);
    void F64(double v);
    void Bytes(std::span<const uint8_t> bytes);
    // A string with an 8-bit (short) or 16-bit character count, then the
    // option byte and the characters, 8-bit when every one fits.
    void ShortString(std::u16string_view text);
    void String(std::u16string_view text);
    static size_t ShortStringSize(std::u16string_view text);
    static size_t StringSize(std::u16string_view text);
    static bool FitsCompressed(std::u16string_view text);

    // Continued records: fixed items never split; a string's count and option
    // byte stay with its first character, and where the characters run on
    // into a CONTINUE record it starts with a fresh option byte.
    void BeginContinued(uint16_t type);
    void ContinuedU32(uint32_t v);
    void ContinuedString(std::u16string_view text);
    void EndContinued();

    // Overwrites a 32-bit field written earlier and still held (stream
    // offsets).
    void PatchU32(size_t position, uint32_t v);

private:
    void Header(uint16_t type);
    void CloseSegment();
    size_t Room() const { return kMaxBody - m_segmentSize; }
    void Chars(std::u16string_view text, bool compressed);

    std::vector<uint8_t>& m_out;
    size_t m_base = 0;
    size_t m_bodyStart = 0;
    size_t m_promised = 0;
    size_t m_headerPos = 0;
    size_t m_segmentSize = 0;
    bool m_ok = true;
};
