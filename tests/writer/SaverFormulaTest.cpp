// Formula cells are saved with the results the engine recovered, as
// formulas where the server can take them, and with their own formats.
#include "CExcelWorkBook.h"
#include "Text.h"
#include "WriterFixture.h"
#include "Xlrd.h"
#include "XlrdRoundTrip.h"

#include <gtest/gtest.h>

using namespace wfx;

namespace {

using SavedFormulas = SavedWorkbookTest;

// Each formula cell of the first sheet as "row col =text result format",
// the result written as "n 6", "s six", "b 1" or "e 7"; a cell saved as a
// plain value has no "=text", a text cell is "t text".
std::vector<std::string> FormulaLines(CExcelData& data)
{
    std::vector<std::string> lines;
    CExcelWorkBook& book = *data.m_pWorkBookList->m_pHead;
    CExcelWorkSheet& sheet = *book.m_SheetList.m_pHead;
    auto at = [](uint16_t row, uint16_t column) { return std::to_string(row) + " " + std::to_string(column) + " "; };
    for (CExcelRecordFormula* f = sheet.m_FormulaList.m_pHead; f; f = f->m_pNext) {
        std::string result;
        switch (f->GetResultKind()) {
        case CExcelRecordFormula::Number:
            result = "n " + CellLineNumber(f->GetNumber());
            break;
        case CExcelRecordFormula::Boolean:
            result = "b " + std::to_string(FormulaResultCode(*f));
            break;
        case CExcelRecordFormula::Error:
            result = "e " + std::to_string(FormulaResultCode(*f));
            break;
        default:
            result = "s " + ToUtf8(f->GetString());
            break;
        }
        lines.push_back(at(f->GetRow(), f->GetColumn()) + "=" + ToUtf8(f->GetFormulaText(&data, &book, &sheet)) +
                        " " + result + " " + ToUtf8(f->GetNumberFormat(&book)));
    }
    for (auto* r = sheet.m_NumberList.m_pHead; r; r = r->m_pNext)
        lines.push_back(at(r->GetRow(), r->GetColumn()) + "n " + CellLineNumber(r->GetValue()) + " " +
                        ToUtf8(r->GetNumberFormat(&book)));
    for (auto* r = sheet.m_LabelSSTList.m_pHead; r; r = r->m_pNext) {
        bool found = false;
        lines.push_back(at(r->GetRow(), r->GetColumn()) + "t " + ToUtf8(book.GetSSTString(r->GetSSTIndex(), found)) +
                        " " + ToUtf8(book.GetNumberFormat(r->GetXF())));
    }
    for (auto* r = sheet.m_BoolErrList.m_pHead; r; r = r->m_pNext)
        lines.push_back(at(r->GetRow(), r->GetColumn()) + (r->IsError() ? "e " : "b ") +
                        std::to_string(r->GetValue()) + " " + ToUtf8(book.GetNumberFormat(r->GetXF())));
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

// Any reader that does not calculate shows a formula's cached result: each
// kind of result is the one the engine recovered, not 0.
TEST_F(SavedFormulas, KeepTheirRecoveredResults)
{
    const auto saved = SaveAndReread({}, Concat({
                                             Number(0, 0, kPlainXf, 5),
                                             Formula(1, 0, kPlainXf, 6, RefPlusOne(0, 0)),
                                             FormulaOther(2, 0, kPlainXf, 0, 0, RefPlusOne(0, 0)),
                                             StringRecord("six"),
                                             FormulaOther(3, 0, kPlainXf, 1, 1, RefPlusOne(0, 0)),
                                             FormulaOther(4, 0, kPlainXf, 2, 0x07, RefPlusOne(0, 0)),
                                             FormulaOther(5, 0, kPlainXf, 3, 0, RefPlusOne(0, 0)),
                                         }));
    ASSERT_TRUE(saved);
    EXPECT_EQ(FormulaLines(*saved), (std::vector<std::string>{
                                        "0 0 n 5 General",
                                        "1 0 =A1+1 n 6 General",
                                        "2 0 =A1+1 s six General",
                                        "3 0 =A1+1 b 1 General",
                                        "4 0 =A1+1 e 7 General",
                                        "5 0 =A1+1 s  General",
                                    }));
}

// A text result longer than one record holds is read across its CONTINUE
// records and saved whole.
TEST_F(SavedFormulas, KeepALongTextResultWhole)
{
    std::string text;
    for (size_t i = 0; i < 20000; ++i)
        text.push_back(static_cast<char>('a' + i % 26));
    const auto saved = SaveAndReread({}, Concat({FormulaOther(0, 0, kPlainXf, 0, 0, RefPlusOne(1, 0)),
                                                 BiffStringRecords(FromUtf8(text), {false, true, false, true, true})}));
    ASSERT_TRUE(saved);
    EXPECT_EQ(FormulaLines(*saved), std::vector<std::string>{"0 0 =A2+1 s " + text + " General"});
    if (!XlrdAvailable())
        GTEST_SKIP() << "python3 with xlrd is not installed";
    std::string error;
    const auto books = ReadWithXlrd({m_dir.path() / "saved.xls"}, &error);
    ASSERT_TRUE(books && books->size() == 1 && books->front()) << error;
    const auto cell = books->front()->sheets.at(0).cells.find({0, 0});
    ASSERT_NE(cell, books->front()->sheets.at(0).cells.end());
    EXPECT_EQ(cell->second.kind, 's');
    EXPECT_TRUE(cell->second.value == text) << cell->second.value.size();
}

// A text-formatted cell gets its format after its formula, so the formula
// stays one (a formula typed into a text cell would be kept as its text);
// the members of its shared formula too. Each member keeps its own format
// and result, and a formula saved as its value keeps its format.
TEST_F(SavedFormulas, KeepTheirOwnFormatsWhateverTheyAre)
{
    const auto extra = Concat({
        Format(165, "# ?/2"), Format(166, "# ?/4"), Format(167, "# ?/8"),
        Xf(0, 49, 0x04),  // 18: "@"
        Xf(0, 165, 0x04), // 19
        Xf(0, 166, 0x04), // 20
        Xf(0, 167, 0x04), // 21
        Xf(0, 2, 0x04),   // 22: "0.00"
    });
    const auto saved = SaveAndReread(
        Concat({extra, ExternSheet(1)}),
        Concat({
            Number(0, 0, kPlainXf, 1), Number(1, 0, kPlainXf, 2), Number(2, 0, kPlainXf, 3),
            // Column B: =A<r>*2 in text cells.
            FormulaOther(0, 1, 18, 0, 0, ExpTokens(0, 1)), SharedFormula(0, 2, 1, 1, RefNTimesTwo(0, -1)),
            StringRecord("NO"), FormulaOther(1, 1, 18, 0, 0, ExpTokens(0, 1)), StringRecord("NO"),
            FormulaOther(2, 1, 18, 0, 0, ExpTokens(0, 1)), StringRecord("NO"),
            // Column C: =A<r>*2 in fractions of their own.
            Formula(0, 2, 19, 2.5, ExpTokens(0, 2)), SharedFormula(0, 2, 2, 2, RefNTimesTwo(0, -2)),
            Formula(1, 2, 20, 4.25, ExpTokens(0, 2)), Formula(2, 2, 21, 6.125, ExpTokens(0, 2)),
            // A formula that names a sheet is saved as its value.
            FormulaOther(3, 0, 22, 1, 1, Ref3dTokens(0, 0, 0)),
        }));
    ASSERT_TRUE(saved);
    EXPECT_EQ(FormulaLines(*saved), (std::vector<std::string>{
                                        "0 0 n 1 General",
                                        "0 1 =A1*2 s NO @",
                                        "0 2 =A1*2 n 2.5 # ?/2",
                                        "1 0 n 2 General",
                                        "1 1 =A2*2 s NO @",
                                        "1 2 =A2*2 n 4.25 # ?/4",
                                        "2 0 n 3 General",
                                        "2 1 =A3*2 s NO @",
                                        "2 2 =A3*2 n 6.125 # ?/8",
                                        "3 0 b 1 0.00",
                                    }));
}

// An add-in call named by an external name renders as "( A1, B1 )" and an
// unknown defined name as "#NAME?": as formulas they would be a union and an
// error constant. Such cells keep their recovered values.
TEST_F(SavedFormulas, ThatTheirTextDoesNotStandForAreSavedAsTheirValues)
{
    const auto links = Concat({
        BiffRecord(0x01AE, ByteBuilder{}.u16(1).u16(0x0401)), // this workbook
        BiffRecord(0x01AE, ByteBuilder{}.u16(1).u16(0x3A01)), // add-ins
        BiffRecord(0x0017, ByteBuilder{}.u16(2).u16(0).u16(0).u16(0).u16(1).u16(0).u16(0)),
    });
    const auto addIn = ByteBuilder{}
                           .u8(0x39).u16(1).u16(1).u16(0)   // tNameX: an add-in function
                           .u8(0x44).u16(0).u16(0xC000)     // A1
                           .u8(0x44).u16(0).u16(0xC001)     // B1
                           .u8(0x42).u8(3).u16(255)         // tFuncVar 255 with three arguments
                           .data();
    const auto unknownName = ByteBuilder{}.u8(0x23).u16(9).u16(0).u8(0x1E).u16(1).u8(0x03).data(); // name 9 + 1
    const auto saved = SaveAndReread(links, Concat({
                                                Number(0, 0, kPlainXf, 1),
                                                Number(0, 1, kPlainXf, 2),
                                                Formula(1, 0, kPlainXf, 42, addIn),
                                                Formula(2, 0, kPlainXf, 7, unknownName),
                                                Formula(3, 0, kPlainXf, 2, RefPlusOne(0, 0)),
                                            }));
    ASSERT_TRUE(saved);
    EXPECT_EQ(FormulaLines(*saved), (std::vector<std::string>{
                                        "0 0 n 1 General",
                                        "0 1 n 2 General",
                                        "1 0 n 42 General",
                                        "2 0 n 7 General",
                                        "3 0 =A1+1 n 2 General",
                                    }));
}

// A shared formula is filled only from a first cell met before its members
// and only onto cells that hold a member. A member met before its first cell
// keeps its own format and result, and its formula unless its cell is a
// text cell; a range half covered by members puts no formula on the cells
// between them, while its members keep theirs.
TEST_F(SavedFormulas, AreFilledOnlyOntoTheirMembersFromAFirstCellMetFirst)
{
    const auto extra = Concat({
        Format(165, "# ?/2"),
        Xf(0, 49, 0x04),  // 18: "@"
        Xf(0, 165, 0x04), // 19
    });
    const auto saved = SaveAndReread(
        Concat({extra, ExternSheet(1)}),
        Concat({
            Number(0, 0, kPlainXf, 1), Number(1, 0, kPlainXf, 2), Number(2, 0, kPlainXf, 3),
            Number(3, 0, kPlainXf, 4),
            // Column B: the member B2 comes before its first cell B1.
            FormulaOther(1, 1, 18, 0, 0, ExpTokens(0, 1)), StringRecord("NO"),
            Formula(0, 1, 19, 2, ExpTokens(0, 1)), SharedFormula(0, 1, 1, 1, RefNTimesTwo(0, -1)),
            // Column C: a range of four rows with members in the first two;
            // C3 is a formatted blank, C4 holds nothing.
            Formula(0, 2, kPlainXf, 2, ExpTokens(0, 2)), SharedFormula(0, 3, 2, 2, RefNTimesTwo(0, -2)),
            Formula(1, 2, kPlainXf, 4, ExpTokens(0, 2)), Blank(2, 2, 19),
        }));
    ASSERT_TRUE(saved);
    EXPECT_EQ(FormulaLines(*saved), (std::vector<std::string>{
                                        "0 0 n 1 General",
                                        "0 1 =A1*2 n 2 # ?/2",
                                        "0 2 =A1*2 n 2 General",
                                        "1 0 n 2 General",
                                        "1 1 t NO @",
                                        "1 2 =A2*2 n 4 General",
                                        "2 0 n 3 General",
                                        "3 0 n 4 General",
                                    }));
}

// Where a shared formula's range cannot be filled from its first cell, each
// member is given the first cell's formula moved to its own cell, over its
// own result. A member whose first cell no longer carries the formula, or
// that lies outside the formula's range, or whose formula would read as
// another one or is refused, keeps its result.
TEST_F(SavedFormulas, MembersOfARangeThatCannotBeFilledKeepTheirOwnFormulas)
{
    struct SCase {
        const char* name;
        std::vector<uint8_t> cells; // of column B, beside the numbers 1-4 of A1:A4
        std::vector<std::string> formulas; // FormulaLines of column B
        std::vector<std::string> xlrd;     // "row column kind value" of column B
    };
    const auto unknownName = ByteBuilder{}.u8(0x23).u16(9).u16(0).u8(0x1E).u16(1).u8(0x03).data(); // name 9 + 1
    // tFuncVar ABS with three arguments: a formula the server refuses.
    const auto badAbs = ByteBuilder{}.u8(0x1E).u16(1).u8(0x1E).u16(2).u8(0x1E).u16(3).u8(0x42).u8(3).u16(24).data();
    const SCase cases[] = {
        {"a hole in the range",
         Concat({Formula(0, 1, kPlainXf, 2, ExpTokens(0, 1)), SharedFormula(0, 3, 1, 1, RefNTimesTwo(0, -1)),
                 Formula(1, 1, kPlainXf, 4, ExpTokens(0, 1)), Formula(3, 1, kPlainXf, 8, ExpTokens(0, 1))}),
         {"0 1 =A1*2 n 2 General", "1 1 =A2*2 n 4 General", "3 1 =A4*2 n 8 General"},
         {"0 1 n 2.0", "1 1 n 4.0", "3 1 n 8.0"}},
        {"a number in the range",
         Concat({Formula(0, 1, kPlainXf, 2, ExpTokens(0, 1)), SharedFormula(0, 2, 1, 1, RefNTimesTwo(0, -1)),
                 Number(1, 1, kPlainXf, 77), Formula(2, 1, kPlainXf, 6, ExpTokens(0, 1))}),
         {"0 1 =A1*2 n 2 General", "1 1 n 77 General", "2 1 =A3*2 n 6 General"},
         {"0 1 n 2.0", "1 1 n 77.0", "2 1 n 6.0"}},
        {"the first cell after a member",
         Concat({Formula(1, 1, kPlainXf, 4, ExpTokens(0, 1)), Formula(0, 1, kPlainXf, 2, ExpTokens(0, 1)),
                 SharedFormula(0, 2, 1, 1, RefNTimesTwo(0, -1)), Formula(2, 1, kPlainXf, 6, ExpTokens(0, 1))}),
         {"0 1 =A1*2 n 2 General", "1 1 =A2*2 n 4 General", "2 1 =A3*2 n 6 General"},
         {"0 1 n 2.0", "1 1 n 4.0", "2 1 n 6.0"}},
        {"two dimensions with a hole",
         Concat({Formula(0, 1, kPlainXf, 2, ExpTokens(0, 1)), SharedFormula(0, 1, 1, 2, RefNTimesTwo(0, -1)),
                 Formula(0, 2, kPlainXf, 4, ExpTokens(0, 1)), Formula(1, 1, kPlainXf, 4, ExpTokens(0, 1))}),
         {"0 1 =A1*2 n 2 General", "0 2 =B1*2 n 4 General", "1 1 =A2*2 n 4 General"},
         {"0 1 n 2.0", "0 2 n 4.0", "1 1 n 4.0"}},
        {"the first cell's formula lost",
         Concat({Formula(0, 1, kPlainXf, 2, ExpTokens(0, 1)), Formula(1, 1, kPlainXf, 4, ExpTokens(0, 1)),
                 Formula(2, 1, kPlainXf, 6, ExpTokens(9, 1))}),
         {"0 1 n 2 General", "1 1 n 4 General", "2 1 n 6 General"},
         {"0 1 n 2.0", "1 1 n 4.0", "2 1 n 6.0"}},
        {"a member outside the range",
         Concat({Formula(0, 1, kPlainXf, 2, ExpTokens(0, 1)), SharedFormula(0, 1, 1, 1, RefNTimesTwo(0, -1)),
                 Formula(1, 1, kPlainXf, 4, ExpTokens(0, 1)), Formula(3, 1, kPlainXf, 8, ExpTokens(0, 1))}),
         {"0 1 =A1*2 n 2 General", "1 1 =A2*2 n 4 General", "3 1 n 8 General"},
         {"0 1 n 2.0", "1 1 n 4.0", "3 1 n 8.0"}},
        {"a formula that reads as another one",
         Concat({Formula(0, 1, kPlainXf, 7, ExpTokens(0, 1)), SharedFormula(0, 2, 1, 1, unknownName),
                 Formula(1, 1, kPlainXf, 8, ExpTokens(0, 1))}),
         {"0 1 n 7 General", "1 1 n 8 General"},
         {"0 1 n 7.0", "1 1 n 8.0"}},
        {"a formula the server refuses",
         Concat({Formula(0, 1, kPlainXf, 99, ExpTokens(0, 1)), SharedFormula(0, 2, 1, 1, badAbs),
                 Formula(1, 1, kPlainXf, 98, ExpTokens(0, 1))}),
         {"0 1 n 99 General", "1 1 n 98 General"},
         {"0 1 n 99.0", "1 1 n 98.0"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto saved = SaveAndReread({}, Concat({Number(0, 0, kPlainXf, 1), Number(1, 0, kPlainXf, 2),
                                                     Number(2, 0, kPlainXf, 3), Number(3, 0, kPlainXf, 4), c.cells}));
        ASSERT_TRUE(saved);
        std::vector<std::string> formulas;
        for (const std::string& line : FormulaLines(*saved))
            if (line.compare(1, 3, " 0 ") != 0) // column A's numbers
                formulas.push_back(line);
        EXPECT_EQ(formulas, c.formulas);
        if (!XlrdAvailable())
            continue;
        std::string error;
        const auto books = ReadWithXlrd({m_dir.path() / "saved.xls"}, &error);
        ASSERT_TRUE(books && books->size() == 1 && books->front()) << error;
        std::vector<std::string> read;
        for (const auto& [at, cell] : books->front()->sheets.at(0).cells)
            if (at.second != 0)
                read.push_back(std::to_string(at.first) + " " + std::to_string(at.second) + " " + cell.kind + " " +
                               cell.value);
        EXPECT_EQ(read, c.xlrd);
    }
}

// A shared formula's relative references wrap round the sheet, rows modulo
// 65,536 and columns modulo 256, as each member renders them; a tRef or
// tArea names the same cell in every member whatever its relative bits say.
// Where a fill from the first cell would make a wrapped reference #REF! or
// move a fixed one, each member is saved with its own formula and result.
TEST_F(SavedFormulas, WhoseFillWouldChangeAReferenceKeepEachMembersOwn)
{
    // SUM(A1:A2) from a tAreaR with both parts relative, inside a tMemFunc.
    const std::vector<uint8_t> sumOfFixedArea = ByteBuilder{}
                                                    .u8(0x29).u16(9)                          // tMemFuncR
                                                    .u8(0x25).u16(0).u16(1).u16(0xC000).u16(0xC000) // tAreaR
                                                    .u8(0x42).u8(1).u16(4);                   // tFuncVarV SUM
    const auto fixedTimesTwo = [](uint16_t row) {
        return ByteBuilder{}
            .u8(0x44).u16(row).u16(0xC000) // tRefV in column A, both parts relative
            .u8(0x1E).u16(2)               // tInt 2
            .u8(0x05);                     // tMul
    };
    struct SCase {
        const char* name;
        uint16_t r1, r2;
        uint8_t c1, c2;
        std::vector<uint8_t> body;
        std::vector<std::string> formulas; // FormulaLines, member k's result k + 1
    };
    const SCase cases[] = {
        {"H1:H5 =A<row-1>*2", 0, 4, 7, 7, RefNTimesTwo(-1, -7),
         {"0 7 =A65536*2 n 1 General", "1 7 =A1*2 n 2 General", "2 7 =A2*2 n 3 General", "3 7 =A3*2 n 4 General",
          "4 7 =A4*2 n 5 General"}},
        {"J65534:J65536 =A<row+1>*2", 65533, 65535, 9, 9, RefNTimesTwo(1, -9),
         {"65533 9 =A65535*2 n 1 General", "65534 9 =A65536*2 n 2 General", "65535 9 =A1*2 n 3 General"}},
        {"A11:C11 =<column-1>11*2", 10, 10, 0, 2, RefNTimesTwo(0, -1),
         {"10 0 =IV11*2 n 1 General", "10 1 =A11*2 n 2 General", "10 2 =B11*2 n 3 General"}},
        {"H2:H5 =tRef(A1)*2", 1, 4, 7, 7, fixedTimesTwo(0),
         {"1 7 =A1*2 n 1 General", "2 7 =A1*2 n 2 General", "3 7 =A1*2 n 3 General", "4 7 =A1*2 n 4 General"}},
        {"K3:L4 =SUM(tArea(A1:A2))", 2, 3, 10, 11, sumOfFixedArea,
         {"2 10 =SUM( A1:A2 ) n 1 General", "2 11 =SUM( A1:A2 ) n 2 General", "3 10 =SUM( A1:A2 ) n 3 General",
          "3 11 =SUM( A1:A2 ) n 4 General"}},
        {"J65535:J65536 =tRef(A65536)*2", 65534, 65535, 9, 9, fixedTimesTwo(65535),
         {"65534 9 =A65536*2 n 1 General", "65535 9 =A65536*2 n 2 General"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> cells;
        double result = 1;
        for (uint32_t row = c.r1; row <= c.r2; ++row)
            for (uint32_t column = c.c1; column <= c.c2; ++column) {
                cells = Concat({cells, Formula(static_cast<uint16_t>(row), static_cast<uint16_t>(column), kPlainXf,
                                               result++, ExpTokens(c.r1, c.c1))});
                if (row == c.r1 && column == c.c1)
                    cells = Concat({cells, SharedFormula(c.r1, c.r2, c.c1, c.c2, c.body)});
            }
        const auto saved = SaveAndReread({}, cells);
        ASSERT_TRUE(saved);
        EXPECT_EQ(FormulaLines(*saved), c.formulas);
    }
}
