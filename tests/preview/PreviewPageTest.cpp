/*
 * Tests of the preview page inside the running program, built over recovered data that each test
 * makes before it loads the preview. A background fill writes each selected sheet into the grid;
 * it reports through the globals g_bPreviewFilling and g_bStopPreviewFill, and the tests use them
 * to wait for it or to catch it mid-run. Most tests wait for one fill to end before selecting
 * another tab. The tests that do switch tabs, press Back or Save, or close the window mid-fill
 * check that the page waits for the worker and only then acts, once.
 */
#include "AppTestSupport.h"
#include "CfbBuilder.h"
#include "CFileParsingManager.h"
#include "CCustomTabCtrl.h"
#include "CEditFormulaBar.h"
#include "CSFSPreViewData.h"
#include "CSheetView.h"
#include "CSheetViewDataFiller.h"
#include "CSheetViewer.h"
#include "PageLayout.h"
#include "PreviewFillState.h"
#include "SheetFixture.h"
#include "TestFiles.h"
#include "Text.h"
#include "WorkbookFixture.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace {

using namespace fixture;

// The preview page of the running program over recovered data built record
// by record: two workbooks of two and three sheets, each sheet naming itself
// in its first cell.
class PreviewPage : public CStartedAppTest {
protected:
    // The frame is shown at a fixed size so that the layout checks have a known client area.
    // PrepareRepair must succeed before the page is used, and SetPreviewView followed by
    // SwitchView brings the preview page up.
    void SetUp() override
    {
        CStartedAppTest::SetUp();
        Frame()->resize(1000, 700);
        Frame()->show();
        ASSERT_TRUE(Doc()->PrepareRepair());
        page = Views()->GetPreviewView();
        Views()->SetPreviewView();
        Views()->SwitchView();
    }

    void TearDown() override
    {
        // Any fill still running is asked to stop, and the base teardown waits up to 20 s for it
        // to end, so no fill is in progress when it runs.
        g_bStopPreviewFill.store(1);
        WaitFor([] { return g_bPreviewFilling.load() == 0; }, 20000);
        CStartedAppTest::TearDown();
    }

    CExcelData& Data() { return *Doc()->GetExcelData(); }

    // Two workbooks with two and three sheets; number runs 0 to 4 across both, so each workbook
    // has the same five strings. For example, number 2 is the first sheet of the second workbook:
    // it is named SheetC, its A1 shows SST entry 2 ("S2") and its A2 shows 2.
    void BuildFiveSheets()
    {
        int number = 0;
        for (int sheets : {2, 3}) {
            CExcelWorkBook* book = NewWorkbook(Data(), {u"S0", u"S1", u"S2", u"S3", u"S4"});
            for (int n = 0; n < sheets; ++n, ++number) {
                // The letter follows the running number: number 3 gives u'A' + 3, so the sheet is
                // named SheetD.
                CExcelWorkSheet* sheet = NewSheet(*book, u"Sheet" + std::u16string(1, char16_t(u'A' + number)));
                Label(*sheet, 0, 0, static_cast<uint32_t>(number));
                Number(*sheet, 1, 0, number);
            }
        }
    }

    // A sheet whose fill takes a while: rows x 4 numbers.
    CExcelWorkSheet* AddBigSheet(uint16_t rows)
    {
        // The sheet is appended to the last workbook, so it becomes the sixth tab after
        // BuildFiveSheets. Each cell holds row * 10 + col, so row 2, column 3 holds 23, and 60000
        // rows make 240000 cells.
        CExcelWorkSheet* sheet = NewSheet(*Data().m_pWorkBookList->m_pTail, u"Big");
        for (uint16_t row = 0; row < rows; ++row)
            for (uint16_t col = 0; col < 4; ++col)
                Number(*sheet, row, col, row * 10.0 + col);
        return sheet;
    }

    // The page may have no viewer yet, so this can return null; lambdas that poll it check for
    // null first.
    CSheetView* Grid() const { return page->GetViewer() ? page->GetViewer()->GetCurrentView() : nullptr; }
    CCustomTabCtrl* Tabs() const { return page->GetTabCtrl(); }

    bool FillEnded() { return WaitFor([] { return g_bPreviewFilling.load() == 0; }, 20000); }

    // The preview of the five sheets and the big one, the big one's fill
    // running.
    void ShowTheBigSheetFilling()
    {
        // The page is switched back and reloaded on each call, so a loop can call this again after
        // a button has taken it elsewhere. The fill still running right after tab 5 is selected
        // depends on the 60000-row sheet taking longer than the check.
        Views()->SetPreviewView();
        Views()->SwitchView();
        ASSERT_TRUE(page->LoadPreview());
        ASSERT_TRUE(FillEnded());
        Tabs()->SetCurSel(5);
        ASSERT_EQ(g_bPreviewFilling.load(), 1);
    }

    // The first cell's text once the grid has shown what the fill wrote.
    QString FirstCell()
    {
        // Grid row 1, column 1 is record cell (0, 0), because row 0 and column 0 of the grid are
        // headers. The wait's result is ignored; a missing grid gives an empty string.
        WaitFor([this] { return Grid() && !Grid()->GetItemText(1, 1).isEmpty(); });
        return Grid() ? Grid()->GetItemText(1, 1) : QString();
    }

    CSFSPreViewData* page = nullptr;
};

TEST_F(PreviewPage, OneTabPerSheetAndEachTabShowsItsOwnSheet)
{
    BuildFiveSheets();
    ASSERT_TRUE(page->LoadPreview());
    ASSERT_EQ(Tabs()->GetItemCount(), 5);
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(Tabs()->tabText(n), QString("Sheet") + QChar('A' + n));
        EXPECT_EQ(Tabs()->tabToolTip(n), Tabs()->tabText(n));
        // Tab order follows sheet order across both workbooks, so tab n maps to sheet n.
        EXPECT_EQ(Tabs()->GetItemSheet(n), n);
    }
    EXPECT_EQ(Tabs()->GetCurSel(), 0);
    EXPECT_EQ(FirstCell(), "S0");
    ASSERT_TRUE(FillEnded());
    // The tabs are visited out of order, and each fill is waited out before the next selection, so
    // these switches never meet a running fill.
    for (int n : {3, 1, 4}) {
        Tabs()->SetCurSel(n);
        EXPECT_EQ(FirstCell(), QString("S%1").arg(n));
        EXPECT_EQ(Grid()->GetItemText(2, 1), QString::number(n));
        ASSERT_TRUE(FillEnded());
    }
    // Inside the page margins: the formula bar heads the working area under
    // the banner, the grid follows, and the tab strip, as tall as its tabs,
    // lies between the grid and the buttons.
    const QSize client = ClientSize(page);
    // Margins of 200 on the left and 25 on the right; the tab strip ends 65 above the client
    // bottom. In a client 700 high with tabs 30 high, the strip starts at y 605 and the grid fills
    // y 80 to 605, a height of 525.
    const int tabs = Tabs()->height();
    EXPECT_GE(tabs, Tabs()->sizeHint().height());
    EXPECT_EQ(ClientGeometry(page, page->GetFormulaBar()), QRect(200, 55, client.width() - 225, 25));
    EXPECT_EQ(ClientGeometry(page, Grid()), QRect(200, 80, client.width() - 225, client.height() - 65 - tabs - 80));
    EXPECT_EQ(ClientGeometry(page, Tabs()), QRect(200, client.height() - 65 - tabs, client.width() - 225, tabs));
}

TEST_F(PreviewPage, AWorkbookRecoveredFromBytesShowsItsSheets)
{
    // A compound file whose Workbook stream holds two sheets, recovered by
    // the engine's parse.
    const auto records = [](double base) {
        // Per sheet: base in A1; SST 1 ("one") in B1; an RK of 7 in A2 (the low bits 2 mark an
        // integer with no division by 100); a formula in A3; and base * 2 at record row 300, which
        // grows the grid past its default 100 rows.
        return Concat({NumberRecord(0, 0, base), LabelRecord(0, 1, 1), RkRecord(1, 0, (7u << 2) | 2),
                       FormulaRecord(2, 0, base + 1), NumberRecord(300, 2, base * 2)});
    };
    const auto stream = WorkbookStream({"zero", "one"}, {{"First", records(10)}, {"Second", records(20)}});
    ScratchDir folder;
    const auto path = folder.Write("two.xls", CfbBuilder{}.Stream(u"Workbook", stream).Build().bytes);
    Doc()->SetSourceFile(QString::fromStdU16String(TextFromPath(path)));
    ASSERT_TRUE(Doc()->PrepareRepair());
    ASSERT_TRUE(ParseSourceFile(&Data()));
    ASSERT_TRUE(page->LoadPreview());
    ASSERT_EQ(Tabs()->GetItemCount(), 2);
    EXPECT_EQ(Tabs()->tabText(0), "First");
    EXPECT_EQ(Tabs()->tabText(1), "Second");
    const std::pair<int, const char*> expected[] = {{0, "10"}, {1, "20"}};
    for (const auto& [tab, first] : expected) {
        Tabs()->SetCurSel(tab);
        ASSERT_TRUE(FillEnded());
        // The first wait only lets the far cell appear. The asserted wait checks that the view has
        // caught up, since the model has one row fewer than the grid (the header row).
        WaitFor([this] { return Grid()->GetItemText(301, 3) != ""; });
        // The view shows the grown grid once its update has run.
        ASSERT_TRUE(WaitFor([this] { return Grid()->model()->rowCount() + 1 == Grid()->GetRowCount(); }));
        EXPECT_EQ(Grid()->GetItemText(1, 1), first);
        EXPECT_EQ(Grid()->GetItemText(1, 2), "one");
        EXPECT_EQ(Grid()->GetItemText(2, 1), "7");
        EXPECT_EQ(Grid()->GetItemText(301, 3), QString::number(std::stoi(first) * 2));
        EXPECT_EQ(Grid()->GetRowCount(), 403);
        Grid()->SetFocusCell(3, 1);
        EXPECT_EQ(page->GetFormulaBar()->text(), "=A1+1");
    }
}

TEST_F(PreviewPage, DraggedTabsStillShowTheirOwnSheets)
{
    BuildFiveSheets();
    ASSERT_TRUE(page->LoadPreview());
    ASSERT_TRUE(FillEnded());
    // After moveTab(0, 4) and moveTab(3, 1), tab places no longer match sheet order, so
    // GetItemSheet is read for each place and the tab's content and name are checked against that
    // sheet.
    Tabs()->moveTab(0, 4);
    Tabs()->moveTab(3, 1);
    for (int n = 0; n < Tabs()->GetItemCount(); ++n) {
        const int sheet = Tabs()->GetItemSheet(n);
        Tabs()->SetCurSel(n);
        page->ShowSelectedSheet();
        EXPECT_EQ(FirstCell(), QString("S%1").arg(sheet)) << n;
        EXPECT_EQ(Tabs()->tabText(n), QString("Sheet") + QChar('A' + sheet));
        ASSERT_TRUE(FillEnded());
    }
}

TEST_F(PreviewPage, LongSheetNamesKeepTheirTabsAndNumbers)
{
    CExcelWorkBook* book = NewWorkbook(Data(), {u"first", u"second"});
    // The 40-character name is longer than kMaxTabText, so the tab text is cut to that length
    // while the tooltip keeps the whole name; an empty name shows "unnamed".
    const std::u16string longName(40, u'L');
    Label(*NewSheet(*book, longName), 0, 0, 0);
    Label(*NewSheet(*book, u""), 0, 0, 1);
    ASSERT_TRUE(page->LoadPreview());
    ASSERT_EQ(Tabs()->GetItemCount(), 2);
    EXPECT_EQ(Tabs()->tabText(0).size(), CCustomTabCtrl::kMaxTabText);
    EXPECT_EQ(Tabs()->tabToolTip(0), QString::fromStdU16String(longName));
    EXPECT_EQ(Tabs()->tabText(1), "unnamed");
    ASSERT_TRUE(FillEnded());
    Tabs()->SetCurSel(1);
    EXPECT_EQ(FirstCell(), "second");
}

TEST_F(PreviewPage, NoSheetGivesUnnamed1OverAnEmptyGridWithoutAFill)
{
    // A workbook without sheets still gives one tab, "Unnamed1", over a default grid of 100 by 27
    // with header row and column, and no fill starts.
    NewWorkbook(Data());
    ASSERT_TRUE(page->LoadPreview());
    ASSERT_EQ(Tabs()->GetItemCount(), 1);
    EXPECT_EQ(Tabs()->tabText(0), "Unnamed1");
    EXPECT_EQ(Tabs()->tabToolTip(0), "Unnamed1");
    ASSERT_NE(Grid(), nullptr);
    EXPECT_EQ(Grid()->GetRowCount(), 100);
    EXPECT_EQ(Grid()->GetColumnCount(), 27);
    EXPECT_EQ(g_bPreviewFilling.load(), 0);
    EXPECT_TRUE(Grid()->isVisible());
}

TEST_F(PreviewPage, FormulaBarShowsTheSelectedCellsFormula)
{
    CExcelWorkBook* book = NewWorkbook(Data(), {u"text"});
    CExcelWorkSheet* sheet = NewSheet(*book, u"Formulas");
    // =1+2 cached as 3.
    const auto tokens = ByteBuilder{}.u8(0x1E).u16(1).u8(0x1E).u16(2).u8(0x03).data();
    CExcelRecordFormula* formula = Formula(*sheet, 2, 1, NumberResult(3), tokens);
    Label(*sheet, 0, 0, 0);
    ASSERT_TRUE(page->LoadPreview());
    ASSERT_TRUE(FillEnded());
    WaitFor([this] { return Grid()->GetItemText(3, 2) == "3"; });
    ASSERT_TRUE(WaitFor([this] { return Grid()->model()->rowCount() + 1 == Grid()->GetRowCount(); }));
    Grid()->SetFocusCell(3, 2);
    const QString expected = QString::fromStdU16String(formula->GetFormulaText(&Data(), book, sheet));
    EXPECT_EQ(expected, "1+2");
    // The "=" tells the formula from a text.
    EXPECT_EQ(page->GetFormulaBar()->text(), "=" + expected);
    Grid()->SetFocusCell(1, 1);
    EXPECT_EQ(page->GetFormulaBar()->text(), "text");
}

TEST_F(PreviewPage, SwitchingTabsDuringAFillWaitsForTheWorkerToStop)
{
    BuildFiveSheets();
    AddBigSheet(60000);
    NewSheet(*Data().m_pWorkBookList->m_pTail, u"After");
    ASSERT_TRUE(page->LoadPreview());
    ASSERT_TRUE(FillEnded());
    Tabs()->SetCurSel(5); // the big sheet
    ASSERT_EQ(g_bPreviewFilling.load(), 1);
    CSheetView* filling = Grid();
    // Selecting another tab mid-fill does not replace the grid at once: the stop flag is raised
    // and the page waits. A further selection only changes the target, and once the worker stops,
    // the grid of the last selected sheet (tab 3, "S3") appears.
    Tabs()->SetCurSel(2);
    // Still the big sheet's grid, with what it had; the worker is asked to stop.
    EXPECT_EQ(Grid(), filling);
    EXPECT_EQ(g_bStopPreviewFill.load(), 1);
    EXPECT_TRUE(page->IsWaiting());
    Tabs()->SetCurSel(3); // moves the selection; the wait goes on
    EXPECT_EQ(Grid(), filling);
    EXPECT_TRUE(WaitFor([this, filling] { return Grid() != filling; }, 5000));
    EXPECT_FALSE(page->IsWaiting());
    EXPECT_EQ(FirstCell(), "S3");
}

TEST_F(PreviewPage, BackAndSaveDuringAFillLeaveOnlyOnceTheWorkerHasStopped)
{
    // Each case pairs a button getter with the index of the page that button leads to: 0 for Back
    // and 4 for Save.
    struct SCase {
        QPushButton* (CSFSPreViewData::*button)() const;
        int target;
    };
    const SCase cases[] = {{&CSFSPreViewData::GetBackButton, 0}, {&CSFSPreViewData::GetSaveButton, 4}};
    BuildFiveSheets();
    AddBigSheet(60000);
    for (const SCase& each : cases) {
        SCOPED_TRACE(each.target);
        ASSERT_NO_FATAL_FAILURE(ShowTheBigSheetFilling());
        (page->*each.button)()->click();
        // Right after the click, the preview is still shown even though the current index already
        // names the target; the switch happens within 5 s, once the fill has stopped.
        EXPECT_EQ(ShownPage(), page);
        EXPECT_EQ(Views()->GetCurrentIndex(), each.target);
        EXPECT_EQ(g_bStopPreviewFill.load(), 1);
        EXPECT_TRUE(WaitFor([this, each] { return ShownPage() == Views()->GetView(each.target); }, 5000));
        EXPECT_EQ(g_bPreviewFilling.load(), 0);
    }
}

// A page change waits for the fill to stop and is taken once: a second
// press meanwhile (Save twice, or Save after Back) does nothing.
TEST_F(PreviewPage, APageChangeDuringAFillIsTakenOnce)
{
    // The first button sets the target. A second press while the page waits is ignored, so Back
    // followed by Save still ends on page 0.
    struct SCase {
        QPushButton* (CSFSPreViewData::*first)() const;
        QPushButton* (CSFSPreViewData::*second)() const;
        int target;
    };
    const SCase cases[] = {{&CSFSPreViewData::GetSaveButton, &CSFSPreViewData::GetSaveButton, 4},
                           {&CSFSPreViewData::GetBackButton, &CSFSPreViewData::GetSaveButton, 0}};
    BuildFiveSheets();
    AddBigSheet(60000);
    for (const SCase& each : cases) {
        SCOPED_TRACE(each.target);
        ASSERT_NO_FATAL_FAILURE(ShowTheBigSheetFilling());
        (page->*each.first)()->click();
        (page->*each.second)()->click();
        EXPECT_EQ(Views()->GetCurrentIndex(), each.target);
        EXPECT_TRUE(WaitFor([this, each] { return ShownPage() == Views()->GetView(each.target); }, 5000));
        EXPECT_EQ(Views()->GetCurrentIndex(), each.target);
    }
}

TEST_F(PreviewPage, ShowingThePageHandsTheKeyboardToBackARepaintLeavesItWhereItIs)
{
    BuildFiveSheets();
    ASSERT_TRUE(page->LoadPreview());
    ASSERT_TRUE(FillEnded());
    // Showing the page again puts the keyboard on Back. After the focus is moved to the grid, a
    // repaint through grab must leave it there.
    Views()->SwitchView();
    EXPECT_EQ(Frame()->focusWidget(), page->GetBackButton());
    Grid()->setFocus();
    page->grab();
    EXPECT_EQ(Frame()->focusWidget(), Grid());
}

// A user's click: pressed and released at the button's place in the window
// (whatever covers it there takes the click), with the page repainting in
// between as it does on a screen.
TEST_F(PreviewPage, SaveClickedWithTheMouseLeadsToTheOptionsPage)
{
    BuildFiveSheets();
    ASSERT_TRUE(page->LoadPreview());
    ASSERT_TRUE(FillEnded());
    // QTest mouse events are sent to an active window. childAt confirms that the Save button
    // itself, not something covering it, lies under the click point.
    Frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    QPushButton* save = page->GetSaveButton();
    const QPoint at = save->mapToGlobal(save->rect().center());
    // What lies there in the window; the offscreen platform has no hit test
    // of top-level windows for QApplication::widgetAt.
    QWidget* target = Frame()->childAt(Frame()->mapFromGlobal(at));
    ASSERT_EQ(target, save);
    QTest::mousePress(target, Qt::LeftButton, {}, target->mapFromGlobal(at));
    QTest::qWait(100);
    QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFromGlobal(at));
    EXPECT_TRUE(WaitFor([this] { return ShownPage() == Views()->GetView(4); }));
}

TEST_F(PreviewPage, BackAndSaveWithoutAFillLeaveAtOnce)
{
    BuildFiveSheets();
    ASSERT_TRUE(page->LoadPreview());
    ASSERT_TRUE(FillEnded());
    // With no fill running, each button switches pages synchronously, so the page is checked
    // immediately without waiting.
    page->GetSaveButton()->click();
    EXPECT_EQ(ShownPage(), Views()->GetView(4));
    Views()->SetPreviewView();
    Views()->SwitchView();
    page->GetBackButton()->click();
    EXPECT_EQ(ShownPage(), Views()->GetView(0));
}

TEST_F(PreviewPage, ClosingDuringAFillClosesOnceTheWorkerHasEnded)
{
    BuildFiveSheets();
    AddBigSheet(60000);
    ASSERT_TRUE(page->LoadPreview());
    ASSERT_TRUE(FillEnded());
    Tabs()->SetCurSel(5);
    ASSERT_EQ(g_bPreviewFilling.load(), 1);
    // While the fill runs, close is refused and the frame stays visible. The stop flag is raised,
    // and the window closes by itself within 5 s of the worker ending.
    EXPECT_FALSE(Frame()->close());
    EXPECT_TRUE(Frame()->isVisible());
    EXPECT_EQ(g_bStopPreviewFill.load(), 1);
    EXPECT_TRUE(WaitFor([this] { return !Frame()->isVisible(); }, 5000));
    EXPECT_EQ(g_bPreviewFilling.load(), 0);
}

TEST_F(PreviewPage, RenderedSheetShowsTheRecoveredFormats)
{
    CExcelWorkBook* book = NewWorkbook(Data(), {u"label"});
    CExcelWorkSheet* sheet = NewSheet(*book, u"Formats");
    Number(*sheet, 1, 1, 1, kXfRedFill);
    Number(*sheet, 3, 1, 2, kXfBlackBorder);
    Label(*sheet, 5, 1, 0, kXfBoldBlueFont);
    // Height word 600 is in twips: 600 / 20 = 30 points, drawn as 40 pixels.
    Row(*sheet, 5, 600); // 30 points: 40 pixels
    // Width 2630 * 2 is in 1/256 character units; the test expects 140 pixels. The record's column
    // 1 is grid column 2.
    ColInfo(*sheet, 1, 1, 2630 * 2, kXfGeneral); // 140 pixels
    ASSERT_TRUE(page->LoadPreview());
    ASSERT_TRUE(FillEnded());
    WaitFor([this] { return Grid()->rowHeight(5) == 40; });
    QCoreApplication::processEvents();
    CSheetView* grid = Grid();
    const QImage image = grid->grab().toImage();
    ScratchDir scratch;
    image.save(QString::fromStdString((scratch.path() / "formats.png").string()));
    // Cell rectangles are in viewport coordinates, but the grabbed image covers the whole grid
    // including its headers, so each point is mapped to the grid before the pixel is read.
    const auto pixel = [&](int32_t row, int32_t col, QPoint offset) {
        QRect rect;
        EXPECT_TRUE(grid->GetCellRect(row, col, rect));
        const QPoint at = grid->viewport()->mapTo(grid, rect.topLeft() + offset);
        return image.pixelColor(at);
    };
    QRect red;
    ASSERT_TRUE(grid->GetCellRect(2, 2, red));
    EXPECT_EQ(red.width(), 140);
    EXPECT_EQ(pixel(2, 2, {5, red.height() - 3}), QColor(255, 0, 0));
    QRect boxed;
    ASSERT_TRUE(grid->GetCellRect(4, 2, boxed));
    EXPECT_EQ(pixel(4, 2, {0, boxed.height() / 2}), QColor(0, 0, 0));
    EXPECT_EQ(pixel(4, 2, {boxed.width() - 1, boxed.height() / 2}), QColor(0, 0, 0));
    EXPECT_EQ(pixel(4, 2, {boxed.width() / 2, 0}), QColor(0, 0, 0));
    QRect text;
    ASSERT_TRUE(grid->GetCellRect(6, 2, text));
    EXPECT_EQ(text.height(), 40);
    int blue = 0;
    // Every pixel of the bold blue label cell is scanned, and any strongly blue one is counted;
    // more than 20 shows that the font colour was applied.
    for (int y = 0; y < text.height(); ++y)
        for (int x = 0; x < text.width(); ++x) {
            const QColor colour = pixel(6, 2, {x, y});
            blue += colour.blue() > 150 && colour.red() < 100 && colour.green() < 100 ? 1 : 0;
        }
    EXPECT_GT(blue, 20);
}

} // namespace
