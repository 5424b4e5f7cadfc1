#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Writes BIFF8 records into a stream. Every record is begun with the body
// size it promises; End checks that exactly that many bytes went out, so a
// miscounted record fails the save instead of shifting every later record.
// Records longer than one record body are written as continued records:
// this is the one place that splits them into CONTINUE records.
class CXlRecordWriter {
public:
    static constexpr size_t kMaxBody = 8224;
    static constexpr uint16_t kContinue = 0x003C;

    explicit CXlRecordWriter(std::vector<uint8_t>& out) : m_out(out) {}

    void Begin(uint16_t type, size_t bodySize);
    void End();
    // False once any record did not match its promised size.
    bool Ok() const { return m_ok; }
    size_t Position() const { return m_out.size(); }

    void U8(uint8_t v);
    void U16(uint16_t v);
    void U32(uint32_t v);
    void F64(double v);
    void Bytes(const std::vector<uint8_t>& bytes);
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

    // Overwrites a 32-bit field written earlier (stream offsets).
    void PatchU32(size_t position, uint32_t v);

private:
    void Header(uint16_t type);
    void CloseSegment();
    size_t Room() const { return kMaxBody - m_segmentSize; }
    void Chars(std::u16string_view text, bool compressed);

    std::vector<uint8_t>& m_out;
    size_t m_bodyStart = 0;
    size_t m_promised = 0;
    size_t m_headerPos = 0;
    size_t m_segmentSize = 0;
    bool m_ok = true;
};
