// The filler finds the records of a chunk through an index instead of
// walking every list in every chunk. This test runs a plain walk of the
// lists, chunk by chunk and record by record in file order, beside it on
// random sheets (repeated cells, far rows and columns, empty texts) and
// expects the same grid: texts, formats, counts and chunk loop.
#include "CFormatNumberApiFormating.h"
#include "CSheetView.h"
#include "CSheetViewDataFiller.h"
#include "GuiTestSupport.h"
#include "PreviewFillState.h"
#include "SheetFixture.h"
#include "TestPage.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>

namespace {

using namespace fixture;

using Cell = std::pair<uint32_t, uint32_t>;

// The walk as a plain loop over the lists.
class CPlainWalk {
public:
    // Keeps references, so the book and the sheet must outlive the walk.
    CPlainWalk(const CExcelWorkBook& book, const CExcelWorkSheet& sheet) : m_book(book), m_sheet(sheet) {}

    void Fill()
    {
        // Each pass is one chunk, counting from 1. Every list is walked in full, but only rows
        // inside the chunk are admitted. Passes go on while 100·chunk is below the highest row
        // seen, so a highest row of 250 gives chunks 1, 2 and 3.
        do {
            ++chunk;
            // Shared-string cells get the text "?" and are admitted even though no real text is
            // computed.
            Walk(m_sheet.m_LabelSSTList.m_pHead, 3, [](const CExcelRecordLABELSST&) { return u"?"; }, true);
            // Numeric results go through the formatter with the record's number format; other
            // results use the record's value text.
            Walk(m_sheet.m_FormulaList.m_pHead, 4, [this](const CExcelRecordFormula& r) {
                return r.GetResultKind() == CExcelRecordFormula::Number
                           ? m_formatter.Format(r.GetNumberFormat(&m_book), r.GetNumber())
                           : r.GetValueText(&m_book);
            });
            Walk(m_sheet.m_BoolErrList.m_pHead, 3, [](const CExcelRecordBOOLERR& r) { return r.GetText(); });
            Walk(m_sheet.m_NumberList.m_pHead, 3, [this](const CExcelRecordNUMBER& r) {
                return m_formatter.Format(r.GetNumberFormat(&m_book), r.GetValue());
            });
            Walk(m_sheet.m_RKList.m_pHead, 4, [this](const CExcelRecordRKVALUE& r) {
                return m_formatter.Format(r.GetNumberFormat(&m_book), r.GetValue());
            });
        } while (100 * chunk < highest);
    }

    // rows and columns start at a 100 by 27 grid and only grow; highest never counts rows above
    // 65000.
    uint32_t chunk = 0;
    uint32_t highest = 0;
    uint32_t rows = 100;
    uint32_t columns = 27;
    std::map<Cell, std::u16string> texts; // "?" for a shared string
    std::set<Cell> formatted;             // cells whose XF was applied
    std::set<Cell> redFilled;             // cells given the red fill's XF

private:
    // row already includes the list's offset. Chunk n admits rows 100(n−1) to 100n inclusive, so
    // row 100 is admitted in both chunk 1 and chunk 2.
    bool InChunk(uint32_t row)
    {
        if (row > 65000)
            return false;
        highest = std::max(highest, row);
        return 100 * (chunk - 1) <= row && row <= 100 * chunk;
    }

    bool Grow(uint32_t row, uint32_t col)
    {
        if (!InChunk(row) || row > 65000 || col > 250)
            return false;
        // Passing rows + 1 resizes the grid to row + 100, capped at 65001.
        if (row > rows + 1)
            rows = std::min(row + 100, 65001u);
        if (columns + 1 < col) {
            // Columns grow in steps of 26 until col is at most columns + 1, capped at 250; 27
            // columns and col 60 become 53 and then 79.
            while (columns + 1 < col)
                columns += 26;
            columns = std::min(columns, 250u);
        }
        return true;
    }

    template <typename Record, typename TextOf>
    void Walk(const Record* record, uint32_t offset, TextOf textOf, bool textAfterAdmission = false)
    {
        for (; record; record = record->m_pNext) {
            const uint32_t row = record->GetRow();
            const uint32_t col = record->GetColumn();
            // The text is computed before admission, and an empty text skips the record unless
            // textAfterAdmission is set.
            const std::u16string text = textOf(*record);
            if (!textAfterAdmission && text.empty())
                continue;
            if (!Grow(row + offset, col + offset))
                continue;
            // A later record or list at the same place overwrites the text, so the order of lists
            // and records within a chunk decides which text remains.
            texts[{row + 1, col + 1}] = text;
            // A second check with offset 4 decides whether the XF is applied, and it can grow the
            // grid again.
            if (Grow(row + 4, col + 4)) {
                formatted.insert({row + 1, col + 1});
                if (record->GetXF() == kXfRedFill)
                    redFilled.insert({row + 1, col + 1});
            }
        }
    }

    const CExcelWorkBook& m_book;
    const CExcelWorkSheet& m_sheet;
    CFormatNumberApiFormating m_formatter;
};

uint16_t RandomRow(std::mt19937& random)
{
    switch (random() % 10) {
    case 0:
        // 64990 + 545 is 65535, so these rows straddle the 65000 limit and still fit in 16 bits.
        return static_cast<uint16_t>(64990 + random() % 546); // round the row limit and beyond
    case 1:
        return static_cast<uint16_t>(random() % 6000);
    default:
        return static_cast<uint16_t>(random() % 700);
    }
}

uint16_t RandomColumn(std::mt19937& random)
{
    // One draw in 12 lands in columns 240 to 259, across the 250-column cap.
    return random() % 12 == 0 ? static_cast<uint16_t>(240 + random() % 20) : static_cast<uint16_t>(random() % 40);
}

TEST(FillerOrder, IndexedChunksMatchAPlainWalkOfTheLists)
{
    g_bStopPreviewFill.store(0);
    // A fixed seed makes every round reproducible.
    std::mt19937 random(20261217);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        CExcelData data;
        CExcelWorkBook* book = NewWorkbook(data, {u"a", u"b"});
        CExcelWorkSheet* sheet = NewSheet(*book, u"Random");
        const int records = 50 + static_cast<int>(random() % 200);
        std::set<Cell> places;
        for (int n = 0; n < records; ++n) {
            const uint16_t row = RandomRow(random);
            const uint16_t col = RandomColumn(random);
            const uint16_t xf = random() % 2 ? kXfRedFill : kXfTwoDecimals;
            // Places are 1-based like the grid; duplicates fold into one entry.
            places.insert({uint32_t{row} + 1, uint32_t{col} + 1});

            switch (random() % 5) {
            case 0:
                Number(*sheet, row, col, n, xf);
                break;
            case 1:
                Rk(*sheet, row, col, (uint32_t(n) << 2) | 2, xf);
                break;
            case 2:
                Label(*sheet, row, col, random() % 3, xf); // index 2 is lost
                break;
            case 3:
                BoolErr(*sheet, row, col, random() % 2 ? 1 : 0x55, true, xf); // 0x55: no literal, empty
                break;
            default:
                Formula(*sheet, row, col, random() % 2 ? NumberResult(n) : TypedResult(3, 0), IntTokens(1), xf);
                break;
            }
        }
        CPlainWalk plain(*book, *sheet);
        plain.Fill();

        CTestPage page;
        CSheetView view;
        view.CreateSheetGrid(&data, sheet, book, &page);
        // The indexed filler must return 0 and must match the plain walk in chunk count, highest
        // row and grid size.
        ASSERT_EQ(view.GetFiller()->Fill(), 0);
        EXPECT_EQ(view.GetFiller()->GetChunkCounter(), plain.chunk);
        EXPECT_EQ(view.GetFiller()->GetHighestRow(), plain.highest);
        EXPECT_EQ(view.GetRowCount(), static_cast<int32_t>(plain.rows));
        EXPECT_EQ(view.GetColumnCount(), static_cast<int32_t>(plain.columns));
        // Cells are only ever written at the records' own places.
        for (const Cell& place : places) {
            const auto [row, col] = place;
            const auto it = plain.texts.find(place);
            CGridCell cell;
            const bool exists = view.GetCell(static_cast<int32_t>(row), static_cast<int32_t>(col), cell);
            // A cell exists only where the plain walk wrote text or applied an XF. Texts of "?"
            // are not compared, because the plain walk does not resolve shared strings.
            ASSERT_EQ(exists, it != plain.texts.end() || plain.formatted.count(place) != 0) << row << "," << col;
            if (it != plain.texts.end() && it->second != u"?") {
                ASSERT_EQ(cell.GetText().toStdU16String(), it->second) << row << "," << col;
            }
            // Only places given the red-fill XF may have a back colour.
            EXPECT_EQ(exists && cell.HasBackClr(), plain.redFilled.count(place) != 0) << row << "," << col;
        }
    }
}

} // namespace
