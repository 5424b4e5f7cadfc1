// A saved cell looks as its source cell did: its borders, fill, font and
// number format reach the new workbook unchanged.
#include "CExcelWorkBook.h"
#include "CSaveProcessManagerExcel.h"
#include "CfbBuilder.h"
#include "EngineCellLines.h"
#include "Text.h"
#include "WriterFixture.h"
#include "Xlrd.h"
#include "XlrdRoundTrip.h"

#include <gtest/gtest.h>

#include <map>

using namespace wfx;

namespace {

using SavedFormat = SavedWorkbookTest;

const CExcelWorkBook& Book(const CExcelData& data)
{
    return *data.m_pWorkBookList->m_pHead;
}

const CExcelWorkSheet& FirstSheet(const CExcelData& data)
{
    return *Book(data).m_SheetList.m_pHead;
}

// 0xRRGGBB as a COLORREF (red in the low byte), and back.
COLORREF SwapRedBlue(uint32_t colour)
{
    return ((colour >> 16) & 0xFF) | (colour & 0xFF00) | ((colour & 0xFF) << 16);
}

// The colour a reader shows for a colour index: the automatic colour of the
// system colours is black.
COLORREF Shown(const CExcelWorkBook& book, uint16_t index)
{
    bool found = false;
    return index >= 64 ? 0 : book.GetPaletteColor(index, &found);
}

} // namespace

// A side without a line may still carry a colour in the file; it stays a
// side without a line.
TEST_F(SavedFormat, ASideWithoutALineStaysWithoutOne)
{
    // XF 18: a thin black left line; the other sides have no line but the
    // colours 16 and 17. XF 19: no line at all, every colour set.
    const uint32_t leftOnly = 1u | (8u << 16) | (16u << 23);
    const uint32_t coloursOnly = (16u << 16) | (16u << 23);
    const uint32_t colours2 = 17u | (17u << 7);
    const auto extra = Concat({Xf(0, 0, 0x20, leftOnly, colours2), Xf(0, 0, 0x20, coloursOnly, colours2)});
    const auto saved = SaveAndReread(extra, Concat({Number(0, 0, 18, 1), Blank(1, 0, 19)}));
    ASSERT_TRUE(saved);
    const CExcelRecordWBXF* left = CellXf(Book(*saved), FirstSheet(*saved), 0, 0);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->GetLeftLineStyle(), 1);
    EXPECT_EQ(left->GetLeftLineColor(), 8);
    const CExcelRecordWBXF* none = CellXf(Book(*saved), FirstSheet(*saved), 1, 0);
    for (const CExcelRecordWBXF* xf : {left, none}) {
        if (!xf)
            continue; // a cell with nothing to show need not be written
        EXPECT_EQ(xf->GetRightLineStyle(), 0);
        EXPECT_EQ(xf->GetTopLineStyle(), 0);
        EXPECT_EQ(xf->GetBottomLineStyle(), 0);
    }
}

// A pattern draws its lines in the pattern colour over the background; both
// colours stay. The system colours (automatic foreground 64, background 65)
// stay automatic wherever they stand.
TEST_F(SavedFormat, PatternFillsKeepBothColoursAndSystemColoursStayAutomatic)
{
    const uint32_t pattern4 = uint32_t{4} << 26;
    const uint32_t solid = uint32_t{1} << 26;
    const uint32_t autoBorders = 1u | (1u << 4) | (64u << 16) | (64u << 23); // thin left and right
    const auto extra = Concat({
        Xf(0, 0, 0x40, 0, pattern4, static_cast<uint16_t>(12 | (13 << 7))),  // 18: blue lines over yellow
        Xf(0, 0, 0x40, 0, pattern4, static_cast<uint16_t>(64 | (13 << 7))),  // 19: automatic lines over yellow
        Xf(0, 0, 0x40, 0, solid, static_cast<uint16_t>(64 | (65 << 7))),     // 20: solid automatic
        Xf(0, 0, 0x20, autoBorders, 64u | (64u << 7)),                      // 21: automatic borders
    });
    const auto saved = SaveAndReread(extra, Concat({Number(0, 0, 18, 1), Number(1, 0, 19, 2), Number(2, 0, 20, 3),
                                                    Number(3, 0, 21, 4)}));
    ASSERT_TRUE(saved);
    const CExcelWorkBook& book = Book(*saved);
    struct SFill {
        uint16_t row;
        uint8_t pattern;
        uint8_t fore;
        uint8_t back; // 0: not compared (a solid fill shows its foreground only)
    };
    for (const SFill& f : {SFill{0, 4, 12, 13}, SFill{1, 4, 64, 13}}) {
        SCOPED_TRACE(f.row);
        const CExcelRecordWBXF* xf = CellXf(book, FirstSheet(*saved), f.row, 0);
        ASSERT_TRUE(xf);
        EXPECT_EQ(xf->GetFillPattern(), f.pattern);
        EXPECT_EQ(xf->GetPatternColor(), f.fore);
        EXPECT_EQ(xf->GetPatternBackColor(), f.back);
    }
    const CExcelRecordWBXF* automaticFill = CellXf(book, FirstSheet(*saved), 2, 0);
    ASSERT_TRUE(automaticFill);
    EXPECT_EQ(automaticFill->GetFillPattern(), 1);
    EXPECT_GE(automaticFill->GetPatternColor(), 64);
    const CExcelRecordWBXF* borders = CellXf(book, FirstSheet(*saved), 3, 0);
    ASSERT_TRUE(borders);
    EXPECT_EQ(borders->GetLeftLineStyle(), 1);
    EXPECT_EQ(borders->GetLeftLineColor(), 64);
    EXPECT_EQ(borders->GetRightLineColor(), 64);
}

// Built-in number formats reach the server as the engine's texts of them
// ("M/D/YYYY" for 14); the new workbook keeps them built in, under their
// own indexes, which every reader shows in its own locale.
TEST_F(SavedFormat, BuiltInNumberFormatsStayBuiltIn)
{
    const uint16_t builtIns[] = {5, 8, 14, 15, 16, 17, 22, 37, 40, 41, 44};
    std::vector<uint8_t> extra;
    std::vector<uint8_t> cells;
    for (uint16_t k = 0; k < std::size(builtIns); ++k) {
        extra = Concat({extra, Xf(0, builtIns[k], 0x04)});
        cells = Concat({cells, Number(k, 0, static_cast<uint16_t>(18 + k), 40000.5)});
    }
    const auto saved = SaveAndReread(extra, cells);
    ASSERT_TRUE(saved);
    for (uint16_t k = 0; k < std::size(builtIns); ++k) {
        const CExcelRecordWBXF* xf = CellXf(Book(*saved), FirstSheet(*saved), k, 0);
        ASSERT_TRUE(xf);
        EXPECT_EQ(xf->GetFormatIndex(), builtIns[k]);
    }
    EXPECT_EQ(Book(*saved).m_FormatList.m_pHead, nullptr);
}

// The Normal style's font is the source's standard font. A cell shows the
// font its own XF names, whatever the XF's used-attribute bits say: not its
// style's.
TEST_F(SavedFormat, CellsShowTheFontTheirXfNamesNotTheirStyles)
{
    std::vector<uint8_t> globals = Concat({
        Font(180, false, 0x7FFF, 400, 0, "Verdana"), // 0: the Normal style's
        Font(200, false, 0x7FFF, 400, 0, "Arial"),
        Font(200, false, 0x7FFF, 400, 0, "Arial"),
        Font(200, false, 0x7FFF, 400, 0, "Arial"),
        Font(240, false, 12, 700, 1, "Courier New"), // 5: the second style's
        Xf(0, 0, 0, 0, 0, 0, kStyleXf),              // 0: Normal
        Xf(5, 0, 0, 0, 0, 0, kStyleXf),              // 1: a style in Courier New
    });
    for (int k = 2; k < 15; ++k)
        globals = Concat({globals, Xf(0, 0, 0, 0, 0, 0, kStyleXf)});
    globals = Concat({globals,
                      Xf(0, 0, 0),                           // 15: Normal's cells
                      Xf(0, 0, 0, 0, 0, 0, (1 << 4) | 1),    // 16: the second style's, in Verdana
                      Xf(5, 0, 0x08),                        // 17: sets Courier New itself
                      Sst({"text"})});
    const auto saved = SaveAndRereadWith(
        globals, Concat({Number(0, 0, 15, 1), Label(1, 0, 15, 0), Number(2, 0, 16, 2), Number(3, 0, 17, 3),
                         Formula(4, 0, 15, 2, RefPlusOne(0, 0))}));
    ASSERT_TRUE(saved);
    const struct {
        uint16_t row;
        const char16_t* name;
        int points;
    } cases[] = {{0, u"Verdana", 9}, {1, u"Verdana", 9}, {2, u"Verdana", 9}, {3, u"Courier New", 12},
                 {4, u"Verdana", 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const CExcelRecordWBXF* xf = CellXf(Book(*saved), FirstSheet(*saved), c.row, 0);
        ASSERT_TRUE(xf);
        const CExcelRecordWBFONT* font = Book(*saved).GetCellFont(*xf);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->GetName(), c.name);
        EXPECT_EQ(font->GetHeightPoints(), c.points);
    }
}

// A heading cell whose XF names its own font (Arial 8, white, bold), a navy
// fill and a white bottom line keeps all three whether or not the XF's
// used-attribute bits are set: Excel shows the XF's own fields.
TEST_F(SavedFormat, ACellKeepsItsXfsOwnFontFillAndLinesWhateverItsUsedBits)
{
    constexpr uint8_t kWhite = 9;
    constexpr uint8_t kNavy = 18;
    const uint32_t bottomThin = uint32_t{1} << 12;
    const uint32_t whiteBottomSolid = (uint32_t{kWhite} << 7) | (uint32_t{1} << 26);
    const auto colours = static_cast<uint16_t>(kNavy | (65 << 7));
    std::vector<uint8_t> globals = Concat({
        Font(200, false, 0x7FFF, 400, 0, "Arial"), // 0: the Normal style's
        Font(200, false, 0x7FFF, 400, 0, "Arial"),
        Font(200, false, 0x7FFF, 400, 0, "Arial"),
        Font(200, false, 0x7FFF, 400, 0, "Arial"),
        Font(160, false, kWhite, 700, 0, "Arial"), // 5: the heading's
    });
    for (int k = 0; k < 15; ++k)
        globals = Concat({globals, Xf(0, 0, 0, 0, 0, 0, kStyleXf)});
    for (const uint8_t used : {uint8_t{0}, uint8_t{0x04}, uint8_t{0x68}}) // 15, 16, 17
        globals = Concat({globals, Xf(5, 0, used, bottomThin, whiteBottomSolid, colours)});
    globals = Concat({globals, Sst({"Heading"})});
    const auto saved = SaveAndRereadWith(
        globals, Concat({Label(0, 0, 15, 0), Blank(1, 0, 15), Number(2, 0, 16, 1), Label(3, 0, 17, 0)}));
    ASSERT_TRUE(saved);
    for (uint16_t row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const CExcelRecordWBXF* xf = CellXf(Book(*saved), FirstSheet(*saved), row, 0);
        ASSERT_TRUE(xf);
        const CExcelRecordWBFONT* font = Book(*saved).GetCellFont(*xf);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->GetName(), u"Arial");
        EXPECT_EQ(font->GetHeightPoints(), 8);
        EXPECT_TRUE(font->IsBold());
        EXPECT_EQ(font->GetColorIndex(), kWhite);
        EXPECT_EQ(xf->GetFillPattern(), 1);
        EXPECT_EQ(xf->GetPatternColor(), kNavy);
        EXPECT_EQ(xf->GetBottomLineStyle(), 1);
        EXPECT_EQ(xf->GetBottomLineColor(), kWhite);
        EXPECT_EQ(xf->GetTopLineStyle(), 0);
    }
}

// Colour indexes 0-7 are fixed colours (black, white, red, green, blue,
// yellow, magenta, cyan): a font, fill or line in one of them shows that
// colour in the saved workbook, whose default palette holds it at c + 8.
TEST_F(SavedFormat, FixedColoursKeepTheirColour)
{
    std::vector<uint8_t> fonts;
    std::vector<uint8_t> xfs;
    std::vector<uint8_t> cells;
    for (uint16_t c = 0; c < 8; ++c) {
        fonts = Concat({fonts, Font(200, false, c, 400, 0, "Arial")});
        const uint32_t thinTop = uint32_t{1} << 8;
        const uint32_t topColourSolid = c | (uint32_t{1} << 26);
        xfs = Concat({xfs, Xf(static_cast<uint16_t>(6 + c), 0, 0, thinTop, topColourSolid,
                              static_cast<uint16_t>(c | (65 << 7)))});
        cells = Concat({cells, Number(c, 0, static_cast<uint16_t>(18 + c), c)});
    }
    const auto saved = SaveAndReread(Concat({xfs, fonts}), cells);
    ASSERT_TRUE(saved);
    const CExcelWorkBook& book = Book(*saved);
    for (uint16_t c = 0; c < 8; ++c) {
        SCOPED_TRACE(c);
        const CExcelRecordWBXF* xf = CellXf(book, FirstSheet(*saved), c, 0);
        ASSERT_TRUE(xf);
        const CExcelRecordWBFONT* font = book.GetCellFont(*xf);
        ASSERT_TRUE(font);
        bool found = false;
        const COLORREF expected = CConstData().GetPaletteColor(c, &found);
        EXPECT_EQ(Shown(book, font->GetColorIndex()), expected);
        EXPECT_EQ(Shown(book, xf->GetPatternColor()), expected);
        EXPECT_EQ(Shown(book, xf->GetTopLineColor()), expected);
    }
}

// A workbook's own PALETTE is carried: its white index 8 and navy index 9
// stay white and navy, and a fixed colour goes to an entry that holds it
// (fixed white, 1, to index 8 once 9 is navy; black, which no entry holds
// any more, to the automatic colour).
TEST_F(SavedFormat, AWorkbooksOwnPaletteIsCarried)
{
    std::vector<uint32_t> colours = {0xFFFFFF, 0x000080}; // 8 white, 9 navy
    for (uint16_t i = 10; i < 64; ++i) {
        bool found = false;
        colours.push_back(SwapRedBlue(CConstData().GetPaletteColor(i, &found)));
    }
    const struct {
        uint16_t fontColour;
        uint8_t fill;
        uint32_t rgb; // what both show, 0xRRGGBB
    } cases[] = {{8, 8, 0xFFFFFF}, {9, 9, 0x000080}, {1, 1, 0xFFFFFF}, {0, 0, 0x000000}};
    std::vector<uint8_t> fonts;
    std::vector<uint8_t> xfs;
    std::vector<uint8_t> cells;
    for (uint16_t k = 0; k < std::size(cases); ++k) {
        fonts = Concat({fonts, Font(200, false, cases[k].fontColour, 400, 0, "Arial")});
        xfs = Concat({xfs, Xf(static_cast<uint16_t>(6 + k), 0, 0, 0, uint32_t{1} << 26,
                              static_cast<uint16_t>(cases[k].fill | (65 << 7)))});
        cells = Concat({cells, Number(k, 0, static_cast<uint16_t>(18 + k), k)});
    }
    const auto saved = SaveAndReread(Concat({Palette(colours), xfs, fonts}), cells);
    ASSERT_TRUE(saved);
    const CExcelWorkBook& book = Book(*saved);
    bool found = false;
    EXPECT_EQ(book.GetPaletteColor(8, &found), SwapRedBlue(0xFFFFFF));
    EXPECT_EQ(book.GetPaletteColor(9, &found), SwapRedBlue(0x000080));
    for (uint16_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(k);
        const CExcelRecordWBXF* xf = CellXf(book, FirstSheet(*saved), k, 0);
        ASSERT_TRUE(xf);
        const CExcelRecordWBFONT* font = book.GetCellFont(*xf);
        ASSERT_TRUE(font);
        const COLORREF expected = SwapRedBlue(cases[k].rgb);
        EXPECT_EQ(Shown(book, font->GetColorIndex()), expected);
        EXPECT_EQ(Shown(book, xf->GetPatternColor()), expected);
    }
}

// Font sizes keep their fraction: 8.25 points stays 8.25, not 8.
TEST_F(SavedFormat, FontSizesKeepTheirFraction)
{
    const uint16_t twips[] = {165, 170, 200, 215, 410};
    std::vector<uint8_t> fonts;
    std::vector<uint8_t> xfs;
    std::vector<uint8_t> cells;
    for (uint16_t k = 0; k < std::size(twips); ++k) {
        fonts = Concat({fonts, Font(twips[k], false, 0x7FFF, 400, 0, "Tahoma")});
        xfs = Concat({xfs, Xf(static_cast<uint16_t>(6 + k), 0, 0x08)}); // the fonts after the standard five
        cells = Concat({cells, Number(k, 0, static_cast<uint16_t>(18 + k), k)});
    }
    const auto saved = SaveAndReread(Concat({xfs, fonts}), cells);
    ASSERT_TRUE(saved);
    for (uint16_t k = 0; k < std::size(twips); ++k) {
        SCOPED_TRACE(twips[k]);
        const CExcelRecordWBXF* xf = CellXf(Book(*saved), FirstSheet(*saved), k, 0);
        ASSERT_TRUE(xf);
        const CExcelRecordWBFONT* font = Book(*saved).GetCellFont(*xf);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->GetName(), u"Tahoma");
        EXPECT_EQ(font->GetSizePoints(), twips[k] / 20.0);
    }
}

// A workbook in the 1904 date system is saved in it: its serial numbers stay
// as they are and so show the same dates.
TEST_F(SavedFormat, A1904WorkbookStaysInItsDateSystem)
{
    const auto saved = SaveAndReread(BiffRecord(0x0022, ByteBuilder{}.u16(1)), Number(0, 0, kPlainXf, 35064));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(Book(*saved).m_bDate1904);
    ASSERT_TRUE(FirstSheet(*saved).m_NumberList.m_pHead);
    EXPECT_EQ(FirstSheet(*saved).m_NumberList.m_pHead->GetValue(), 35064);
}

// Workbooks that agree on a date system are saved in it, whatever the one
// the scan supplies for a stray worksheet says; workbooks that differ are
// saved in the 1900 system, the 1904 ones' dates moved by 1462 days, so
// each keeps its day and none goes negative, a date-time shown as its time
// of day too. Plain numbers, elapsed times, times of day within a day and
// negative times keep their values, also when the file's container is lost.
TEST_F(SavedFormat, DatesKeepTheirDayWhateverTheWorkbooksDateSystem)
{
    const auto globals = [](bool date1904) {
        return Concat({StandardGlobals({"text"}), Format(165, "yyyy-mm-dd"), Format(166, "[h]:mm"),
                       Format(167, "h:mm"), Format(168, "h:mm;-h:mm"), Format(169, "[h]:mm;h:mm"),
                       Xf(0, 165, 0x04), Xf(0, 166, 0x04), Xf(0, 167, 0x04), Xf(0, 168, 0x04), Xf(0, 169, 0x04),
                       BiffRecord(0x0022, ByteBuilder{}.u16(date1904 ? 1 : 0))});
    };
    constexpr uint16_t kDateXf = 18;
    constexpr uint16_t kElapsedXf = 19;
    constexpr uint16_t kTimeXf = 20;
    constexpr uint16_t kSignedTimeXf = 21;
    constexpr uint16_t kNegativeTimeXf = 22; // elapsed, but a negative number shows as a time of day
    // A date, the same number unformatted, a formula whose result is the
    // date, an elapsed time, a time of day, a date before 1904 in the 1900
    // system (1902-09-26), a date-time shown as its time of day, negative
    // times of a day and more, and a positive one.
    const auto cells = [](double day) {
        return Concat({Number(0, 0, kDateXf, day), Number(1, 0, kPlainXf, day),
                       Formula(2, 0, kDateXf, day, RefPlusOne(0, 1)), Number(3, 0, kElapsedXf, 1.5),
                       Number(4, 0, kTimeXf, 0.25), Number(5, 0, kDateXf, 1000), Number(6, 0, kTimeXf, day + 0.25),
                       Number(7, 0, kSignedTimeXf, -1.5), Number(8, 0, kNegativeTimeXf, -1.5),
                       Number(9, 0, kSignedTimeXf, 1.5)});
    };
    const auto book1900 = Stream(globals(false), {{"Old", cells(36526)}}); // 1 January 2000
    const auto book1904 = Stream(globals(true), {{"New", cells(35064)}});  // the same day
    const auto stray = Concat({BiffBof(0x0010), Number(0, 0, kPlainXf, 7), BiffEof()});
    // The compound file's header is lost: the scan finds both workbooks in
    // the file's own bytes.
    CfbFile headless = CfbBuilder{}.Stream(u"Workbook", Concat({book1900, book1904})).Build();
    headless.PutU32(cfb::kSignature, 0);
    headless.PutU32(cfb::kSignature + 4, 0);
    const std::vector<std::string> mixed = {
        "Old!0 36526", "Old!1 36526", "Old!2 36526", "Old!3 1.5", "Old!4 0.25", "Old!5 1000", "Old!6 36526.25",
        "Old!7 -1.5", "Old!8 -1.5", "Old!9 1.5", "New!0 36526", "New!1 35064", "New!2 36526", "New!3 1.5",
        "New!4 0.25", "New!5 2462", "New!6 36526.25", "New!7 -1.5", "New!8 -1.5", "New!9 1463.5"};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool date1904;
        std::vector<std::string> values; // sheet!row value, as saved
    };
    const Case cases[] = {
        {"a 1900 workbook, then a 1904 one", Concat({book1900, book1904}), false, mixed},
        {"both in a compound file whose header is lost", headless.bytes, false, mixed},
        {"a 1904 workbook, then a 1900 one", Concat({book1904, book1900}), false,
         {"New!0 36526", "New!1 35064", "New!2 36526", "New!3 1.5", "New!4 0.25", "New!5 2462", "New!6 36526.25",
          "New!7 -1.5", "New!8 -1.5", "New!9 1463.5", "Old!0 36526", "Old!1 36526", "Old!2 36526", "Old!3 1.5",
          "Old!4 0.25", "Old!5 1000", "Old!6 36526.25", "Old!7 -1.5", "Old!8 -1.5", "Old!9 1.5"}},
        {"two 1904 workbooks", Concat({book1904, book1904}), true,
         {"New!0 35064", "New!1 35064", "New!2 35064", "New!3 1.5", "New!4 0.25", "New!5 1000", "New!6 35064.25",
          "New!7 -1.5", "New!8 -1.5", "New!9 1.5", "New (2)!0 35064", "New (2)!1 35064", "New (2)!2 35064",
          "New (2)!3 1.5", "New (2)!4 0.25", "New (2)!5 1000", "New (2)!6 35064.25", "New (2)!7 -1.5",
          "New (2)!8 -1.5", "New (2)!9 1.5"}},
        {"a stray worksheet before a 1904 workbook", Concat({stray, book1904}), true,
         {"unknown0!0 7", "New!0 35064", "New!1 35064", "New!2 35064", "New!3 1.5", "New!4 0.25", "New!5 1000",
          "New!6 35064.25", "New!7 -1.5", "New!8 -1.5", "New!9 1.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto recovered = ParseWithEngine(m_dir.Write("source.xls", c.bytes));
        ASSERT_TRUE(recovered);
        const auto destination = m_dir.path() / "saved.xls";
        recovered->m_strDestinationPath = TextFromPath(destination);
        ASSERT_EQ(CSaveProcessManagerExcel().Save(recovered.get()), 0);
        const auto saved = ParseWithEngine(destination);
        ASSERT_TRUE(saved);
        EXPECT_EQ(Book(*saved).m_bDate1904, c.date1904);
        std::vector<std::string> values;
        for (const CExcelWorkSheet* sheet = Book(*saved).m_SheetList.m_pHead; sheet; sheet = sheet->m_pNext) {
            std::map<uint16_t, double> byRow;
            for (auto* r = sheet->m_NumberList.m_pHead; r; r = r->m_pNext)
                byRow[r->GetRow()] = r->GetValue();
            for (auto* r = sheet->m_RKList.m_pHead; r; r = r->m_pNext)
                byRow[r->GetRow()] = r->GetValue();
            for (auto* r = sheet->m_FormulaList.m_pHead; r; r = r->m_pNext)
                byRow[r->GetRow()] = r->GetNumber();
            for (const auto& [row, value] : byRow)
                values.push_back(ToUtf8(sheet->GetName()) + "!" + std::to_string(row) + " " + CellLineNumber(value));
        }
        EXPECT_EQ(values, c.values);
        if (!XlrdAvailable())
            continue;
        std::string error;
        const auto books = ReadWithXlrd({destination}, &error);
        ASSERT_TRUE(books && books->size() == 1 && books->front()) << error;
        EXPECT_EQ(books->front()->dateMode, c.date1904 ? 1 : 0);
        std::vector<std::string> read;
        for (const SXlrdSheet& sheet : books->front()->sheets)
            for (const auto& [at, cell] : sheet.cells)
                read.push_back(sheet.name + "!" + std::to_string(at.first) + " " + CellLineNumber(std::stod(cell.value)));
        EXPECT_EQ(read, c.values);
    }
}

// Report generators write a formatted blank at a cell and then its value:
// a blank never formats a value cell, whichever comes first in the file.
TEST_F(SavedFormat, ABlankNeverFormatsAValueCell)
{
    const auto mulBlank = BiffRecord(0x00BE, ByteBuilder{}.u16(2).u16(0).u16(kBorderXf).u16(kBorderXf).u16(kBorderXf).u16(2));
    const auto saved = SaveAndReread({}, Concat({
                                             Blank(0, 0, kBorderXf), Number(0, 0, kFormattedXf, 1),
                                             Number(1, 0, kFormattedXf, 2), Blank(1, 0, kBorderXf),
                                             mulBlank, Label(2, 1, kFormattedXf, 0),
                                         }));
    ASSERT_TRUE(saved);
    const struct {
        uint16_t row;
        uint16_t column;
        const char16_t* font;
        bool bordered;
    } cases[] = {{0, 0, u"Georgia", false}, {1, 0, u"Georgia", false}, {2, 1, u"Georgia", false},
                 {2, 0, u"Courier New", true}, {2, 2, u"Courier New", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + std::to_string(c.column));
        const CExcelRecordWBXF* xf = CellXf(Book(*saved), FirstSheet(*saved), c.row, c.column);
        ASSERT_TRUE(xf);
        const CExcelRecordWBFONT* font = Book(*saved).GetCellFont(*xf);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->GetName(), c.font);
        EXPECT_EQ(xf->GetLeftLineStyle() != 0, c.bordered);
    }
}

// An empty cell keeps its number format, for the value typed into it later:
// single blanks and runs of them alike.
TEST_F(SavedFormat, EmptyCellsKeepTheirNumberFormat)
{
    const auto extra = Concat({Xf(0, 2, 0x04), Xf(0, 14, 0x04)}); // 18: "0.00", 19: a date
    const auto mulBlank = BiffRecord(0x00BE, ByteBuilder{}.u16(1).u16(0).u16(19).u16(18).u16(1));
    const auto saved = SaveAndReread(extra, Concat({Blank(0, 0, 18), mulBlank, Number(2, 0, 18, 1.5)}));
    ASSERT_TRUE(saved);
    const struct {
        uint16_t row;
        uint16_t column;
        uint16_t format;
    } cases[] = {{0, 0, 2}, {1, 0, 14}, {1, 1, 2}, {2, 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " " + std::to_string(c.column));
        const CExcelRecordWBXF* xf = CellXf(Book(*saved), FirstSheet(*saved), c.row, c.column);
        ASSERT_TRUE(xf);
        EXPECT_EQ(xf->GetFormatIndex(), c.format);
    }
}

// A large workbook within the server's caps (3,300 cell formats on 400 fonts
// over 30 sheets, each format used by a text or a number): every cell
// is saved with its text and its format, however many formats the puts
// that made them passed through.
TEST_F(SavedFormat, ALargeWorkbookKeepsEveryCellsFormatAndText)
{
    constexpr int kFonts = 400;
    constexpr int kSheets = 30;
    constexpr int kXfsPerSheet = 110;
    constexpr int kXfs = kSheets * kXfsPerSheet;
    constexpr uint16_t kFirstXf = 16;
    const char* const names[] = {"Arial", "Verdana", "Georgia", "Tahoma", "Courier New"};
    // Font f: a name, a size from 8 to 15 points, bold, italic and a colour
    // from 8 to 10, each combination once.
    auto fontOf = [&](int f) {
        return Font(static_cast<uint16_t>(160 + 20 * ((f / 5) % 8)), (f / 80) % 2 != 0,
                    static_cast<uint16_t>(8 + f / 160), (f / 40) % 2 ? 700 : 400, 0, names[f % 5]);
    };
    // XF k: font k % 400, a solid fill in colour 8 + k / 400, a thin or
    // medium left line in one of 16 colours, and for a number one of ten
    // formats, for a text "@".
    auto isText = [](int k) { return k % 2 != 0; };
    auto leftLineOf = [](int k) { return uint32_t(1 + k % 2) | uint32_t(8 + (k / 200) % 16) << 16; };
    auto formatOf = [&](int k) { return isText(k) ? uint16_t{49} : static_cast<uint16_t>(164 + (k / 2) % 10); };
    std::vector<uint8_t> globals;
    for (int f = 0; f < kFonts; ++f)
        globals = Concat({globals, fontOf(f)});
    for (int n = 0; n < 10; ++n)
        globals = Concat({globals, Format(static_cast<uint16_t>(164 + n), "0." + std::string(n + 1, '0'))});
    for (int i = 0; i < kFirstXf; ++i)
        globals = Concat({globals, Xf(0, 0, 0, 0, 0, 0, i == 0 ? kStyleXf : 0x0001)});
    for (int k = 0; k < kXfs; ++k) {
        const int f = k % kFonts;
        const auto color = static_cast<uint16_t>(8 + k / kFonts);
        globals = Concat({globals, Xf(static_cast<uint16_t>(f < 4 ? f : f + 1), formatOf(k), 0x04 | 0x08 | 0x20 | 0x40,
                                      leftLineOf(k), uint32_t{1} << 26, static_cast<uint16_t>(color | (65 << 7)))});
    }
    // As many texts as one SST record holds without a CONTINUE.
    constexpr int kStrings = 500;
    std::vector<std::string> strings;
    for (int n = 0; n < kStrings; ++n)
        strings.push_back("t" + std::to_string(n));
    globals = Concat({globals, Sst(strings)});
    std::vector<Sheet> sheets;
    for (int s = 0; s < kSheets; ++s) {
        Sheet sheet{"S" + std::to_string(s), {}};
        for (int i = 0; i < kXfsPerSheet; ++i) {
            const int k = s * kXfsPerSheet + i;
            const auto xf = static_cast<uint16_t>(kFirstXf + k);
            const auto row = static_cast<uint16_t>(i);
            sheet.records = Concat({sheet.records, isText(k) ? Label(row, 0, xf, static_cast<uint32_t>(k % kStrings))
                                                             : Number(row, 0, xf, k + 0.5)});
        }
        sheets.push_back(sheet);
    }
    const auto saved = SaveAndRereadSheets(globals, sheets);
    ASSERT_TRUE(saved);
    const CExcelWorkBook& book = Book(*saved);
    const CExcelWorkSheet* sheet = book.m_SheetList.m_pHead;
    int wrong = 0;
    for (int s = 0; s < kSheets && sheet; ++s, sheet = sheet->m_pNext) {
        // Each saved cell of the sheet by its row: its value and its XF.
        std::map<int, std::pair<std::string, uint16_t>> cells;
        for (auto* r = sheet->m_NumberList.m_pHead; r; r = r->m_pNext)
            cells[r->GetRow()] = {"n " + CellLineNumber(r->GetValue()), r->GetXF()};
        for (auto* r = sheet->m_LabelSSTList.m_pHead; r; r = r->m_pNext) {
            bool found = false;
            cells[r->GetRow()] = {"s " + ToUtf8(book.GetSSTString(r->GetSSTIndex(), found)), r->GetXF()};
        }
        for (int i = 0; i < kXfsPerSheet; ++i) {
            const int k = s * kXfsPerSheet + i;
            const int f = k % kFonts;
            const auto cell = cells.find(i);
            const CExcelRecordWBXF* xf = cell != cells.end() ? book.GetXF(cell->second.second) : nullptr;
            const CExcelRecordWBFONT* font = xf ? book.GetCellFont(*xf) : nullptr;
            const std::string value = isText(k) ? "s t" + std::to_string(k % kStrings) : "n " + CellLineNumber(k + 0.5);
            const bool kept =
                font && cell->second.first == value && ToUtf8(font->GetName()) == names[f % 5] && font->GetHeightPoints() == 8 + (f / 5) % 8 &&
                font->IsBold() == ((f / 40) % 2 != 0) && font->IsItalic() == ((f / 80) % 2 != 0) &&
                font->GetColorIndex() == 8 + f / 160 && xf->GetFillPattern() == 1 &&
                xf->GetPatternColor() == 8 + k / kFonts &&
                (xf->GetLeftLineStyle() | uint32_t{xf->GetLeftLineColor()} << 16) == leftLineOf(k) &&
                book.GetNumberFormat(cell->second.second) ==
                    (isText(k) ? u"@" : u"0." + std::u16string(size_t((k / 2) % 10 + 1), u'0'));
            if (!kept && ++wrong <= 5)
                ADD_FAILURE() << "sheet " << s << " row " << i << " lost its value or format";
        }
    }
    EXPECT_EQ(wrong, 0);
}
