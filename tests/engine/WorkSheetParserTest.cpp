/*
 * Parses worksheet substreams built in memory and checks which cell records each sheet keeps.
 * Parsed writes the bytes to a file and runs the BOF scan. It then builds one workbook by hand,
 * with a sheet at each given start offset, and runs ParseAllSheets over it; its accessors read the
 * sheet lists back. Number, Label, Rk, Formula, FormulaUnder and StringRecord build single
 * records. Globals gives a 24-byte globals substream, so the first sheet starts at offset 24. The
 * cases cover padded, short and overlong records, embedded substreams, values that meet at one
 * cell and the global cell counters.
 */
#include "ByteBuilder.h"
#include "CExcelBOFRecord.h"
#include "CExcelData.h"
#include "CExcelScanFile.h"
#include "CExcelWorkBook.h"
#include "CExcelWorkSheetParser.h"
#include "ParseState.h"
#include "TestFiles.h"
#include "Text.h"

#include <gtest/gtest.h>

namespace {

// NUMBER: row, column, XF, then the IEEE double, a 14-byte body. xf defaults to 15.
std::vector<uint8_t> Number(uint16_t row, uint16_t column, double value, uint16_t xf = 15)
{
    return BiffRecord(0x0203, ByteBuilder{}.u16(row).u16(column).u16(xf).f64(value));
}

// LABELSST: row, column, XF 15 and a 32-bit index into the shared-string table, 10 bytes.
std::vector<uint8_t> Label(uint16_t row, uint16_t column, uint32_t sst)
{
    return BiffRecord(0x00FD, ByteBuilder{}.u16(row).u16(column).u16(15).u32(sst));
}

// RK: row, column, XF 15 and the 32-bit packed RK value, 10 bytes.
std::vector<uint8_t> Rk(uint16_t row, uint16_t column, uint32_t rk)
{
    return BiffRecord(0x027E, ByteBuilder{}.u16(row).u16(column).u16(15).u32(rk));
}

// A number-result FORMULA record with the token data of =1 (tInt 1).
std::vector<uint8_t> Formula(uint16_t row, uint16_t column, const std::vector<uint8_t>& result)
{
    // Body: row, column, XF, the 8-byte result, 16-bit flags 0, 32 reserved bits, cce 3 and the
    // tokens 0x1E 0x0001, 25 bytes in all.
    return BiffRecord(0x0006,
                      ByteBuilder{}.u16(row).u16(column).u16(15).bytes(result).u16(0).u32(0).u16(3).u8(0x1E).u16(1));
}

// A FORMULA result whose bytes 6 and 7 are 0xFFFF is not a number. First byte 0 says the text
// follows in a STRING record.
const std::vector<uint8_t> kStringResult = {0x00, 0, 0, 0, 0, 0, 0xFF, 0xFF};

// A FORMULA body of =1 under a record id; cce is its token length field,
// which a damaged record may set beyond the one token it holds.
std::vector<uint8_t> FormulaUnder(uint16_t type, uint16_t row, const std::vector<uint8_t>& result, uint16_t cce = 3)
{
    // With cce 4 the body holds one byte less than its token length claims.
    return BiffRecord(type, ByteBuilder{}.u16(row).u16(0).u16(15).bytes(result).u16(0).u32(0).u16(cce).u8(0x1E).u16(1));
}

std::vector<uint8_t> StringRecord(const std::string& text)
{
    // STRING: 16-bit character count, option 0 (8-bit), then the characters. The cast keeps only
    // 16 bits of the count, so text must be shorter than 65536 characters.
    return BiffRecord(0x0207, ByteBuilder{}.u16(static_cast<uint16_t>(text.size())).u8(0).ascii(text));
}

// A workbook-globals substream that names nothing: the sheets are given to
// the parser by their offsets.
std::vector<uint8_t> Globals()
{
    return Concat({BiffBof(0x0005), BiffEof()});
}

// Scans the bytes for their substreams, gives the one workbook a sheet per
// start and parses every sheet.
class Parsed {
public:
    Parsed(const std::vector<uint8_t>& bytes, std::vector<uint64_t> starts, bool stop = false)
    {
        // The counters are global, so each Parsed starts them at zero and a test reads only its
        // own parse.
        ResetParseCounters();
        m_path = m_dir.Write("book.bin", bytes);
        m_data.SetFileName(TextFromPath(m_path));
        CExcelScanFile scan;
        scan.SetFileName(TextFromPath(m_path));
        // The scan fills m_data's BOF list, which the parser receives with m_data. The sheets are
        // not taken from it but from starts.
        EXPECT_TRUE(scan.ScanBOFRecords(&m_data));
        // One workbook holding a sheet per start, in the order given, so Sheet(n) is the sheet at
        // starts[n].
        auto* book = new CExcelWorkBook;
        for (uint64_t start : starts) {
            CExcelWorkSheet sheet;
            sheet.m_nStart = start;
            book->m_SheetList.AddCopy(sheet);
        }
        m_data.m_pWorkBookList->Add(book);
        CExcelWorkSheetParser parser;
        // The parser opens the file through m_data's working file name.
        parser.SetFileName(m_data.GetWorkingFileName());
        parser.SetData(&m_data);
        // The stop flag is set only around ParseAllSheets and cleared after it, so it never
        // reaches the next test.
        g_bSkipParse = stop ? 1 : 0;
        m_result = parser.ParseAllSheets();
        g_bSkipParse = 0;
    }

    bool Result() const { return m_result; }
    // Walks n links from the head without bounds checks, so n must be below the number of starts.
    CExcelWorkSheet& Sheet(int n = 0)
    {
        CExcelWorkSheet* sheet = m_data.m_pWorkBookList->m_pHead->m_SheetList.m_pHead;
        while (n-- > 0)
            sheet = sheet->m_pNext;
        return *sheet;
    }
    // Values of the sheet's NUMBER list, in list order.
    std::vector<double> Numbers(int n = 0)
    {
        std::vector<double> values;
        for (auto* r = Sheet(n).m_NumberList.m_pHead; r; r = r->m_pNext)
            values.push_back(r->GetValue());
        return values;
    }
    // SST indexes of the sheet's LABELSST list. Texts read from LABEL and RSTRING records land in
    // this list too, as the Texts test shows.
    std::vector<uint32_t> Labels(int n = 0)
    {
        std::vector<uint32_t> values;
        for (auto* r = Sheet(n).m_LabelSSTList.m_pHead; r; r = r->m_pNext)
            values.push_back(r->GetSSTIndex());
        return values;
    }
    // The text cells as "row column text", a lost text as "lost".
    std::vector<std::u16string> Texts(int n = 0)
    {
        std::vector<std::u16string> texts;
        for (auto* r = Sheet(n).m_LabelSSTList.m_pHead; r; r = r->m_pNext) {
            bool found = false;
            // Looks each index up in the one workbook's table. An inline text is found there, and
            // an index with no entry is not.
            const std::u16string text = m_data.m_pWorkBookList->m_pHead->GetSSTString(r->GetSSTIndex(), found);
            texts.push_back(FromUtf8(std::to_string(r->GetRow()) + " " + std::to_string(r->GetColumn()) + " ") +
                            (found ? text : u"lost"));
        }
        return texts;
    }

private:
    // Members are destroyed in reverse order, so m_data goes before the scratch directory m_dir.
    ScratchDir m_dir;
    std::filesystem::path m_path;
    CExcelData m_data;
    bool m_result = false;
};

} // namespace

TEST(WorkSheetParser, EveryKnownCellRecordBecomesARecord)
{
    const auto globals = Globals();
    const auto sheet = Concat({
        BiffBof(0x0010),
        BiffRecord(0x0208, ByteBuilder{}.u16(1).u16(0).u16(5).u16(300).u32(0).u32(0x000F0180)), // ROW
        BiffRecord(0x007D, ByteBuilder{}.u16(0).u16(3).u16(2340).u16(16).u16(0).u16(0)),       // COLINFO
        Number(1, 0, 2.5),
        Rk(1, 1, 0x000004B7),
        // MULRK: row 2, columns 2-4, three cells with their own XF
        BiffRecord(0x00BD, ByteBuilder{}.u16(2).u16(2).u16(20).u32(0x3FF00000).u16(21).u32(0x00000006).u16(22)
                               .u32(0x0000000A).u16(4)),
        Label(3, 0, 7),
        BiffRecord(0x0201, ByteBuilder{}.u16(4).u16(0).u16(15)),                      // BLANK
        BiffRecord(0x00BE, ByteBuilder{}.u16(4).u16(1).u16(15).u16(15).u16(2)),        // MULBLANK
        BiffRecord(0x0205, ByteBuilder{}.u16(5).u16(0).u16(15).u8(0x07).u8(1)),        // BOOLERR
        Formula(6, 0, kStringResult),
        BiffRecord(0x04BC, ByteBuilder{}.u16(6).u16(9).u8(0).u8(0).u8(0).u8(4).u16(3).u8(0x1E).u16(1)), // SHRFMLA
        StringRecord("ABC"),
        BiffRecord(0x0236, ByteBuilder{}.u16(7).u16(9).u8(1).u8(2).u8(0x05).u8(0).u16(9).u16(27).u16(0).u16(0)),
        BiffRecord(0x00E5, ByteBuilder{}.u16(1).u16(0).u16(1).u16(0).u16(2)),          // MERGEDCELLS A1:C2
        BiffRecord(0x0800, ByteBuilder{}.u16(0x0800).u16(0).u16(0).u16(0).u16(0).u16(0).utf16(u"tip")),
        BiffEof(),
    });
    Parsed parsed(Concat({globals, sheet}), {globals.size()});
    ASSERT_TRUE(parsed.Result());
    CExcelWorkSheet& s = parsed.Sheet();
    EXPECT_EQ(parsed.Numbers(), std::vector<double>{2.5});
    // One RK plus the three cells of the MULRK.
    ASSERT_EQ(s.m_RKList.GetCount(), 4u);
    std::vector<std::tuple<int, int, int, double>> rks;
    for (auto* r = s.m_RKList.m_pHead; r; r = r->m_pNext)
        rks.emplace_back(r->GetRow(), r->GetColumn(), r->GetXF(), r->GetValue());
    // Bit 1 of an RK marks an integer and bit 0 a division by 100, so 0x4B7 >> 2 = 301 gives 3.01.
    // 0x3FF00000 has both bits clear and is the high half of the double 1.0. 0x6 >> 2 = 1 and 0xA
    // >> 2 = 2 are plain integers.
    EXPECT_EQ(rks, (std::vector<std::tuple<int, int, int, double>>{
                       {1, 1, 15, 3.01}, {2, 2, 20, 1.0}, {2, 3, 21, 1.0}, {2, 4, 22, 2.0}}));
    EXPECT_EQ(parsed.Labels(), std::vector<uint32_t>{7});
    EXPECT_EQ(s.m_BlankList.m_nCount, 1);
    EXPECT_EQ(s.m_MulBlankList.m_nCount, 1);
    ASSERT_EQ(s.m_BoolErrList.m_nCount, 1);
    // BOOLERR with error flag 1 and code 0x07.
    EXPECT_EQ(s.m_BoolErrList.m_pHead->GetText(), u"#DIV/0!");
    ASSERT_EQ(s.m_FormulaList.m_nCount, 1);
    const CExcelRecordFormula* formula = s.m_FormulaList.m_pHead;
    // The STRING after the SHRFMLA still belongs to the formula.
    EXPECT_EQ(formula->GetString(), u"ABC");
    ASSERT_NE(formula->GetSharedFormula(), nullptr);
    // Taken from the SHRFMLA's row range, 6 to 9.
    EXPECT_EQ(formula->GetSharedLastRow(), 9);
    EXPECT_EQ(formula->GetArray(), nullptr);
    ASSERT_EQ(s.m_TableList.m_nCount, 1);
    // TABLE input row 9 and column 27 read as AB10: zero-based row 9 is row 10, and column 27 is
    // AB (26 is AA).
    EXPECT_EQ(s.m_TableList.m_pHead->GetFirstInputText(), u"AB10");
    EXPECT_EQ(s.m_MergedCellsList.m_nCount, 1);
    EXPECT_EQ(s.m_QuickTipList.m_nCount, 1);
    ASSERT_EQ(s.m_RowList.m_nCount, 1);
    // ROW's last field 0x000F0180 holds the XF in its upper bits: 0x000F0180 >> 16 is 15.
    EXPECT_EQ(s.m_RowList.m_pHead->GetXF(), 15);
    ASSERT_EQ(s.m_ColInfoList.m_nCount, 1);
    EXPECT_EQ(s.m_ColInfoList.m_pHead->GetWidthPixels(), 62u);
    // Five numeric cells: the NUMBER, the RK and the three MULRK cells.
    EXPECT_EQ(g_nNumericCells.load(), 5);
    EXPECT_EQ(g_nFormulaCells.load(), 1);
    EXPECT_EQ(g_nOtherCells.load(), 3); // BLANK, MERGEDCELLS, QUICKTIP
    // Progress ends at the full length of the file, globals included.
    EXPECT_EQ(g_nParseProgress.load(), static_cast<int64_t>(globals.size() + sheet.size()));
}

TEST(WorkSheetParser, TextsHeldInTheCellRecordsBecomeTextCells)
{
    const auto globals = Globals();
    const auto sheet = Concat({
        BiffBof(0x0010),
        BiffTextCell(kBiffLabel, 0, 0, u"Gr\u00FC\u00DFe", false),
        BiffTextCell(kBiffLabel, 1, 2, u"12 \u20AC", true),
        BiffTextCell(kBiffRString, 2, 0, u"rich", false),
        BiffTextCell(kBiffRString, 3, 1, u"\u03C1\u03B9\u03C7", true),
        BiffRecord(kBiffLabel, ByteBuilder{}.u16(4).u16(0).u16(15).u16(0)), // no option byte: stepped over
        BiffTextCell(kBiffLabel, 5, 0, u"", false),
        Label(6, 0, 0), // the workbook has no shared strings: lost
        BiffEof(),
    });
    Parsed parsed(Concat({globals, sheet}), {globals.size()});
    ASSERT_TRUE(parsed.Result());
    // Row 4 is missing because its LABEL has no option byte. The empty LABEL at row 5 still makes
    // a cell, and LABELSST index 0 finds no string because the globals hold no SST.
    EXPECT_EQ(parsed.Texts(), (std::vector<std::u16string>{u"0 0 Gr\u00FC\u00DFe", u"1 2 12 \u20AC", u"2 0 rich",
                                                           u"3 1 \u03C1\u03B9\u03C7", u"5 0 ", u"6 0 lost"}));
    for (auto* r = parsed.Sheet().m_LabelSSTList.m_pHead; r; r = r->m_pNext)
        EXPECT_EQ(r->GetXF(), 15);
    EXPECT_EQ(g_nTextCells.load(), 5); // each once; the LABELSST cell's string counts with its table
}

TEST(WorkSheetParser, RecordsAfterAnEofInsideTheSheetAreRead)
{
    const auto globals = Globals();
    const auto bytes = Concat({globals, BiffBof(0x0010), Number(0, 0, 1), BiffEof(), Number(1, 0, 2), BiffEof(),
                               Number(2, 0, 3)});
    Parsed parsed(bytes, {globals.size()});
    // All three NUMBERs are read: neither EOF ends the walk, not even the last one.
    EXPECT_EQ(parsed.Numbers(), (std::vector<double>{1, 2, 3}));
}

TEST(WorkSheetParser, RecordsOfTheWrongLengthAreSteppedOver)
{
    const auto globals = Globals();
    const auto bytes = Concat({
        globals, BiffBof(0x0010),
        BiffRecord(0x0203, ByteBuilder{}.u16(0).u16(0).u16(0).u16(0).u32(0)), // NUMBER of 12 bytes
        BiffRecord(0x00FD, ByteBuilder{}.u16(0).u16(0).u16(0).u32(1).u16(0).u8(0)),  // LABELSST of 13
        Number(1, 0, 4), BiffEof(),
    });
    Parsed parsed(bytes, {globals.size()});
    // NUMBER needs 14 bytes, so 12 is short, and a LABELSST of 13 is three over its 10. Both are
    // dropped, and the walk still reaches the NUMBER after them.
    EXPECT_EQ(parsed.Numbers(), std::vector<double>{4});
    EXPECT_TRUE(parsed.Labels().empty());
}

// Some writers pad fixed-size cell records: up to two bytes more are read
// from the leading fields; other lengths stay refused.
TEST(WorkSheetParser, PaddedCellRecordsAreReadFromTheirLeadingFields)
{
    struct Case {
        uint16_t type;
        std::vector<uint8_t> fields; // row 0, column 0, XF 15, then the value
        size_t size;                 // the body length the record is given
        std::string read;            // the cell read, empty when none
    };
    // Unpadded bodies: BOOLERR 8, NUMBER 14, RK 10, BLANK 6, LABELSST 10.
    const std::vector<uint8_t> boolean = ByteBuilder{}.u16(0).u16(0).u16(15).u8(1).u8(0);
    const std::vector<uint8_t> number = ByteBuilder{}.u16(0).u16(0).u16(15).f64(2.5);
    // (3 << 2) | 2 is the RK integer 3.
    const std::vector<uint8_t> rk = ByteBuilder{}.u16(0).u16(0).u16(15).u32((3u << 2) | 2);
    const std::vector<uint8_t> blank = ByteBuilder{}.u16(0).u16(0).u16(15);
    const std::vector<uint8_t> label = ByteBuilder{}.u16(0).u16(0).u16(15).u32(4);
    // Each type is read at one or two bytes over and refused when short or three over: BOOLERR of
    // 7 or 11, NUMBER of 17, LABELSST of 13.
    const Case cases[] = {
        {0x0205, boolean, 9, "TRUE"}, {0x0205, boolean, 10, "TRUE"}, {0x0205, boolean, 7, ""},
        {0x0205, boolean, 11, ""},    {0x0203, number, 15, "2.5"},   {0x0203, number, 17, ""},
        {0x027E, rk, 12, "3"},        {0x0201, blank, 8, "blank"},   {0x00FD, label, 11, "sst 4"},
        {0x00FD, label, 13, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.type << std::dec << " of " << c.size);
        std::vector<uint8_t> body = c.fields;
        // Pads with zero bytes up to size, or cuts the value when size is shorter.
        body.resize(c.size, 0);
        const auto globals = Globals();
        Parsed parsed(Concat({globals, BiffBof(0x0010), BiffRecord(c.type, body), BiffEof()}), {globals.size()});
        const CExcelWorkSheet& s = parsed.Sheet();
        // Collects the cells from all five lists, so a record read into the wrong list also fails
        // the check.
        std::vector<std::string> cells;
        for (auto* r = s.m_BoolErrList.m_pHead; r; r = r->m_pNext)
            cells.push_back(ToUtf8(r->GetText()));
        for (double value : parsed.Numbers())
            cells.push_back(::testing::PrintToString(value));
        for (auto* r = s.m_RKList.m_pHead; r; r = r->m_pNext)
            cells.push_back(::testing::PrintToString(r->GetValue()));
        for (auto* r = s.m_BlankList.m_pHead; r; r = r->m_pNext)
            cells.push_back("blank");
        for (uint32_t index : parsed.Labels())
            cells.push_back("sst " + std::to_string(index));
        // Exactly one cell when read, none when refused.
        EXPECT_EQ(cells, c.read.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.read});
    }
}

// Some writers keep the older FORMULA ids for BIFF8 formulas: a body of
// FORMULA's shape is read as one, with its text result; a body too short
// for its own token length is not.
TEST(WorkSheetParser, FormulasUnderOlderIdsAreReadWhenTheyHaveFormulasShape)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> records;
        int formulas;
        std::u16string text;
    };
    // 0x0406 and 0x0206 are older FORMULA ids. The last case puts an unclosed chart before the
    // formula, and the formula still ends the chart and is read.
    const Case cases[] = {
        {"0x0406 with a number", FormulaUnder(0x0406, 0, ByteBuilder{}.f64(7)), 1, u""},
        {"0x0206 with a text", Concat({FormulaUnder(0x0206, 0, kStringResult), StringRecord("old")}), 1, u"old"},
        {"0x0406 with a text", Concat({FormulaUnder(0x0406, 0, kStringResult), StringRecord("new")}), 1, u"new"},
        {"too short for its tokens", FormulaUnder(0x0406, 0, ByteBuilder{}.f64(7), 4), 0, u""},
        {"after a chart that lost its EOF",
         Concat({BiffBof(0x0020), Number(0, 0, 100), FormulaUnder(0x0206, 0, ByteBuilder{}.f64(7))}), 1, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto globals = Globals();
        // The NUMBER at row 1 after each case shows that the walk goes on past the formula or the
        // refused record.
        Parsed parsed(Concat({globals, BiffBof(0x0010), c.records, Number(1, 0, 9), BiffEof()}), {globals.size()});
        ASSERT_EQ(parsed.Sheet().m_FormulaList.m_nCount, c.formulas);
        EXPECT_EQ(g_nFormulaCells.load(), c.formulas);
        // Only 9: in the last case the chart's NUMBER 100 stays out of the sheet.
        EXPECT_EQ(parsed.Numbers(), std::vector<double>{9});
        if (c.formulas == 0)
            continue;
        const CExcelRecordFormula* formula = parsed.Sheet().m_FormulaList.m_pHead;
        EXPECT_EQ(formula->GetString(), c.text);
        EXPECT_EQ(formula->GetResultKind(), c.text.empty() ? CExcelRecordFormula::Number : CExcelRecordFormula::String);
    }
}

// The first cell of a data table is a FORMULA followed by its TABLE record;
// its text result comes after that.
TEST(WorkSheetParser, ADataTablesFirstCellKeepsItsTextResult)
{
    const auto globals = Globals();
    // TABLE over rows 0 to 3 and columns 0 to 1, with the input cell at row 9, column 27.
    const auto table = BiffRecord(0x0236, ByteBuilder{}.u16(0).u16(3).u8(0).u8(1).u8(0x05).u8(0).u16(9).u16(27)
                                              .u16(0).u16(0));
    Parsed parsed(Concat({globals, BiffBof(0x0010), Formula(0, 0, kStringResult), table, StringRecord("103a"),
                          BiffEof()}),
                  {globals.size()});
    ASSERT_EQ(parsed.Sheet().m_FormulaList.m_nCount, 1);
    // The STRING comes after the TABLE, yet it still gives the formula its text.
    EXPECT_EQ(parsed.Sheet().m_FormulaList.m_pHead->GetString(), u"103a");
    EXPECT_EQ(parsed.Sheet().m_TableList.m_nCount, 1);
}

TEST(WorkSheetParser, AnOverlongLengthStepsOverTheHeaderOnly)
{
    // A record claiming 9000 bytes: the walk goes on 4 bytes later and finds
    // the NUMBER that starts there.
    const auto globals = Globals();
    // A NUMBER of 18 bytes and a LABELSST of 14 follow the damaged header, then the EOF. 9000 is
    // far more than the 36 bytes left.
    const auto inner = Concat({Number(0, 0, 9), Label(1, 0, 3)});
    auto damaged = ByteBuilder{}.u16(0x1234).u16(9000).bytes(inner).data();
    const auto bytes = Concat({globals, BiffBof(0x0010), damaged, BiffEof()});
    Parsed parsed(bytes, {globals.size()});
    EXPECT_EQ(parsed.Numbers(), std::vector<double>{9});
    EXPECT_EQ(parsed.Labels(), std::vector<uint32_t>{3});
}

TEST(WorkSheetParser, StringRecordOnlyForAStringResult)
{
    const auto globals = Globals();
    // The first formula's result is the number 5, so the STRING "no" after it is not taken.
    const auto bytes = Concat({globals, BiffBof(0x0010), Formula(0, 0, ByteBuilder{}.f64(5).data()),
                               StringRecord("no"), Formula(1, 0, kStringResult), StringRecord("yes"), BiffEof()});
    Parsed parsed(bytes, {globals.size()});
    ASSERT_EQ(parsed.Sheet().m_FormulaList.m_nCount, 2);
    const CExcelRecordFormula* number = parsed.Sheet().m_FormulaList.m_pHead;
    EXPECT_EQ(number->GetResultKind(), 4);
    EXPECT_EQ(number->GetNumber(), 5.0);
    EXPECT_EQ(number->GetString(), u"");
    // The second formula, with the text marker, takes the STRING "yes".
    EXPECT_EQ(number->m_pNext->GetString(), u"yes");
    EXPECT_EQ(number->m_pNext->GetArray(), nullptr);
}

// A text result longer than one record holds goes on in CONTINUE records,
// each starting with its own option byte.
TEST(WorkSheetParser, ALongTextResultIsReadAcrossItsContinueRecords)
{
    std::u16string text;
    // 20000 characters, every 97th U+00E9 and the rest a to z. U+00E9 fits in one byte, so 8-bit
    // records can hold it.
    for (size_t i = 0; i < 20000; ++i)
        text.push_back(static_cast<char16_t>(i % 97 == 0 ? 0xE9 : u'a' + i % 26));
    // Three width patterns for BiffStringRecords: all false, all true and mixed. Each record's
    // width is then read from its own option byte.
    const std::vector<bool> cases[] = {
        {false, false, false, false, false}, {true, true, true, true, true}, {false, true, true, false, true}};
    for (const std::vector<bool>& wide : cases) {
        SCOPED_TRACE(::testing::PrintToString(wide));
        const auto globals = Globals();
        const auto bytes = Concat({globals, BiffBof(0x0010), Formula(0, 0, kStringResult),
                                   BiffStringRecords(text, wide), Number(1, 0, 2), BiffEof()});
        Parsed parsed(bytes, {globals.size()});
        ASSERT_EQ(parsed.Sheet().m_FormulaList.m_nCount, 1);
        // EXPECT_TRUE keeps gtest from printing two 20000-character strings on failure.
        EXPECT_TRUE(parsed.Sheet().m_FormulaList.m_pHead->GetString() == text);
        // The NUMBER after the last CONTINUE is read, so the walk resumes right after the text.
        EXPECT_EQ(parsed.Numbers(), std::vector<double>{2});
    }
}

TEST(WorkSheetParser, ABodyRunningPastTheEndIsNotRead)
{
    const auto globals = Globals();
    auto bytes = Concat({globals, BiffBof(0x0010), Number(0, 0, 1), Number(1, 0, 2)});
    // Cutting 3 bytes leaves the second NUMBER's body short of its 14 bytes.
    bytes.resize(bytes.size() - 3); // the last NUMBER loses its last bytes
    Parsed parsed(bytes, {globals.size()});
    EXPECT_EQ(parsed.Numbers(), std::vector<double>{1});

    // 0x03 0x02 is only the first two bytes of a NUMBER header.
    bytes = Concat({globals, BiffBof(0x0010), Number(0, 0, 1), {0x03, 0x02}}); // half a header
    Parsed half(bytes, {globals.size()});
    EXPECT_EQ(half.Numbers(), std::vector<double>{1});
}

TEST(WorkSheetParser, EmbeddedChartRecordsNeverBecomeCells)
{
    const auto globals = Globals();
    // Inside the chart, a NUMBER and a BLANK that would be cells in a worksheet.
    const auto chart = Concat({BiffBof(0x0020), Number(0, 0, 100), BiffRecord(0x0201, ByteBuilder{}.u16(0).u16(0).u16(0)),
                               BiffEof()});
    const auto bytes = Concat({globals, BiffBof(0x0010), Number(0, 0, 1), chart, Number(1, 0, 2), BiffEof(),
                               Number(2, 0, 3)});
    Parsed parsed(bytes, {globals.size()});
    // 100 is left out, while 3 after the sheet's own EOF is still read.
    EXPECT_EQ(parsed.Numbers(), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(parsed.Sheet().m_BlankList.m_nCount, 0);
}

TEST(WorkSheetParser, AChartWithoutItsEofEndsAtTheFirstWorksheetOnlyRecord)
{
    const auto globals = Globals();
    // The LABELSST at row 5 is a worksheet-only record. It ends the unclosed chart and is kept,
    // like the NUMBER 6 after it; the chart's NUMBER 100 is not.
    const auto bytes = Concat({globals, BiffBof(0x0010), BiffBof(0x0020), Number(0, 0, 100), Label(5, 0, 1),
                               Number(6, 0, 6), BiffEof()});
    Parsed parsed(bytes, {globals.size()});
    EXPECT_EQ(parsed.Numbers(), std::vector<double>{6});
    EXPECT_EQ(parsed.Labels(), std::vector<uint32_t>{1});
}

// A substream inside a worksheet's range keeps its records to itself. A
// chart caches its series values as NUMBER and LABEL records from A1 on, over
// the sheet's own cells; a macro sheet, VB module or workspace holds
// worksheet records, so only its own EOF ends it.
TEST(WorkSheetParser, EmbeddedSubstreamsKeepTheirRecords)
{
    // A substream of the given type that holds worksheet records: a formula, a LABELSST at row 7
    // column 1, a NUMBER at A1 and an inline text cell.
    const auto macroCells = [](uint16_t type) {
        return Concat({BiffBof(type), Formula(0, 0, ByteBuilder{}.f64(50).data()), Label(7, 1, 9), Number(0, 0, 51),
                       BiffTextCell(kBiffLabel, 2, 0, u"macro", false), BiffEof()});
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> records; // after the sheet's own cells
    };
    // 0x0040, 0x0006 and 0x0100 are the substream types the case names call macro sheet, VB module
    // and workspace.
    const Case cases[] = {
        {"a chart caching texts and numbers",
         Concat({BiffBof(0x0020), BiffTextCell(kBiffLabel, 7, 1, u"cached", false), Number(7, 1, 99),
                 Number(8, 1, 98), BiffTextCell(kBiffLabel, 8, 0, u"series", true), BiffEof(), BiffEof()})},
        {"a macro sheet after the sheet's EOF", Concat({BiffEof(), macroCells(0x0040)})},
        {"a VB module", Concat({macroCells(0x0006), BiffEof()})},
        {"a workspace", Concat({macroCells(0x0100), BiffEof()})},
        {"a macro sheet holding a chart that lost its EOF",
         Concat({BiffEof(), BiffBof(0x0040), BiffBof(0x0020), Number(9, 0, 97), Label(7, 1, 9), Number(9, 1, 96),
                 BiffEof()})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto globals = Globals();
        // The sheet's own cells: LABELSST index 0 at row 7 column 1 and the NUMBER 1 at A1. The
        // embedded records write to both of these cells as well.
        const auto bytes = Concat({globals, BiffBof(0x0010), Label(7, 1, 0), Number(0, 0, 1), c.records});
        Parsed parsed(bytes, {globals.size()});
        EXPECT_EQ(parsed.Numbers(), std::vector<double>{1});
        // Still lost: a text from an embedded record at row 7 column 1 would otherwise take the
        // cell, being later.
        EXPECT_EQ(parsed.Texts(), std::vector<std::u16string>{u"7 1 lost"});
        EXPECT_EQ(parsed.Sheet().m_FormulaList.m_nCount, 0);
    }
}

TEST(WorkSheetParser, MulRkCellsAreBoundedByTheBody)
{
    struct Case {
        uint16_t first;
        uint16_t last;
        std::vector<int> columns;
    };
    const Case cases[] = {
        {2, 4, {2, 3, 4}},
        {2, 3, {2, 3}},       // fewer columns than cells: the columns win
        {2, 0xFFFF, {2, 3, 4}}, // damaged last column: the body bounds it
        {5, 1, {5, 6, 7}},    // last before first: the body decides
    };
    const auto globals = Globals();
    for (const Case& c : cases) {
        // Row, first column, three 6-byte XF and RK pairs, then the last column: 2 + 2 + 18 + 2 =
        // 24 bytes, room for exactly three cells.
        const auto mulrk = BiffRecord(0x00BD, ByteBuilder{}.u16(0).u16(c.first).u16(15).u32(2).u16(15).u32(6)
                                                  .u16(15).u32(10).u16(c.last));
        // The NUMBER at 9,9 shows that the walk goes on after each MULRK.
        Parsed parsed(Concat({globals, BiffBof(0x0010), mulrk, Number(9, 9, 9), BiffEof()}), {globals.size()});
        std::vector<int> columns;
        for (auto* r = parsed.Sheet().m_RKList.m_pHead; r; r = r->m_pNext)
            columns.push_back(r->GetColumn());
        EXPECT_EQ(columns, c.columns) << c.first << "-" << c.last;
        EXPECT_EQ(parsed.Numbers(), std::vector<double>{9});
    }
}

TEST(WorkSheetParser, ASheetEndsWhereTheNextSubstreamStarts)
{
    const auto globals = Globals();
    const auto first = Concat({BiffBof(0x0010), Number(0, 0, 1)}); // no EOF
    const auto second = Concat({BiffBof(0x0010), Number(0, 0, 2), BiffEof()});
    // first has no EOF, so only the BOF of second ends it.
    const auto bytes = Concat({globals, first, second});
    // The sheets are listed in the opposite order of their substreams, and
    // a third sheet lies beyond the end of the file.
    Parsed parsed(bytes, {globals.size() + first.size(), globals.size(), bytes.size() + 100});
    // Sheet 0 starts at second's BOF and sheet 1 at first's.
    EXPECT_EQ(parsed.Numbers(0), std::vector<double>{2});
    EXPECT_EQ(parsed.Numbers(1), std::vector<double>{1});
    // A start past the end of the file leaves that sheet with no numbers.
    EXPECT_TRUE(parsed.Numbers(2).empty());
}

TEST(WorkSheetParser, StopFlagEndsTheParse)
{
    const auto globals = Globals();
    const auto bytes = Concat({globals, BiffBof(0x0010), Number(0, 0, 1), BiffEof()});
    Parsed parsed(bytes, {globals.size()}, true);
    // The stop flag set before ParseAllSheets makes it return false and read no cell.
    EXPECT_FALSE(parsed.Result());
    EXPECT_TRUE(parsed.Numbers().empty());
}

TEST(WorkSheetParser, EmptyFileIsNotParsed)
{
    // A file of no bytes with a sheet at offset 0 makes ParseAllSheets return false.
    Parsed parsed({}, {0});
    EXPECT_FALSE(parsed.Result());
}

// Two value records at one cell: the later one in the file is the cell's
// value, whatever their kinds; cells of their own are all kept.
TEST(WorkSheetParser, OfTwoValuesAtOneCellTheLaterOneStays)
{
    const auto sheet = Concat({
        BiffBof(0x0010),
        Number(0, 0, 1), Label(0, 0, 7),             // A1: the text
        Label(1, 0, 8), Number(1, 0, 2),             // A2: the number
        Rk(2, 0, (3u << 2) | 2), Formula(2, 0, ByteBuilder{}.f64(4)), // A3: the formula
        Formula(3, 0, ByteBuilder{}.f64(5)), Number(3, 0, 6), Rk(3, 0, (7u << 2) | 2), // A4: the RK
        Number(4, 0, 8), Number(4, 1, 9), Label(4, 2, 9), // row 5: three cells of their own
        // A MULRK cell over a number: the number is the earlier.
        Number(5, 1, 10),
        BiffRecord(0x00BD, ByteBuilder{}.u16(5).u16(0).u16(15).u32((11u << 2) | 2).u16(15).u32((12u << 2) | 2).u16(1)),
        BiffEof(),
    });
    const auto globals = Globals();
    Parsed parsed(Concat({globals, sheet}), {globals.size()});
    // 2 from A2, and 8 and 9 from row 5. The NUMBER 1 at A1, 6 at A4 and 10 at B6 lost to later
    // records.
    EXPECT_EQ(parsed.Numbers(), (std::vector<double>{2, 8, 9}));
    EXPECT_EQ(parsed.Labels(), (std::vector<uint32_t>{7, 9}));
    std::vector<double> rks;
    for (auto* r = parsed.Sheet().m_RKList.m_pHead; r; r = r->m_pNext)
        rks.push_back(r->GetValue());
    // 7 at A4, and the MULRK's 11 at A6 and 12 at B6. The RK at A3 lost to the formula after it.
    EXPECT_EQ(rks, (std::vector<double>{7, 11, 12}));
    ASSERT_EQ(parsed.Sheet().m_FormulaList.m_nCount, 1);
    EXPECT_EQ(parsed.Sheet().m_FormulaList.m_pHead->GetRow(), 2);
    // The formula at A4 lost to the NUMBER and RK after it, which leaves only the one at A3.
    EXPECT_EQ(parsed.Sheet().m_FormulaList.m_pHead->GetNumber(), 4);
}
