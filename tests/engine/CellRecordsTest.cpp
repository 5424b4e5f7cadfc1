/*
 * Tests the cell-record classes built from BIFF record bodies. Each constructor reads fixed
 * little-endian fields, and the tests check the getters, the list classes, and how each record
 * moves the global counters g_nNumericCells and g_nOtherCells. The fixture resets those counters
 * before and after every test, so each asserted count covers that test alone. The last test
 * resolves a number cell's format code through the XF and FORMAT records held by a CExcelWorkBook.
 */
#include "ByteBuilder.h"
#include "CExcelCelRange.h"
#include "CExcelRecordBLANK.h"
#include "CExcelWorkBook.h"
#include "CExcelRecordBOOLERR.h"
#include "CExcelRecordCOLINFO.h"
#include "CExcelRecordLABELSST.h"
#include "CExcelRecordMERGEDCELLS.h"
#include "CExcelRecordMULBLANK.h"
#include "CExcelRecordMulOpTable.h"
#include "CExcelRecordNUMBER.h"
#include "CExcelRecordQUICKTIP.h"
#include "CExcelRecordRKVALUE.h"
#include "CExcelRecordROW.h"
#include "ParseState.h"

#include <gtest/gtest.h>

namespace {

class CellRecords : public ::testing::Test {
protected:
    // The counters are global and read with load(), so without the reset, counts from earlier
    // tests would leak into these assertions.
    void SetUp() override { ResetParseCounters(); }
    void TearDown() override { ResetParseCounters(); }
};

// The NUMBER body is row, column and XF as words, followed by an 8-byte double: 14 bytes in all.
std::vector<uint8_t> NumberBody(uint16_t row, uint16_t column, uint16_t xf, double value)
{
    return ByteBuilder{}.u16(row).u16(column).u16(xf).f64(value);
}

} // namespace

TEST_F(CellRecords, NumberDecodesItsFieldsAndCountsOnceThroughTheList)
{
    const auto body = NumberBody(7, 300, 21, -2.5e-300);
    CExcelRecordNUMBERList list;
    EXPECT_EQ(list.GetCount(), 0u);
    {
        // The record is destroyed at the closing brace, so the list must hold its own copy to pass
        // the checks below.
        CExcelRecordNUMBER number(body.data());
        list.Add(number);
    }
    // Only the constructed record was counted. The copy made by Add does not raise the counter.
    EXPECT_EQ(g_nNumericCells.load(), 1);
    ASSERT_EQ(list.GetCount(), 1u);
    const CExcelRecordNUMBER* copy = list.m_pHead;
    EXPECT_EQ(copy->GetRow(), 7);
    EXPECT_EQ(copy->GetColumn(), 300);
    EXPECT_EQ(copy->GetXF(), 21);
    EXPECT_EQ(copy->GetValue(), -2.5e-300);

    CExcelRecordNUMBERList all;
    all.AddAll(list);
    // AddAll appends copies of every entry on each call, so two calls give two entries, and
    // copying leaves the counter at 1.
    all.AddAll(list);
    EXPECT_EQ(all.GetCount(), 2u);
    EXPECT_EQ(all.m_pTail->GetValue(), -2.5e-300);
    EXPECT_EQ(g_nNumericCells.load(), 1);
}

TEST_F(CellRecords, RkCellKeepsItsEncodedValue)
{
    const std::vector<uint8_t> body = ByteBuilder{}.u16(65535).u16(255).u16(15).u32(0x000004B7);
    CExcelRecordRKVALUEList list;
    EXPECT_EQ(list.GetCount(), 0u);
    // Each constructed RKVALUE counts once, so two records give a count of 2.
    list.Add(new CExcelRecordRKVALUE(body.data()));
    list.Add(new CExcelRecordRKVALUE(body.data()));
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(g_nNumericCells.load(), 2);
    const CExcelRecordRKVALUE* rk = list.m_pHead;
    EXPECT_EQ(rk->GetRow(), 65535);
    EXPECT_EQ(rk->GetColumn(), 255);
    EXPECT_EQ(rk->GetXF(), 15);
    // GetRK keeps the raw word, while GetValue decodes it: 0x4B7 is the integer 301 with the
    // hundredths bit set, giving 3.01.
    EXPECT_EQ(rk->GetRK(), 0x000004B7u);
    EXPECT_EQ(rk->GetValue(), 3.01);
}

TEST_F(CellRecords, BoolErrTexts)
{
    struct Case {
        uint8_t value;
        uint8_t isError;
        const char16_t* text;
    };
    // Any nonzero value with isError 0 reads TRUE. Any nonzero isError switches to the
    // error-literal lookup, where code 0x03 has no literal and gives an empty string.
    const Case cases[] = {
        {0, 0, u"FALSE"},     {1, 0, u"TRUE"},  {2, 0, u"TRUE"},   {0x07, 1, u"#DIV/0!"},
        {0x00, 1, u"#NULL!"}, {0x2A, 1, u"#N/A"}, {0x03, 1, u""},  {0x24, 2, u"#NUM!"},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> body = ByteBuilder{}.u16(3).u16(4).u16(5).u8(c.value).u8(c.isError);
        const CExcelRecordBOOLERR record(body.data());
        EXPECT_EQ(record.GetText(), c.text) << int(c.value) << "/" << int(c.isError);
        EXPECT_EQ(record.IsError(), c.isError != 0);
        EXPECT_EQ(record.GetRow(), 3);
        EXPECT_EQ(record.GetColumn(), 4);
        EXPECT_EQ(record.GetXF(), 5);
    }
    // BOOLERR records leave g_nOtherCells untouched.
    EXPECT_EQ(g_nOtherCells.load(), 0);
}

TEST_F(CellRecords, LabelSstAndBlankFields)
{
    // LABELSST stores a 32-bit string-table index after the row, column and XF words.
    const std::vector<uint8_t> label = ByteBuilder{}.u16(10).u16(2).u16(17).u32(0x00012345);
    const CExcelRecordLABELSST text(label.data());
    EXPECT_EQ(text.GetRow(), 10);
    EXPECT_EQ(text.GetColumn(), 2);
    EXPECT_EQ(text.GetXF(), 17);
    EXPECT_EQ(text.GetSSTIndex(), 0x00012345u);

    const std::vector<uint8_t> blank = ByteBuilder{}.u16(1).u16(0x00FF).u16(62);
    const CExcelRecordBLANK empty(blank.data());
    EXPECT_EQ(empty.GetRow(), 1);
    EXPECT_EQ(empty.GetColumn(), 255);
    EXPECT_EQ(empty.GetXF(), 62);
    // Together, the LABELSST and BLANK records raise g_nOtherCells by exactly one and leave the
    // numeric count at zero.
    EXPECT_EQ(g_nOtherCells.load(), 1);
    EXPECT_EQ(g_nNumericCells.load(), 0);
}

TEST_F(CellRecords, WholeBodyRecordsKeepTheirBytesAndCount)
{
    // The MULBLANK body is row, first column, one XF word per cell, then the last column.
    // GetLength keeps all 10 bytes.
    const std::vector<uint8_t> mulblank = ByteBuilder{}.u16(4).u16(1).u16(15).u16(16).u16(2);
    const CExcelRecordMULBLANK blanks(mulblank.data(), static_cast<uint32_t>(mulblank.size()));
    EXPECT_EQ(blanks.GetLength(), 10u);
    EXPECT_EQ(blanks.GetBody().GetWord(8), 2);
    EXPECT_EQ(blanks.GetRow(), 4);
    EXPECT_EQ(blanks.GetFirstColumn(), 1);
    EXPECT_EQ(blanks.GetCellCount(), 2u);
    EXPECT_EQ(blanks.GetXF(0), 15);
    EXPECT_EQ(blanks.GetXF(1), 16);
    EXPECT_EQ(g_nOtherCells.load(), 0);

    const std::vector<uint8_t> quicktip = ByteBuilder{}.u16(0x0800).u16(0).u16(0).u8(0).u8(0).utf16(u"tip");
    const CExcelRecordQUICKTIP tip(quicktip.data(), static_cast<uint32_t>(quicktip.size()));
    EXPECT_EQ(tip.GetLength(), quicktip.size());
    // MULBLANK does not count, but the QUICKTIP record does.
    EXPECT_EQ(g_nOtherCells.load(), 1);
}

TEST_F(CellRecords, MulBlankCountIsBoundedByItsBody)
{
    struct Case {
        uint16_t first;
        uint16_t last;
        uint32_t cells;
    };
    // Three XF indexes in the body.
    for (const Case c : {Case{1, 3, 3}, Case{1, 2, 2}, Case{1, 255, 3}, Case{1, 0xFFFF, 3}, Case{5, 2, 3}}) {
        const std::vector<uint8_t> body = ByteBuilder{}.u16(0).u16(c.first).u16(15).u16(16).u16(17).u16(c.last);
        const CExcelRecordMULBLANK blanks(body.data(), static_cast<uint32_t>(body.size()));
        EXPECT_EQ(blanks.GetCellCount(), c.cells) << c.first << "-" << c.last;
    }
}

TEST_F(CellRecords, DataTableRangeFlagsAndInputs)
{
    // rows 2-9, columns 1-3, option byte 0x05 (row input), inputs AB10 and ZZ1
    const std::vector<uint8_t> body =
        ByteBuilder{}.u16(2).u16(9).u8(1).u8(3).u8(0x05).u8(0).u16(9).u16(27).u16(0).u16(701);
    const CExcelRecordMulOpTable table(body.data());
    CExcelCelRange6 range;
    table.GetRange(range);
    EXPECT_EQ(range.GetText(), u"B3:D10");
    // GetFlags keeps only bits 2 and 3 of the option byte. For example, 0x05 gives 4 and 0xFB &
    // 0x0C gives 8.
    EXPECT_EQ(table.GetFlags(), 4);
    EXPECT_EQ(table.GetFirstInputRow(), 9);
    EXPECT_EQ(table.GetFirstInputColumn(), 27);
    // Input row 9 and column 27 show as AB10, and the second input, row 0 column 701, shows as
    // ZZ1.
    EXPECT_EQ(table.GetFirstInputText(), u"AB10");
    EXPECT_EQ(table.GetSecondInputText(), u"ZZ1");

    struct FlagCase {
        uint8_t option;
        uint8_t flags;
    };
    for (const FlagCase c : {FlagCase{0x00, 0}, FlagCase{0x04, 4}, FlagCase{0x0C, 12}, FlagCase{0xFB, 8}}) {
        std::vector<uint8_t> b = body;
        // Byte 6 is the option byte: it follows the two row words and the two column bytes.
        b[6] = c.option;
        EXPECT_EQ(CExcelRecordMulOpTable(b.data()).GetFlags(), c.flags);
    }
}

TEST_F(CellRecords, RowHeightsAndFormats)
{
    struct Case {
        uint16_t heightWord;
        uint32_t options;
        bool custom;
        uint16_t points;
        bool hasFormat;
        uint16_t xf;
    };
    // Bit 15 of the height word clears the custom flag. The low 15 bits are twips, turned into
    // whole points by dividing by 20 and truncating (280 gives 14, 19 gives 0, 0x7FFF gives 1638).
    // In the options, bit 7 sets HasFormat, and the XF is bits 16 to 27, so 0xF00F0000 gives XF
    // 0x00F without a format.
    const Case cases[] = {
        {0x8000 | 280, 0x00000100, false, 14, false, 0},
        {280, 0x00000100, true, 14, false, 0},
        {19, 0, true, 0, false, 0},
        {0x7FFF, 0x000F0180, true, 1638, true, 15},
        {255, 0x0FFF0080, true, 12, true, 0x0FFF},
        {255, 0xF00F0000, true, 12, false, 0x000F},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> body =
            ByteBuilder{}.u16(41).u16(0).u16(10).u16(c.heightWord).u32(0).u32(c.options);
        const CExcelRecordROW row(body.data());
        EXPECT_EQ(row.GetRow(), 41);
        EXPECT_EQ(row.GetHeightWord(), c.heightWord);
        EXPECT_EQ(row.HasCustomHeight(), c.custom) << c.heightWord;
        EXPECT_EQ(row.GetHeightPoints(), c.points) << c.heightWord;
        EXPECT_EQ(row.HasFormat(), c.hasFormat) << std::hex << c.options;
        EXPECT_EQ(row.GetXF(), c.xf) << std::hex << c.options;
    }
    EXPECT_EQ(g_nOtherCells.load(), 0);
}

TEST_F(CellRecords, ColumnWidthsInPixels)
{
    struct Case {
        uint16_t width;
        uint32_t pixels;
    };
    // Width is read from the third word. The pixel results are monotonic, with the step from 6 to
    // 7 between 262 and 263 units.
    for (const Case c : {Case{0, 0}, Case{256, 6}, Case{262, 6}, Case{263, 7}, Case{2340, 62}, Case{65535, 1744}}) {
        const std::vector<uint8_t> body = ByteBuilder{}.u16(3).u16(7).u16(c.width).u16(22).u16(0).u16(0);
        const CExcelRecordCOLINFO info(body.data());
        EXPECT_EQ(info.GetWidthPixels(), c.pixels) << c.width;
        EXPECT_EQ(info.GetFirstColumn(), 3);
        EXPECT_EQ(info.GetLastColumn(), 7);
        EXPECT_EQ(info.GetXF(), 22);
    }
}

TEST_F(CellRecords, MergedRangesStopAtTheCountOrTheBody)
{
    // Each body is a count word followed by two 8-byte ranges, 18 bytes in all, whatever count it
    // declares.
    const auto make = [](uint16_t count) {
        return ByteBuilder{}
            .u16(count)
            .u16(0).u16(1).u16(0).u16(2)   // A1:C2
            .u16(4).u16(4).u16(26).u16(27) // AA5:AB5
            .data();
    };
    struct Case {
        uint16_t count;
        int ranges;
    };
    // The ranges that can be read are the lesser of the declared count and the two that fit. A
    // count of 3 still yields only 2, while GetRangeCount reports the declared value unchanged.
    for (const Case c : {Case{3, 2}, Case{1, 1}, Case{0, 0}, Case{2, 2}}) {
        const std::vector<uint8_t> body = make(c.count);
        ASSERT_EQ(body.size(), 18u);
        const CExcelRecordMERGEDCELLS merged(body.data(), static_cast<uint16_t>(body.size()));
        EXPECT_EQ(merged.GetRangeCount(), c.count);
        int got = 0;
        CExcelCelRange8 range;
        // GetRange returns false for an index past the usable ranges, which ends the loop.
        while (merged.GetRange(static_cast<uint16_t>(got), range))
            ++got;
        EXPECT_EQ(got, c.ranges) << c.count;
    }
    const std::vector<uint8_t> body = make(2);
    const CExcelRecordMERGEDCELLS merged(body.data(), static_cast<uint16_t>(body.size()));
    CExcelCelRange8 range;
    ASSERT_TRUE(merged.GetRange(1, range));
    EXPECT_EQ(range.GetText(), u"AA5:AB5");
    ASSERT_TRUE(merged.GetRange(0, range));
    EXPECT_EQ(range.GetText(), u"A1:C2");
    // Each of the five MERGEDCELLS constructions, four in the loop and one here, raises
    // g_nOtherCells by one.
    EXPECT_EQ(g_nOtherCells.load(), 5);
}

namespace {

// A workbook with four XF records: XF 0 with format 0, XF 1 with format 164,
// whose FORMAT record holds "0.000", XF 2 with format 200, which no FORMAT
// record defines, and XF 3 with format 30, a built-in index without a code.
void AddFormats(CExcelWorkBook& book)
{
    for (uint16_t format : {0, 164, 200, 30}) {
        const std::vector<uint8_t> xf = ByteBuilder{}.u16(0).u16(format).fill(16, 0);
        book.AddXF(new CExcelRecordWBXF(xf.data()));
    }
    const std::vector<uint8_t> code = ByteBuilder{}.u16(164).u16(5).u8(0).ascii("0.000");
    book.AddFormat(new CExcelRecordWBFORMAT(code.data(), static_cast<uint32_t>(code.size())));
}

} // namespace

TEST_F(CellRecords, NumberCellsTakeTheFormatCodeOfTheirXF)
{
    CExcelWorkBook book;
    AddFormats(book);
    struct Case {
        uint16_t xf;
        const char16_t* code;
    };
    // XF 2 names a format with no FORMAT record, XF 3 names a built-in index with no code, and XF
    // 4 and 0xFFFF are past the four XF records. All of them fall back to General.
    for (const Case c : {Case{0, u"General"}, Case{1, u"0.000"}, Case{2, u"General"}, Case{3, u"General"},
                         Case{4, u"General"}, Case{0xFFFF, u"General"}}) {
        const auto numberBody = NumberBody(0, 0, c.xf, 1.5);
        const std::vector<uint8_t> rkBody = ByteBuilder{}.u16(0).u16(0).u16(c.xf).u32(0x3FF00000);
        EXPECT_EQ(CExcelRecordNUMBER(numberBody.data()).GetNumberFormat(&book), c.code) << c.xf;
        EXPECT_EQ(CExcelRecordRKVALUE(rkBody.data()).GetNumberFormat(&book), c.code) << c.xf;
    }
    const auto body = NumberBody(0, 0, 1, 1.5);
    // Without a workbook there is nothing to resolve, so the format is General.
    EXPECT_EQ(CExcelRecordNUMBER(body.data()).GetNumberFormat(nullptr), u"General");
}
