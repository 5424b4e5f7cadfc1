/*
 * Tests the cell-address helpers: bijective base-26 column letters, the 6-byte and 8-byte range
 * forms and their A1-style text, error literals by code, the default palette, and RK number
 * decoding. ByteBuilder writes little-endian fields, so each body is given as field values rather
 * than raw bytes.
 */
#include "ByteBuilder.h"
#include "CConstData.h"
#include "CDataConversion.h"
#include "CExcelCelRange.h"

#include <gtest/gtest.h>


// Letters count in base 26 with no zero digit: 25 is Z, 26 rolls over to AA, 701 is ZZ and 702 is
// AAA.
TEST(ColumnLetters, FollowTheSpreadsheetSequence)
{
    struct Case {
        uint32_t column;
        const char16_t* letters;
    };
    const Case cases[] = {
        {0, u"A"},     {1, u"B"},     {25, u"Z"},     {26, u"AA"},     {27, u"AB"},
        {51, u"AZ"},   {52, u"BA"},   {255, u"IV"},   {256, u"IW"},    {675, u"YZ"},
        {701, u"ZZ"},  {702, u"AAA"}, {16383, u"XFD"}, {18277, u"ZZZ"}, {18278, u"AAAA"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CExcelCelRange::ColumnLetters(c.column), c.letters) << c.column;
}

TEST(ColumnLetters, EveryColumnRoundTrips)
{
    // This is the inverse mapping: A to Z are digits 1 to 26, and 1 is subtracted at the end. For
    // example, "AB" is 1*26+2 = 28, which is column 27.
    for (uint32_t column = 0; column < 20000; ++column) {
        const std::u16string letters = CExcelCelRange::ColumnLetters(column);
        uint32_t back = 0;
        for (char16_t ch : letters) {
            ASSERT_TRUE(ch >= u'A' && ch <= u'Z');
            back = back * 26 + static_cast<uint32_t>(ch - u'A' + 1);
        }
        ASSERT_EQ(back - 1, column);
    }
}

TEST(CelRange, UnsetRangeReadsZero)
{
    CExcelCelRange6 six;
    CExcelCelRange8 eight;
    // Both range forms are read through the base pointer. An unset range reports zeros, and its
    // text is A1:A1 because rows and columns are shown 1-based.
    for (const CExcelCelRange* range : {static_cast<CExcelCelRange*>(&six), static_cast<CExcelCelRange*>(&eight)}) {
        EXPECT_FALSE(range->IsValid());
        EXPECT_EQ(range->GetFirstRow(), 0);
        EXPECT_EQ(range->GetLastRow(), 0);
        EXPECT_EQ(range->GetFirstColumn(), 0);
        EXPECT_EQ(range->GetLastColumn(), 0);
        EXPECT_EQ(range->GetText(), u"A1:A1");
    }
}

TEST(CelRange, EightByteFormGivesLowColumnBytes)
{
    // first row 4, last row 65535, first column 0x0119 (low byte 0x19 = Z),
    // last column 0x001A (AA)
    const std::vector<uint8_t> bytes = ByteBuilder{}.u16(4).u16(65535).u16(0x0119).u16(26);
    CExcelCelRange8 range;
    range.SetData(bytes.data());
    EXPECT_TRUE(range.IsValid());
    EXPECT_EQ(range.GetFirstRow(), 4);
    EXPECT_EQ(range.GetLastRow(), 65535);
    EXPECT_EQ(range.GetFirstColumn(), 25);
    EXPECT_EQ(range.GetLastColumn(), 26);
    // Rows are shown 1-based, so row word 65535 prints as 65536.
    EXPECT_EQ(range.GetText(), u"Z5:AA65536");
}

TEST(CelRange, SixByteFormReadsTheHeadOfATableBody)
{
    // TABLE body: rows 2-9, columns 1-255, option byte, inputs
    const std::vector<uint8_t> body =
        ByteBuilder{}.u16(2).u16(9).u8(1).u8(255).u8(0x05).u8(0).u16(9).u16(27).u16(3).u16(4);
    CExcelCelRange6 range;
    // SetData accepts a CByteBuffer as well as a raw pointer.
    range.SetData(CByteBuffer(body.data(), static_cast<uint32_t>(body.size())));
    EXPECT_EQ(range.GetFirstRow(), 2);
    EXPECT_EQ(range.GetLastRow(), 9);
    EXPECT_EQ(range.GetFirstColumn(), 1);
    EXPECT_EQ(range.GetLastColumn(), 255);
    EXPECT_EQ(range.GetText(), u"B3:IV10");
    // A second SetData replaces the first.
    const std::vector<uint8_t> single = ByteBuilder{}.u16(0).u16(0).u8(0).u8(0);
    range.SetData(single.data());
    EXPECT_EQ(range.GetText(), u"A1:A1");
}

TEST(ConstData, ErrorLiterals)
{
    struct Case {
        uint8_t code;
        const char16_t* text;
    };
    // Only the seven listed codes have literals. Any other code, such as 0x01 or 0xFF, gives an
    // empty string.
    const Case cases[] = {{0x00, u"#NULL!"}, {0x07, u"#DIV/0!"}, {0x0F, u"#VALUE!"}, {0x17, u"#REF!"},
                          {0x1D, u"#NAME?"}, {0x24, u"#NUM!"},   {0x2A, u"#N/A"},    {0x01, u""},
                          {0xFF, u""}};
    for (const Case& c : cases)
        EXPECT_EQ(CConstData::GetErrorText(&c.code), c.text) << int(c.code);
}

TEST(ConstData, DefaultPaletteCoversIndexesZeroTo63)
{
    struct Case {
        uint16_t index;
        COLORREF color; // 0x00BBGGRR
    };
    // Indexes 8 to 15 repeat the colours of 0 to 7. For example, 2 and 10 are both 0x0000FF, which
    // is red in BGR order.
    const Case cases[] = {
        {0, 0x000000},  {1, 0xFFFFFF},  {2, 0x0000FF},  {7, 0xFFFF00},  {8, 0x000000},
        {9, 0xFFFFFF},  {10, 0x0000FF}, {11, 0x00FF00}, {12, 0xFF0000}, {15, 0xFFFF00},
        {22, 0xC0C0C0}, {23, 0x808080}, {24, 0xFF9999}, {30, 0xCC6600}, {39, 0xFF0000},
        {40, 0xFFCC00}, {49, 0xCCCC33}, {55, 0x969696}, {63, 0x333333},
    };
    const CConstData data;
    for (const Case& c : cases) {
        bool found = false;
        EXPECT_EQ(data.GetPaletteColor(c.index, &found), c.color) << c.index;
        EXPECT_TRUE(found) << c.index;
    }
    // Out of range, the result is white and found is set to false. found starts as true so the
    // test proves it is written.
    for (uint16_t index : {64, 65, 0x7FFF}) {
        bool found = true;
        EXPECT_EQ(data.GetPaletteColor(index, &found), 0x00FFFFFFu);
        EXPECT_FALSE(found);
    }
}

TEST(DataConversion, DecodesRkNumbers)
{
    struct Case {
        uint32_t rk;
        double value;
    };
    // Bit 0 divides by 100. Bit 1 makes bits 2 to 31 a signed 30-bit integer; otherwise the word
    // with its low two bits cleared is the top half of a double. For example, 0x4B6 has bit 1 set,
    // and 0x4B6 >> 2 = 301. In 0x40590001 the low bits clear to 100.0, and 100.0 / 100 = 1.0.
    const Case cases[] = {
        {0x3FF00000, 1.0},              // IEEE: upper half of 1.0
        {0x3FF00001, 0.01},             // IEEE 1.0, hundredths
        {0x40590000, 100.0},            // IEEE 100.0
        {0x40590001, 1.0},              // IEEE 100.0, hundredths
        {0xC0240000, -10.0},            // IEEE -10.0
        {0x405EDD3C, 123.456787109375}, // IEEE, low half of the mantissa dropped
        {0x000004B6, 301.0},            // integer 301
        {0x000004B7, 3.01},             // integer 301, hundredths
        {0x00000002, 0.0},              // integer 0
        {0xFFFFFFFE, -1.0},             // integer -1
        {0xFFFFFFFF, -0.01},            // integer -1, hundredths
        {0x7FFFFFFE, 536870911.0},      // largest 30-bit integer
        {0x80000002, -536870912.0},     // smallest 30-bit integer
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = ByteBuilder{}.u32(c.rk);
        EXPECT_EQ(CDataConversion::DecodeRK(bytes.data()), c.value) << std::hex << c.rk;
    }
}

TEST(DataConversion, HundredthsFlagDividesByOneHundred)
{
    // 3.01 is stored as the integer 301 with the x100 flag; a multiplication
    // by 0.01 would give 3.0100000000000002 instead of the cell's 3.01.
    const std::vector<uint8_t> bytes = ByteBuilder{}.u32((301u << 2) | 3u);
    EXPECT_EQ(CDataConversion::DecodeRK(bytes.data()), 3.01);
    const std::vector<uint8_t> cents = ByteBuilder{}.u32((123456u << 2) | 3u);
    EXPECT_EQ(CDataConversion::DecodeRK(cents.data()), 1234.56);
}
