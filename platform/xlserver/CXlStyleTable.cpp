/*
 * Keeps the workbook's fonts, cell formats and number formats, each once. Formats are found
 * through a hash map and fonts by a scan. Places let go are reused lowest first, because the free
 * lists are kept sorted high to low and are taken from the back. BeginChange and EndChange bracket
 * a change so that what it made can be let go if it is refused. ReleaseUnused frees the formats no
 * cell uses, then the fonts no remaining format uses. User number formats get codes from 164 up
 * and are never freed.
 */
#include "CXlStyleTable.h"

#include "BuiltInNumberFormats.h"

#include <algorithm>

namespace {

// Folds ASCII letters only, so built-in format texts match regardless of letter case.
bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
               auto lower = [](char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

} // namespace

size_t CXlStyleTable::SFormatHash::operator()(const SXlCellFormat& f) const
{
    // The fields packed into three words, then mixed: every put of a cell
    // format looks its new format up.
    const uint64_t head = uint64_t{f.font} | uint64_t{f.numberFormat} << 16 | uint64_t{f.fillPattern} << 32 |
                          uint64_t{f.interiorColor} << 40 | uint64_t{f.patternColor} << 48 |
                          uint64_t{f.diagonalDown} << 56 | uint64_t{f.diagonalUp} << 57;
    // The five border sides take one byte each, 40 bits per word.
    uint64_t styles = 0;
    uint64_t colors = 0;
    for (int i = 0; i < kBorderSideCount; ++i) {
        styles = styles << 8 | f.lineStyle[i];
        colors = colors << 8 | f.lineColor[i];
    }
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    uint64_t h = (head ^ styles * 0xC2B2AE3D27D4EB4Full) * kMultiplier;
    h = (h ^ colors ^ (h >> 29)) * kMultiplier;
    return static_cast<size_t>(h ^ (h >> 32));
}

CXlStyleTable::CXlStyleTable()
{
    // Format 0 and font 0 are the defaults; the release loops start at 1, so they are never freed.
    m_formats.emplace_back();
    m_formatIndex.emplace(m_formats.front(), 0);
    m_fonts.emplace_back();
    m_fontFree.push_back(false);
}

std::optional<uint16_t> CXlStyleTable::InternFormat(const SXlCellFormat& format)
{
    // An equal format returns its existing index, so no format is stored twice.
    const auto found = m_formatIndex.find(format);
    if (found != m_formatIndex.end())
        return found->second;
    // The cap counts formats in use; places let go do not count.
    if (FormatCount() >= kMaxCellFormats) {
        ++m_capRefusals;
        return std::nullopt;
    }
    uint16_t index = 0;
    if (m_freeFormats.empty()) {
        index = static_cast<uint16_t>(m_formats.size());
        m_formats.push_back(format);
    } else {
        index = m_freeFormats.back();
        m_freeFormats.pop_back();
        m_formats[index] = format;
    }
    m_formatIndex.emplace(format, index);
    if (m_noting)
        m_madeFormats.push_back(index);
    return index;
}

std::optional<uint16_t> CXlStyleTable::InternFont(const SXlFont& font)
{
    // A freed place still holds its old font, so it is skipped here rather than matched.
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        if (!m_fontFree[i] && m_fonts[i] == font)
            return static_cast<uint16_t>(i);
    }
    if (FontCount() >= kMaxFonts) {
        ++m_capRefusals;
        return std::nullopt;
    }
    uint16_t index = 0;
    if (m_freeFonts.empty()) {
        index = static_cast<uint16_t>(m_fonts.size());
        m_fonts.push_back(font);
        m_fontFree.push_back(false);
    } else {
        index = m_freeFonts.back();
        m_freeFonts.pop_back();
        m_fonts[index] = font;
        m_fontFree[index] = false;
    }
    if (m_noting)
        m_madeFonts.push_back(index);
    return index;
}

void CXlStyleTable::ReleaseUnused(const std::vector<bool>& used)
{
    // A freed place still holds its old format. Freeing it again would erase, by value, a live map
    // entry for an equal format at another place, and would list the place twice.
    std::vector<bool> free(m_formats.size(), false);
    for (uint16_t index : m_freeFormats)
        free[index] = true;
    // Indexes past the end of used count as unused.
    for (size_t i = 1; i < m_formats.size(); ++i) {
        if (!free[i] && !(i < used.size() && used[i]))
            FreeFormat(static_cast<uint16_t>(i));
    }
    // The lowest places are taken first.
    std::sort(m_freeFormats.rbegin(), m_freeFormats.rend());
    // Fonts go second, because their use is counted only over the formats still kept.
    ReleaseUnusedFonts();
}

void CXlStyleTable::FreeFormat(uint16_t index)
{
    m_formatIndex.erase(m_formats[index]);
    m_freeFormats.push_back(index);
}

void CXlStyleTable::FreeFont(uint16_t index)
{
    m_fontFree[index] = true;
    m_freeFonts.push_back(index);
}

void CXlStyleTable::BeginChange()
{
    m_noting = true;
    m_madeFormats.clear();
    m_madeFonts.clear();
}

void CXlStyleTable::EndChange(bool taken)
{
    m_noting = false;
    // A change that was taken keeps everything it made.
    if (taken)
        return;
    // Only formats made since can use a font made since: both go.
    for (uint16_t index : m_madeFormats)
        FreeFormat(index);
    for (uint16_t index : m_madeFonts)
        FreeFont(index);
    std::sort(m_freeFormats.rbegin(), m_freeFormats.rend());
    std::sort(m_freeFonts.rbegin(), m_freeFonts.rend());
}

void CXlStyleTable::ReleaseUnusedFonts()
{
    // Font 0 is always kept.
    std::vector<bool> used(m_fonts.size(), false);
    used[0] = true;
    // The map holds only live formats, since FreeFormat erases each freed one.
    for (const auto& [format, index] : m_formatIndex)
        used[format.font] = true;
    for (size_t i = 1; i < m_fonts.size(); ++i) {
        if (!used[i] && !m_fontFree[i])
            FreeFont(static_cast<uint16_t>(i));
    }
    std::sort(m_freeFonts.rbegin(), m_freeFonts.rend());
}

std::optional<uint16_t> CXlStyleTable::InternNumberFormat(std::u16string_view text)
{
    // Texts over 255 characters are refused.
    if (text.empty() || text.size() > 255)
        return std::nullopt;
    // Repeated puts of the same text skip both searches below.
    if (text == m_lastNumberFormat)
        return m_lastNumberFormatCode;
    const auto code = FindOrAddNumberFormat(text);
    if (code) {
        m_lastNumberFormat = text;
        m_lastNumberFormatCode = *code;
    }
    return code;
}

std::optional<uint16_t> CXlStyleTable::FindOrAddNumberFormat(std::u16string_view text)
{
    // The built-in codes by their texts: a recovered cell keeps its built-in
    // code, so every reader shows it in its own locale.
    for (uint16_t code = 0; code < kBuiltInNumberFormatCount; ++code) {
        const std::u16string_view builtIn = BuiltInNumberFormat(code);
        // Built-in codes with no text are skipped.
        if (!builtIn.empty() && EqualsIgnoringCase(text, builtIn))
            return code;
    }
    const auto found = m_numberFormatIndex.find(text);
    if (found != m_numberFormatIndex.end())
        return found->second;
    if (m_userNumberFormats.size() >= kMaxUserNumberFormats)
        return std::nullopt;
    // Codes follow insertion order: the third user format gets 164 + 2 = 166.
    const auto code = static_cast<uint16_t>(kFirstUserNumberFormat + m_userNumberFormats.size());
    m_userNumberFormats.emplace_back(text);
    // The map key is its own string, so the caller's view need not outlive the call.
    m_numberFormatIndex.emplace(m_userNumberFormats.back(), code);
    return code;
}

std::u16string CXlStyleTable::NumberFormatText(uint16_t code) const
{
    // A code in the user range with no entry yet falls through to the built-in lookup, and a code
    // with no text there reads as General.
    if (code >= kFirstUserNumberFormat && size_t(code - kFirstUserNumberFormat) < m_userNumberFormats.size())
        return m_userNumberFormats[code - kFirstUserNumberFormat];
    const std::u16string_view builtIn = BuiltInNumberFormat(code);
    return builtIn.empty() ? u"General" : std::u16string(builtIn);
}
