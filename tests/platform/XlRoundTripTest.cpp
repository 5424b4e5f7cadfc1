// Workbooks written through the server are read back three times: by the
// test's own compound-file/BIFF reader, by the project's engine and by
// python3-xlrd. Each must list exactly
// the facts each case expects.
#include "EngineDump.h"
#include "TestFiles.h"
#include "XlTestDriver.h"
#include "XlsDump.h"
#include "XlsTestReader.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Lines = std::vector<std::string>;

// One round-trip case: build drives the session to make the workbook, and expected lists the facts
// every reader must report, in order.
struct SRoundTripCase {
    const char* name;
    std::function<void(CXlTestSession&)> build;
    Lines expected;
};

// Reports a failing HRESULT in hex; the ASSERT returns from Must alone, so the calling build goes
// on with its next call while the failure is still recorded.
void Must(HRESULT hr)
{
    ASSERT_TRUE(SUCCEEDED(hr)) << std::hex << hr;
}

// The saver's calls for a text cell: number format "@" first, then the value.
void SetText(CXlTestSession& s, IDispatch* sheet, int row, int col, const std::u16string& text)
{
    Must(s.SetCellProperty(sheet, row, col, u"NumberFormat", Text(u"@")));
    Must(s.SetCell(sheet, row, col, Text(text)));
}

// Unlike SetText, the value goes in before its number format.
void SetNumber(CXlTestSession& s, IDispatch* sheet, int row, int col, double value, const std::u16string& format)
{
    Must(s.SetCell(sheet, row, col, R8(value)));
    Must(s.SetCellProperty(sheet, row, col, u"NumberFormat", Text(format)));
}

void Name(IDispatch* sheet, const std::u16string& name)
{
    Must(CXlTestDriver::Put(sheet, u"Name", Text(name)));
}

// Range(second address, first address), as the client builds it.
CDispatchRef ClientRange(IDispatch* sheet, const std::u16string& first, const std::u16string& second)
{
    return CDispatchRef(CXlTestDriver::Object(sheet, u"Range", {Text(second), Text(first)}));
}

std::u16string LongText(size_t length, char16_t base)
{
    // Letters run from base through the next 25 code units and then wrap: LongText(28, u'a') is
    // the alphabet followed by "ab".
    std::u16string text;
    for (size_t i = 0; i < length; ++i)
        text += char16_t(base + i % 26);
    return text;
}

std::string Ascii(const std::u16string& text)
{
    // Narrows each UTF-16 unit to one char, so it only fits texts below 0x80, such as LongText of
    // Latin letters.
    return std::string(text.begin(), text.end());
}

const std::vector<SRoundTripCase>& Cases()
{
    // Rows and columns given to the session count from 1, and the readers' lines count from 0:
    // SetNumber at row 5, column 3 reads back as "cell 4 2". Lines after a sheet line follow plain
    // string order, with cells before formats.
    static const std::vector<SRoundTripCase> cases = {
        {"NumbersAndText",
         [](CXlTestSession& s) {
             CDispatchRef sheet = s.Sheet(1);
             Name(sheet.get(), u"Values");
             SetNumber(s, sheet.get(), 5, 3, 3.25, u"General");
             SetNumber(s, sheet.get(), 1, 1, -7, u"General");
             // Row 65536 and column 256 are the last cell a BIFF8 sheet holds, read back as 65535
             // 255.
             SetNumber(s, sheet.get(), 65536, 256, 1e300, u"General");
             SetNumber(s, sheet.get(), 2, 1, 1.5e-7, u"General");
             SetText(s, sheet.get(), 1, 2, u"Hello");
             // With the "@" format set first, this reads back as text, not as a formula.
             SetText(s, sheet.get(), 3, 2, u"=not a formula");
             SetText(s, sheet.get(), 4, 2, u"Gr\u00FC\u00DFe \u2713");
             // A repeated text; both cells must read back as Hello.
             SetText(s, sheet.get(), 5, 2, u"Hello");
         },
         {"sheet Values", "cell 0 0 n -7", "cell 0 1 s Hello", "cell 1 0 n 1.5e-07", "cell 2 1 s =not a formula",
          "cell 3 1 s Gr\xC3\xBC\xC3\x9F" "e \xE2\x9C\x93", "cell 4 1 s Hello", "cell 4 2 n 3.25",
          "cell 65535 255 n 1e+300", "fmt 0 1 @", "fmt 2 1 @", "fmt 3 1 @", "fmt 4 1 @"}},
        {"BooleansAndErrors",
         [](CXlTestSession& s) {
             CDispatchRef sheet = s.Sheet(1);
             Must(s.SetCell(sheet.get(), 1, 1, Bool(true)));
             Must(s.SetCell(sheet.get(), 1, 2, Bool(false)));
             // An error VARIANT, read back as error 7; the texts below have no "@" format and are
             // taken as values, so #N/A becomes error 42, TRUE a Boolean and 42.5 a number.
             Must(s.SetCell(sheet.get(), 2, 1, MakeErrorVariant(static_cast<SCODE>(0x800A0000u + 2007))));
             Must(s.SetCell(sheet.get(), 2, 2, Text(u"#N/A")));
             Must(s.SetCell(sheet.get(), 3, 1, Text(u"TRUE")));
             Must(s.SetCell(sheet.get(), 3, 2, Text(u"42.5")));
         },
         {"sheet Sheet1", "cell 0 0 b 1", "cell 0 1 b 0", "cell 1 0 e 7", "cell 1 1 e 42", "cell 2 0 b 1",
          "cell 2 1 n 42.5"}},
        {"SheetNamesAndOrder",
         [](CXlTestSession& s) {
             CDispatchRef first = s.Sheet(1);
             Name(first.get(), u"Data");
             CDispatchRef second = s.AddSheetAtEnd();
             Name(second.get(), u"Summary");
             CDispatchRef third = s.AddSheetAtEnd();
             Name(third.get(), u"Q1 2024 (final)");
             // The client reaches worksheet k as Worksheets(count - k + 1).
             CDispatchRef last = s.Sheet(3);
             // Sheet(3) is the third sheet, Q1 2024 (final), whose cell is listed after its sheet
             // line.
             Must(s.SetCell(last.get(), 1, 1, R8(3)));
             CDispatchRef firstAgain = s.Sheet(1);
             Must(s.SetCell(firstAgain.get(), 1, 1, R8(1)));
         },
         {"sheet Data", "cell 0 0 n 1", "sheet Summary", "sheet Q1 2024 (final)", "cell 0 0 n 3"}},
        {"Merges",
         [](CXlTestSession& s) {
             CDispatchRef sheet = s.Sheet(1);
             SetNumber(s, sheet.get(), 1, 1, 1, u"General");
             // Merge lines give first row, last row, first column and last column: A1:C2 is "merge
             // 0 1 0 2" and E5:E9 is "merge 4 8 4 4".
             CDispatchRef range = ClientRange(sheet.get(), u"$A$1", u"$C$2");
             Must(CXlTestDriver::Put(range.get(), u"MergeCells", Bool(true)));
             CDispatchRef other = ClientRange(sheet.get(), u"$E$5", u"$E$9");
             Must(CXlTestDriver::Put(other.get(), u"MergeCells", Bool(true)));
         },
         {"sheet Sheet1", "cell 0 0 n 1", "merge 0 1 0 2", "merge 4 8 4 4"}},
        {"NumberFormats",
         [](CXlTestSession& s) {
             CDispatchRef sheet = s.Sheet(1);
             SetNumber(s, sheet.get(), 1, 1, 0.5, u"0.00");
             SetNumber(s, sheet.get(), 2, 1, 1234567, u"#,##0");
             SetNumber(s, sheet.get(), 3, 1, 0.125, u"0.000%");
             // Date formats are kept as given, and the cell values stay the serial numbers 45000
             // and 45000.5.
             SetNumber(s, sheet.get(), 4, 1, 45000, u"yyyy-mm-dd");
             SetNumber(s, sheet.get(), 5, 1, 45000.5, u"yyyy-mm-dd");
             SetNumber(s, sheet.get(), 6, 1, 3, u"[Red]0;\"neg \"0");
         },
         {"sheet Sheet1", "cell 0 0 n 0.5", "cell 1 0 n 1234567", "cell 2 0 n 0.125", "cell 3 0 n 45000",
          "cell 4 0 n 45000.5", "cell 5 0 n 3", "fmt 0 0 0.00", "fmt 1 0 #,##0", "fmt 2 0 0.000%",
          "fmt 3 0 yyyy-mm-dd", "fmt 4 0 yyyy-mm-dd", "fmt 5 0 [Red]0;\"neg \"0"}},
        {"ColumnWidthsAndRowHeights",
         [](CXlTestSession& s) {
             CDispatchRef sheet = s.Sheet(1);
             // Cells(k) with one argument is cell k of row 1: column k.
             for (int k = 1; k <= 3; ++k) {
                 CDispatchRef cell(CXlTestDriver::Object(sheet.get(), u"Cells", {R8(k)}));
                 // 9.140625 characters times 256 is 2340; a row height of 12.75 points times 20 is
                 // 255 twips, and 30.5 points gives 610.
                 Must(CXlTestDriver::Put(cell.get(), u"ColumnWidth", R8(9.140625)));
             }
             // Cells(256) is column IV, the last, read back as column 255.
             CDispatchRef wide(CXlTestDriver::Object(sheet.get(), u"Cells", {R8(256)}));
             Must(CXlTestDriver::Put(wide.get(), u"ColumnWidth", R8(20)));
             CDispatchRef row(CXlTestDriver::Object(sheet.get(), u"Rows", {R8(3)}));
             Must(CXlTestDriver::Put(row.get(), u"RowHeight", R8(12.75)));
             CDispatchRef tall(CXlTestDriver::Object(sheet.get(), u"Rows", {R8(65536)}));
             Must(CXlTestDriver::Put(tall.get(), u"RowHeight", R8(30.5)));
             Must(s.SetCell(sheet.get(), 3, 2, R8(1)));
         },
         // Widths are stored as given, in 1/256 of a character; heights in
         // twips, their fractions kept.
         {"sheet Sheet1", "cell 2 1 n 1", "colw 0 2340", "colw 1 2340", "colw 2 2340", "colw 255 5120",
          "rowh 2 255", "rowh 65535 610"}},
        {"LongSharedStrings",
         [](CXlTestSession& s) {
             CDispatchRef sheet = s.Sheet(1);
             // Six hundred rows of short texts, with suffix lengths r % 37 running from 0 to 36,
             // beside three long texts of 10,000, 9,000 and 32,767 characters; the expected lines
             // come from ExpectedFor.
             for (int r = 1; r <= 600; ++r)
                 Must(s.SetCell(sheet.get(), r, 1, Text(u"row text " + std::u16string(1, char16_t(u'A' + r % 26)) +
                                                         LongText(static_cast<size_t>(r % 37), u'a'))));
             SetText(s, sheet.get(), 1, 2, LongText(10000, u'a'));
             // Base 0x0410 gives non-Latin letters that need two UTF-8 bytes each.
             SetText(s, sheet.get(), 2, 2, LongText(9000, 0x0410));
             SetText(s, sheet.get(), 3, 2, LongText(32767, u'A'));
         },
         {}},
        {"Formulas",
         // A value put on a cell before its formula stays as the formula's
         // last result: a number, a text (kept text by its apostrophe, long
         // ones continued), a Boolean, an error; none reads as 0.
         [](CXlTestSession& s) {
             CDispatchRef sheet = s.Sheet(1);
             Must(s.SetCell(sheet.get(), 1, 1, R8(2)));
             Must(s.SetCell(sheet.get(), 1, 2, R8(24)));
             // 24 was put before the formula, so it reads back as the formula's result rather than
             // a recomputed value.
             Must(s.SetCellProperty(sheet.get(), 1, 2, u"Formula", Text(u"=A1*3+SUM(A1:A9)")));
             Must(s.SetCellProperty(sheet.get(), 1, 3, u"NumberFormat", Text(u"0.00")));
             Must(s.SetCell(sheet.get(), 1, 3, Text(u"'big")));
             Must(s.SetCellProperty(sheet.get(), 1, 3, u"Formula", Text(u"=IF(A1>1,\"big\",\"small\")")));
             CDispatchRef range(CXlTestDriver::Object(sheet.get(), u"Range", {Text(u"D1:D2")}));
             // No value was put on D1:D2 before the array formula, so both cells read back as
             // number 0, as does the formula on Sheet2.
             Must(CXlTestDriver::Put(range.get(), u"FormulaArray", Text(u"=A1:A2*{1;2}")));
             Must(s.SetCell(sheet.get(), 1, 5, Bool(true)));
             Must(s.SetCellProperty(sheet.get(), 1, 5, u"Formula", Text(u"=A1>1")));
             Must(s.SetCell(sheet.get(), 1, 6, MakeErrorVariant(static_cast<SCODE>(0x800A0000u + 2007))));
             Must(s.SetCellProperty(sheet.get(), 1, 6, u"Formula", Text(u"=1/0")));
             // A lone apostrophe leaves an empty text result, read back as "cell 0 6 s ".
             Must(s.SetCell(sheet.get(), 1, 7, Text(u"'")));
             Must(s.SetCellProperty(sheet.get(), 1, 7, u"Formula", Text(u"=\"\"")));
             CDispatchRef second = s.AddSheetAtEnd();
             Must(s.SetCellProperty(second.get(), 1, 1, u"Formula", Text(u"=Sheet1!A1")));
         },
         {"sheet Sheet1", "cell 0 0 n 2", "cell 0 1 n 24", "cell 0 2 s big", "cell 0 3 n 0", "cell 0 4 b 1",
          "cell 0 5 e 7", "cell 0 6 s ", "cell 1 3 n 0", "fmt 0 2 0.00", "sheet Sheet2", "cell 0 0 n 0"}},
        {"LongFormulaResult",
         // A text result longer than one record runs on in CONTINUE
         // records.
         [](CXlTestSession& s) {
             CDispatchRef sheet = s.Sheet(1);
             // The apostrophe marks the value as text and is not part of the 20,000-letter result
             // expected.
             Must(s.SetCell(sheet.get(), 1, 1, Text(u"'" + LongText(20000, u'a'))));
             Must(s.SetCellProperty(sheet.get(), 1, 1, u"Formula", Text(u"=REPT(\"a\",2)")));
         },
         {"sheet Sheet1", "cell 0 0 s " + Ascii(LongText(20000, u'a'))}},
        {"EmptyWorkbook",
         [](CXlTestSession& s) {
             CDispatchRef sheet = s.Sheet(1);
             Name(sheet.get(), u"Unnamed1");
         },
         {"sheet Unnamed1"}},
    };
    return cases;
}

Lines ExpectedFor(const SRoundTripCase& c)
{
    // Only LongSharedStrings has its expected lines computed; every other case uses its list as
    // written.
    if (c.name != std::string("LongSharedStrings"))
        return c.expected;
    // Built from the same rule the case writes with.
    Lines lines{"sheet Sheet1"};
    for (int r = 1; r <= 600; ++r) {
        std::u16string text = u"row text " + std::u16string(1, char16_t(u'A' + r % 26)) +
                              LongText(static_cast<size_t>(r % 37), u'a');
        lines.push_back("cell " + std::to_string(r - 1) + " 0 s " + Ascii(text));
    }
    lines.push_back("cell 0 1 s " + Ascii(LongText(10000, u'a')));
    std::string cyrillic;
    for (size_t i = 0; i < 9000; ++i) {
        // Each letter from 0x0410 to 0x0429 lies below 0x800 and so takes two UTF-8 bytes: 0x0410
        // becomes 0xD0 0x90.
        const char16_t letter = char16_t(0x0410 + i % 26);
        cyrillic += static_cast<char>(0xC0 | (letter >> 6));
        cyrillic += static_cast<char>(0x80 | (letter & 0x3F));
    }
    lines.push_back("cell 1 1 s " + cyrillic);
    lines.push_back("cell 2 1 s " + Ascii(LongText(32767, u'A')));
    // Only the three column-2 texts were written through SetText, so only they carry a "@" format
    // line.
    for (int r = 0; r < 3; ++r)
        lines.push_back("fmt " + std::to_string(r) + " 1 @");
    // The sheet line stays first and the rest fall into plain string order, the order the readers
    // report: "cell 10 0" sorts before "cell 2 0".
    std::sort(lines.begin() + 1, lines.end());
    return lines;
}

// Names a case by its name in GoogleTest output.
void PrintTo(const SRoundTripCase& c, std::ostream* os)
{
    *os << c.name;
}

class XlRoundTrip : public ::testing::TestWithParam<SRoundTripCase> {};

TEST_P(XlRoundTrip, BothReadersSeeWhatWasWritten)
{
    const SRoundTripCase& c = GetParam();
    CXlTestSession session;
    ASSERT_TRUE(session.CreateWorkbook());
    c.build(session);
    ScratchDir dir;
    const auto path = dir.path() / "out.xls";
    ASSERT_TRUE(SUCCEEDED(session.SaveAs(path.u16string())));

    // The expected lines are worked out once and checked against each reader in turn.
    const Lines expected = ExpectedFor(c);
    std::string error;
    const auto book = ReadXls(ReadAllBytes(path), &error);
    ASSERT_TRUE(book) << error;
    EXPECT_EQ(DumpWithTestReader(*book), expected);

    const auto recovered = DumpWithEngine(path);
    ASSERT_TRUE(recovered) << "the engine could not parse the workbook";
    // The engine's dump is compared with the expected lines as passed through EngineComparable,
    // not with them directly.
    EXPECT_EQ(*recovered, EngineComparable(expected));

    // Without python3 and xlrd the test is skipped, but only after the two other readers have been
    // checked.
    if (!XlrdAvailable())
        GTEST_SKIP() << "python3 with xlrd is not installed";
    const auto xlrd = DumpWithXlrd(path, &error);
    ASSERT_TRUE(xlrd) << "xlrd could not open the workbook: " << error;
    EXPECT_EQ(*xlrd, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, XlRoundTrip, ::testing::ValuesIn(Cases()),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
