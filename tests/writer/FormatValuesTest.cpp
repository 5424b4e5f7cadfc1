// BIFF cell-format values as the spreadsheet server takes them, and the
// saver's calls for the record kinds whose values it converts.
#include "CExcelData.h"
#include "CExcelWorkBook.h"
#include "CSaveProcessManagerExcel.h"
#include "RecordingServer.h"
#include "SaveState.h"
#include "Sinks.h"
#include "TestFiles.h"
#include "Text.h"
#include "WriterFixture.h"
#include "XlFormatValues.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace wfx;

// 8-63 are the palette's entries 1-56; 0-7 are the fixed colours, sent as
// an entry that holds them; the system colours are automatic.
TEST(FormatValues, ColourIndexesFollowThePaletteRule)
{
    // A palette whose first two entries swap black and white, whose first
    // yellow (entry 27 holds another) and only green gave way to near ones.
    XlPalette swapped = DefaultXlPalette();
    std::swap(swapped[0], swapped[1]);
    swapped[5] = 0x0000F0F0;
    swapped[3] = 0x0000F000;
    struct SCase {
        uint16_t biff;
        int standard; // in a new workbook's palette
        int own;      // in the swapped one
    };
    const SCase cases[] = {
        {0, 1, 2},   {1, 2, 1},   {2, 3, 3},   {3, 4, 4},   {5, 6, 27},  {6, 7, 7},   {7, 8, 8},
        {8, 1, 1},   {9, 2, 2},   {63, 56, 56},
        // The system colours are automatic, the font's 0x7FFF too.
        {64, -4105, -4105}, {65, -4105, -4105}, {127, -4105, -4105}, {32767, -4105, -4105},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.biff);
        EXPECT_EQ(ColorIndexOf(c.biff, DefaultXlPalette()), c.standard);
        EXPECT_EQ(ColorIndexOf(c.biff, swapped), c.own);
    }
    // Black that no entry holds is the automatic colour, which shows black.
    XlPalette noBlack = DefaultXlPalette();
    noBlack[0] = 0x00FFFFFF;
    EXPECT_EQ(ColorIndexOf(0, noBlack), -4105);
}

TEST(FormatValues, ASolidFillShowsItsForegroundAPatternBoth)
{
    const SXlInterior solid = InteriorOfFill(1, 13, 9, DefaultXlPalette());
    EXPECT_EQ(solid.colorIndex, 6);
    EXPECT_EQ(solid.pattern, 1);
    EXPECT_EQ(solid.patternColorIndex, -4105);
    const SXlInterior grey = InteriorOfFill(4, 12, 13, DefaultXlPalette());
    EXPECT_EQ(grey.colorIndex, 6);
    EXPECT_EQ(grey.pattern, -4124);
    EXPECT_EQ(grey.patternColorIndex, 5);
}

TEST(FormatValues, LineStylesAndPatternsBecomeTheServersConstants)
{
    // [MS-XLS] line styles and the XlLineStyle / XlBorderWeight pairs that
    // draw them.
    const std::pair<uint8_t, SXlLine> lines[] = {
        {0, {-4142, 0}},  {1, {1, 2}},      {2, {1, -4138}},  {3, {-4115, 2}},  {4, {-4118, 2}},
        {5, {1, 4}},      {6, {-4119, 4}},  {7, {1, 1}},      {8, {-4115, -4138}}, {9, {4, 2}},
        {10, {4, -4138}}, {11, {5, 2}},     {12, {5, -4138}}, {13, {13, -4138}}, {14, {14, 0}},
    };
    for (const auto& [biff, line] : lines) {
        SCOPED_TRACE(int(biff));
        EXPECT_EQ(LineOfStyle(biff).style, line.style);
        EXPECT_EQ(LineOfStyle(biff).weight, line.weight);
    }
    // A side without a line goes without its colour.
    EXPECT_EQ(LineColorIndex(0, 10, DefaultXlPalette()), -4142);
    EXPECT_EQ(LineColorIndex(1, 10, DefaultXlPalette()), 3);
    const std::pair<uint8_t, int> patterns[] = {{0, -4142}, {1, 1},   {2, -4125}, {3, -4126}, {4, -4124},
                                                {5, -4128}, {8, -4162}, {9, 9},   {18, 18},   {19, 19}};
    for (const auto& [fill, pattern] : patterns)
        EXPECT_EQ(PatternOfFill(fill), pattern) << int(fill);
}

TEST(FormatValues, ErrorValuesCarryTheirCodes)
{
    EXPECT_EQ(ErrorValueCode(0x07), int32_t(0x800A07D7));
    EXPECT_EQ(ErrorValueCode(0x2A), int32_t(0x800A07FA));
    uint8_t code = 0xFF;
    EXPECT_TRUE(ErrorCodeOfText(u"#NAME?", code));
    EXPECT_EQ(code, 0x1D);
    EXPECT_FALSE(ErrorCodeOfText(u"#BAD", code));
}

TEST(SaverCalls, ConvertedValuesReachTheServerAsTheyShould)
{
    CRecordingMessageSink sink;
    CScopedMessageSink install(sink);
    CRecordingServer server;
    server.Register();
    g_bAbortSave.store(0);
    ScratchDir dir;
    const auto source = dir.Write(
        "calls.xls", Stream(StandardGlobals({"x"}), {{"S", Concat({
                                                             ColInfo(0, 2, 2340, kPlainXf),
                                                             Row(4, 255, false, 0),
                                                             Row(5, 0x8000 | 255, false, 0),
                                                             BoolErr(0, 0, kPlainXf, 0x07, true),
                                                             BoolErr(0, 1, kPlainXf, 1, false),
                                                             Number(65535, 0, kPlainXf, 2),
                                                         })}}));
    auto data = ParseWithEngine(source);
    ASSERT_TRUE(data);
    data->m_strDestinationPath = TextFromPath(dir.path() / "out.xls");
    // The stand-in writes no file, so the move fails at the end.
    EXPECT_EQ(CSaveProcessManagerExcel().Save(data.get()), 1);
    const auto calls = server.Calls();
    auto count = [&](const std::string& line) { return std::count(calls.begin(), calls.end(), line); };
    // Width 2340 in 1/256 of a character: 9.140625 characters, on columns
    // 1-3 through Columns(k).
    for (const char* column : {"1d", "2d", "3d"})
        EXPECT_EQ(count(std::string("Worksheets.Columns get (") + column + ")"), 1) << column;
    EXPECT_EQ(count("Columns.ColumnWidth put (=9.14062d)"), 3);
    // Height word 255 is 12.75 points, its fraction kept; bit 15 set: no
    // height.
    EXPECT_EQ(count("Worksheets.Rows get (5d)"), 1);
    EXPECT_EQ(count("Rows.RowHeight put (=12.75d)"), 1);
    EXPECT_EQ(count("Worksheets.Rows get (6d)"), 0);
    // Boolean and error cells as values, not text; the last row is 65536
    // (its value, its number format, and its XF's font, fill and sides,
    // since its column was formatted).
    EXPECT_EQ(count("Cells.Value put (=err800A07D7)"), 1);
    EXPECT_EQ(count("Cells.Value put (=T)"), 1);
    EXPECT_EQ(count("Worksheets.Cells get (65536d,1d)"), 3);
    EXPECT_EQ(count("Cells.NumberFormat put (='@')"), 0);
    EXPECT_TRUE(server.Faults().empty());
}

// A sheet the server refuses fails the save: the later sheets are not
// written over the last one it took, and the user is told.
TEST(SaverCalls, ARefusedSheetFailsTheSave)
{
    CRecordingMessageSink sink;
    CScopedMessageSink install(sink);
    CRecordingServer server;
    server.Register();
    server.Refuse("Move"); // the last step of adding a sheet at the end
    g_bAbortSave.store(0);
    ScratchDir dir;
    const auto source = dir.Write("sheets.xls", Stream(StandardGlobals({"x"}), {{"A", Number(0, 0, kPlainXf, 1)},
                                                                                {"B", Number(0, 0, kPlainXf, 2)},
                                                                                {"C", Number(0, 0, kPlainXf, 3)}}));
    auto data = ParseWithEngine(source);
    ASSERT_TRUE(data);
    const auto destination = dir.path() / "out.xls";
    data->m_strDestinationPath = TextFromPath(destination);
    EXPECT_EQ(CSaveProcessManagerExcel().Save(data.get()), 1);
    const auto calls = server.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Cells.Value put (=2d)"), 0);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& call) { return call.find(".SaveAs ") != std::string::npos; }),
              0);
    EXPECT_EQ(sink.Texts(), (std::vector<std::u16string>{u"Fail to save the file " + TextFromPath(destination) +
                                                         u". Please try to save the file with different name."}));
    EXPECT_EQ(g_strSaveLog.Copy().find(u"Adding C"), std::u16string::npos);
}

// More sheets than a workbook holds: the refusal says so.
TEST(SaverCalls, MoreSheetsThanAWorkbookHoldsSayHowMany)
{
    CRecordingMessageSink sink;
    CScopedMessageSink install(sink);
    CRecordingServer server;
    server.Register();
    server.Refuse("Move");
    g_bAbortSave.store(0);
    ScratchDir dir;
    const auto source = dir.Write("sheets.xls", Stream(StandardGlobals({"x"}), {{"A", Number(0, 0, kPlainXf, 1)}}));
    auto data = ParseWithEngine(source);
    ASSERT_TRUE(data);
    CExcelWorkSheetList& sheets = data->m_pWorkBookList->m_pHead->m_SheetList;
    for (int n = 1; n < 32768; ++n)
        sheets.AddCopy(*sheets.m_pHead);
    const auto destination = dir.path() / "out.xls";
    data->m_strDestinationPath = TextFromPath(destination);
    EXPECT_EQ(CSaveProcessManagerExcel().Save(data.get()), 1);
    EXPECT_EQ(sink.Texts(), (std::vector<std::u16string>{u"Fail to save the file " + TextFromPath(destination) +
                                                         u". Please try to save the file with different name. "
                                                         u"(32768 sheets; a workbook holds at most 32,767)"}));
}
