/*
 * Converts text by decoding one side into code points and encoding them again with AppendUtf8 or
 * AppendUtf16. Unpaired surrogates and malformed UTF-8 each become U+FFFD instead of failing, and
 * paths pass through UTF-8 in both directions.
 */
#include "Text.h"

#include <system_error>

namespace {

// Picks the shortest form by range: U+20AC is below 0x10000 and gives E2 82 AC. Callers here pass
// at most 0x10FFFF, so four bytes is the most.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        // Example: U+1F600 minus 0x10000 is 0xF600, which gives D83D and then DE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

constexpr char32_t kReplacement = 0xFFFD;

} // namespace

std::u16string_view Utf16Prefix(std::u16string_view text, size_t count)
{
    if (count >= text.size())
        return text;
    // Only a high surrogate as the last kept unit is dropped; a cut right after a low surrogate
    // keeps the whole pair.
    const bool halfCut = count > 0 && text[count - 1] >= 0xD800 && text[count - 1] <= 0xDBFF;
    return text.substr(0, halfCut ? count - 1 : count);
}

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            unit = kReplacement;
        }
        AppendUtf8(out, unit);
    }
    return out;
}

std::u16string FromUtf8(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the count of continuation bytes; a continuation byte, or 0xF8 and
        // above, as a lead gives -1.
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        // A bad lead, or a sequence cut off by the end of the text, yields one U+FFFD and advances
        // one byte.
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
            AppendUtf16(out, kReplacement);
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for one, two or three
        // continuation bytes.
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!valid || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            AppendUtf16(out, kReplacement);
            // Only the lead byte is consumed, so the bytes after it are read again as possible
            // leads.
            ++i;
            continue;
        }
        AppendUtf16(out, cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::filesystem::path PathFromText(std::u16string_view text)
{
    return std::filesystem::path(ToUtf8(text));
}

std::u16string TextFromPath(const std::filesystem::path& path)
{
    return FromUtf8(path.native());
}

std::u16string SystemReasonSuffix(int error)
{
    if (error == 0)
        return {};
    return u" (" + FromUtf8(std::generic_category().message(error)) + u")";
}
