/*
 * Keeps a copy of one directory entry's bytes and decodes its name from them.
 */
#include "CDirEntryOle.h"

#include <algorithm>

CDirEntryOle::CDirEntryOle(const uint8_t* bytes)
{
    // Reads exactly kOleDirEntrySize bytes, so bytes must point at a whole entry.
    std::copy(bytes, bytes + kOleDirEntrySize, m_bytes.begin());
}

std::u16string CDirEntryOle::GetName() const
{
    constexpr uint32_t kNameChars = 32;
    std::u16string name;
    for (uint32_t i = 0; i < kNameChars; ++i) {
        const char16_t c = static_cast<char16_t>(LoadLe16(&m_bytes[2 * i]));
        if (c == 0)
            break;
        name.push_back(c);
    }
    return name;
}
