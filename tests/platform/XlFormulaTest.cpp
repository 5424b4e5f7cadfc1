// Formula text to BIFF8 tokens. Expected bytes are built by hand from the
// token layouts of the file format (tRef: row, column word with the
// relative flags in bits 14 and 15; tFuncVar: argument count, function
// number; classes in bits 5 and 6).
#include "ByteBuilder.h"
#include "CXlBook.h"
#include "CXlFormulaCompiler.h"

#include <gtest/gtest.h>

namespace {

// One compile case: name labels the test, tokens is the expected token stream and extra the
// expected data that follows it, which is empty unless the formula holds an array constant.
struct SFormulaCase {
    const char* name;
    std::u16string text;
    std::vector<uint8_t> tokens;
    std::vector<uint8_t> extra = {};
};

// Lets GoogleTest print a case by its name instead of its bytes.
void PrintTo(const SFormulaCase& c, std::ostream* os)
{
    *os << c.name;
}

// A workbook with three sheets, the second one named with a space.
struct SBook {
    // Sheets land at positions 0, 1 and 2; the one at 1 is renamed, and the cases reach the others
    // by the names Sheet1 and Sheet3.
    SBook() : book(u"Book1")
    {
        book.AddSheet(0);
        book.RenameSheet(book.AddSheet(1), u"My Sheet");
        book.AddSheet(2);
    }
    CXlBook book;
};

ByteBuilder B()
{
    return ByteBuilder{};
}

// Builds the column word of a reference: colRel sets 0x4000 and rowRel 0x8000, so Col(1, true,
// false) is 0x4001 and Col(2, false, true) is 0x8002.
uint16_t Col(uint16_t col, bool colRel = true, bool rowRel = true)
{
    return static_cast<uint16_t>(col | (colRel ? 0x4000 : 0) | (rowRel ? 0x8000 : 0));
}

// Each case compiles against a fresh SBook, and the expected bytes are compared whole, so an extra
// or missing byte anywhere fails the case.
const SFormulaCase kCases[] = {
    {"IntegersAndAdd", u"=1+2", B().u8(0x1E).u16(1).u8(0x1E).u16(2).u8(0x03)},
    {"RelativeCell", u"=A1", B().u8(0x44).u16(0).u16(Col(0))},
    {"AbsoluteCell", u"=$B$3", B().u8(0x44).u16(2).u16(Col(1, false, false))},
    {"MixedCell", u"=B$3+$C4", B().u8(0x44).u16(2).u16(Col(1, true, false)).u8(0x44).u16(3).u16(Col(2, false, true)).u8(0x03)},
    {"NegationThenPercent", u"=-A1%", B().u8(0x44).u16(0).u16(Col(0)).u8(0x13).u8(0x14)},
    {"PowerBeforeProduct", u"=2^3*4", B().u8(0x1E).u16(2).u8(0x1E).u16(3).u8(0x07).u8(0x1E).u16(4).u8(0x05)},
    {"NegationBeforePower", u"=-2^2", B().u8(0x1E).u16(2).u8(0x13).u8(0x1E).u16(2).u8(0x07)},
    {"ProductBeforeSum", u"=1+2*3", B().u8(0x1E).u16(1).u8(0x1E).u16(2).u8(0x1E).u16(3).u8(0x05).u8(0x03)},
    {"ConcatAfterSum", u"=1+2&\"x\"", B().u8(0x1E).u16(1).u8(0x1E).u16(2).u8(0x03).u8(0x17).u8(1).u8(0).ascii("x").u8(0x08)},
    {"Comparisons", u"=1<>2=(3<=4)",
     B().u8(0x1E).u16(1).u8(0x1E).u16(2).u8(0x0E).u8(0x1E).u16(3).u8(0x1E).u16(4).u8(0x0A).u8(0x15).u8(0x0B)},
    {"UnaryPlus", u"=+A1", B().u8(0x44).u16(0).u16(Col(0)).u8(0x12)},
    {"Decimal", u"=1.5", B().u8(0x1F).f64(1.5)},
    {"Exponent", u"=1E+300", B().u8(0x1F).f64(1e300)},
    {"BigInteger", u"=65536", B().u8(0x1F).f64(65536)},
    {"SumOfArea", u"=SUM(A1:B2)", B().u8(0x25).u16(0).u16(1).u16(Col(0)).u16(Col(1)).u8(0x42).u8(1).u16(4)},
    {"RendererSpacing", u"=SUM( A1, B1 )",
     B().u8(0x24).u16(0).u16(Col(0)).u8(0x24).u16(0).u16(Col(1)).u8(0x42).u8(2).u16(4)},
    {"FixedFunction", u"=ABS(-1.5)", B().u8(0x1F).f64(1.5).u8(0x13).u8(0x41).u16(24)},
    {"NoArguments", u"=PI()", B().u8(0x41).u16(19)},
    {"EmptyArgument", u"=IF(A1>0,\"yes\",)",
     B().u8(0x44).u16(0).u16(Col(0)).u8(0x1E).u16(0).u8(0x0D).u8(0x17).u8(3).u8(0).ascii("yes").u8(0x16).u8(0x42).u8(3).u16(1)},
    {"ReferenceParameterOfIf", u"=IF(TRUE,A1,B1)",
     B().u8(0x1D).u8(1).u8(0x24).u16(0).u16(Col(0)).u8(0x24).u16(0).u16(Col(1)).u8(0x42).u8(3).u16(1)},
    {"ArrayParameter", u"=SUMPRODUCT(A1:A3*B1:B3)",
     B().u8(0x65).u16(0).u16(2).u16(Col(0)).u16(Col(0)).u8(0x65).u16(0).u16(2).u16(Col(1)).u16(Col(1)).u8(0x05).u8(0x42).u8(1).u16(228)},
    {"LowerCaseNames", u"=sum(a1)", B().u8(0x24).u16(0).u16(Col(0)).u8(0x42).u8(1).u16(4)},
    {"OtherSheet", u"=Sheet3!A1", B().u8(0x5A).u16(0).u16(0).u16(Col(0))},
    {"QuotedSheetArea", u"='My Sheet'!$A$1:B2",
     B().u8(0x5B).u16(0).u16(0).u16(1).u16(Col(0, false, false)).u16(Col(1))},
    {"SheetRange", u"=SUM(Sheet1:Sheet3!A1)", B().u8(0x3A).u16(0).u16(0).u16(Col(0)).u8(0x42).u8(1).u16(4)},
    {"WholeColumn", u"=SUM(A:B)", B().u8(0x25).u16(0).u16(0xFFFF).u16(Col(0, true, false)).u16(Col(1, true, false)).u8(0x42).u8(1).u16(4)},
    {"WholeRow", u"=SUM($2:$2)",
     B().u8(0x25).u16(1).u16(1).u16(Col(0, false, false)).u16(Col(255, false, false)).u8(0x42).u8(1).u16(4)},
    {"Union", u"=SUM((A1,B1))",
     B().u8(0x24).u16(0).u16(Col(0)).u8(0x24).u16(0).u16(Col(1)).u8(0x10).u8(0x15).u8(0x42).u8(1).u16(4)},
    {"Intersection", u"=SUM(A1:B5 B2:C3)",
     B().u8(0x25).u16(0).u16(4).u16(Col(0)).u16(Col(1)).u8(0x25).u16(1).u16(2).u16(Col(1)).u16(Col(2)).u8(0x0F).u8(0x42).u8(1).u16(4)},
    {"RangeOperator", u"=SUM(A1:B2:C3)",
     B().u8(0x25).u16(0).u16(1).u16(Col(0)).u16(Col(1)).u8(0x24).u16(2).u16(Col(2)).u8(0x11).u8(0x42).u8(1).u16(4)},
    {"StringWithQuote", u"=\"a\"\"b\"", B().u8(0x17).u8(3).u8(0).ascii("a\"b")},
    {"UnicodeString", u"=\"\u20AC\"", B().u8(0x17).u8(1).u8(1).u16(0x20AC)},
    {"BooleanAndError", u"=IF(FALSE,#N/A,#DIV/0!)",
     B().u8(0x1D).u8(0).u8(0x1C).u8(0x2A).u8(0x1C).u8(0x07).u8(0x42).u8(3).u16(1)},
    {"ArrayConstant", u"={1,\"a\";TRUE,#N/A}", B().u8(0x40).fill(7, 0),
     B().u8(1).u16(1).u8(0x01).f64(1).u8(0x02).u16(1).u8(0).ascii("a").u8(0x04).u8(1).fill(7, 0).u8(0x10).u8(0x2A).fill(7, 0)},
    {"NegativeInArray", u"={-1,2}", B().u8(0x40).fill(7, 0), B().u8(1).u16(0).u8(0x01).f64(-1).u8(0x01).f64(2)},
    {"ErrorTypeFunctionName", u"=ERROR.TYPE(A1)", B().u8(0x44).u16(0).u16(Col(0)).u8(0x41).u16(261)},
    {"NestedFunctions", u"=ROUND(AVERAGE(A1:A4),2)",
     B().u8(0x25).u16(0).u16(3).u16(Col(0)).u16(Col(0)).u8(0x42).u8(1).u16(5).u8(0x1E).u16(2).u8(0x41).u16(27)},
};

class XlFormula : public ::testing::TestWithParam<SFormulaCase> {};

TEST_P(XlFormula, CompilesToTheDocumentedTokens)
{
    const SFormulaCase& c = GetParam();
    SBook b;
    SXlFormula out;
    // The fifth and sixth fields shift relative rows and columns, as the shift tests below show,
    // and are zero here, so references compile as written; the last flag is off, so none of these
    // is an array formula.
    ASSERT_TRUE(CompileFormula(c.text, {&b.book, b.book.Sheet(0), 4, 4, 0, 0, false}, out));
    EXPECT_EQ(out.tokens, c.tokens);
    EXPECT_EQ(out.extra, c.extra);
    // With no shift the text is kept exactly as given, including its spacing and lower case.
    EXPECT_EQ(out.text, c.text);
}

INSTANTIATE_TEST_SUITE_P(Texts, XlFormula, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

class XlFormulaRefusal : public ::testing::TestWithParam<std::u16string> {};

TEST_P(XlFormulaRefusal, IsRefusedWhole)
{
    SBook b;
    SXlFormula out;
    // A marker text shows that a refused compile writes nothing to out.
    out.text = u"untouched";
    EXPECT_FALSE(CompileFormula(GetParam(), {&b.book, b.book.Sheet(0), 0, 0, 0, 0, false}, out));
    EXPECT_EQ(out.text, u"untouched");
    EXPECT_TRUE(out.tokens.empty());
    // =Sheet3!A1+Nowhere!B2 finds Sheet3 before failing on Nowhere, so an empty sheet-pair list
    // shows that pairs made during a refused compile do not stay behind.
    EXPECT_TRUE(b.book.ExternSheets().empty());
}

// The refused texts include a missing leading =, unbalanced brackets, unknown names and sheets,
// wrong argument counts, row 65537 and column IW beyond the grid, row 0, a ragged array, a
// reference inside an array, and a 256-character string literal.
INSTANTIATE_TEST_SUITE_P(
    Texts, XlFormulaRefusal,
    ::testing::Values(u"", u"=", u"A1", u"=SUM(A1", u"=(1", u"=1)", u"=1+", u"=*2", u"=NOSUCH(1)", u"=foo",
                      u"=Sheet9!A1", u"=[Book2]Sheet1!A1", u"=Sheet3!A1+Nowhere!B2", u"=ABS(1,2)", u"=IF(1)",
                      u"=IV65537", u"=IW1", u"=\"open", u"={1,2;3}", u"={A1}", u"=1,2", u"=SUM(A1 B1 C)",
                      u"=A0", std::u16string(u"=\"") + std::u16string(256, u'x') + u"\""));

TEST(XlFormulaShift, RelativePartsMoveAndAbsolutePartsStay)
{
    SBook b;
    SXlFormula out;
    // A row shift of 2 and a column shift of 1: A1 becomes B3 and $C3 becomes $C5, while $B$1
    // stays and B$2 moves only across, to C$2; SUM(A:B) becomes SUM(B:C) with its row bounds 0 and
    // 0xFFFF unchanged.
    ASSERT_TRUE(CompileFormula(u"=A1+$B$1+B$2+$C3+SUM(A:B)", {&b.book, b.book.Sheet(0), 2, 1, 2, 1, false}, out));
    EXPECT_EQ(out.text, u"=B3+$B$1+C$2+$C5+SUM(B:C)");
    const std::vector<uint8_t> expected = B()
                                              .u8(0x44).u16(2).u16(Col(1))
                                              .u8(0x44).u16(0).u16(Col(1, false, false)).u8(0x03)
                                              .u8(0x44).u16(1).u16(Col(2, true, false)).u8(0x03)
                                              .u8(0x44).u16(4).u16(Col(2, false, true)).u8(0x03)
                                              .u8(0x25).u16(0).u16(0xFFFF).u16(Col(1, true, false)).u16(Col(2, true, false))
                                              .u8(0x42).u8(1).u16(4).u8(0x03);
    EXPECT_EQ(out.tokens, expected);
}

TEST(XlFormulaShift, ReferenceShiftedOffTheSheetBecomesRefError)
{
    SBook b;
    SXlFormula out;
    // A row shift of -1 moves row 0 to -1, off the sheet, so both references become #REF!; the 3-D
    // one keeps its sheet-pair index 0 and has its eight coordinate bytes zeroed, and the plain
    // one has its four zeroed.
    ASSERT_TRUE(CompileFormula(u"=A1+Sheet3!B1:C2", {&b.book, b.book.Sheet(0), 0, 0, -1, 0, false}, out));
    EXPECT_EQ(out.text, u"=#REF!+Sheet3!#REF!");
    const std::vector<uint8_t> expected =
        B().u8(0x4A).fill(4, 0).u8(0x5D).u16(0).fill(8, 0).u8(0x03);
    EXPECT_EQ(out.tokens, expected);
}

TEST(XlFormulaArray, ArrayFormulaUsesArrayClass)
{
    SBook b;
    SXlFormula out;
    // With the array flag set, the area token is 0x65 where SumOfArea's plain formula writes 0x25;
    // the two differ only in the class bits the header names.
    ASSERT_TRUE(CompileFormula(u"=A1:A3*2", {&b.book, b.book.Sheet(0), 0, 2, 0, 0, true}, out));
    const std::vector<uint8_t> expected = B().u8(0x65).u16(0).u16(2).u16(Col(0)).u16(Col(0)).u8(0x1E).u16(2).u8(0x05);
    EXPECT_EQ(out.tokens, expected);
}

TEST(XlFormulaSheets, SheetPairsAreSharedAndFollowRenames)
{
    SBook b;
    SXlFormula first, second;
    ASSERT_TRUE(CompileFormula(u"=Sheet3!A1", {&b.book, b.book.Sheet(0), 0, 0, 0, 0, false}, first));
    // The second compile spells the names in other letter cases, so sheet names match regardless
    // of case and reuse the pair the first compile made for Sheet3.
    ASSERT_TRUE(CompileFormula(u"=SHEET3!B2+'my sheet'!A1", {&b.book, b.book.Sheet(0), 0, 0, 0, 0, false}, second));
    ASSERT_EQ(b.book.ExternSheets().size(), 2u);
    EXPECT_EQ(b.book.ExternSheets()[0].first, b.book.Sheet(2));
    EXPECT_EQ(b.book.ExternSheets()[1].first, b.book.Sheet(1));
    // Each 3-D reference is one token byte, a two-byte sheet-pair index, and row and column words:
    // seven bytes, so the second reference's index starts at byte 8.
    EXPECT_EQ(second.tokens[1], 0);  // ixti 0: Sheet3 again
    EXPECT_EQ(second.tokens[8], 1);  // ixti 1: My Sheet
}

} // namespace
