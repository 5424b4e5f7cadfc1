// Cells that come in runs sharing a format, runs broken by a cell of another
// format, a gap, a merged range or a formula: saved through the spreadsheet
// server and read back by python3-xlrd, every cell keeps its own value,
// number format, font, fill and borders.
#include "CSaveProcessManagerExcel.h"
#include "CfbBuilder.h"
#include "SaveState.h"
#include "Sinks.h"
#include "TestFiles.h"
#include "Text.h"
#include "WriterFixture.h"
#include "XlServer.h"
#include "XlsDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace wfx;

namespace {

// Every format sets all four sides: the test is about which cell gets which
// format, not about sides without a line.
constexpr uint16_t kA = 16; // Georgia 11, General, yellow fill, thin lines
constexpr uint16_t kB = 17; // Courier New 12 bold, "#,##0.00", no fill, medium lines, a double bottom
constexpr uint16_t kC = 18; // Times New Roman 14 italic underlined, "0.000", red fill, dashed lines
constexpr uint16_t kD = 19; // Georgia 11, General, green fill, dotted lines
constexpr uint8_t kAllUsed = 0x04 | 0x08 | 0x20 | 0x40;
constexpr uint16_t kBoldBit = 0x01;
constexpr uint16_t kUnderlineBit = 0x04;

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
    // Four sides of one style and colour, the bottom's style given apart.
    auto xf = [](uint16_t font, uint16_t format, uint32_t style, uint32_t bottom, uint32_t color, uint8_t pattern,
                 uint16_t fill) {
        const uint32_t border1 = style | style << 4 | style << 8 | bottom << 12 | color << 16 | color << 23;
        const uint32_t border2 = color | color << 7 | uint32_t{pattern} << 26;
        return Xf(font, format, kAllUsed, border1, border2, fill);
    };
    const auto a = xf(1, 0, 1, 1, 8, 1, 13);
    const auto b = xf(2, 165, 2, 6, 10, 0, 0);
    const auto c = xf(3, 164, 3, 3, 12, 1, 10);
    const auto d = xf(1, 0, 4, 4, 16, 1, 11);
    return Concat({globals, a, b, c, d, Sst({"alpha"})});
}

// =B5*0, whose cached result 0 any reader takes as it is.
std::vector<uint8_t> TimesZero()
{
    return ByteBuilder{}.u8(0x44).u16(4).u16(0xC001).u8(0x1E).u16(0).u8(0x05);
}

// Empty cells take formats with the General number format: a blank
// cell's number format is not what these runs are about.
std::vector<uint8_t> RunsSheet()
{
    std::vector<std::vector<uint8_t>> records;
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
        records.push_back(Blank(5, column, kA));
    records.push_back(Blank(5, 4, kD));
    std::vector<uint8_t> sheet;
    for (const auto& record : records)
        sheet.insert(sheet.end(), record.begin(), record.end());
    return sheet;
}

class SaverFormatRuns : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterExcelServer();
        g_bAbortSave.store(0);
    }

    CRecordingMessageSink m_sink;
    CScopedMessageSink m_install{m_sink};
    ScratchDir m_dir;
};

} // namespace

TEST_F(SaverFormatRuns, EveryCellKeepsItsOwnFormat)
{
    if (!XlrdAvailable())
        GTEST_SKIP() << "python3 with xlrd is not installed";
    const auto source = m_dir.Write(
        "runs.xls", CfbBuilder{}.Stream(u"Workbook", Stream(Globals(), {{"Runs", RunsSheet()}})).Build().bytes);
    std::string error;
    const auto before = DumpCellFormatsWithXlrd(source, &error);
    ASSERT_TRUE(before) << error;
    ASSERT_EQ(before->size(), 1u + 8 + 6 + 8 + 7 + 7 + 7 + 1); // the sheet, its cells and the merge

    auto recovered = ParseWithEngine(source);
    ASSERT_TRUE(recovered);
    const auto destination = m_dir.path() / "saved.xls";
    recovered->m_strDestinationPath = TextFromPath(destination);
    CSaveProcessManagerExcel saver;
    ASSERT_EQ(saver.Save(recovered.get()), 0);
    const auto after = DumpCellFormatsWithXlrd(destination, &error);
    ASSERT_TRUE(after) << error;

    // Text is saved with the text format "@"; everything else stays.
    std::vector<std::string> expected = *before;
    for (std::string& line : expected) {
        if (line.rfind("cell 1 5 ", 0) == 0)
            line.replace(line.find("| fmt 0.000 |"), std::strlen("| fmt 0.000 |"), "| fmt @ |");
    }
    EXPECT_EQ(*after, expected);
    EXPECT_TRUE(m_sink.Texts().empty());
}
