#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// BIFF colour indexes with a meaning of their own.
constexpr uint16_t kIcvAutoForeground = 0x40;
constexpr uint16_t kIcvAutoBackground = 0x41;
constexpr uint16_t kIcvFontAuto = 0x7FFF;

// Border sides in the order of the format's line arrays.
enum EXlBorderSide : uint8_t { kBorderLeft, kBorderRight, kBorderTop, kBorderBottom, kBorderDiagonal };
constexpr int kBorderSideCount = 5;

struct SXlFont {
    std::u16string name = u"Arial";
    uint16_t heightTwips = 200;
    uint16_t color = kIcvFontAuto;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    uint8_t underline = 0; // BIFF underline kind: 0 none, 1 single, 2 double, 0x21, 0x22 accounting
    friend bool operator==(const SXlFont&, const SXlFont&) = default;
};

// Everything one cell format (XF) holds that the server can set. The fill is
// kept as the automation model sees it (interior colour, pattern, pattern
// colour); the writer turns it into BIFF's foreground and background.
struct SXlCellFormat {
    uint16_t font = 0;
    uint16_t numberFormat = 0;
    uint8_t fillPattern = 0;
    uint8_t interiorColor = kIcvAutoBackground;
    uint8_t patternColor = kIcvAutoForeground;
    uint8_t lineStyle[kBorderSideCount] = {};
    uint8_t lineColor[kBorderSideCount] = {};
    bool diagonalDown = false;
    bool diagonalUp = false;
    friend bool operator==(const SXlCellFormat&, const SXlCellFormat&) = default;
};

// The workbook's fonts, number formats and cell formats, each kept once.
// Format 0 and font 0 are the defaults; number format codes below 164 are
// BIFF's built-in ones. Every put makes the format it gives, so formats and
// fonts that cells only passed through on their way to the ones they show
// build up: the caps count the ones in use, the others are let go when the
// table is full (ReleaseUnused) and their places taken by new ones. A change
// refused part way lets go of what it made at once (EndChange): no cell took
// it.
class CXlStyleTable {
public:
    static constexpr uint16_t kFirstUserNumberFormat = 164;
    static constexpr size_t kMaxCellFormats = 4000;
    static constexpr size_t kMaxFonts = 500;
    static constexpr size_t kMaxUserNumberFormats = 3000;

    CXlStyleTable();

    const SXlCellFormat& Format(uint16_t index) const { return m_formats[index]; }
    // The places of formats (and fonts), those let go included.
    size_t FormatSlots() const { return m_formats.size(); }
    size_t FormatCount() const { return m_formats.size() - m_freeFormats.size(); }
    std::optional<uint16_t> InternFormat(const SXlCellFormat& format);

    const SXlFont& Font(uint16_t index) const { return m_fonts[index]; }
    size_t FontSlots() const { return m_fonts.size(); }
    size_t FontCount() const { return m_fonts.size() - m_freeFonts.size(); }
    std::optional<uint16_t> InternFont(const SXlFont& font);
    // Font 0: the font of every cell that sets none of its own.
    void SetStandardFont(const SXlFont& font) { m_fonts.front() = font; }

    // How many times a format or font was refused because its table was
    // full: a change refused for it may succeed after ReleaseUnused.
    uint64_t CapRefusals() const { return m_capRefusals; }
    // Lets go of every format that used (by format index) does not mark and
    // of every font that no format kept uses; format 0 and font 0 stay.
    void ReleaseUnused(const std::vector<bool>& used);
    // The formats and fonts made from BeginChange on are noted; EndChange
    // lets them go again unless the change was taken.
    void BeginChange();
    void EndChange(bool taken);

    // The code of a number format text: a built-in code where BIFF has one,
    // else a user code. Nothing for empty text or a full table.
    std::optional<uint16_t> InternNumberFormat(std::u16string_view text);
    std::u16string NumberFormatText(uint16_t code) const;
    const std::vector<std::u16string>& UserNumberFormats() const { return m_userNumberFormats; }

private:
    struct SFormatHash {
        size_t operator()(const SXlCellFormat& f) const;
    };
    // Number format texts are looked up as the caller holds them.
    struct STextHash {
        using is_transparent = void;
        size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>{}(text); }
    };
    std::optional<uint16_t> FindOrAddNumberFormat(std::u16string_view text);
    void ReleaseUnusedFonts();
    void FreeFormat(uint16_t index);
    void FreeFont(uint16_t index);

    std::vector<SXlCellFormat> m_formats;
    std::unordered_map<SXlCellFormat, uint16_t, SFormatHash> m_formatIndex;
    // Places let go, taken again before the table grows.
    std::vector<uint16_t> m_freeFormats;
    std::vector<SXlFont> m_fonts;
    std::vector<bool> m_fontFree;
    std::vector<uint16_t> m_freeFonts;
    uint64_t m_capRefusals = 0;
    // What the change under way made (BeginChange to EndChange).
    bool m_noting = false;
    std::vector<uint16_t> m_madeFormats;
    std::vector<uint16_t> m_madeFonts;
    std::vector<std::u16string> m_userNumberFormats;
    std::unordered_map<std::u16string, uint16_t, STextHash, std::equal_to<>> m_numberFormatIndex;
    // A save puts one number format on cell after cell: the last one found
    // answers again at once.
    std::u16string m_lastNumberFormat;
    uint16_t m_lastNumberFormatCode = 0;
};
