/*
 * Tests CExcelFormulaParser, which turns formula token data into the text of the formula. Token
 * data is a 16-bit token byte count, the tokens, and any extra data such as array constants. Token
 * streams come from the FormulaTokens builders and are rendered by a new parser at a given cell,
 * with optional inputs: a workbook for sheet and defined names, SHRFMLA or ARRAY bodies for a
 * tExp, and a sheet for data tables. Cases cover precedence, constants, function calls against
 * g_FunctionTable, references of all kinds, and damaged or random input, which must finish without
 * a crash or hang. RendersTheFormula reports whether the text stands in for something the workbook
 * does not name.
 */
#include "CByteBuffer.h"
#include "CExcelFormulaParser.h"
#include "CExcelRecordFormula.h"
#include "CExcelRecordMulOpTable.h"
#include "CExcelWorkBook.h"
#include "FormulaTokens.h"
#include "FunctionTable.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace tokens;

namespace {

struct Cell {
    uint32_t row = 0;
    uint32_t column = 0;
};

std::string Render(const Bytes& data, const CExcelWorkBook* book = nullptr, Cell cell = {},
                   const CByteBuffer* shared = nullptr, const CByteBuffer* array = nullptr,
                   const CExcelWorkSheet* sheet = nullptr)
{
    CExcelFormulaParser parser;
    const uint32_t available = static_cast<uint32_t>(data.size());
    // The length passed is the whole buffer, so extra data after the counted tokens is within
    // reach of the parser.
    return ToUtf8(parser.ParseFormula(data.data(), available, cell.row, cell.column, nullptr, book, shared,
                                      array, sheet));
}

struct Case {
    const char* what;
    Bytes data;
    const char* text;
};

void ExpectTexts(const std::vector<Case>& cases, const CExcelWorkBook* book = nullptr, Cell cell = {})
{
    for (const auto& c : cases)
        EXPECT_EQ(Render(c.data, book, cell), c.text) << c.what;
}

// A workbook whose first EXTERNSHEET reference i names the sheets given, all
// of the workbook's own SUPBOOK, and whose NAME records are names.
struct Book {
    explicit Book(std::vector<std::u16string> sheets, std::vector<std::pair<uint16_t, uint16_t>> refs = {},
                  std::vector<std::u16string> names = {})
    {
        // Sheet names are in BOUNDSHEET order, and 3-D references index into this list.
        book.m_BoundSheetNames = std::move(sheets);
        for (const auto& name : names) {
            // NAME: options, key, name length, formula size, reserved, sheet,
            // four text lengths, string flags (16-bit), characters.
            const std::vector<uint8_t> body = ByteBuilder{}
                                                  .u16(0).u8(0).u8(static_cast<uint8_t>(name.size()))
                                                  .u16(0).u16(0).u16(0).u32(0).u8(1).utf16(name);
            // Names are added in order, so the first answers tName index 1 (index 0 gives #NAME?
            // below).
            book.AddName(new CExcelRecordNAME(body.data(), static_cast<uint32_t>(body.size())));
        }
        // SUPBOOK 0 is the workbook's own, carrying the sheet count; SUPBOOK 1 is an add-in.
        const std::vector<uint8_t> own = ByteBuilder{}.u16(static_cast<uint16_t>(book.m_BoundSheetNames.size())).u16(0x0401);
        book.m_SupBookList.Add(new CExcelRecordGWBSUPBOOK(own.data(), static_cast<uint32_t>(own.size())));
        const std::vector<uint8_t> addIn = ByteBuilder{}.u16(1).u16(0x3A01);
        book.m_SupBookList.Add(new CExcelRecordGWBSUPBOOK(addIn.data(), static_cast<uint32_t>(addIn.size())));
        ByteBuilder body;
        // Each given (first, last) pair points at SUPBOOK 0, and one more reference is appended,
        // so EXTERNSHEET index refs.size() is the add-in reference.
        body.u16(static_cast<uint16_t>(refs.size() + 1));
        for (const auto& [first, last] : refs)
            body.u16(0).u16(first).u16(last);
        body.u16(1).u16(0).u16(0); // last reference: the add-in SUPBOOK
        const std::vector<uint8_t>& bytes = body;
        book.m_ExternSheetList.Add(new CExcelRecordGWBEXTERNSHEET(bytes.data(), static_cast<uint32_t>(bytes.size())));
    }
    CExcelWorkBook book;
};

} // namespace

TEST(FormulaText, OperatorsAndParentheses)
{
    const uint16_t a1 = kRel, b1 = kRel | 1;
    // An operator on an empty stack still writes its sign, and tParen writes "()". Two operands
    // left with no operator render as the last one pushed.
    ExpectTexts({
        {"empty token array", Formula({}), ""},
        {"one integer", Formula({Int(5)}), "5"},
        {"1+2", Formula({Int(1), Int(2), Op(0x03)}), "1+2"},
        {"(1+2)*3", Formula({Int(1), Int(2), Op(0x03), Op(0x15), Int(3), Op(0x05)}), "(1+2)*3"},
        {"-A1%", Formula({Ref(0, a1), Op(0x13), Op(0x14)}), "-A1%"},
        {"+A1", Formula({Ref(0, a1), Op(0x12)}), "+A1"},
        {"tAdd on an empty stack", Formula({Op(0x03)}), "+"},
        {"tParen on an empty stack", Formula({Op(0x15)}), "()"},
        {"two operands, no operator", Formula({Int(1), Int(2)}), "2"},
        {"every binary operator", Formula({Int(1), Int(2), Op(0x04), Int(3), Op(0x06), Int(4), Op(0x0B)}),
         "(1-2)/3=4"},
        {"comparisons", Formula({Int(1), Int(2), Op(0x09), Int(1), Int(2), Op(0x0A), Op(0x0E)}), "1<2<>(1<=2)"},
        {">= and >", Formula({Int(1), Int(2), Op(0x0C), Int(3), Op(0x0D)}), "1>=2>3"},
        {"power and concat", Formula({Int(2), Int(3), Op(0x07), Str("x"), Op(0x08)}), "2^3&\"x\""},
        {"range, union, intersection",
         Formula({Ref(0, a1), Ref(0, b1), Op(0x11), Ref(1, a1), Op(0x0F), Ref(0, a1), Op(0x10), Op(0x15)}),
         "(A1:B1 A2,A1)"},
    });
}

// Without tParen tokens the text still reads back with the tokens' meaning;
// with them nothing is added twice.
TEST(FormulaText, PrecedenceKeepsTheTokensMeaning)
{
    const uint16_t a1 = kRel, b1 = kRel | 1;
    // Without tParen the parser adds parentheses where precedence or order needs them. Chains
    // associate left, so only a right operand of equal rank is wrapped: 1-(2-3) but 1-2-3.
    // Negation binds tighter than ^, so negating 2 and then squaring is -2^2, while negating a
    // power is -(2^2). A tParen already present is not doubled, and a union passed to a function
    // gets its own parentheses.
    ExpectTexts({
        {"1-(2-3)", Formula({Int(1), Int(2), Int(3), Op(0x04), Op(0x04)}), "1-(2-3)"},
        {"1-2-3", Formula({Int(1), Int(2), Op(0x04), Int(3), Op(0x04)}), "1-2-3"},
        {"(1+2)*3 without tParen", Formula({Int(1), Int(2), Op(0x03), Int(3), Op(0x05)}), "(1+2)*3"},
        {"1+2*3", Formula({Int(1), Int(2), Int(3), Op(0x05), Op(0x03)}), "1+2*3"},
        {"negation binds before ^", Formula({Int(2), Op(0x13), Int(2), Op(0x07)}), "-2^2"},
        {"negated power", Formula({Int(2), Int(2), Op(0x07), Op(0x13)}), "-(2^2)"},
        {"negated sum", Formula({Int(1), Int(2), Op(0x03), Op(0x13)}), "-(1+2)"},
        {"percent of a sum", Formula({Int(1), Int(2), Op(0x03), Op(0x14)}), "(1+2)%"},
        {"tParen kept once", Formula({Int(1), Int(2), Op(0x03), Op(0x15), Op(0x13)}), "-(1+2)"},
        {"2^-2", Formula({Int(2), Int(2), Op(0x13), Op(0x07)}), "2^-2"},
        {"concat of comparison", Formula({Int(1), Int(2), Op(0x0B), Str("a"), Op(0x08)}), "(1=2)&\"a\""},
        {"union argument", Formula({Ref(0, a1), Ref(0, b1), Op(0x10), FuncVar(1, 4)}), "SUM( (A1,B1) )"},
        {"union argument in tParen", Formula({Ref(0, a1), Ref(0, b1), Op(0x10), Op(0x15), FuncVar(1, 4)}),
         "SUM( (A1,B1) )"},
        {"sum argument", Formula({Int(1), Int(2), Op(0x03), Func(24)}), "ABS(1+2)"},
    });
}

TEST(FormulaText, Constants)
{
    // Quotes inside strings are doubled and 8-bit strings are read as Latin-1. tBool byte 2 gives
    // TRUE and 0 FALSE. An unknown error byte and tMissArg render nothing.
    ExpectTexts({
        {"empty string", Formula({Str("")}), "\"\""},
        {"16-bit string", Formula({WideStr(u"ab")}), "\"ab\""},
        {"8-bit Latin-1 string", Formula({ByteBuilder{}.u8(0x17).u8(2).u8(0).u8(0xE9).u8('t')}), "\"\xC3\xA9t\""},
        {"double quote doubled", Formula({Str("say \"hi\"")}), "\"say \"\"hi\"\"\""},
        {"16-bit double quote doubled", Formula({WideStr(u"\"")}), "\"\"\"\""},
        {"tBool 2", Formula({Bool(2)}), "TRUE"},
        {"tBool 0", Formula({Bool(0)}), "FALSE"},
        {"tErr #DIV/0!", Formula({Err(0x07)}), "#DIV/0!"},
        {"tErr #N/A", Formula({Err(0x2A)}), "#N/A"},
        {"tErr unknown", Formula({Err(0x01)}), ""},
        {"tInt 65535", Formula({Int(65535)}), "65535"},
        {"tMissArg", Formula({Op(0x16)}), ""},
    });
}

// Numbers read back to the same double, in Excel's exponent form.
TEST(FormulaText, NumbersUseTheShortestRoundTripText)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.5, "0.5"},
        {0.1, "0.1"},
        {3.14159265, "3.14159265"},
        {1234567.0, "1234567"},
        {1e20, "1E+20"},
        {1.5e-7, "1.5E-07"},
        {0.30000000000000004, "0.30000000000000004"},
        {123456789012345678.0, "123456789012345680"},
        {1.2345678901234568e+25, "1.2345678901234568E+25"},
        {-2.5, "-2.5"},
        {0.0, "0"},
        {std::numeric_limits<double>::infinity(), "#NUM!"},
        {std::numeric_limits<double>::quiet_NaN(), "#NUM!"},
    };
    // Every finite text is parsed back with std::stod, proving it returns the same double.
    // 0.30000000000000004 needs all 17 digits, and 123456789012345678 prints as
    // 123456789012345680, the shortest digits that read back. Exponents keep two digits, as in
    // E-07, and non-finite values give #NUM!.
    for (const auto& c : cases) {
        EXPECT_EQ(Render(Formula({Num(c.value)})), c.text) << c.text;
        if (std::isfinite(c.value)) {
            EXPECT_EQ(std::stod(c.text), c.value) << c.text;
        }
    }
}

TEST(FormulaText, ArrayConstants)
{
    const Bytes mixed = ArrayBlock(3, 1).u8(0x01).f64(1).u8(0x02).u16(1).u8(0).ascii("x").u8(0x04).u8(1).fill(7, 0);
    const Bytes square = ArrayBlock(2, 2).u8(1).f64(1).u8(1).f64(2).u8(1).f64(3).u8(1).f64(4);
    const Bytes others = ArrayBlock(1, 4)
                             .u8(0x10).u8(0x2A).fill(7, 0)
                             .u8(0x04).u8(0).fill(7, 0)
                             .u8(0x02).u16(2).u8(1).utf16(u"a\"")
                             .u8(0x00).fill(8, 0);
    Bytes two = square;
    two.insert(two.end(), mixed.begin(), mixed.end());
    const Bytes badType = ArrayBlock(2, 1).u8(1).f64(1).u8(0x03).fill(8, 0);
    const Bytes shortValue = ArrayBlock(2, 1).u8(1).f64(1).u8(1).u32(0);
    const Bytes huge = ArrayBlock(255, 65535).u8(1).f64(1);
    // Constants come from the extra data, one block per tArray in token order. ArrayBlock(3, 1) is
    // one row of three values and ArrayBlock(1, 4) one column of four. Commas separate columns,
    // semicolons rows, and an empty value prints as a blank. An unknown value type drops the
    // constant from the text. A value or header running past the data, or 255 by 65535 values
    // claimed with data for one, renders nothing.
    ExpectTexts({
        {"3 x 1", Formula({Array()}, mixed), "{1,\"x\",TRUE}"},
        {"rows separated", Formula({Array(0x40)}, square), "{1,2;3,4}"},
        {"errors, Booleans, strings, empty", Formula({Array(0x60)}, others), "{#N/A;FALSE;\"a\"\"\"; }"},
        {"blocks in token order", Formula({Array(), Array(), Op(0x10)}, two), "{1,2;3,4},{1,\"x\",TRUE}"},
        {"unknown value type", Formula({Array(), Int(1), Op(0x03)}, badType), "+1"},
        {"value past the data", Formula({Array()}, shortValue), ""},
        {"block header past the data", Formula({Array()}, {0}), ""},
        {"millions of values claimed", Formula({Array()}, huge), ""},
    });
}

TEST(FormulaText, AttributesAndSkippedTokens)
{
    const uint16_t a1 = kRel;
    // Space, volatile, if, goto and choose attributes add no text. Choose steps over its jump
    // table of count+1 offsets: count 2 and three offsets here. The sum attribute wraps the top
    // operand as SUM(...) without spaces. A count of 0x4003 renders as deleted.
    ExpectTexts({
        {"spaces add nothing", Formula({Int(1), Attr(0x40, 0x0100), Int(2), Op(0x03)}), "1+2"},
        {"volatile, if, goto", Formula({Attr(0x01, 0), Int(1), Attr(0x02, 9), Attr(0x08, 3), Attr(0x41, 1)}), "1"},
        {"sum of one area", Formula({Area(0, 2, a1, a1), Attr(0x10, 0)}), "SUM(A1:A3)"},
        {"sum on an empty stack", Formula({Attr(0x10, 0)}), "SUM()"},
        {"choose skips its jump table",
         Formula({Int(1), ByteBuilder{}.u8(0x19).u8(0x04).u16(2).u16(0x1E).u16(0x1E).u16(0x1E), Int(7)}), "7"},
        {"unknown attribute consumes only its type", Formula({ByteBuilder{}.u8(0x19).u8(0x80), Int(3)}), "3"},
        {"0x30 skipped", Formula({Int(1), Op(0x30), Int(2), Op(0x03)}), "1+2"},
        {"0x18 consumes nothing", Formula({Op(0x18), Int(4)}), "4"},
        {"deleted", ByteBuilder{}.u16(0x4003).u8(0x1E).u16(1), "deleted"},
    });
}

TEST(FormulaText, FunctionCalls)
{
    const uint16_t a1 = kRel, b1 = kRel | 1;
    // tFunc joins arguments with bare commas, and tFuncVar puts blanks inside the parentheses and
    // after each comma. Arguments keep push order, and missing ones become empty leading places.
    // Flag bits above the argument count and function number are masked off: 0x81 and 0x8004 act
    // as 1 and 4. A number with no name writes its arguments in parentheses without a name, and a
    // number past the table leaves just the operand.
    ExpectTexts({
        {"PI()", Formula({Func(19)}), "PI()"},
        {"ROUND(A1,2)", Formula({Ref(0, a1), Int(2), Func(27, 0x41)}), "ROUND(A1,2)"},
        {"SUM( A1, B1 )", Formula({Ref(0, a1), Ref(0, b1), FuncVar(2, 4)}), "SUM( A1, B1 )"},
        {"SUM( A1:A3 )", Formula({Area(0, 2, a1, a1), FuncVar(1, 4, 0x42)}), "SUM( A1:A3 )"},
        {"SUM with no argument", Formula({FuncVar(0, 4)}), "SUM(  )"},
        {"IF in push order", Formula({Int(1), Int(2), Int(3), FuncVar(3, 1, 0x62)}), "IF( 1, 2, 3 )"},
        {"prompt and command flags", Formula({Int(1), FuncVar(0x81, 0x8004)}), "SUM( 1 )"},
        {"ATAN", Formula({Int(1), Func(18)}), "ATAN(1)"},
        {"DPRODUCT", Formula({Int(1), Int(2), Int(3), Func(189)}), "DPRODUCT(1,2,3)"},
        {"ERROR.TYPE", Formula({Int(1), Func(261)}), "ERROR.TYPE(1)"},
        {"tFunc 600", Formula({Int(1), Func(600)}), "1"},
        {"tFuncVar 0x7FFF", Formula({Int(1), FuncVar(1, 0x7FFF)}), "1"},
        {"missing first argument", Formula({Ref(0, a1), FuncVar(2, 4)}), "SUM( , A1 )"},
        {"number without an entry", Formula({Int(1), FuncVar(1, 356)}), "( 1 )"},
        {"add-in named by tNameX", Formula({NameX(9, 1), Ref(0, a1), FuncVar(2, 255)}), "( A1 )"},
    });
    // tFunc 4 takes its fixed count from the table, thirty here. The one operand present is the
    // last argument, after 29 empty places.
    std::string thirty = "SUM(";
    for (int i = 0; i < 29; ++i)
        thirty += ",";
    EXPECT_EQ(Render(Formula({Ref(0, a1), Func(4)})), thirty + "A1)");
}

// Every named function of the table, with tFunc for a fixed argument count
// and tFuncVar for a variable one.
TEST(FormulaText, EveryFunctionOfTheTable)
{
    int rendered = 0;
    // For each named table entry, fixed-count functions get maxArgs integers through tFunc. The
    // others get minArgs+1, capped at maxArgs, through tFuncVar. The expected text uses the comma
    // spacing of the token used, and exactly 247 entries must have names.
    for (uint16_t number = 0; number < kFunctionTableSize; ++number) {
        const SFunctionEntry& entry = g_FunctionTable[number];
        if (!entry.name[0])
            continue;
        const bool fixed = entry.minArgs == entry.maxArgs;
        const int count = fixed ? entry.maxArgs : std::min(entry.minArgs + 1, int{entry.maxArgs});
        Bytes tokensBytes;
        std::string arguments;
        for (int i = 0; i < count; ++i) {
            const Bytes arg = Int(static_cast<uint16_t>(i + 1));
            tokensBytes.insert(tokensBytes.end(), arg.begin(), arg.end());
            arguments += (i ? (fixed ? "," : ", ") : "") + std::to_string(i + 1);
        }
        const Bytes call = fixed ? Func(number) : FuncVar(static_cast<uint8_t>(count), number);
        tokensBytes.insert(tokensBytes.end(), call.begin(), call.end());
        const std::string name = ToUtf8(entry.name);
        const std::string expected = fixed ? name + "(" + arguments + ")" : name + "( " + arguments + " )";
        EXPECT_EQ(Render(Formula({tokensBytes})), expected) << number;
        ++rendered;
    }
    EXPECT_EQ(rendered, 247);
}

TEST(FormulaText, CellAndAreaReferences)
{
    // A relative part prints without '$'. Columns past Z take two letters: 26 is AA, 51 AZ, 52 BA.
    // The last row and column print as IV65536, and the error tokens print #REF!.
    ExpectTexts({
        {"relative A1", Formula({Ref(0, kRel)}), "A1"},
        {"absolute $A$1", Formula({Ref(0, 0)}), "$A$1"},
        {"value class, relative", Formula({Ref(0, kRel, 0x44)}), "A1"},
        {"array class, absolute", Formula({Ref(0, 0, 0x64)}), "$A$1"},
        {"column relative only", Formula({Ref(0, kColRel)}), "A$1"},
        {"row relative only", Formula({Ref(0, kRowRel)}), "$A1"},
        {"relative C1", Formula({Ref(0, kRel | 2)}), "C1"},
        {"IV65536", Formula({Ref(65535, kRel | 255)}), "IV65536"},
        {"AA", Formula({Ref(0, kRel | 26)}), "AA1"},
        {"AZ", Formula({Ref(0, kRel | 51)}), "AZ1"},
        {"BA", Formula({Ref(0, kRel | 52)}), "BA1"},
        {"area A1:B3", Formula({Area(0, 2, kRel, kRel | 1)}), "A1:B3"},
        {"area value class", Formula({Area(0, 2, kRel, kRel | 1, 0x45)}), "A1:B3"},
        {"area array class, absolute", Formula({Area(0, 2, 0, 1, 0x65)}), "$A$1:$B$3"},
        {"tRefErr", Formula({ByteBuilder{}.u8(0x2A).u32(0)}), "#REF!"},
        {"tAreaErr", Formula({ByteBuilder{}.u8(0x6B).u64(0)}), "#REF!"},
    });
}

// Relative parts of tRefN and tAreaN are offsets from the formula cell;
// absolute parts are plain rows and columns.
TEST(FormulaText, RelativeReferencesOfSharedFormulas)
{
    const auto refN = [](int16_t row, uint16_t column, uint8_t token = 0x2C) {
        return Ref(static_cast<uint16_t>(row), column, token);
    };
    // Relative parts are signed offsets from the formula cell, the row 16-bit and the column
    // 8-bit, so 0xFF is -1. At row 9, column 3, the offsets -1 and +1 give row 8, column 4,
    // printed E9. Absolute parts print as they stand, as row 4 in C$5.
    ExpectTexts({{"row -1, column +1", Formula({refN(-1, kRel | 1)}), "E9"},
                 {"value class", Formula({refN(-1, kRel | 1, 0x4C)}), "E9"},
                 {"column -1 (8-bit)", Formula({refN(0, kRel | 0xFF, 0x6C)}), "C10"},
                 {"absolute row", Formula({refN(4, kColRel | 0xFF)}), "C$5"},
                 {"absolute column", Formula({refN(2, kRowRel | 7)}), "$H12"}},
                nullptr, {9, 3});
    // Row 40000 is beyond the signed 16-bit range, yet adding the offsets 0 and 2 gives
    // A40001:A40003 rather than a negative row.
    ExpectTexts({{"area offsets 0..2", Formula({Area(0, 2, kRel, kRel, 0x2D)}), "A40001:A40003"}}, nullptr,
                {40000, 0});
    // Results wrap around the sheet: offsets of -1 row and -1 column at A1 give IV65536.
    ExpectTexts({{"wraps around the sheet", Formula({refN(-1, kRel | 0xFF)}), "IV65536"},
                 {"area wraps", Formula({Area(0xFFFF, 0, kRel | 0xFF, kRel, 0x4D)}), "IV65536:A1"}},
                nullptr, {0, 0});
}

TEST(FormulaText, ThreeDimensionalReferences)
{
    // Sheet indexes count every BOUNDSHEET, the chart too.
    Book b({u"Sheet1", u"Chart1", u"Sheet2", u"My Sheet", u"It's", u"2019", u"A1", u"R2C3", u"Jan 1"},
           {{2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {0, 2}, {2, 8}, {1, 1}});
    // The first argument of Ref3d and Area3d is the EXTERNSHEET index, which picks a sheet pair
    // from Book. A name is quoted when it has a blank or quote, starts with a digit, or reads as
    // an A1 or R1C1 reference, with inner quotes doubled. Different first and last sheets print as
    // first:last, quoted as a whole. The add-in reference (index 9) and index 40 give no sheet
    // name, only '!'.
    ExpectTexts({
        {"Sheet2!C5", Formula({Ref3d(0, 4, kRel | 2)}), "Sheet2!C5"},
        {"value class", Formula({Ref3d(0, 4, kRel | 2, 0x5A)}), "Sheet2!C5"},
        {"array class, absolute", Formula({Ref3d(0, 4, 2, 0x7A)}), "Sheet2!$C$5"},
        {"area", Formula({Area3d(0, 0, 1, kRel, kRel | 1)}), "Sheet2!A1:B2"},
        {"area value class", Formula({Area3d(0, 0, 1, kRel, kRel | 1, 0x5B)}), "Sheet2!A1:B2"},
        {"space quoted", Formula({Ref3d(1, 0, kRel)}), "'My Sheet'!A1"},
        {"quote doubled", Formula({Ref3d(2, 0, kRel)}), "'It''s'!A1"},
        {"leading digit", Formula({Ref3d(3, 0, kRel)}), "'2019'!A1"},
        {"looks like a cell", Formula({Ref3d(4, 0, kRel)}), "'A1'!A1"},
        {"looks like R1C1", Formula({Ref3d(5, 0, kRel)}), "'R2C3'!A1"},
        {"sheet range", Formula({Ref3d(6, 0, kRel)}), "Sheet1:Sheet2!A1"},
        {"sheet range quoted", Formula({Area3d(7, 0, 1, kRel, kRel)}), "'Sheet2:Jan 1'!A1:A2"},
        {"chart counted", Formula({Ref3d(8, 0, kRel)}), "Chart1!A1"},
        {"tRefErr3d", Formula({ByteBuilder{}.u8(0x3C).u16(0).u32(0)}), "Sheet2!#REF!"},
        {"tAreaErr3d", Formula({ByteBuilder{}.u8(0x7D).u16(1).u64(0)}), "'My Sheet'!#REF!"},
        {"add-in reference names nothing", Formula({Ref3d(9, 0, kRel)}), "!A1"},
        {"no such reference", Formula({Ref3d(40, 0, kRel)}), "!A1"},
    },
                &b.book);
}

TEST(FormulaText, ThreeDimensionalReferencesWithoutExternSheet)
{
    CExcelWorkBook empty;
    // The same rows hold with no workbook and with one that has no EXTERNSHEET. A value-class 3-D
    // token, even cut short, empties the whole formula.
    for (const CExcelWorkBook* book : {static_cast<const CExcelWorkBook*>(nullptr), static_cast<const CExcelWorkBook*>(&empty)}) {
        ExpectTexts({
            {"reference class", Formula({Ref3d(0, 0, kRel)}), "!A1"},
            {"value class empties the whole formula", Formula({Int(1), Ref3d(0, 0, kRel, 0x5A), Op(0x03)}), ""},
            {"value class cut short", ByteBuilder{}.u16(3).u8(0x5A).u16(0), ""},
        },
                    book);
    }
}

TEST(FormulaText, DefinedNames)
{
    Book b({u"Sheet1"}, {{0, 0}}, {u"Rate", u"Total", u"Tax", u""});
    // tName counts from 1 over the NAME records. Index 0, one past the list, or a name with empty
    // text gives #NAME?. tNameX through reference 0 (the workbook's own) reads the same list;
    // through the add-in reference it renders nothing. A name before tFuncVar 255 becomes the
    // called function's name.
    ExpectTexts({
        {"third name", Formula({Name(3)}), "Tax"},
        {"name plus one", Formula({Name(1), Int(1), Op(0x03)}), "Rate+1"},
        {"value class", Formula({ByteBuilder{}.u8(0x43).u16(2).u16(0)}), "Total"},
        {"index 0", Formula({Name(0)}), "#NAME?"},
        {"beyond the names", Formula({Name(9)}), "#NAME?"},
        {"name without text", Formula({Name(4)}), "#NAME?"},
        {"tNameX of the workbook itself", Formula({NameX(0, 2)}), "Total"},
        {"tNameX of an add-in", Formula({NameX(1, 1), Int(1), Op(0x03)}), "+1"},
        {"user function named by tName", Formula({Name(1), Int(2), FuncVar(2, 255)}), "Rate( 2 )"},
    },
                &b.book);
    // Without a workbook every defined name renders #NAME?.
    EXPECT_EQ(Render(Formula({Name(1)})), "#NAME?");
}

// A rendering that stands in for what the workbook does not name (a call
// without a function name, a defined name not there) reads as another
// formula: the parser says so.
TEST(FormulaText, RenderingsThatAreNotTheFormulaAreMarked)
{
    Book b({u"Sheet1"}, {{0, 0}}, {u"Rate"});
    const uint16_t a1 = kRel, b1 = kRel | 1;
    const struct {
        const char* what;
        Bytes data;
        bool isTheFormula;
    } cases[] = {
        {"a plain call", Formula({Ref(0, a1), Ref(0, b1), FuncVar(2, 4)}), true},
        {"a known name", Formula({Name(1), Int(1), Op(0x03)}), true},
        {"a function named by a known name", Formula({Name(1), Int(2), FuncVar(2, 255)}), true},
        {"an add-in named by an external name", Formula({NameX(1, 1), Ref(0, a1), Ref(0, b1), FuncVar(3, 255)}),
         false},
        {"an unknown name", Formula({Name(7), Int(1), Op(0x03)}), false},
        {"an external name", Formula({NameX(1, 1)}), false},
        {"a function number without an entry", Formula({Int(1), FuncVar(1, 356)}), false},
        {"a function number beyond the table", Formula({Int(1), Func(600)}), false},
    };
    for (const auto& c : cases) {
        CExcelFormulaParser parser;
        const uint32_t available = static_cast<uint32_t>(c.data.size());
        // The text is not checked here, only the flag the parse leaves behind.
        parser.ParseFormula(c.data.data(), available, 0, 0, nullptr, &b.book, nullptr, nullptr, nullptr);
        EXPECT_EQ(parser.RendersTheFormula(), c.isTheFormula) << c.what;
    }
    // A shared formula's cell is marked by the shared tokens.
    const Bytes shared = ByteBuilder{}.u16(0).u16(1).u8(0).u8(0).u8(0).u8(2).bytes(Formula({Name(7)}));
    const CByteBuffer sharedBody(shared.data(), static_cast<uint32_t>(shared.size()));
    const Bytes exp = Formula({ByteBuilder{}.u8(0x01).u16(0).u16(0)});
    CExcelFormulaParser parser;
    const uint32_t available = static_cast<uint32_t>(exp.size());
    // The tExp renders the SHRFMLA tokens, and the unknown name among them clears the flag as it
    // would in a plain formula.
    EXPECT_EQ(ToUtf8(parser.ParseFormula(exp.data(), available, 1, 0, nullptr, &b.book, &sharedBody, nullptr,
                                         nullptr)),
              "#NAME?");
    EXPECT_FALSE(parser.RendersTheFormula());
}

TEST(FormulaText, SharedAndArrayFormulas)
{
    // SHRFMLA: range (6), reserved, use count, then the tokens.
    const Bytes sharedTokens = Formula({Ref(0, kRel | 0xFF, 0x2C), Int(1), Op(0x03)});
    // Rows 5 to 9, columns 3 to 3, a reserved byte and use count 5, then the shared token data.
    Bytes sharedBody = ByteBuilder{}.u16(5).u16(9).u8(3).u8(3).u8(0).u8(5);
    sharedBody.insert(sharedBody.end(), sharedTokens.begin(), sharedTokens.end());
    const CByteBuffer shared(sharedBody.data(), static_cast<uint32_t>(sharedBody.size()));
    // ARRAY: range (6), options (2), reserved (4), then the tokens and a constant.
    const Bytes arrayTokens = Formula({Area(0, 1, kRel, kRel), Array(), Op(0x05)}, ArrayBlock(1, 2).u8(1).f64(2).u8(1).f64(3));
    Bytes arrayBody = ByteBuilder{}.u16(0).u16(1).u8(2).u8(2).u16(0).u32(0);
    arrayBody.insert(arrayBody.end(), arrayTokens.begin(), arrayTokens.end());
    const CByteBuffer array(arrayBody.data(), static_cast<uint32_t>(arrayBody.size()));
    const Bytes exp = Formula({ByteBuilder{}.u8(0x01).u16(5).u16(3)});

    // With a SHRFMLA given, the tExp uses it, even when an ARRAY is also given. At row 5, column
    // 3, the reference one column left is C6, and at row 7 it is C8. With only an ARRAY the ARRAY
    // tokens and constant render, and with neither the text is empty.
    EXPECT_EQ(Render(exp, nullptr, {5, 3}, &shared, nullptr), "C6+1");
    EXPECT_EQ(Render(exp, nullptr, {7, 3}, &shared, &array), "C8+1");
    EXPECT_EQ(Render(exp, nullptr, {0, 2}, nullptr, &array), "A1:A2*{2;3}");
    EXPECT_EQ(Render(exp), "");
    // Seven bytes are shorter than the eight-byte SHRFMLA header, so the tExp adds nothing and
    // only +1 remains.
    const CByteBuffer tooShort(sharedBody.data(), 7);
    EXPECT_EQ(Render(Formula({ByteBuilder{}.u8(0x01).u32(0), Int(1), Op(0x03)}), nullptr, {}, &tooShort), "+1");
    // A tExp among the shared tokens does not start another rendering.
    Bytes selfBody = ByteBuilder{}.u16(0).u16(0).u8(0).u8(0).u8(0).u8(1);
    selfBody.insert(selfBody.end(), exp.begin(), exp.end());
    const CByteBuffer self(selfBody.data(), static_cast<uint32_t>(selfBody.size()));
    // A SHRFMLA whose own tokens are a tExp renders empty instead of recursing.
    EXPECT_EQ(Render(exp, nullptr, {}, &self), "");
}

// A data-table cell names the input cells of the TABLE record whose range
// starts at the tTbl token's cell.
TEST(FormulaText, DataTables)
{
    CExcelWorkSheet sheet;
    const auto addTable = [&sheet](uint16_t row, uint8_t column, uint16_t flags) {
        // TABLE: range (rows, columns), flags, first input (row, column),
        // second input (row, column).
        const std::vector<uint8_t> body =
            ByteBuilder{}.u16(row).u16(row + 5).u8(column).u8(column + 2).u16(flags).u16(0).u16(1).u16(0).u16(2);
        sheet.m_TableList.Add(new CExcelRecordMulOpTable(body.data()));
    };
    addTable(3, 1, 0);
    addTable(3, 5, 4);
    addTable(10, 1, 12);
    addTable(20, 1, 8);
    addTable(30, 1, 0x0D); // always-calculate bit beside the input flags
    const auto tbl = [](uint16_t row, uint16_t column) { return Bytes(ByteBuilder{}.u8(0x02).u16(row).u16(column)); };
    const struct {
        Bytes data;
        const char* text;
    } cases[] = {
        {Formula({tbl(3, 1)}), "{=TABLE(,B1)}"},
        {Formula({tbl(3, 5)}), "{=TABLE(B1,)}"},
        {Formula({tbl(10, 1)}), "{=TABLE(B1,C1)}"},
        {Formula({tbl(20, 1)}), ""},
        {Formula({tbl(30, 1)}), "{=TABLE(B1,C1)}"},
        {Formula({tbl(4, 1)}), ""},
        {Formula({tbl(3, 0x0101)}), ""},
        {Formula({tbl(20, 1), Int(1), Op(0x03)}), "+1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Render(c.data, nullptr, {}, nullptr, nullptr, &sheet), c.text) << c.text;
    // Without a sheet there is no table to match.
    EXPECT_EQ(Render(Formula({tbl(3, 1)})), "");
}

// tMemArea keeps its areas among the extra data before later array constants.
TEST(FormulaText, MemAreaDataIsSteppedOver)
{
    const Bytes mem = ByteBuilder{}.u8(0x26).u32(0).u16(9);
    const Bytes extra = ByteBuilder{}.u16(2).fill(16, 0xEE).u8(1).u16(0).u8(1).f64(7).u8(1).f64(8);
    // tMemArea's own areas sit in the extra data as a 16-bit count, 2 here, and 16 bytes. The
    // parser steps over them before reading the array constant {7,8}. tMemFunc leaves nothing
    // there, so its constant follows directly.
    EXPECT_EQ(Render(Formula({mem, Area(0, 1, kRel, kRel), Array(), Op(0x10)}, extra)), "A1:A2,{7,8}");
    const Bytes memFunc = ByteBuilder{}.u8(0x29).u16(9);
    EXPECT_EQ(Render(Formula({memFunc, Area(0, 1, kRel, kRel), Array(), Op(0x10)}, ArrayBlock(1, 1).u8(1).f64(4))),
              "A1:A2,{4}");
    // An area count of 0xFFFF with no data behind it drops the array constant, leaving +1.
    EXPECT_EQ(Render(Formula({mem, Int(1), Array(), Op(0x03)}, ByteBuilder{}.u16(0xFFFF))), "+1");
}

TEST(FormulaText, ShortOrDamagedTokenData)
{
    // A count past the data renders nothing. Extra bytes after the tokens, or a payload beyond the
    // count but still inside the data, are accepted. A token whose payload is cut short is
    // dropped, or for tNum its bytes are read on as further tokens.
    ExpectTexts({
        {"one byte", {5}, ""},
        {"cce beyond the data", ByteBuilder{}.u16(4).u8(0x1E).u16(1), ""},
        {"extra data is allowed", Formula({Int(5)}, {1, 2, 3}), "5"},
        {"tInt cut short", ByteBuilder{}.u16(2).u8(0x1E).u8(0x1E), ""},
        {"tNum cut short reads on as tokens", ByteBuilder{}.u16(4).u8(0x1F).u8(0x1E).u16(6), "6"},
        // The count byte 9 is then read as tLT on an empty stack.
        {"tStr longer than the data", ByteBuilder{}.u16(4).u8(0x17).u8(9).u8(0).u8('A'), "<"},
        {"tAttr choose with a huge count", Formula({Int(7), Attr(0x04, 0xFFFF), Int(8)}), "7"},
        {"tAttr without its type", ByteBuilder{}.u16(1).u8(0x19), ""},
        {"payload past cce within the data", ByteBuilder{}.u16(1).u8(0x1E).u16(42), "42"},
    });
}

TEST(FormulaText, DamagedTokensNeverCrashOrHang)
{
    // Each token byte alone, cut right after the byte and with a short tail.
    for (int token = 0; token < 256; ++token) {
        for (size_t tail = 0; tail < 12; ++tail) {
            // Each token byte is tried with 0 to 11 trailing 0xFF bytes; these renders only have
            // to return.
            Bytes data = ByteBuilder{}.u16(static_cast<uint16_t>(1 + tail)).u8(static_cast<uint8_t>(token)).fill(tail, 0xFF);
            (void)Render(data);
        }
    }
    std::string underflow = "SUM( ";
    for (int i = 0; i < 126; ++i)
        underflow += ", ";
    // tFuncVar of 127 arguments on an empty stack writes 127 empty places: SUM( then 126 commas
    // with blanks and the closing part.
    EXPECT_EQ(Render(Formula({FuncVar(0x7F, 4)})), underflow + " )");
    // Deep nesting gives up instead of copying its text once per token.
    Bytes nested = Int(1);
    for (int i = 0; i < 30000; ++i)
        nested.push_back(0x15);
    // 30000 nested tParen tokens give empty text.
    EXPECT_EQ(Render(Formula({nested})), "");
    // A long chain of additions, as long as a record can hold, renders whole.
    Bytes chain = Int(1);
    for (int i = 0; i < 2000; ++i) {
        const Bytes one = Int(1);
        chain.insert(chain.end(), one.begin(), one.end());
        chain.push_back(0x03);
    }
    const std::string sum = Render(Formula({chain}));
    // 2001 ones and 2000 plus signs make 4001 characters, all rendered.
    EXPECT_EQ(sum.size(), 1u + 2000u * 2u);
}

TEST(FormulaText, RandomTokenBytesFinish)
{
    // The fixed seed of the linear congruential generator makes the 20000 rounds repeat exactly
    // from run to run.
    uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<uint8_t>(state >> 24);
    };
    Book b({u"Sheet1", u"Sheet 2"}, {{0, 1}, {1, 1}}, {u"N"});
    const Bytes sharedBody = ByteBuilder{}.u16(0).u16(0).u32(0).u16(3).u8(0x1E).u16(1);
    const CByteBuffer shared(sharedBody.data(), static_cast<uint32_t>(sharedBody.size()));
    for (int round = 0; round < 20000; ++round) {
        const size_t size = 2 + next() % 64;
        Bytes data(size);
        for (auto& byte : data)
            byte = next();
        // The low count byte is set near the number of bytes present and the high byte is zero in
        // 15 of 16 rounds, so most streams get past the count check into token reading.
        data[0] = static_cast<uint8_t>(size - 2 - next() % 8);
        data[1] = next() % 16 == 0 ? data[1] : 0;
        (void)Render(data, &b.book, {next(), next()}, round % 2 ? &shared : nullptr);
    }
    SUCCEED();
}

// The FORMULA record hands its token data, cell and companions to the
// renderer.
TEST(FormulaText, FormulaRecordsRenderThroughTheRenderer)
{
    const auto formulaBody = [](uint16_t row, uint16_t column, const Bytes& tokenData) {
        // row, column, XF, cached result (8), options, reserved (4), tokens.
        Bytes body = ByteBuilder{}.u16(row).u16(column).u16(15).f64(0).u16(0).u32(0);
        body.insert(body.end(), tokenData.begin(), tokenData.end());
        return body;
    };
    // EXTERNSHEET index 0 names only the second sheet, Q1 Sales, and Rate is name 1.
    Book b({u"Sheet1", u"Q1 Sales"}, {{1, 1}}, {u"Rate"});
    const Bytes plain = formulaBody(4, 2, Formula({Ref3d(0, 0, kRel | 1), Name(1), Op(0x05)}));
    CExcelRecordFormula record(plain.data(), static_cast<uint32_t>(plain.size()));
    EXPECT_EQ(ToUtf8(record.GetFormulaText(nullptr, &b.book, nullptr)), "'Q1 Sales'!B1*Rate");
    // The second call passes no workbook, which alone would render !B1 and #NAME?, yet returns the
    // same text, so the first call's text is served from the record's cache.
    EXPECT_EQ(ToUtf8(record.GetFormulaText(nullptr, nullptr, nullptr)), "'Q1 Sales'!B1*Rate");

    const Bytes cell = formulaBody(6, 3, Formula({ByteBuilder{}.u8(0x01).u16(5).u16(3)}));
    CExcelRecordFormula shared(cell.data(), static_cast<uint32_t>(cell.size()));
    Bytes sharedBody = ByteBuilder{}.u16(5).u16(9).u8(3).u8(3).u8(0).u8(5);
    const Bytes sharedTokens = Formula({Ref(0, kRel | 0xFF, 0x2C), Ref(0, 0, 0x2C), Op(0x03)});
    sharedBody.insert(sharedBody.end(), sharedTokens.begin(), sharedTokens.end());
    // The record at row 6, column 3 holds a tExp naming row 5, column 3. The shared reference one
    // column left resolves to C7 and the absolute one to $A$1.
    shared.SetSharedFormula(sharedBody.data(), static_cast<uint32_t>(sharedBody.size()));
    EXPECT_EQ(ToUtf8(shared.GetFormulaText(nullptr, &b.book, nullptr)), "C7+$A$1");

    // Twenty zero bytes are a FORMULA body with no token data.
    const Bytes bare(20, 0);
    CExcelRecordFormula empty(bare.data(), static_cast<uint32_t>(bare.size()));
    EXPECT_EQ(ToUtf8(empty.GetFormulaText(nullptr, &b.book, nullptr)), "");
}

TEST(FormulaOperand, KeepsItsText)
{
    // A default operand has empty text, and SetText replaces the text given to the constructor.
    CExcelFormulaOperand empty;
    EXPECT_EQ(empty.GetText(), u"");
    CExcelFormulaOperand operand(u"A1");
    EXPECT_EQ(operand.GetText(), u"A1");
    operand.SetText(u"B2");
    EXPECT_EQ(operand.GetText(), u"B2");
}
