#include "CExcelRecordFormula.h"
#include "CSheetView.h"
#include "CSheetViewDataFiller.h"
#include "GuiTestSupport.h"
#include "PreviewFillState.h"
#include "SheetFixture.h"
#include "TestPage.h"

#include <QHeaderView>
#include <QStyleOptionHeader>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace fixture;

class SheetViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        g_bStopPreviewFill.store(0);
        book = NewWorkbook(data, {u"alpha"});
        sheet = NewSheet(*book, u"Sheet1");
        page.show();
    }

    CSheetView* MakeView()
    {
        view = std::make_unique<CSheetView>();
        view->CreateSheetGrid(&data, sheet, book, &page);
        return view.get();
    }

    // Runs the fill on this thread and shows its result.
    void FillNow()
    {
        EXPECT_EQ(view->GetFiller()->Fill(), 0);
        view->SyncWithStore();
    }

    CExcelData data;
    CExcelWorkBook* book = nullptr;
    CExcelWorkSheet* sheet = nullptr;
    CTestPage page;
    std::unique_ptr<CSheetView> view;
};

TEST_F(SheetViewTest, FreshViewHasSpreadsheetHeadersAndSitsInsideThePageMargins)
{
    MakeView();
    view->SyncWithStore();
    EXPECT_EQ(view->GetRowCount(), 100);
    EXPECT_EQ(view->GetColumnCount(), 27);
    EXPECT_EQ(view->model()->rowCount(), 99);
    EXPECT_EQ(view->model()->columnCount(), 26);
    EXPECT_EQ(view->model()->headerData(0, Qt::Vertical).toString(), "1");
    EXPECT_EQ(view->model()->headerData(98, Qt::Vertical).toString(), "99");
    EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), "A");
    EXPECT_EQ(view->model()->headerData(25, Qt::Horizontal).toString(), "Z");
    EXPECT_EQ(view->verticalHeader()->width(), 35);
    EXPECT_EQ(view->parentWidget(), &page);
    EXPECT_EQ(view->geometry(), QRect(200, 55, 900 - 25 - 200, 600 - 85 - 55));
}

// Row numbers up to 65000 show whole: the header column widens from its 35
// pixels to fit the longest label.
TEST_F(SheetViewTest, TheRowHeaderFitsTheLargestRowNumber)
{
    MakeView();
    Number(*sheet, 64997, 0, 1);
    FillNow();
    PumpEvents();
    QHeaderView* header = view->verticalHeader();
    ASSERT_EQ(header->count(), 65000);
    EXPECT_EQ(view->model()->headerData(64999, Qt::Vertical).toString(), "65000");
    QStyleOptionHeader option;
    option.initFrom(header);
    option.text = QStringLiteral("65000");
    const QSize needed = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header);
    EXPECT_GE(header->width(), needed.width());
}

TEST_F(SheetViewTest, ColumnLabels)
{
    const std::pair<int32_t, const char*> labels[] = {{0, ""},    {1, "A"},   {26, "Z"},  {27, "AA"},
                                                      {52, "AZ"}, {53, "BA"}, {250, "IP"}, {702, "ZZ"}};
    for (const auto& [index, label] : labels)
        EXPECT_EQ(CSheetView::ColumnLabel(index), QString(label)) << index;
}

struct SGrowth {
    uint16_t row;
    uint16_t col;
    int32_t rows;    // grid rows after the fill
    int32_t columns; // grid columns after the fill
    bool shown;
};

// Admission positions are record row + 3 and record column + 3 (NUMBER).
const SGrowth kGrowth[] = {
    {150, 0, 253, 27, true},        // position 153
    {64997, 0, 65001, 27, true},    // position 65000, the row limit
    {64998, 0, 100, 27, false},     // position 65001: refused
    {0, 30, 100, 53, true},         // column position 33
    {0, 247, 100, 250, true},       // column position 250: 27 + 9 * 26 lowered to 250
    {0, 248, 100, 27, false},       // column position 251: refused
    {65535, 0, 100, 27, false},     // would wrap onto the header row in 16 bits
    {0, 65535, 100, 27, false},     // would wrap onto the header column in 16 bits
    {65535, 65535, 100, 27, false},
    {65533, 65533, 100, 27, false},
};

TEST_F(SheetViewTest, GrowthFollowsAdmittedPositionsAndNothingWrapsOntoHeaders)
{
    for (const SGrowth& growth : kGrowth) {
        SCOPED_TRACE(testing::Message() << growth.row << "," << growth.col);
        sheet = NewSheet(*book, u"Growth");
        Number(*sheet, growth.row, growth.col, 7);
        MakeView();
        FillNow();
        EXPECT_EQ(view->GetRowCount(), growth.rows);
        EXPECT_EQ(view->GetColumnCount(), growth.columns);
        EXPECT_EQ(view->GetItemText(int32_t{growth.row} + 1, int32_t{growth.col} + 1), growth.shown ? "7" : "");
        CGridCell cell;
        for (int32_t col = 0; col < view->GetColumnCount(); ++col)
            EXPECT_FALSE(view->GetCell(0, col, cell));
        for (int32_t row = 0; row < view->GetRowCount(); ++row)
            ASSERT_FALSE(view->GetCell(row, 0, cell));
        EXPECT_EQ(view->model()->rowCount(), growth.rows - 1);
    }
}

TEST_F(SheetViewTest, FormulaBarPrefersTheCellsOwnFormulaOverASharedRange)
{
    // Listed first, with a shared range over rows 0-5 and columns 0-1.
    CExcelRecordFormula* shared = Formula(*sheet, 0, 0, NumberResult(5), IntTokens(5));
    const auto range = ByteBuilder{}.u16(0).u16(5).u8(0).u8(1).u8(0).u8(6).u16(3).bytes(IntTokens(5)).data();
    shared->SetSharedFormula(range.data(), static_cast<uint32_t>(range.size()));
    CExcelRecordFormula* own = Formula(*sheet, 3, 1, NumberResult(7), IntTokens(7));
    Number(*sheet, 8, 3, 2.5);
    Number(*sheet, 9, 3, -0.8437);
    MakeView();
    FillNow();

    const QString sharedText = QString::fromStdU16String(shared->GetFormulaText(&data, book, sheet));
    const QString ownText = QString::fromStdU16String(own->GetFormulaText(&data, book, sheet));
    ASSERT_NE(sharedText, ownText);
    EXPECT_EQ(ownText, "7");

    view->SetFocusCell(4, 2); // record cell (3, 1): its own formula
    EXPECT_EQ(page.formulaBar, "=" + ownText);
    view->SetFocusCell(3, 2); // record cell (2, 1): inside the shared range only
    EXPECT_EQ(page.formulaBar, "=" + sharedText);
    view->SetFocusCell(9, 4); // a plain number: its displayed text
    EXPECT_EQ(page.formulaBar, "2.5");
    view->SetFocusCell(10, 4); // General keeps the zero before the point
    EXPECT_EQ(page.formulaBar, "-0.8437");
    view->SetFocusCell(20, 20); // an empty cell
    EXPECT_EQ(page.formulaBar, "");
}

TEST_F(SheetViewTest, ShowingTheGridWithAFormulaSelectedSaysFormula)
{
    Formula(*sheet, 1, 1, NumberResult(5), IntTokens(5));
    Number(*sheet, 2, 2, 4);
    MakeView();
    FillNow();
    view->SetFocusCell(2, 2);
    view->hide();
    view->show();
    EXPECT_EQ(page.formulaBar, "Formula");
    view->SetFocusCell(3, 3);
    view->hide();
    view->show();
    EXPECT_EQ(page.formulaBar, "4");
}

} // namespace
