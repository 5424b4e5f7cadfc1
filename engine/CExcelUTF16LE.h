#pragma once

#include "CByteBuffer.h"

#include <cstdint>
#include <string>

// Reader of one BIFF8 string: character count (1 or 2 bytes), option flags,
// optional run count and phonetic size, then the characters.
class CExcelUTF16LE {
public:
    // Copies the available bytes from the string's first byte.
    CExcelUTF16LE(const uint8_t* bytes, uint32_t available, int countWidth);
    virtual ~CExcelUTF16LE() = default;

    uint16_t GetCharCount() const;
    uint8_t GetFlags() const;
    bool IsUnicode() const { return (GetFlags() & 0x01) != 0; }
    bool HasExtString() const { return (GetFlags() & 0x04) != 0; }
    bool IsRich() const { return (GetFlags() & 0x08) != 0; }

    // The characters up to the first NUL, never past the bytes held.
    std::u16string GetText() const;

private:
    CByteBuffer m_bytes;
    uint16_t m_nStart = 0;
    uint8_t m_nCountWidth;
};
