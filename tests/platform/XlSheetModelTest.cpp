// The sheet model's cell runs: formats over areas split and join runs of
// blank cells, values take the format the empty cell showed.
#include "CXlSheet.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {

// Builds a format map that answers xf whatever format the cell had before. A map that answers
// nothing makes ApplyFormat fail, which FailedFormatChangesNothing relies on.
XlFormatMap SetTo(uint16_t xf)
{
    return [xf](uint16_t) { return std::optional<uint16_t>(xf); };
}

// One cell record flattened for comparison: columns first to last inclusive, its format index and
// its kind. The defaulted == lets whole rows be compared with EXPECT_EQ.
struct SRun {
    uint16_t first, last, xf;
    EXlCellKind kind;
    friend bool operator==(const SRun&, const SRun&) = default;
};

// Reads a row's records in stored order, indexing Rows() by row number. A row past the end yields
// an empty list, so rows never touched compare equal to {}.
std::vector<SRun> Runs(const CXlSheet& sheet, uint32_t row)
{
    std::vector<SRun> runs;
    if (row < sheet.Rows().size()) {
        for (const SXlCell& c : sheet.Rows()[row].cells)
            runs.push_back({c.first, c.last, c.xf, c.kind});
    }
    return runs;
}

constexpr auto kBlank = EXlCellKind::Blank;
constexpr auto kNumber = EXlCellKind::Number;

TEST(XlSheetModel, FormatsSplitAndJoinBlankRuns)
{
    CXlSheet sheet(u"S");
    ASSERT_TRUE(sheet.ApplyFormat({0, 0, 0, 4}, SetTo(1)));
    EXPECT_EQ(Runs(sheet, 0), (std::vector<SRun>{{0, 4, 1, kBlank}}));
    // Formatting columns 1..2 of the 0..4 run cuts it in three, and 0..0 and 3..4 keep format 1.
    ASSERT_TRUE(sheet.ApplyFormat({0, 1, 0, 2}, SetTo(2)));
    EXPECT_EQ(Runs(sheet, 0), (std::vector<SRun>{{0, 0, 1, kBlank}, {1, 2, 2, kBlank}, {3, 4, 1, kBlank}}));
    // The number at column 1 takes format 2, the format its blank showed, and leaves 2..2 as a
    // blank run of its own.
    ASSERT_TRUE(sheet.SetNumber(0, 1, 5));
    EXPECT_EQ(Runs(sheet, 0), (std::vector<SRun>{{0, 0, 1, kBlank}, {1, 1, 2, kNumber}, {2, 2, 2, kBlank},
                                                 {3, 4, 1, kBlank}}));
    // Reapplying format 1 over the row rejoins 2..4. 0..0 stays apart because the number cell,
    // which keeps its own record, sits between them.
    ASSERT_TRUE(sheet.ApplyFormat({0, 0, 0, 4}, SetTo(1)));
    EXPECT_EQ(Runs(sheet, 0), (std::vector<SRun>{{0, 0, 1, kBlank}, {1, 1, 1, kNumber}, {2, 4, 1, kBlank}}));
}

TEST(XlSheetModel, FormatsPutOnSingleCellsJoinTheirEmptyNeighbours)
{
    struct SStep {
        uint16_t col, xf;
    };
    const struct {
        const char* name;
        std::vector<SStep> steps;
        std::vector<SRun> runs;
    } cases[] = {
        {"left to right", {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, {{0, 3, 1, kBlank}}},
        {"right to left", {{3, 1}, {2, 1}, {1, 1}, {0, 1}}, {{0, 3, 1, kBlank}}},
        {"the gap filled last joins both sides", {{0, 1}, {2, 1}, {1, 1}}, {{0, 2, 1, kBlank}}},
        {"another format breaks the run", {{0, 1}, {1, 2}, {2, 1}, {3, 1}},
         {{0, 0, 1, kBlank}, {1, 1, 2, kBlank}, {2, 3, 1, kBlank}}},
        {"a gap breaks the run", {{0, 1}, {1, 1}, {3, 1}}, {{0, 1, 1, kBlank}, {3, 3, 1, kBlank}}},
        {"a cell passing through other formats joins on its last",
         {{0, 1}, {2, 1}, {1, 5}, {1, 6}, {1, 1}}, {{0, 2, 1, kBlank}}},
        {"a cell taken out of a run and given its format back", {{0, 1}, {1, 1}, {2, 1}, {1, 2}, {1, 1}},
         {{0, 2, 1, kBlank}}},
        {"the run's own format again changes nothing", {{0, 1}, {1, 1}, {2, 1}, {1, 1}}, {{0, 2, 1, kBlank}}},
    };
    // Each case starts from a fresh sheet and formats row 2 one cell at a time; SCOPED_TRACE names
    // the case in any failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CXlSheet sheet(u"S");
        for (const SStep& step : c.steps)
            ASSERT_TRUE(sheet.ApplyFormat({2, step.col, 2, step.col}, SetTo(step.xf)));
        EXPECT_EQ(Runs(sheet, 2), c.runs);
    }

    // Value cells keep their own records: a blank beside them joins only
    // other blanks.
    CXlSheet sheet(u"S");
    // The number goes in first, so the blanks made afterwards at columns 0, 2 and 3 must join
    // around it: 2..3 joins, but 0..0 cannot reach across.
    ASSERT_TRUE(sheet.SetNumber(0, 1, 5));
    for (uint16_t col : {0, 1, 2, 3})
        ASSERT_TRUE(sheet.ApplyFormat({0, col, 0, col}, SetTo(1)));
    EXPECT_EQ(Runs(sheet, 0), (std::vector<SRun>{{0, 0, 1, kBlank}, {1, 1, 1, kNumber}, {2, 3, 1, kBlank}}));
    // Column 256 and row 65536 are rejected, and the size check below shows that a rejected call
    // adds no row.
    EXPECT_FALSE(sheet.SetCellFormat(0, 256, 1));
    EXPECT_FALSE(sheet.SetCellFormat(65536, 0, 1));
    EXPECT_EQ(sheet.Rows().size(), 1u);
}

TEST(XlSheetModel, FailedFormatChangesNothing)
{
    CXlSheet sheet(u"S");
    ASSERT_TRUE(sheet.SetNumber(3, 3, 1));
    ASSERT_TRUE(sheet.ApplyFormat({3, 3, 3, 3}, SetTo(4)));
    const auto failOnFour = [](uint16_t xf) { return xf == 4 ? std::nullopt : std::optional<uint16_t>(9); };
    // The area covers 36 cells, but the map fails on the one cell holding format 4. The false
    // result must leave no blank records from the other 35 cells and keep the old format in place.
    EXPECT_FALSE(sheet.ApplyFormat({0, 0, 5, 5}, failOnFour));
    EXPECT_EQ(sheet.CellRecordCount(), 1u);
    EXPECT_EQ(sheet.FormatAt(3, 3), 4);
}

TEST(XlSheetModel, NewValuesTakeTheRowOrColumnFormat)
{
    CXlSheet sheet(u"S");
    // A whole-column format is kept without any cell record, yet a value written later in that
    // column still shows format 3.
    ASSERT_TRUE(sheet.ApplyFormat({0, 2, kXlRowCount - 1, 2}, SetTo(3)));
    EXPECT_EQ(sheet.CellRecordCount(), 0u);
    ASSERT_TRUE(sheet.SetNumber(100, 2, 1));
    EXPECT_EQ(sheet.FormatAt(100, 2), 3);
    // A formatted row crossing the formatted column gets a cell there.
    ASSERT_TRUE(sheet.ApplyFormat({7, 0, 7, kXlColumnCount - 1}, [](uint16_t xf) {
        return std::optional<uint16_t>(xf == 3 ? 5 : 6);
    }));
    EXPECT_EQ(sheet.Rows()[7].xf, 6);
    EXPECT_EQ(Runs(sheet, 7), (std::vector<SRun>{{2, 2, 5, kBlank}}));
    // Column 9 has only the row format, and row 8 at column 2 has only the column format,
    // untouched by the row change.
    EXPECT_EQ(sheet.FormatAt(7, 9), 6);
    EXPECT_EQ(sheet.FormatAt(8, 2), 3);
}

TEST(XlSheetModel, OverlappingMergesBecomeTheirUnion)
{
    CXlSheet sheet(u"S");
    sheet.Merge({0, 0, 1, 1});
    sheet.Merge({5, 5, 6, 6});
    // {1,1,2,2} overlaps {0,0,1,1}, so both are replaced by their union {0,0,2,2}, which lands
    // after the untouched {5,5,6,6}.
    sheet.Merge({1, 1, 2, 2});
    ASSERT_EQ(sheet.Merges().size(), 2u);
    EXPECT_EQ(sheet.Merges()[1], (SXlArea{0, 0, 2, 2}));
    sheet.Merge({3, 3, 3, 3}); // one cell: nothing to merge
    EXPECT_EQ(sheet.Merges().size(), 2u);
    // Unmerging one cell inside {5,5,6,6} removes that whole merge.
    sheet.Unmerge({6, 6, 6, 6});
    EXPECT_EQ(sheet.Merges().size(), 1u);
}

TEST(XlSheetModel, ArrayFormulaProtectsItsCells)
{
    CXlSheet sheet(u"S");
    SXlFormula formula;
    formula.tokens = {0x1E, 1, 0};
    ASSERT_TRUE(sheet.SetArrayFormula({0, 0, 1, 1}, formula));
    // A cell inside the array refuses a single value, and a new array cutting partly across it is
    // refused too; one that wholly covers the old area replaces it.
    EXPECT_FALSE(sheet.SetNumber(1, 1, 3));
    EXPECT_FALSE(sheet.SetArrayFormula({1, 1, 2, 2}, formula));
    ASSERT_TRUE(sheet.SetArrayFormula({0, 0, 2, 2}, formula));
    EXPECT_TRUE(sheet.IsInArray(2, 2));
    // The stored formula sits on the anchor cell (0,0) and records the array's full area.
    const CXlStoredFormula* anchor = sheet.FormulaOf(*sheet.Find(0, 0));
    ASSERT_NE(anchor, nullptr);
    EXPECT_TRUE(anchor->IsArray());
    EXPECT_EQ(anchor->ArrayArea(), (SXlArea{0, 0, 2, 2}));
}

// A kept formula shares one block between its texts and bytes: each part
// must come back whole beside the others, odd byte counts included.
TEST(XlSheetModel, KeepsEveryPartOfAFormula)
{
    auto make = [](std::u16string text, std::vector<uint8_t> tokens, std::vector<uint8_t> extra,
                   SXlFormulaResult result) {
        SXlFormula f;
        f.text = std::move(text);
        f.tokens = std::move(tokens);
        f.extra = std::move(extra);
        f.result = std::move(result);
        return f;
    };
    const SXlFormula cases[] = {
        make(u"=A1+1", {0x44, 0, 0, 0, 0xC0, 0x1E, 1, 0, 0x03}, {}, {EXlCellKind::Number, 0, 2.5, {}}),
        make(u"=REPT(\"ab\",2)", {0x17, 2, 0, 'a', 'b', 0x1E, 2, 0, 0x41, 0x1E}, {},
             {EXlCellKind::Text, 0, 0, u"abab"}),
        make(u"=SUM({1,2;3,4})", {0x60, 0, 0, 0, 0, 0, 0, 0, 0x22, 1, 4}, {1, 1, 0, 1, 0, 0, 0, 0, 0, 0xF0, 0x3F},
             {EXlCellKind::Error, 7, 0, {}}),
        make(u"", {}, {}, {}),
    };
    CXlSheet sheet(u"S");
    // Each case goes into its own row of column 0 and is read straight back while earlier formulas
    // stay in the sheet; streaming row names the failing case.
    for (uint32_t row = 0; row < std::size(cases); ++row) {
        const SXlFormula& given = cases[row];
        ASSERT_TRUE(sheet.SetFormula(row, 0, given));
        const CXlStoredFormula* kept = sheet.FormulaOf(*sheet.Find(row, 0));
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->Text(), given.text) << row;
        EXPECT_EQ(std::vector<uint8_t>(kept->Tokens().begin(), kept->Tokens().end()), given.tokens) << row;
        EXPECT_EQ(std::vector<uint8_t>(kept->Extra().begin(), kept->Extra().end()), given.extra) << row;
        const SXlFormulaResult result = kept->Result();
        // kind, code, number and text are each compared, including fields the kind does not use,
        // such as number in the text case.
        EXPECT_EQ(result.kind, given.result.kind) << row;
        EXPECT_EQ(result.code, given.result.code) << row;
        EXPECT_EQ(result.number, given.result.number) << row;
        EXPECT_EQ(result.text, given.result.text) << row;
        // SetFormula stores a plain formula, neither an array anchor nor a member of one.
        EXPECT_FALSE(kept->IsArray() || kept->IsArrayMember()) << row;
    }
}

} // namespace
