// The workbook's format table when it is full of formats that cells show:
// puts it refuses cost no scan of the sheets unless something could have
// been freed since the last one, and a refused put leaves nothing behind.
#include "CXlBook.h"

#include <gtest/gtest.h>

namespace {

using EChange = CXlBook::EFormatChange;

// A change to format k of many distinct ones: a left line whose two colour
// bytes spell k.
std::function<bool(SXlCellFormat&)> ToFormat(uint32_t k)
{
    return [k](SXlCellFormat& f) {
        f.lineStyle[kBorderLeft] = 1;
        f.lineColor[kBorderLeft] = static_cast<uint8_t>(k & 0xFF);
        f.lineColor[kBorderRight] = static_cast<uint8_t>(k >> 8);
        return true;
    };
}

SXlArea Cell(uint32_t row, uint32_t col)
{
    return {row, col, row, col};
}

class XlFormatTable : public ::testing::Test {
protected:
    // Cells A1 down to A3999 each show a format of their own: with format
    // 0, the table's 4,000, all in use.
    void SetUp() override
    {
        m_sheet = m_book.AddSheet(0);
        ASSERT_TRUE(m_sheet);
        for (uint32_t k = 1; k < CXlStyleTable::kMaxCellFormats; ++k)
            ASSERT_EQ(m_book.ChangeFormats(*m_sheet, Cell(k - 1, 0), ToFormat(k)), EChange::kDone) << k;
        ASSERT_EQ(m_book.Styles().FormatCount(), CXlStyleTable::kMaxCellFormats);
    }

    CXlBook m_book{u"Book1"};
    CXlSheet* m_sheet = nullptr;
};

TEST_F(XlFormatTable, RefusedPutsScanTheSheetsOnlyWhenSomethingCouldHaveBeenFreed)
{
    // The first refusal scans once; nothing has changed format after it,
    // so the puts refused after it scan no more.
    for (uint32_t k = 0; k < 1000; ++k)
        EXPECT_EQ(m_book.ChangeFormats(*m_sheet, Cell(5000, 0), ToFormat(5000 + k)), EChange::kTableFull) << k;
    EXPECT_EQ(m_book.ReleaseScans(), 1u);
    // A1 takes A2's format: its own is shown nowhere now, and the next
    // refused put finds it free.
    ASSERT_EQ(m_book.ChangeFormats(*m_sheet, Cell(0, 0), ToFormat(2)), EChange::kDone);
    EXPECT_EQ(m_book.ChangeFormats(*m_sheet, Cell(5000, 0), ToFormat(6000)), EChange::kDone);
    EXPECT_EQ(m_book.ReleaseScans(), 2u);
    EXPECT_EQ(m_book.Styles().FormatCount(), CXlStyleTable::kMaxCellFormats);
}

TEST_F(XlFormatTable, APutRefusedPartWayLetsGoOfTheFormatsItMade)
{
    // A1 and A5001 end on A2's format; A5001's passing one is left unused.
    ASSERT_EQ(m_book.ChangeFormats(*m_sheet, Cell(0, 0), ToFormat(2)), EChange::kDone);
    ASSERT_EQ(m_book.ChangeFormats(*m_sheet, Cell(5000, 0), ToFormat(6000)), EChange::kDone);
    ASSERT_EQ(m_book.ChangeFormats(*m_sheet, Cell(5000, 0), ToFormat(2)), EChange::kDone);
    const uint64_t scans = m_book.ReleaseScans();
    // A2:A3 needs two new formats and finds one place after the scan: the
    // one it made goes again with the refusal...
    const auto topLine = [](uint8_t style) {
        return [style](SXlCellFormat& f) {
            f.lineStyle[kBorderTop] = style;
            return true;
        };
    };
    EXPECT_EQ(m_book.ChangeFormats(*m_sheet, {1, 0, 2, 0}, topLine(2)), EChange::kTableFull);
    EXPECT_EQ(m_book.ReleaseScans(), scans + 1);
    // ...so a put that needs one place takes it without another scan.
    EXPECT_EQ(m_book.ChangeFormats(*m_sheet, Cell(2, 0), topLine(3)), EChange::kDone);
    EXPECT_EQ(m_book.ReleaseScans(), scans + 1);
}

} // namespace
