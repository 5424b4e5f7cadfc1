/*
 * Translates between Excel automation constants and BIFF8 codes, mostly by searching small
 * constant tables in order, with plain arithmetic for palette colours and error codes. Each loop
 * returns at its first matching entry, except BiffLineOf, which prefers an exact weight. Lookups
 * used for writing give nothing for an unknown value. Lookups used for reading fall back to a
 * default instead: kXlAutomatic for colours, kXlNone for patterns, line styles and underlines,
 * kThin for weights, and "#N/A" for errors.
 */
#include "XlConstants.h"

#include <algorithm>

namespace {

constexpr int32_t kFirstPaletteIcv = 8;
constexpr int32_t kPaletteSize = 56;

struct SPattern {
    int32_t pattern;
    uint8_t fill;
};

// Fill 1 appears twice, under pattern 1 and under kXlAutomatic. Writing either one gives fill 1,
// but reading fill 1 gives pattern 1, the first match.
constexpr SPattern kPatterns[] = {
    {kXlNone, 0}, {1, 1},      {-4125, 2},  {-4126, 3},  {-4124, 4},  {-4128, 5},  {-4166, 6},
    {-4121, 7},   {-4162, 8},  {9, 9},      {10, 10},    {11, 11},    {12, 12},    {13, 13},
    {14, 14},     {15, 15},    {16, 16},    {17, 17},    {18, 18},    {kXlAutomatic, 1},
};

constexpr int32_t kHairline = 1;
constexpr int32_t kThin = 2;
constexpr int32_t kMedium = -4138;
constexpr int32_t kThick = 4;

struct SLine {
    uint8_t biff;
    int32_t style;
    int32_t weight;
};

constexpr int32_t kContinuous = 1;
constexpr int32_t kDash = -4115;
constexpr int32_t kDot = -4118;
constexpr int32_t kDouble = -4119;
constexpr int32_t kDashDot = 4;
constexpr int32_t kDashDotDot = 5;
constexpr int32_t kSlantDashDot = 13;

constexpr SLine kLines[] = {
    {0, kXlNone, kThin},        {1, kContinuous, kThin},     {2, kContinuous, kMedium},
    {3, kDash, kThin},          {4, kDot, kThin},            {5, kContinuous, kThick},
    {6, kDouble, kThick},       {7, kContinuous, kHairline}, {8, kDash, kMedium},
    {9, kDashDot, kThin},       {10, kDashDot, kMedium},     {11, kDashDotDot, kThin},
    {12, kDashDotDot, kMedium}, {13, kSlantDashDot, kMedium},
};

struct SUnderline {
    int32_t style;
    uint8_t biff;
};

constexpr SUnderline kUnderlines[] = {
    {kXlNone, 0}, {2, 1}, {-4119, 2}, {4, 0x21}, {5, 0x22},
};

struct SError {
    uint8_t code;
    std::u16string_view literal;
};

constexpr SError kErrors[] = {
    {0x00, u"#NULL!"}, {0x07, u"#DIV/0!"}, {0x0F, u"#VALUE!"}, {0x17, u"#REF!"},
    {0x1D, u"#NAME?"}, {0x24, u"#NUM!"},   {0x2A, u"#N/A"},
};

// The unsigned constant wraps to a negative int32, so the base is -2146826288 and #DIV/0! (code 7)
// becomes -2146826281.
constexpr int32_t kErrorScodeBase = static_cast<int32_t>(0x800A0000u) + 2000;

bool SameIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    // Only ASCII a-z are folded, so "#n/a" matches "#N/A" but any other character must be equal.
    auto up = [](char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) { return up(x) == up(y); });
}

} // namespace

std::optional<uint8_t> BiffColorOfIndex(int32_t colorIndex)
{
    if (colorIndex < 1 || colorIndex > kPaletteSize)
        return std::nullopt;
    // Example: index 1 gives 8 and index 56 gives 63; 0 and 57 give nothing.
    return static_cast<uint8_t>(colorIndex + kFirstPaletteIcv - 1);
}

int32_t IndexOfBiffColor(uint16_t icv)
{
    // Any icv outside 8..63 reads back as kXlAutomatic; icv 63 gives 56.
    if (icv >= kFirstPaletteIcv && icv < kFirstPaletteIcv + kPaletteSize)
        return icv - kFirstPaletteIcv + 1;
    return kXlAutomatic;
}

std::optional<uint8_t> BiffFillOfPattern(int32_t pattern)
{
    for (const auto& p : kPatterns) {
        if (p.pattern == pattern)
            return p.fill;
    }
    return std::nullopt;
}

int32_t PatternOfBiffFill(uint8_t fill)
{
    for (const auto& p : kPatterns) {
        if (p.fill == fill)
            return p.pattern;
    }
    return kXlNone;
}

bool IsValidWeight(int32_t weight)
{
    return weight == kHairline || weight == kThin || weight == kMedium || weight == kThick;
}

std::optional<uint8_t> BiffLineOf(int32_t lineStyle, int32_t weight)
{
    if (lineStyle == kXlNone)
        return 0;
    // The nearest weight the style exists in.
    const SLine* best = nullptr;
    for (const auto& line : kLines) {
        if (line.style != lineStyle || line.biff == 0)
            continue;
        // The first entry of the style is the fallback, and an entry with the exact weight
        // replaces it. For example, kDot with kThick has no thick entry and gives 4, while kDash
        // with kMedium gives 8.
        if (!best || line.weight == weight)
            best = &line;
    }
    // A style with no entry in the table gives nothing.
    if (!best)
        return std::nullopt;
    return best->biff;
}

int32_t LineStyleOfBiff(uint8_t biff)
{
    for (const auto& line : kLines) {
        if (line.biff == biff)
            return line.style;
    }
    return kXlNone;
}

int32_t WeightOfBiff(uint8_t biff)
{
    for (const auto& line : kLines) {
        if (line.biff == biff)
            return line.weight;
    }
    return kThin;
}

std::optional<uint8_t> BiffUnderlineOf(int32_t underline)
{
    for (const auto& u : kUnderlines) {
        if (u.style == underline)
            return u.biff;
    }
    return std::nullopt;
}

int32_t UnderlineOfBiff(uint8_t biff)
{
    for (const auto& u : kUnderlines) {
        if (u.biff == biff)
            return u.style;
    }
    return kXlNone;
}

std::optional<uint8_t> BiffErrorOfLiteral(std::u16string_view text)
{
    for (const auto& e : kErrors) {
        if (SameIgnoringCase(e.literal, text))
            return e.code;
    }
    return std::nullopt;
}

std::u16string_view LiteralOfBiffError(uint8_t code)
{
    for (const auto& e : kErrors) {
        if (e.code == code)
            return e.literal;
    }
    return u"#N/A";
}

std::optional<uint8_t> BiffErrorOfScode(int32_t scode)
{
    for (const auto& e : kErrors) {
        // Only codes in the table are recognised; the base plus an unlisted code gives nothing.
        if (kErrorScodeBase + e.code == scode)
            return e.code;
    }
    return std::nullopt;
}

int32_t ScodeOfBiffError(uint8_t code)
{
    // The code is added without checking it against the table.
    return kErrorScodeBase + code;
}
