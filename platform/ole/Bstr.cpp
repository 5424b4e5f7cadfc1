/*
 * Allocates length-prefixed UTF-16 text. One malloc block holds a 32-bit byte count, the
 * characters and a terminating zero, and the handle points just past the count. SysFreeString and
 * SysStringLen step back over that prefix, so they expect pointers from these allocators.
 */
#include "Bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr size_t kPrefix = sizeof(uint32_t);

} // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    // Limits the length so that the byte count, prefix and terminator all fit in 32 bits.
    if (length > (std::numeric_limits<uint32_t>::max() - kPrefix) / sizeof(OLECHAR) - 1)
        return nullptr;
    const size_t bytes = size_t(length) * sizeof(OLECHAR);
    auto* block = static_cast<uint8_t*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    const uint32_t byteLength = static_cast<uint32_t>(bytes);
    std::memcpy(block, &byteLength, kPrefix);
    auto* chars = reinterpret_cast<OLECHAR*>(block + kPrefix);
    // With null text and a nonzero length, the characters are zeroed.
    if (text && length)
        std::memcpy(chars, text, bytes);
    else if (length)
        std::memset(chars, 0, bytes);
    chars[length] = 0;
    return chars;
}

BSTR SysAllocString(const OLECHAR* text)
{
    if (!text)
        return nullptr;
    return SysAllocStringLen(text, static_cast<UINT>(std::char_traits<OLECHAR>::length(text)));
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(reinterpret_cast<uint8_t*>(text) - kPrefix);
}

UINT SysStringLen(BSTR text)
{
    if (!text)
        return 0;
    uint32_t byteLength = 0;
    std::memcpy(&byteLength, reinterpret_cast<uint8_t*>(text) - kPrefix, kPrefix);
    // The stored count is in bytes, so it is divided by two-byte characters.
    return byteLength / sizeof(OLECHAR);
}

BSTR SysAllocText(std::u16string_view text)
{
    return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

std::u16string_view BstrView(BSTR text)
{
    // A null handle becomes an empty view.
    return std::u16string_view(text ? text : u"", SysStringLen(text));
}
