/*
 * Tests the globals record classes and the CExcelWorkBook lookups built on them. Helpers lay out
 * FONT, FORMAT and XF bodies with ByteBuilder, and each test builds a record from the bytes and
 * checks its getters, including on cut or absent bodies. The lookup tests fill a workbook through
 * its Add calls or straight into its lists. They then check the index rules: font index 4 is
 * skipped, defined names count from 1, the first workbook format for an index wins over built-in
 * codes, and out-of-range indexes give null or empty results.
 */
#include "ByteBuilder.h"
#include "CExcelWorkBook.h"

#include <gtest/gtest.h>

namespace {

// Fourteen bytes of fixed fields come first, then the name length at offset 14, a zero flag byte
// for 8-bit characters, and the ASCII name from offset 16.
std::vector<uint8_t> FontBody(uint16_t twips, uint16_t options, uint16_t weight, uint8_t underline,
                              const std::string& name)
{
    return ByteBuilder{}
        .u16(twips)
        .u16(options)
        .u16(0x7FFF) // colour index: window text
        .u16(weight)
        .u16(1)  // escapement: superscript
        .u8(underline)
        .u8(2)   // family
        .u8(238) // character set
        .u8(0)
        .u8(static_cast<uint8_t>(name.size()))
        .u8(0) // 8-bit characters
        .ascii(name);
}

std::vector<uint8_t> FormatBody(uint16_t index, const std::string& code)
{
    return ByteBuilder{}.u16(index).u16(static_cast<uint16_t>(code.size())).u8(0).ascii(code);
}

// Returns a heap record that each caller passes to a CTList or a CExcelWorkBook.
CExcelRecordWBFORMAT* NewFormat(uint16_t index, const std::string& code)
{
    const auto body = FormatBody(index, code);
    return new CExcelRecordWBFORMAT(body.data(), static_cast<uint32_t>(body.size()));
}

// The body is twenty bytes: the font, format and type words, three zero bytes, the used-attribute
// byte at offset 9, and ten zero bytes of border and pattern fields. The constructor is given no
// length, so the body is built full-size.
CExcelRecordWBXF* NewXF(uint16_t font, uint16_t format, uint16_t type = 0, uint8_t used = 0)
{
    const std::vector<uint8_t> body = ByteBuilder{}.u16(font).u16(format).u16(type).fill(3, 0).u8(used).fill(10, 0);
    return new CExcelRecordWBXF(body.data());
}

} // namespace

TEST(FontRecord, DecodesTheFieldsOfItsBody)
{
    const auto body = FontBody(239, 0x000A, 400, 0, "Arial");
    CExcelRecordWBFONT font(body.data(), static_cast<uint32_t>(body.size()));
    EXPECT_EQ(font.GetHeightPoints(), 11); // 239 twips, whole points
    EXPECT_EQ(font.GetOptions(), 0x000A);
    EXPECT_EQ(font.GetColorIndex(), 0x7FFF);
    EXPECT_EQ(font.GetWeight(), 400);
    EXPECT_EQ(font.GetEscapement(), 1);
    EXPECT_EQ(font.GetCharSet(), 238);
    EXPECT_EQ(font.GetName(), u"Arial");
    // Options 0x000A set bits 0x0002 and 0x0008, which read as italic and strike-out.
    EXPECT_TRUE(font.IsItalic());
    EXPECT_TRUE(font.IsStrikeOut());
}

TEST(FontRecord, BoldComesFromTheWeightAndUnderlineFromTheUnderlineByte)
{
    struct Case {
        uint16_t options;
        uint16_t weight;
        uint8_t underline;
        bool bold;
        bool underlined;
    };
    // Bold follows the weight alone: 699 is not bold, 700 is, and option bit 0x0001 in the first
    // case is ignored. Any non-zero underline byte, 0x21 included, counts as underlined.
    const Case cases[] = {
        {0x0003, 400, 0, false, false}, // stale option bits say nothing
        {0x0000, 700, 0, true, false},
        {0x0000, 900, 1, true, true},
        {0x0004, 699, 0x21, false, true}, // single accounting underline
    };
    for (const Case& c : cases) {
        const auto body = FontBody(200, c.options, c.weight, c.underline, "X");
        CExcelRecordWBFONT font(body.data(), static_cast<uint32_t>(body.size()));
        EXPECT_EQ(font.IsBold(), c.bold) << c.weight;
        EXPECT_EQ(font.IsUnderline(), c.underlined) << int{c.underline};
    }
}

TEST(FontRecord, ShortBodiesReadZeroAndAnEmptyName)
{
    // Fourteen bytes end before the name length at offset 14, so the name is empty.
    const std::vector<uint8_t> body = ByteBuilder{}.u16(200).u16(2).fill(10, 0);
    CExcelRecordWBFONT font(body.data(), static_cast<uint32_t>(body.size()));
    EXPECT_EQ(font.GetName(), u"");
    EXPECT_EQ(font.GetCharSet(), 0);
    CExcelRecordWBFONT empty(nullptr, 0);
    EXPECT_EQ(empty.GetHeightPoints(), 0);
    EXPECT_EQ(empty.GetName(), u"");
    // A name cut by the body's end keeps the characters that are there.
    const std::vector<uint8_t> cut = ByteBuilder{}.fill(14, 0).u8(5).u8(0).ascii("Ari");
    EXPECT_EQ(CExcelRecordWBFONT(cut.data(), static_cast<uint32_t>(cut.size())).GetName(), u"Ari");
}

TEST(XFRecord, DecodesFieldsAndBitFields)
{
    // The first 32-bit field, all ones, fills four 4-bit line styles (15 each), the 7-bit left and
    // right colours (127 each) and both diagonal bits. The next packs the top colour in bits 0–6,
    // the bottom in 7–13, the diagonal colour in 14–20, the diagonal style in 21–24 and the fill
    // pattern from bit 26. The last 16 bits hold the pattern colour in 0–6 and the background in
    // 7–13.
    const std::vector<uint8_t> body = ByteBuilder{}
                                          .u16(5)      // font index
                                          .u16(164)    // format index
                                          .u16(0x0001) // type and protection
                                          .u8(0x21)    // alignment
                                          .u8(90)      // rotation
                                          .u8(0)       // indent
                                          .u8(0x6C)    // used: format, font, border, pattern
                                          .u32(0xFFFFFFFF)
                                          .u32((3u << 26) | (0xFu << 21) | (0x55u << 14) | (0x22u << 7) | 0x11u)
                                          .u16((0x41u << 7) | 0x0Au);
    CExcelRecordWBXF xf(body.data());
    EXPECT_EQ(xf.GetFontIndex(), 5);
    EXPECT_EQ(xf.GetFormatIndex(), 164);
    EXPECT_EQ(xf.GetRotation(), 90);
    // 0x6C is 0x04 | 0x08 | 0x20 | 0x40, the four used bits checked below.
    EXPECT_EQ(xf.GetUsedAttributes(), 0x6C);
    EXPECT_TRUE(xf.UsesNumberFormat());
    EXPECT_TRUE(xf.UsesFont());
    EXPECT_TRUE(xf.UsesBorder());
    EXPECT_TRUE(xf.UsesPattern());
    for (uint8_t style : {xf.GetLeftLineStyle(), xf.GetRightLineStyle(), xf.GetTopLineStyle(),
                          xf.GetBottomLineStyle()})
        EXPECT_EQ(style, 15);
    EXPECT_EQ(xf.GetLeftLineColor(), 127);
    EXPECT_EQ(xf.GetRightLineColor(), 127);
    EXPECT_TRUE(xf.HasDiagonalDown());
    EXPECT_TRUE(xf.HasDiagonalUp());
    EXPECT_EQ(xf.GetTopLineColor(), 0x11);
    EXPECT_EQ(xf.GetBottomLineColor(), 0x22);
    EXPECT_EQ(xf.GetDiagonalLineColor(), 0x55);
    EXPECT_EQ(xf.GetDiagonalLineStyle(), 0xF);
    EXPECT_EQ(xf.GetFillPattern(), 3);
    EXPECT_EQ(xf.GetPatternColor(), 0x0A);
    EXPECT_EQ(xf.GetPatternBackColor(), 0x41);
}

TEST(FormatRecord, ReadsIndexAndCodeIn8And16BitCharacters)
{
    // The flag byte after the length selects 8-bit or 16-bit characters, and both forms must read
    // back the same code.
    const std::vector<uint8_t> narrow = ByteBuilder{}.u16(164).u16(3).u8(0).bytes({0x30, 0x2E, 0x30});
    const std::vector<uint8_t> wide = ByteBuilder{}.u16(165).u16(3).u8(1).utf16(u"0.0");
    CExcelRecordWBFORMAT a(narrow.data(), static_cast<uint32_t>(narrow.size()));
    CExcelRecordWBFORMAT b(wide.data(), static_cast<uint32_t>(wide.size()));
    EXPECT_EQ(a.GetIndex(), 164);
    EXPECT_EQ(a.GetFormatString(), u"0.0");
    EXPECT_EQ(b.GetIndex(), 165);
    EXPECT_EQ(b.GetFormatString(), u"0.0");
    // A body holding only the index gives an empty code.
    const std::vector<uint8_t> tiny = {0xA4, 0x00};
    EXPECT_EQ(CExcelRecordWBFORMAT(tiny.data(), 2).GetFormatString(), u"");
}

TEST(FormatRecord, FormatCodeRules)
{
    CTList<CExcelRecordWBFORMAT> list;
    list.Add(NewFormat(5, "custom five"));
    list.Add(NewFormat(6, "six"));
    list.Add(NewFormat(164, "0.000"));
    // A second FORMAT for 164 is ignored: the first one found wins.
    list.Add(NewFormat(164, "second"));
    struct Case {
        uint16_t index;
        std::u16string code;
    };
    const Case cases[] = {
        {0, u"General"},
        {4, u"#,##0.00"},
        // The currency codes are the workbook's own, whatever its locale.
        {5, u"custom five"},
        {6, u"six"},
        {164, u"0.000"},
        {13, u"# ?\?/?\?"},
        {14, u"M/D/YYYY"},
        {22, u"M/D/YYYY h:mm"},
        {30, u""},
        {41, u"_(\"$\"* #,##0_);_(\"$\"* (#,##0);_(\"$\"* \"-\"_);_(@_)"},
        {49, u"@"},
        {50, u""},
        {65535, u""},
    };
    CExcelWorkBook book;
    book.AddFormat(NewFormat(5, "custom five"));
    book.AddFormat(NewFormat(6, "six"));
    book.AddFormat(NewFormat(164, "0.000"));
    book.AddFormat(NewFormat(164, "second"));
    // The static list lookup and the workbook lookup must agree on every case.
    for (const Case& c : cases) {
        EXPECT_EQ(CExcelRecordWBFORMAT::GetFormatCode(list.m_pHead, c.index), c.code) << c.index;
        EXPECT_EQ(book.GetFormatCode(c.index), c.code) << c.index;
    }
    // With no list, indexes 5 and 7 fall back to built-in dollar codes.
    EXPECT_EQ(CExcelRecordWBFORMAT::GetFormatCode(nullptr, 5), u"\"$\"#,##0_);(\"$\"#,##0)");
    EXPECT_EQ(CExcelRecordWBFORMAT::GetFormatCode(nullptr, 7), u"\"$\"#,##0.00_);(\"$\"#,##0.00)");
}

TEST(NameRecord, ReadsUserAndBuiltInNames)
{
    // Fifteen bytes precede the name: options, shortcut, length, formula size, a zero word, the
    // sheet index, four zero bytes and the character flag.
    const std::vector<uint8_t> user = ByteBuilder{}
                                          .u16(0) // options
                                          .u8(0)  // shortcut
                                          .u8(5)  // name length
                                          .u16(0) // formula size
                                          .u16(0)
                                          .u16(2) // local to the second sheet
                                          .fill(4, 0)
                                          .u8(0)
                                          .ascii("Rates");
    // Option 0x0020 marks a built-in name, and its one 16-bit character, 6, reads back as
    // Print_Area.
    const std::vector<uint8_t> builtIn =
        ByteBuilder{}.u16(0x0020).u8(0).u8(1).u16(0).u16(0).u16(1).fill(4, 0).u8(1).u16(6);
    CExcelRecordNAME a(user.data(), static_cast<uint32_t>(user.size()));
    CExcelRecordNAME b(builtIn.data(), static_cast<uint32_t>(builtIn.size()));
    EXPECT_EQ(a.GetName(), u"Rates");
    EXPECT_EQ(a.GetSheetIndex(), 2);
    EXPECT_FALSE(a.IsBuiltIn());
    EXPECT_EQ(b.GetName(), u"Print_Area");
    EXPECT_TRUE(b.IsBuiltIn());
    // Cut by the record's end: the characters that are there.
    CExcelRecordNAME cut(user.data(), static_cast<uint32_t>(user.size() - 2));
    EXPECT_EQ(cut.GetName(), u"Rat");
}

TEST(WorkBookLookups, FindRecordsByIndex)
{
    CExcelWorkBook book;
    // Each font is 200 + 20i twips, so record i shows 10 + i points.
    for (uint16_t i = 0; i < 6; ++i) {
        const auto body = FontBody(static_cast<uint16_t>(200 + 20 * i), 0, 400, 0, "F");
        book.AddFont(new CExcelRecordWBFONT(body.data(), static_cast<uint32_t>(body.size())));
    }
    book.AddXF(NewXF(0, 0));
    book.AddXF(NewXF(5, 164));
    book.AddXF(NewXF(3, 14));
    book.AddFormat(NewFormat(164, "0.0%"));

    ASSERT_NE(book.GetXF(1), nullptr);
    EXPECT_EQ(book.GetXF(1)->GetFontIndex(), 5);
    EXPECT_EQ(book.GetXF(3), nullptr);
    EXPECT_EQ(book.GetNumberFormat(1), u"0.0%");
    EXPECT_EQ(book.GetNumberFormat(2), u"M/D/YYYY");
    // Format 14 of XF 2 comes from the built-in table, and an XF index with no record gives
    // General.
    EXPECT_EQ(book.GetNumberFormat(99), u"General");
    // BIFF has no font 4: font index 5 is the fifth record, 3 the fourth.
    EXPECT_EQ(book.GetFontByIndex(5), book.GetFont(4));
    // Index 3 is record 3, at 260 twips or 13 points; index 7 would be record 6, which is past the
    // six added, while GetFont counts records directly.
    EXPECT_EQ(book.GetFontByIndex(3)->GetHeightPoints(), 13);
    EXPECT_EQ(book.GetFontByIndex(7), nullptr);
    EXPECT_EQ(book.GetFont(6), nullptr);
}

// A cell XF shows its own font whether or not its used-attribute bit for
// the font is set: Excel takes the XF's font when it differs from the
// style's, so the XF's field always holds.
TEST(WorkBookLookups, CellFontsAreTheXFsOwnWhateverItsUsedBits)
{
    CExcelWorkBook book;
    for (uint16_t i = 0; i < 7; ++i) {
        const auto body = FontBody(static_cast<uint16_t>(200 + 20 * i), 0, 400, 0, "F");
        book.AddFont(new CExcelRecordWBFONT(body.data(), static_cast<uint32_t>(body.size())));
    }
    // 0xFFF5 holds parent 0xFFF in its top 12 bits; the cell types 0x0011, 0x0021 and 0x0F01 name
    // parents 1, 2 and 0xF0.
    constexpr uint16_t kStyle = 0xFFF5; // locked style XF without a parent
    constexpr uint8_t kUsesFont = 0x08;
    book.AddXF(NewXF(0, 0, kStyle));                   // 0: Normal, font 0
    book.AddXF(NewXF(6, 0, kStyle));                   // 1: a style in font 6
    book.AddXF(NewXF(1, 0, 0x0011));                   // 2: derives from 1, font 1 without its bit
    book.AddXF(NewXF(2, 0, 0x0011, kUsesFont));        // 3: derives from 1, sets font 2
    book.AddXF(NewXF(3, 0, 0x0021));                   // 4: derives from 2, which is no style
    book.AddXF(NewXF(3, 0, 0x0F01));                   // 5: derives from an XF that is not there
    const struct {
        uint16_t xf;
        uint16_t fontIndex;
    } cases[] = {{0, 0}, {1, 6}, {2, 1}, {3, 2}, {4, 3}, {5, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(book.GetCellFont(*book.GetXF(c.xf)), book.GetFontByIndex(c.fontIndex)) << c.xf;
}

TEST(WorkBookLookups, RecordsAddedToTheListsDirectlyAreStillFound)
{
    CExcelWorkBook book;
    book.AddXF(NewXF(1, 2));
    // Records put straight into m_XFList and m_FormatList, bypassing AddXF and AddFormat, must
    // still be found by index.
    book.m_XFList.Add(NewXF(7, 164));
    book.AddFormat(NewFormat(164, "first"));
    book.m_FormatList.Add(NewFormat(165, "direct"));
    EXPECT_EQ(book.GetXF(1)->GetFontIndex(), 7);
    EXPECT_EQ(book.GetFormatCode(165), u"direct");
    EXPECT_EQ(book.GetNumberFormat(1), u"first");
}

TEST(WorkBookLookups, DefinedNamesCountFromOne)
{
    CExcelWorkBook book;
    for (const char* text : {"Alpha", "Beta"}) {
        // The ten zero bytes cover the formula size, the zero word, the sheet index and four more
        // bytes, so the character flag sits at offset 14.
        const std::vector<uint8_t> body = ByteBuilder{}
                                              .u16(0)
                                              .u8(0)
                                              .u8(static_cast<uint8_t>(std::string(text).size()))
                                              .fill(10, 0)
                                              .u8(0)
                                              .ascii(text);
        book.AddName(new CExcelRecordNAME(body.data(), static_cast<uint32_t>(body.size())));
    }
    // Index 0 and any index past the last name give an empty string.
    EXPECT_EQ(book.GetDefinedName(0), u"");
    EXPECT_EQ(book.GetDefinedName(1), u"Alpha");
    EXPECT_EQ(book.GetDefinedName(2), u"Beta");
    EXPECT_EQ(book.GetDefinedName(3), u"");
}
