// Cells that come in runs and blocks sharing a format, broken by a cell of
// another format, a gap, a merged range or a formula, over formatted columns
// and rows: saved through the spreadsheet server and read back by
// python3-xlrd, every cell keeps its own value, number format, font, fill
// and borders, sides without a line included.
#include "CSaveProcessManagerExcel.h"
#include "CfbBuilder.h"
#include "Sinks.h"
#include "TestFiles.h"
#include "Text.h"
#include "WriterFixture.h"
#include "Xlrd.h"
#include "XlrdRoundTrip.h"

#include <gtest/gtest.h>

using namespace wfx;

namespace {

constexpr uint16_t kA = 16; // Georgia 11, General, yellow fill; thin left and bottom lines only
constexpr uint16_t kB = 17; // Courier New 12 bold, "#,##0.00", no fill; medium lines all round
constexpr uint16_t kC = 18; // Times New Roman 14 italic underlined, "0.000", red fill; dashed top and bottom
constexpr uint16_t kD = 19; // Georgia 11, General, green fill; dotted left and right
constexpr uint16_t kE = 20; // every part given and each as a new workbook has it: Arial 10, no fill, no lines
constexpr uint16_t kF = 21; // Courier New 12 bold, solid blue, thick lines all round: columns and a row
constexpr uint8_t kAllUsed = 0x04 | 0x08 | 0x20 | 0x40;
constexpr uint16_t kBoldBit = 0x01;
constexpr uint16_t kUnderlineBit = 0x04;
constexpr uint16_t kFormattedRow = 12;

// The line styles of the four sides, one colour for all of them.
struct SSides {
    uint32_t left, right, top, bottom;
};

std::vector<uint8_t> SidesXf(uint16_t font, uint16_t format, SSides s, uint32_t color, uint8_t pattern,
                             uint16_t fillColors)
{
    const uint32_t border1 = s.left | s.right << 4 | s.top << 8 | s.bottom << 12 | color << 16 | color << 23;
    const uint32_t border2 = color | color << 7 | uint32_t{pattern} << 26;
    return Xf(font, format, kAllUsed, border1, border2, fillColors);
}

std::vector<uint8_t> Globals()
{
    std::vector<uint8_t> globals = Concat({
        // Bold and underline in the option bits too, so every reader sees
        // the same.
        Font(200, false, 0x7FFF, 400, 0, "Arial"),
        Font(220, false, 8, 400, 0, "Georgia"),
        Font(240, false, 10, 700, 0, "Courier New", kBoldBit),
        Font(280, true, 12, 400, 1, "Times New Roman", kUnderlineBit),
        Format(164, "0.000"),
        Format(165, "#,##0.00"),
    });
    for (int i = 0; i < 16; ++i) {
        const auto plain = Xf(0, 0, 0);
        globals.insert(globals.end(), plain.begin(), plain.end());
    }
    const uint16_t automatic = 64 | 65 << 7;
    return Concat({globals, SidesXf(1, 0, {1, 0, 0, 1}, 8, 1, 13), SidesXf(2, 165, {2, 2, 2, 2}, 10, 0, automatic),
                   SidesXf(3, 164, {0, 0, 3, 3}, 12, 1, 10), SidesXf(1, 0, {4, 4, 0, 0}, 16, 1, 11),
                   SidesXf(0, 0, {0, 0, 0, 0}, 0, 0, automatic), SidesXf(2, 0, {5, 5, 5, 5}, 12, 1, 12),
                   Sst({"alpha"})});
}

// =B5*0, whose cached result 0 any reader takes as it is.
std::vector<uint8_t> TimesZero()
{
    return ByteBuilder{}.u8(0x44).u16(4).u16(0xC001).u8(0x1E).u16(0).u8(0x05);
}

std::vector<uint8_t> RunsSheet()
{
    std::vector<std::vector<uint8_t>> records;
    // Columns I:J and row 13 carry a format of their own, which the cells
    // over them replace.
    records.push_back(ColInfo(8, 9, 2340, kF));
    records.push_back(Row(kFormattedRow, 255, true, kF));
    auto numbers = [&](uint16_t row, std::initializer_list<std::pair<uint16_t, uint16_t>> cells) {
        for (const auto& [column, xf] : cells)
            records.push_back(Number(row, column, xf, row * 10 + column + 0.5));
    };
    // A run broken by a cell of another format.
    numbers(0, {{0, kA}, {1, kA}, {2, kA}, {3, kB}, {4, kA}, {5, kC}, {6, kC}, {7, kA}});
    // A run broken by a gap, with a text cell inside.
    numbers(1, {{0, kC}, {1, kC}, {2, kC}, {4, kC}, {6, kC}});
    records.push_back(Label(1, 5, kC, 0));
    // Formatted empty cells over a merged range, one of another format.
    records.push_back(MulBlank(2, 0, {kA, kA, kA, kA, kA, kD, kA, kA}));
    numbers(3, {{0, kA}, {1, kA}, {5, kA}, {6, kA}});
    for (uint16_t column : {2, 3, 4})
        records.push_back(Blank(3, column, kD));
    records.push_back(Merged({{2, 3, 2, 4}}));
    // Formulas inside a run, one of the run's format, one of another.
    numbers(4, {{0, kC}, {1, kC}, {3, kC}, {5, kC}, {6, kC}});
    records.push_back(Formula(4, 2, kC, 0, TimesZero()));
    records.push_back(Formula(4, 4, kB, 0, TimesZero()));
    // Single blank records side by side, one of another format.
    for (uint16_t column : {0, 1, 2, 3, 5, 6})
        records.push_back(Blank(5, column, column < 2 ? kA : kC));
    records.push_back(Blank(5, 4, kD));
    // Blocks over several rows: lines inside a block as well as round it.
    for (uint16_t row = 6; row < 10; ++row) {
        numbers(row, {{0, kB}, {1, kB}, {2, kB}, {3, kB}, {4, kA}, {5, kA}, {6, kD}});
        records.push_back(MulBlank(row, 7, {kC, kC}));
    }
    // Cells formatted as a new workbook is, in fresh columns and over the
    // formatted ones.
    for (uint16_t row : {uint16_t{10}, uint16_t{11}, kFormattedRow})
        numbers(row, {{0, kE}, {1, kE}, {8, kE}, {9, kE}});
    records.push_back(MulBlank(10, 2, {kE, kE}));
    // A cell given two formats, the later one winning.
    records.push_back(Blank(13, 0, kA));
    records.push_back(MulBlank(13, 0, {kD, kD}));
    // A shared formula filled down over its members, each keeping its own
    // format, beside a run of the first member's format.
    records.push_back(Formula(14, 1, kC, 29, ExpTokens(14, 1)));
    records.push_back(SharedFormula(14, 16, 1, 1, RefNTimesTwo(0, -1)));
    records.push_back(Formula(15, 1, kB, 31, ExpTokens(14, 1)));
    records.push_back(Formula(16, 1, kC, 33, ExpTokens(14, 1)));
    numbers(14, {{0, kC}, {2, kC}});
    numbers(15, {{0, kC}, {2, kC}});
    numbers(16, {{0, kC}, {2, kC}});
    std::vector<uint8_t> sheet;
    for (const auto& record : records)
        sheet.insert(sheet.end(), record.begin(), record.end());
    return sheet;
}

using SaverFormatRuns = SavedWorkbookTest;

std::string Describe(const SXlrdCell& c)
{
    return std::string(1, c.kind) + " " + c.value + " | " + c.format + " | " + c.font + " | " + c.fill + " | " +
           c.borders;
}

} // namespace

TEST_F(SaverFormatRuns, EveryCellKeepsItsOwnFormat)
{
    if (!XlrdAvailable())
        GTEST_SKIP() << "python3 with xlrd is not installed";
    const auto source = m_dir.Write(
        "runs.xls", CfbBuilder{}.Stream(u"Workbook", Stream(Globals(), {{"Runs", RunsSheet()}})).Build().bytes);
    auto recovered = ParseWithEngine(source);
    ASSERT_TRUE(recovered);
    const auto destination = m_dir.path() / "saved.xls";
    recovered->m_strDestinationPath = TextFromPath(destination);
    CSaveProcessManagerExcel saver;
    ASSERT_EQ(saver.Save(recovered.get()), 0);
    EXPECT_TRUE(m_sink.Texts().empty());

    std::string error;
    const auto books = ReadWithXlrd({source, destination}, &error);
    ASSERT_TRUE(books) << error;
    ASSERT_TRUE(books->at(0) && books->at(1));
    const SXlrdSheet& before = books->at(0)->sheets.at(0);
    const SXlrdSheet& after = books->at(1)->sheets.at(0);
    ASSERT_EQ(before.cells.size(), 8u + 6 + 8 + 7 + 7 + 7 + 4 * 9 + 3 * 4 + 2 + 2 + 9);
    // Text is saved with the text format "@", and an empty cell shows no
    // number whatever its format; everything else stays.
    for (const auto& [at, cell] : before.cells) {
        SCOPED_TRACE("row " + std::to_string(at.first) + ", column " + std::to_string(at.second));
        const auto saved = after.cells.find(at);
        ASSERT_NE(saved, after.cells.end());
        SXlrdCell expected = cell;
        if (expected.kind == 's')
            expected.format = "@";
        else if (expected.kind == '-')
            expected.format = saved->second.format;
        EXPECT_EQ(Describe(saved->second), Describe(expected));
    }
    EXPECT_EQ(after.merges, before.merges);
}
