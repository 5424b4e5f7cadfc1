/*
 * Tests build a CSheetViewDataFiller through a CSheetView over a fixture workbook, run it, and
 * check the grid it leaves: chunk counts, grid growth, cell texts, number flags, fonts, colours,
 * borders, row heights and column widths. The fixture creates its view only on the first Filler()
 * call, so every record a test adds beforehand is in the sheet the fill reads. FillNow runs the
 * fill on the calling thread and then calls SyncWithStore, which the grid reads below rely on. The
 * shared g_bStopPreviewFill flag is cleared before and after each test so a stop requested in one
 * test cannot cut short the next. The last two tests start fills through StartFilling instead and
 * poll g_bPreviewFilling until it drops back to 0.
 */
#include "CSFSPreviewThreadManager.h"
#include "CSheetView.h"
#include "CSheetViewDataFiller.h"
#include "EngineCellLines.h"
#include "GuiTestSupport.h"
#include "PreviewFillState.h"
#include "SheetFixture.h"
#include "TestFiles.h"
#include "TestPage.h"
#include "WorkbookFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using namespace fixture;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class FillerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        g_bStopPreviewFill.store(0);
        // The shared string table holds "alpha" at index 0 and an empty string at index 1; the
        // label records below pick them by index, and index 99 has no entry at all.
        book = NewWorkbook(data, {u"alpha", u""});
        sheet = NewSheet(*book, u"Sheet1");
    }

    void TearDown() override { g_bStopPreviewFill.store(0); }

    // Builds the view lazily, so a test can add records first; resetting view makes the next call
    // build a fresh view, which the chunk loop test uses after swapping in a new sheet.
    CSheetViewDataFiller& Filler()
    {
        if (!view) {
            view = std::make_unique<CSheetView>();
            view->CreateSheetGrid(&data, sheet, book, &page);
        }
        return *view->GetFiller();
    }

    // Returns the fill's own result, which the tests expect to be 0 on a normal fill, 1 when the
    // filler lacks its parts and 2 when a stop was already pending.
    int FillNow()
    {
        const int result = Filler().Fill();
        view->SyncWithStore();
        return result;
    }

    // Record coordinates are zero-based, while grid row 0 and column 0 are headers, so both are
    // shifted by one: record (5, 0) is grid cell (6, 1).
    QString Text(int32_t recordRow, int32_t recordCol) const { return view->GetItemText(recordRow + 1, recordCol + 1); }
    CGridCell Cell(int32_t recordRow, int32_t recordCol) const
    {
        CGridCell cell;
        view->GetCell(recordRow + 1, recordCol + 1, cell);
        return cell;
    }

    CExcelData data;
    CExcelWorkBook* book = nullptr;
    CExcelWorkSheet* sheet = nullptr;
    CTestPage page;
    std::unique_ptr<CSheetView> view;
};

// An empty sheet still runs one chunk, leaves the grid at 100 rows and writes no cell at all.
TEST_F(FillerTest, SheetWithoutRecordsRunsOneChunk)
{
    EXPECT_EQ(FillNow(), 0);
    EXPECT_EQ(Filler().GetChunkCounter(), 1u);
    EXPECT_EQ(view->GetRowCount(), 100);
    CGridCell cell;
    EXPECT_FALSE(view->GetCell(1, 1, cell));
}

TEST_F(FillerTest, MissingPartsAndPendingStop)
{
    // A filler never given a sheet returns 1, and one given only a sheet with no workbook or page
    // still returns 1; with the stop flag already set the full fill returns 2 and its record is
    // never shown.
    CSheetViewDataFiller bare;
    EXPECT_EQ(bare.Fill(), 1);
    bare.Init(sheet, nullptr, nullptr);
    EXPECT_EQ(bare.Fill(), 1);
    Number(*sheet, 0, 0, 1);
    g_bStopPreviewFill.store(1);
    EXPECT_EQ(FillNow(), 2);
    EXPECT_EQ(Text(0, 0), "");
}

// One case of the chunk loop test: where its single record sits, how many chunks the fill is
// expected to run, and whether the record's text appears.
struct SChunks {
    uint16_t row;
    uint16_t col;
    uint32_t chunks;
    bool shown;
};

// Positions here are the record row plus 3, and a chunk covers 100 positions, as the growth test
// states that positions 210 and 250 both lie in the third; so row 250 gives position 253 and 3
// chunks, and row 60000 gives 60003 and 601 chunks.
const SChunks kChunks[] = {
    {250, 0, 3, true},     // position 253
    {60000, 0, 601, true}, // the grid then has 60103 rows
    {64998, 0, 1, false},  // above the row limit: no chunks beyond the first
    {500, 248, 6, false},  // column refused, the row still extends the loop
};

TEST_F(FillerTest, ChunkLoopEndsWithTheHighestAdmittedPosition)
{
    // Each case gets a new sheet and a rebuilt view, so the fill sees only that case's record; the
    // trace names the row of a failing case.
    for (const SChunks& chunks : kChunks) {
        SCOPED_TRACE(chunks.row);
        sheet = NewSheet(*book, u"Chunks");
        view.reset();
        Number(*sheet, chunks.row, chunks.col, 3);
        EXPECT_EQ(FillNow(), 0);
        EXPECT_EQ(Filler().GetChunkCounter(), chunks.chunks);
        EXPECT_EQ(Text(chunks.row, chunks.col), chunks.shown ? "3" : "");
    }
    // The expected count is the record's position plus 100 rows: 60003 + 100 = 60103, as in the
    // growth test where position 250 gives 350 rows.
    sheet = NewSheet(*book, u"Far");
    view.reset();
    Number(*sheet, 60000, 0, 3);
    FillNow();
    EXPECT_EQ(view->GetRowCount(), 60103);
}

TEST_F(FillerTest, GrowthFollowsFileOrderWithinAChunk)
{
    // Both in the third chunk; the first in the file (position 250) grows
    // the grid to 350 rows, and the second (210) then fits.
    Number(*sheet, 247, 0, 1);
    // Added after the row-247 record, so in file order the larger position comes first and has
    // grown the grid before this smaller one is placed.
    Number(*sheet, 207, 0, 2);
    EXPECT_EQ(FillNow(), 0);
    EXPECT_EQ(Filler().GetChunkCounter(), 3u);
    EXPECT_EQ(view->GetRowCount(), 350);
    EXPECT_EQ(Text(247, 0), "1");
    EXPECT_EQ(Text(207, 0), "2");
}

TEST_F(FillerTest, CellTextsOfEveryKind)
{
    Number(*sheet, 0, 0, 3.14159, kXfTwoDecimals);
    Number(*sheet, 1, 0, 0.25, kXfPercent);
    Number(*sheet, 2, 0, 42);
    // The table below expects "123" for this integer and "123.45" for the next, so the last two
    // bits select how the rest of the word is read.
    Rk(*sheet, 3, 0, (123u << 2) | 0x2);       // integer 123
    Rk(*sheet, 4, 0, (12345u << 2) | 0x3);     // integer 12345 / 100
    Label(*sheet, 5, 0, 0);
    Label(*sheet, 6, 0, 1, kXfRedFill);         // an empty shared string
    Label(*sheet, 7, 0, 99);                    // no such shared string
    BoolErr(*sheet, 8, 0, 1, false);
    BoolErr(*sheet, 9, 0, 0, false);
    BoolErr(*sheet, 10, 0, 0x07, true);
    BoolErr(*sheet, 11, 0, 0x2A, true);
    Formula(*sheet, 12, 0, NumberResult(1.5), IntTokens(1), kXfTwoDecimals);
    // Formula results built with a type and a value: the table expects TRUE, then "#REF!", then an
    // empty text for these three rows.
    Formula(*sheet, 13, 0, TypedResult(1, 1), IntTokens(1));
    Formula(*sheet, 14, 0, TypedResult(2, 0x17), IntTokens(1));
    Formula(*sheet, 15, 0, TypedResult(3, 0), IntTokens(1));
    auto* text = Formula(*sheet, 16, 0, TypedResult(0, 0), IntTokens(1));
    // The string result's body is a 16-bit character count of 3, a flag byte of 0 and the three
    // ASCII characters, which the table expects to show as "abc".
    const auto stringBody = ByteBuilder{}.u16(3).u8(0).ascii("abc").data();
    text->SetString(stringBody.data(), static_cast<uint32_t>(stringBody.size()));
    Formula(*sheet, 17, 0, NumberResult(-0.25), IntTokens(1));
    EXPECT_EQ(FillNow(), 0);

    // Pairs of record row and the text the grid is expected to show; a label naming a shared
    // string that does not exist shows "Lost string" rather than nothing.
    const std::pair<int32_t, const char*> expected[] = {
        {0, "3.14"},  {1, "25.00%"}, {2, "42"},    {3, "123"},   {4, "123.45"},  {5, "alpha"},
        {6, ""},      {7, "Lost string"}, {8, "TRUE"}, {9, "FALSE"}, {10, "#DIV/0!"}, {11, "#N/A"},
        {12, "1.50"}, {13, "TRUE"},  {14, "#REF!"}, {15, ""},      {16, "abc"},   {17, "-0.25"},
    };
    for (const auto& [row, shown] : expected)
        EXPECT_EQ(Text(row, 0), QString(shown)) << row;
    // Numbers are right-aligned, a formula's numeric result too; others keep
    // the default layout.
    EXPECT_EQ(Cell(0, 0).GetFormat(), DT_RIGHT);
    EXPECT_EQ(Cell(3, 0).GetFormat(), DT_RIGHT);
    EXPECT_EQ(Cell(12, 0).GetFormat(), DT_RIGHT);
    EXPECT_EQ(Cell(5, 0).GetFormat(), CGridCell::kDefaultFormat);
    EXPECT_EQ(Cell(13, 0).GetFormat(), CGridCell::kDefaultFormat);
    EXPECT_EQ(Cell(16, 0).GetFormat(), CGridCell::kDefaultFormat);
    // A General number keeps its value, for a shorter text when it is too
    // wide; a number under another code does not.
    EXPECT_TRUE(Cell(2, 0).IsGeneral());
    EXPECT_EQ(Cell(2, 0).GetValue(), 42);
    EXPECT_TRUE(Cell(4, 0).IsGeneral());
    EXPECT_EQ(Cell(4, 0).GetValue(), 123.45);
    EXPECT_FALSE(Cell(0, 0).IsGeneral());
    EXPECT_FALSE(Cell(12, 0).IsGeneral());
    EXPECT_TRUE(Cell(17, 0).IsGeneral());
    EXPECT_EQ(Cell(17, 0).GetValue(), -0.25);
    EXPECT_EQ(Cell(17, 0).GetFormat(), DT_RIGHT);
    // Numbers, and formulas whose result is one, show "#"s when too wide.
    for (int32_t row = 0; row <= 14; ++row) {
        EXPECT_EQ(Cell(row, 0).IsNumber(), row <= 4 || row == 12) << row;
    }
    // An empty shared string is still a cell with its format.
    CGridCell empty;
    // Grid cell (7, 1) is record row 6, the label with the empty shared string and the red fill.
    ASSERT_TRUE(view->GetCell(7, 1, empty));
    EXPECT_EQ(empty.GetBackClr(), kRed);
    // An empty formula result is not written at all.
    CGridCell none;
    // Grid cell (16, 1) is record row 15, the formula whose typed result shows as empty text.
    EXPECT_FALSE(view->GetCell(16, 1, none));
}

// Builds a real file stream: label and rich-string cells each written once with the last flag
// false and once true, plus a label naming shared string 0, then parses it and fills the first
// sheet of the first workbook.
TEST(FillerOfAParsedFile, TextsHeldInTheCellRecordsAreShown)
{
    EnsureGuiApp();
    const std::u16string texts[] = {u"Gr\u00FC\u00DFe", u"12 \u20AC", u"rich", u"\u03C1\u03B9\u03C7"};
    const auto records = Concat({BiffTextCell(kBiffLabel, 0, 0, texts[0], false),
                                 BiffTextCell(kBiffLabel, 1, 0, texts[1], true),
                                 BiffTextCell(kBiffRString, 2, 0, texts[2], false),
                                 BiffTextCell(kBiffRString, 3, 0, texts[3], true), LabelRecord(4, 0, 0)});
    ScratchDir dir;
    auto data = ParseWithEngine(dir.Write("texts.xls", WorkbookStream({"shared"}, {{"Texts", records}})));
    ASSERT_TRUE(data);
    CExcelWorkBook* book = data->m_pWorkBookList->m_pHead;
    CTestPage page;
    CSheetView view;
    view.CreateSheetGrid(data.get(), book->m_SheetList.m_pHead, book, &page);
    EXPECT_EQ(view.GetFiller()->Fill(), 0);
    view.SyncWithStore();
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(view.GetItemText(row + 1, 1), QString::fromStdU16String(texts[row])) << row;
    // Grid row 5 is record row 4, the label record that refers to shared string 0, "shared".
    EXPECT_EQ(view.GetItemText(5, 1), "shared");
}

// A workbook in the 1904 date system shows its serial numbers as its own
// dates: day 0 is 1 January 1904.
TEST_F(FillerTest, DatesCountInTheWorkbooksOwnDateSystem)
{
    // 1904 is a leap year, so serial 366 lands on 1 January 1905, and serial 31 on 1 February
    // 1904, written month first as "2/1/1904".
    book->m_bDate1904 = true;
    Number(*sheet, 0, 0, 0, kXfDate);
    Rk(*sheet, 1, 0, (366u << 2) | 0x2, kXfDate);
    Formula(*sheet, 2, 0, NumberResult(31), IntTokens(31), kXfDate);
    EXPECT_EQ(FillNow(), 0);
    EXPECT_EQ(Text(0, 0), QString("1/1/1904"));
    EXPECT_EQ(Text(1, 0), QString("1/1/1905"));
    EXPECT_EQ(Text(2, 0), QString("2/1/1904"));
}

TEST_F(FillerTest, FormatsFontsColoursAndBorders)
{
    Number(*sheet, 0, 0, 1, kXfRedFill);
    Number(*sheet, 1, 0, 1, kXfBlackBorder);
    Number(*sheet, 2, 0, 1, kXfAutoBorder);
    Number(*sheet, 3, 0, 1, kXfBoldBlueFont);
    Number(*sheet, 4, 0, 1, kXfFontWithoutFlag);
    Formula(*sheet, 5, 0, NumberResult(1), IntTokens(1), kXfFontWithoutFlag);
    // XF 500 does not exist; the test expects the value still shown as "1" and no background for
    // this row.
    Number(*sheet, 6, 0, 1, 500); // no such XF
    Number(*sheet, 7, 0, 1, kXfColourNoLine);
    EXPECT_EQ(FillNow(), 0);

    EXPECT_TRUE(Cell(0, 0).HasBackClr());
    EXPECT_EQ(Cell(0, 0).GetBackClr(), kRed);
    EXPECT_FALSE(Cell(3, 0).HasBackClr());

    const CGridCell boxed = Cell(1, 0);
    EXPECT_TRUE(boxed.HasBorder());
    // The range is in grid coordinates: record (1, 0) is the single grid cell (2, 1), boxed on
    // side 4 with width 2, pen style 0 and black.
    EXPECT_EQ(boxed.GetBorderRange(), (CCellRange{2, 1, 2, 1}));
    EXPECT_EQ(boxed.GetBorderSide(), 4);
    EXPECT_EQ(boxed.GetBorderWidth(), 2);
    EXPECT_EQ(boxed.GetBorderPenStyle(), 0);
    EXPECT_EQ(boxed.GetBorderColor(), kBlack);
    EXPECT_FALSE(Cell(2, 0).HasBorder());
    // A border colour without a line on any side draws no box.
    EXPECT_FALSE(Cell(7, 0).HasBorder());

    LOGFONT font;
    // Grid cell (4, 1) is record row 3, the bold blue font XF; the face name expected is the
    // fixture's 31-character name.
    ASSERT_TRUE(view->GetItemFont(4, 1, font));
    EXPECT_EQ(font.lfHeight, 18); // 12 points
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(font.lfItalic, 1);
    EXPECT_EQ(font.lfUnderline, 1);
    EXPECT_EQ(std::u16string(font.lfFaceName), std::u16string(31, u'F'));
    EXPECT_EQ(Cell(3, 0).GetTextClr(), kBlue);
    // Without the uses-font flag a cell shows its XF's own font all the
    // same, formulas too.
    for (int32_t row : {5, 6}) {
        ASSERT_TRUE(view->GetItemFont(row, 1, font)) << row;
        EXPECT_EQ(font.lfHeight, 18) << row;
        EXPECT_EQ(std::u16string(font.lfFaceName), std::u16string(31, u'F')) << row;
    }

    EXPECT_EQ(Text(6, 0), "1");
    EXPECT_FALSE(Cell(6, 0).HasBackClr());
}

// The saver's heading cell: an XF naming Arial 8 white bold, a navy fill
// and a bottom line shows them whether or not its used-attribute bits are
// set.
TEST_F(FillerTest, ACellShowsItsXfsOwnFontFillAndLinesWhateverItsUsedBits)
{
    SFont heading;
    // 160 twips is 8 points, which the grid is expected to show with an lfHeight of 12.
    heading.twips = 160;
    heading.colour = 9; // white
    heading.weight = 700;
    const auto fontBody = FontBody(heading);
    book->AddFont(new CExcelRecordWBFONT(fontBody.data(), static_cast<uint32_t>(fontBody.size()))); // font 7
    const uint16_t navyFill = 18 | (65 << 7);
    // Two XFs that differ only in the used-attribute byte, 0 and 0x68, land at kXfCount and
    // kXfCount + 1; both rows are expected to show the same font, fill and line.
    for (const uint8_t used : {uint8_t{0}, uint8_t{0x68}}) {
        const auto body = XfBody(7, 0, used, 1u << 12, navyFill);
        book->AddXF(new CExcelRecordWBXF(body.data()));
    }
    Number(*sheet, 0, 0, 1, kXfCount);
    Number(*sheet, 1, 0, 1, kXfCount + 1);
    EXPECT_EQ(FillNow(), 0);
    for (int32_t row : {0, 1}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Cell(row, 0).GetTextClr(), RGB(255, 255, 255));
        EXPECT_EQ(Cell(row, 0).GetBackClr(), RGB(0, 0, 128));
        EXPECT_TRUE(Cell(row, 0).HasBorder());
        LOGFONT font;
        ASSERT_TRUE(view->GetItemFont(row + 1, 1, font));
        EXPECT_EQ(font.lfHeight, 12); // 8 points
        EXPECT_EQ(font.lfWeight, 700);
        EXPECT_EQ(std::u16string(font.lfFaceName), u"Arial");
    }
}

// The saver's palette workbook: its PALETTE makes index 8 white and 9
// navy; the fixed colours 0 and 1 stay black and white.
TEST_F(FillerTest, AWorkbooksOwnPaletteGivesItsColours)
{
    ByteBuilder palette;
    palette.u16(2).u8(0xFF).u8(0xFF).u8(0xFF).u8(0).u8(0).u8(0).u8(0x80).u8(0);
    const auto paletteBody = palette.data();
    book->m_PaletteList.Add(new CExcelRecordPALETTE(paletteBody.data(), static_cast<uint32_t>(paletteBody.size())));
    const struct {
        uint16_t colour; // of the font and the fill
        COLORREF shown;
    } cases[] = {{8, RGB(255, 255, 255)}, {9, RGB(0, 0, 128)}, {1, RGB(255, 255, 255)}, {0, RGB(0, 0, 0)}};
    // Each case adds a font in that colour as font 7 + k and an XF using that font with the same
    // colour as fill, at kXfCount + k on record row k, so both text and fill must come out as the
    // case's colour.
    for (uint16_t k = 0; k < std::size(cases); ++k) {
        SFont font;
        font.colour = cases[k].colour;
        const auto fontBody = FontBody(font);
        book->AddFont(new CExcelRecordWBFONT(fontBody.data(), static_cast<uint32_t>(fontBody.size())));
        const auto body =
            XfBody(static_cast<uint16_t>(7 + k), 0, 0, 0, static_cast<uint16_t>(cases[k].colour | (65 << 7)));
        book->AddXF(new CExcelRecordWBXF(body.data()));
        Number(*sheet, k, 0, 1, static_cast<uint16_t>(kXfCount + k));
    }
    EXPECT_EQ(FillNow(), 0);
    for (uint16_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Cell(k, 0).GetTextClr(), cases[k].shown);
        EXPECT_EQ(Cell(k, 0).GetBackClr(), cases[k].shown);
    }
}

TEST_F(FillerTest, RowHeightsNeverHideARowAndColumnInfoReachesTheFirstChunk)
{
    // The expected pixels match twips divided by 15 and rounded, with at least one pixel: 255
    // gives 17, 220 gives 14.67 and so 15, while 0 and 10 both give 1 so no row is hidden.
    const std::pair<uint16_t, int32_t> heights[] = {{255, 17}, {220, 15}, {600, 40}, {0, 1}, {10, 1}};
    uint16_t row = 0;
    for (const auto& [twips, pixels] : heights) {
        EXPECT_EQ(CSheetViewDataFiller::RowHeightPixels(twips), pixels) << twips;
        Row(*sheet, row++, twips);
    }
    Row(*sheet, 6, 0x8000 | 300); // default height: left alone
    ColInfo(*sheet, 2, 3, 2630, kXfRedFill); // 70 pixels, red
    EXPECT_EQ(FillNow(), 0);
    // Processes pending events before the header sizes are read back.
    PumpEvents();
    // The view's own row and column indices skip the header, so view row n is record row n.
    for (row = 0; row < std::size(heights); ++row)
        EXPECT_EQ(view->rowHeight(row), heights[row].second) << row;
    // Row 6 has the 0x8000 bit set and is expected to keep the same height as row 20, which no
    // record touches.
    EXPECT_EQ(view->rowHeight(6), view->rowHeight(20));
    EXPECT_EQ(view->columnWidth(2), 70);
    EXPECT_EQ(view->columnWidth(3), 70);
    // The column fill reaches record row 96, position 99, the last of the first chunk; record row
    // 97 falls in the second and gets no fill.
    EXPECT_EQ(Cell(0, 2).GetBackClr(), kRed);
    EXPECT_EQ(Cell(96, 3).GetBackClr(), kRed);
    EXPECT_FALSE(Cell(97, 3).HasBackClr());
}

// A row record with a format flag and the red XF: the test expects the grid widened to 53 columns
// and the fill across record columns 0 to 25 only.
TEST_F(FillerTest, RowFormatsWidenTheGrid)
{
    Row(*sheet, 4, 0x8000 | 255, true, kXfRedFill);
    EXPECT_EQ(FillNow(), 0);
    EXPECT_EQ(view->GetColumnCount(), 53);
    EXPECT_EQ(Cell(4, 0).GetBackClr(), kRed);
    EXPECT_EQ(Cell(4, 25).GetBackClr(), kRed);
    EXPECT_FALSE(Cell(4, 26).HasBackClr());
}

TEST_F(FillerTest, DamagedCoordinatesNeverReachHeadersOrBeyond)
{
    // Coordinates at and near 65535 for every kind of record, plus a column range whose first
    // column lies after its last.
    const uint16_t far[] = {65535, 65534, 65533, 65532, 65000, 64998};
    for (uint16_t a : far) {
        Number(*sheet, a, 0, 1, kXfBlackBorder);
        Number(*sheet, 0, a, 1, kXfBlackBorder);
        Rk(*sheet, a, a, 0x3FF00000);
        Label(*sheet, a, 1, 0);
        BoolErr(*sheet, 1, a, 1, false);
        Formula(*sheet, a, a, NumberResult(1), IntTokens(1));
        Row(*sheet, a, 300, true, kXfRedFill);
        ColInfo(*sheet, a, a, 2630, kXfRedFill);
    }
    ColInfo(*sheet, 65535, 0, 2630, kXfRedFill);
    EXPECT_EQ(FillNow(), 0);
    CGridCell cell;
    // Grid row 0 is the column header; no cell may be stored there.
    for (int32_t col = 0; col < view->GetColumnCount(); ++col)
        EXPECT_FALSE(view->GetCell(0, col, cell)) << col;
    // ASSERT stops at the first stored header cell rather than reporting one failure for each of
    // thousands of rows.
    for (int32_t row = 0; row < view->GetRowCount(); ++row)
        ASSERT_FALSE(view->GetCell(row, 0, cell)) << row;
    EXPECT_LE(view->GetRowCount(), 65001);
    EXPECT_LE(view->GetColumnCount(), 250);
}

TEST_F(FillerTest, StopDuringAFillEndsItAndClearsTheRunningFlag)
{
    // 60000 records need about 600 chunks, enough that the stop lands while the fill still runs.
    for (uint16_t row = 0; row < 60000; ++row)
        Number(*sheet, row, 0, row);
    // Builds the view, which StartFilling is called on.
    Filler();
    ASSERT_EQ(view->StartFilling(), 0);
    EXPECT_EQ(g_bPreviewFilling.load(), 1);
    g_bStopPreviewFill.store(1);
    EXPECT_TRUE(PumpUntil([] { return g_bPreviewFilling.load() == 0; }));
    // The stop ended the fill before all 600 or more chunks ran.
    EXPECT_LT(Filler().GetChunkCounter(), 600u);
}

TEST_F(FillerTest, SecondStartOnTheSameViewWaitsForTheFirstFill)
{
    // One record at row 60000, position 60003, makes the first fill run 601 chunks.
    Number(*sheet, 60000, 0, 1);
    Filler();
    ASSERT_EQ(view->StartFilling(), 0);
    ASSERT_EQ(view->StartFilling(), 0);
    // The first fill had run all its chunks before the second began.
    EXPECT_GE(Filler().GetChunkCounter(), 601u);
    EXPECT_TRUE(PumpUntil([] { return g_bPreviewFilling.load() == 0; }));
    view->SyncWithStore();
    EXPECT_EQ(Text(60000, 0), "1");
}

} // namespace
