/*
 * Tests drive a CGridCtrl directly: bounds checks on every cell write and read, shrinking and
 * regrowing counts, header sizes, CGridCell copying and reset, then painting, checked by rendering
 * the widget to an image and sampling pixels. Text fitting is checked through the static
 * DisplayText, ScreenFont and TextArea helpers without painting. Grid row 0 and column 0 are
 * headers, so the Qt model and the view's row and column indices are one less than the grid's, as
 * SetRowHeight(4) appearing as rowHeight(3) shows. Writes reach the image only after
 * SyncWithStore. The last test writes from a worker thread while the GUI thread renders.
 */
#include "CGridCtrl.h"
#include "GuiTestSupport.h"

#include <QHeaderView>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <thread>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

class GridCtrlTest : public ::testing::Test {
protected:
    // The grid is shown so it lays out, paints and gets scroll bars; 20 rows and 10 columns leave
    // 19 by 9 data cells.
    void SetUp() override
    {
        EnsureGuiApp();
        grid = std::make_unique<CGridCtrl>();
        grid->resize(600, 400);
        grid->SetRowCount(20);
        grid->SetColumnCount(10);
        grid->show();
        grid->SyncWithStore();
    }

    // A pixel of the grid's render, in the viewport's coordinates.
    QColor PixelAt(const QImage& image, QPoint viewportPoint) const
    {
        // Cell rectangles are in viewport coordinates, while the rendered image covers the whole
        // widget with its headers, so each point is mapped into the widget first.
        return image.pixelColor(grid->viewport()->mapTo(grid.get(), viewportPoint));
    }

    QRect CellRect(int32_t row, int32_t col) const
    {
        QRect rect;
        // A failed lookup is reported here but still returns an empty rectangle, so the test goes
        // on.
        EXPECT_TRUE(grid->GetCellRect(row, col, rect));
        return rect;
    }

    std::unique_ptr<CGridCtrl> grid;
};

struct SPlace {
    int32_t row;
    int32_t col;
    bool admitted;
};

// Grid of 20 rows and 10 columns: row 0 and column 0 are the headers.
const SPlace kPlaces[] = {
    {1, 1, true},     {19, 9, true},     {0, 5, false},     {5, 0, false},   {0, 0, false},
    {20, 1, false},   {1, 10, false},    {-1, 1, false},    {1, -1, false},  {65535, 1, false},
    {1, 65535, false}, {65536, 1, false}, {INT32_MAX, 1, false}, {1, INT32_MIN, false},
};

TEST_F(GridCtrlTest, RefusesHeaderAndOutsideCellsForEveryWrite)
{
    for (const SPlace& place : kPlaces) {
        SCOPED_TRACE(testing::Message() << place.row << "," << place.col);
        EXPECT_EQ(grid->SetItemText(place.row, place.col, "x"), place.admitted);
        EXPECT_EQ(grid->SetItemFormat(place.row, place.col, DT_RIGHT), place.admitted);
        EXPECT_EQ(grid->SetItemBkColour(place.row, place.col, kRed), place.admitted);
        EXPECT_EQ(grid->SetItemFgColour(place.row, place.col, kRed), place.admitted);
        EXPECT_EQ(grid->SetItemFont(place.row, place.col, LOGFONT{}), place.admitted);
        EXPECT_EQ(grid->SetCellBorder(place.row, place.col, place.row, place.col, 4, 0, 2, kBlack), place.admitted);
        CGridCell cell;
        EXPECT_EQ(grid->GetCell(place.row, place.col, cell), place.admitted);
    }
    // A range that only ends outside is refused whole.
    EXPECT_FALSE(grid->SetCellBorder(18, 8, 25, 8, 4, 0, 2, kBlack));
    CGridCell cell;
    EXPECT_FALSE(grid->GetCell(18, 8, cell));
}

TEST_F(GridCtrlTest, CountsShrinkDropsCellsAndHeadersTakeSizes)
{
    ASSERT_TRUE(grid->SetItemText(15, 8, "far"));
    // Shrinking drops the cell at (15, 8), and growing back does not restore its text.
    grid->SetRowCount(10);
    grid->SetColumnCount(5);
    EXPECT_EQ(grid->GetItemText(15, 8), "");
    grid->SetRowCount(20);
    grid->SetColumnCount(10);
    EXPECT_EQ(grid->GetItemText(15, 8), "");

    // Width of column 0 sizes the vertical header; widths and heights past the counts are refused.
    EXPECT_TRUE(grid->SetColumnWidth(0, 35));
    EXPECT_TRUE(grid->SetColumnWidth(3, 90));
    EXPECT_TRUE(grid->SetRowHeight(4, 33));
    EXPECT_FALSE(grid->SetRowHeight(20, 33));
    EXPECT_FALSE(grid->SetColumnWidth(10, 33));
    grid->SyncWithStore();
    EXPECT_EQ(grid->verticalHeader()->width(), 35);
    EXPECT_EQ(grid->columnWidth(2), 90);
    EXPECT_EQ(grid->rowHeight(3), 33);
    // The model has one row and one column fewer than the grid, the headers.
    EXPECT_EQ(grid->model()->rowCount(), 19);
    EXPECT_EQ(grid->model()->columnCount(), 9);
}

TEST_F(GridCtrlTest, CellResetKeepsRangeAndPenCopyTakesAll)
{
    CGridCell cell;
    cell.SetHasBorder(true);
    cell.SetBorderRange(1, 2, 3, 4);
    cell.SetBorderWidth(2);
    cell.SetBorderSide(4);
    cell.SetBorderColor(kRed);
    CGridCell copy;
    // Assignment copies the border flag, range, width and colour; Reset then clears only the flag,
    // keeping range and width, while a new cell has an empty range.
    copy = cell;
    EXPECT_TRUE(copy.HasBorder());
    EXPECT_EQ(copy.GetBorderRange(), (CCellRange{1, 2, 3, 4}));
    EXPECT_EQ(copy.GetBorderColor(), kRed);
    copy.Reset();
    EXPECT_FALSE(copy.HasBorder());
    EXPECT_EQ(copy.GetBorderRange(), (CCellRange{1, 2, 3, 4}));
    EXPECT_EQ(copy.GetBorderWidth(), 2);
    EXPECT_EQ(CGridCell().GetBorderRange(), CCellRange{});
}

TEST_F(GridCtrlTest, BoxBorderIsTwoPixelsAlongAllFourEdges)
{
    // Side 4 is the box; a one-cell range at (5, 2) with width 2 in black.
    ASSERT_TRUE(grid->SetCellBorder(5, 2, 5, 2, 4, 0, 2, kBlack));
    grid->SyncWithStore();
    const QRect rect = CellRect(5, 2);
    const QImage image = Render(grid.get());
    const QPoint centre = rect.center();
    EXPECT_EQ(PixelAt(image, {rect.left(), centre.y()}), Qt::black);
    EXPECT_EQ(PixelAt(image, {rect.right(), centre.y()}), Qt::black);
    EXPECT_EQ(PixelAt(image, {centre.x(), rect.top()}), Qt::black);
    EXPECT_EQ(PixelAt(image, {centre.x(), rect.bottom()}), Qt::black);
    EXPECT_EQ(PixelAt(image, centre), Qt::white);
    // Two pixels wide: one of the neighbouring pixel lines is black too.
    const bool twoWide = PixelAt(image, {rect.left() - 1, centre.y()}) == Qt::black ||
                         PixelAt(image, {rect.left() + 1, centre.y()}) == Qt::black;
    EXPECT_TRUE(twoWide);
    // Three pixels in from the left edge is already past the two-pixel line.
    EXPECT_NE(PixelAt(image, {rect.left() + 3, centre.y()}), Qt::black);
}

TEST_F(GridCtrlTest, DiagonalSideAndUnknownSide)
{
    // Side 5 draws the diagonal; side 7 is flagged as a border yet expected to draw nothing.
    ASSERT_TRUE(grid->SetCellBorder(3, 3, 3, 3, 5, 0, 2, kBlack));
    ASSERT_TRUE(grid->SetCellBorder(7, 3, 7, 3, 7, 0, 2, kBlack));
    grid->SyncWithStore();
    const QImage image = Render(grid.get());
    const QRect diagonal = CellRect(3, 3);
    EXPECT_EQ(PixelAt(image, diagonal.center()), Qt::black);
    // Near the top-left corner lies off a diagonal that runs from bottom-left to top-right.
    EXPECT_NE(PixelAt(image, diagonal.topLeft() + QPoint(3, 3)), Qt::black);
    // Three quarters of the way from the bottom-left to the top-right corner.
    const QPoint along(diagonal.left() + diagonal.width() * 3 / 4, diagonal.bottom() - diagonal.height() * 3 / 4);
    // One pixel above or below is accepted, since the line may round either way.
    const bool onLine = PixelAt(image, along) == Qt::black || PixelAt(image, along + QPoint(0, 1)) == Qt::black ||
                        PixelAt(image, along - QPoint(0, 1)) == Qt::black;
    EXPECT_TRUE(onLine);

    CGridCell cell;
    ASSERT_TRUE(grid->GetCell(7, 3, cell));
    EXPECT_TRUE(cell.HasBorder());
    const QRect none = CellRect(7, 3);
    // The scan goes one pixel past each edge of the cell and finds no black.
    for (int y = none.top() - 1; y <= none.bottom() + 1; ++y)
        for (int x = none.left() - 1; x <= none.right() + 1; ++x)
            ASSERT_NE(PixelAt(image, {x, y}), Qt::black) << x << "," << y;
}

TEST_F(GridCtrlTest, RangeOutlineComesFromItsTopLeftCellOnly)
{
    // 200 rows give the vertical scroll bar room to scroll two rows.
    grid->SetRowCount(200);
    ASSERT_TRUE(grid->SetCellBorder(2, 2, 4, 3, 4, 0, 2, kBlack));
    for (int32_t row = 2; row <= 4; ++row)
        for (int32_t col = 2; col <= 3; ++col) {
            CGridCell cell;
            ASSERT_TRUE(grid->GetCell(row, col, cell));
            EXPECT_TRUE(cell.HasBorder());
            // Every cell of the range is flagged, but only the top-left one holds a valid range,
            // so the outline depends on that one cell.
            EXPECT_EQ(cell.GetBorderRange().IsValid(), row == 2 && col == 2);
        }
    grid->SyncWithStore();
    const QRect middle = CellRect(3, 2);
    EXPECT_EQ(PixelAt(Render(grid.get()), {middle.left(), middle.center().y()}), Qt::black);

    // Scrolled so that the range's first row is out of view: no outline.
    ASSERT_TRUE(PumpUntil([this] { return grid->verticalScrollBar()->maximum() >= 2; }));
    grid->verticalScrollBar()->setValue(2);
    PumpEvents();
    ASSERT_EQ(grid->verticalScrollBar()->value(), 2);
    const QRect last = CellRect(4, 2);
    EXPECT_NE(PixelAt(Render(grid.get()), {last.left(), last.center().y()}), Qt::black);
    // Back in view, drawn again.
    grid->verticalScrollBar()->setValue(0);
    PumpEvents();
    const QRect back = CellRect(4, 2);
    EXPECT_EQ(PixelAt(Render(grid.get()), {back.left(), back.center().y()}), Qt::black);
}

TEST_F(GridCtrlTest, GridLinesUnderCellsSelectionColourOverOwnColour)
{
    ASSERT_TRUE(grid->SetItemBkColour(2, 2, kRed));
    grid->SyncWithStore();
    const QRect plain = CellRect(4, 4);
    const QRect coloured = CellRect(2, 2);
    QImage image = Render(grid.get());
    // A plain cell shows the grid line colour along its right and bottom edges and white inside.
    EXPECT_EQ(PixelAt(image, {plain.right(), plain.center().y()}), ColorOf(CGridCtrl::kGridLineColour));
    EXPECT_EQ(PixelAt(image, {plain.center().x(), plain.bottom()}), ColorOf(CGridCtrl::kGridLineColour));
    EXPECT_EQ(PixelAt(image, plain.center()), Qt::white);
    // A cell with its own background covers the lines along its right and
    // bottom edges.
    EXPECT_EQ(PixelAt(image, {coloured.right(), coloured.center().y()}), ColorOf(kRed));
    EXPECT_EQ(PixelAt(image, coloured.center()), ColorOf(kRed));

    grid->SetFocusCell(5, 5);
    // Model index (1, 1) is grid cell (2, 2); with the focus at (5, 5) the selected range spans
    // both.
    grid->selectionModel()->select(grid->model()->index(1, 1), QItemSelectionModel::Select);
    EXPECT_EQ(grid->GetSelectedCellRange(), (CCellRange{2, 2, 5, 5}));
    image = Render(grid.get());
    EXPECT_EQ(PixelAt(image, coloured.center() + QPoint(0, 3)), ColorOf(CGridCtrl::kSelectionColour));
    const QRect focus = CellRect(5, 5);
    EXPECT_EQ(PixelAt(image, focus.center() + QPoint(0, 3)), ColorOf(CGridCtrl::kSelectionColour));

    grid->selectionModel()->clearSelection();
    EXPECT_EQ(grid->GetSelectedCellRange(), CCellRange{});
    EXPECT_EQ(PixelAt(Render(grid.get()), coloured.center()), ColorOf(kRed));
}

TEST_F(GridCtrlTest, TextColourAndFontReachTheScreen)
{
    LOGFONT font;
    font.lfHeight = 30;
    font.lfWeight = 700;
    ASSERT_TRUE(grid->SetRowHeight(3, 40));
    ASSERT_TRUE(grid->SetColumnWidth(3, 200));
    // Forty full-block characters in blue with a 30-pixel bold font in a 200-pixel cell, so a
    // quarter of the middle line being blue shows both colour and font reached the paint.
    ASSERT_TRUE(grid->SetItemText(3, 3, QString(40, QChar(0x2588))));
    ASSERT_TRUE(grid->SetItemFgColour(3, 3, RGB(0, 0, 255)));
    ASSERT_TRUE(grid->SetItemFont(3, 3, font));
    LOGFONT back;
    ASSERT_TRUE(grid->GetItemFont(3, 3, back));
    EXPECT_EQ(back.lfHeight, 30);
    EXPECT_EQ(back.lfWeight, 700);
    grid->SyncWithStore();
    const QRect rect = CellRect(3, 3);
    const QImage image = Render(grid.get());
    int blue = 0;
    for (int x = rect.left(); x < rect.right(); ++x)
        blue += PixelAt(image, {x, rect.center().y()}) == QColor(0, 0, 255) ? 1 : 0;
    EXPECT_GT(blue, rect.width() / 4);
}

// A number wider than its cell is never cut: it shows "#" characters filling
// the cell, after a General number has tried fewer decimals and then E
// notation, as a spreadsheet does. Text keeps its ellipsis, or is drawn as it
// stands without one.
TEST_F(GridCtrlTest, ANumberTooWideShowsHashesTextKeepsItsEllipsis)
{
    const QFontMetrics metrics(grid->font());
    const int hash = metrics.horizontalAdvance(QLatin1Char('#'));
    // Text widths in the grid's own font, used to size each case's cell.
    const auto width = [&metrics](const char* text) { return metrics.horizontalAdvance(QString(text)); };
    constexpr const char* kHashes = "#";
    constexpr const char* kElided = "...";
    struct SCase {
        const char* text;
        enum { Label, Number, General } kind;
        double value;
        uint32_t format;
        int width;
        const char* shown;
    };
    // 0.6109195434 fits as "0.61" in that width and drops to "0.6" one pixel narrower; 1234567.891
    // as General rounds to "1234568", then "1.2E+06", while the same value as a plain number shows
    // hashes.
    const SCase cases[] = {
        {"323,832.76", SCase::Number, 0, DT_RIGHT, width("323,832.76"), "323,832.76"},
        {"323,832.76", SCase::Number, 0, DT_RIGHT, width("323,832.76") - 1, kHashes},
        {"0.6109195434", SCase::General, 0.6109195434, CGridCell::kDefaultFormat, width("0.61"), "0.61"},
        {"0.6109195434", SCase::General, 0.6109195434, CGridCell::kDefaultFormat, width("0.61") - 1, "0.6"},
        {"1234567.891", SCase::General, 1234567.891, DT_RIGHT, width("1234568"), "1234568"},
        {"1234567.891", SCase::General, 1234567.891, DT_RIGHT, width("1234568") - 1, "1.2E+06"},
        {"1234567.891", SCase::Number, 1234567.891, DT_RIGHT, width("1234568"), kHashes},
        {"-0.000000123", SCase::General, -1.23e-7, DT_RIGHT, width("-1.2E-07"), "-1.2E-07"},
        // E notation keeps more of this value's digits than "0.0000001".
        {"0.000000123", SCase::General, 1.23e-7, DT_RIGHT, width("0.0000001"), "1.23E-07"},
        {"123456789012", SCase::General, 123456789012.0, DT_RIGHT, width("1.23E+11"), "1.23E+11"},
        {"64977", SCase::Number, 0, DT_RIGHT, 3 * hash - 1, kHashes},
        {"64977", SCase::General, 64977, DT_RIGHT, 3 * hash - 1, kHashes},
        {"A long label", SCase::Label, 0, CGridCell::kDefaultFormat, width("A long"), kElided},
        {"A long label", SCase::Label, 0, DT_RIGHT, width("A long"), "A long label"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(c.width);
        CGridCell cell;
        if (c.kind == SCase::General)
            cell.SetGeneralNumber(QString::fromLatin1(c.text), c.value);
        else
            cell.SetText(QString::fromLatin1(c.text), c.kind == SCase::Number);
        cell.SetFormat(c.format);
        const QString shown = CGridCtrl::DisplayText(cell, metrics, c.width);
        // Compared by pointer: only cases set from kHashes or kElided take these branches.
        if (c.shown == kHashes) {
            // Only "#" characters, as many as the width takes.
            EXPECT_EQ(shown, QString(shown.size(), QLatin1Char('#')));
            EXPECT_LE(metrics.horizontalAdvance(shown), c.width);
            // One more "#" would no longer fit, so the width is filled.
            EXPECT_GT(metrics.horizontalAdvance(shown + QLatin1Char('#')), c.width);
        } else if (c.shown == kElided) {
            EXPECT_TRUE(shown.startsWith(QStringLiteral("A"))) << shown.toStdString();
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        } else {
            EXPECT_EQ(shown.toStdString(), c.shown);
        }
    }
    // Through the grid: a number written as one, and text written over it.
    ASSERT_TRUE(grid->SetItemNumber(2, 2, QStringLiteral("1")));
    CGridCell cell;
    ASSERT_TRUE(grid->GetCell(2, 2, cell));
    EXPECT_TRUE(cell.IsNumber());
    ASSERT_TRUE(grid->SetItemText(2, 2, QStringLiteral("one")));
    ASSERT_TRUE(grid->GetCell(2, 2, cell));
    EXPECT_FALSE(cell.IsNumber());
}

// The sheet's fonts come as cell heights of its standard font: a 10-point
// font is 15 pixels of ascent and descent, which a spreadsheet draws with a
// 13-pixel em. The widths compared below are all measured in one installed
// face, so the check does not depend on which face stands in for "Arial".
TEST_F(GridCtrlTest, APositiveFontHeightIsTheCellHeightSoDatesFitWhereASpreadsheetShowsThem)
{
    struct SHeight {
        int32_t lfHeight;
        int em;
    };
    // Positive heights are cell heights mapped to a smaller em, 15 to 13 and 18 to 16; negative
    // heights are the em itself; the two extremes are expected to give 400 and 358.
    const SHeight heights[] = {{15, 13}, {18, 16},  {21, 19},  {9, 8},           {1, 1},
                               {-13, 13}, {-15, 15}, {-1, 1}, {INT32_MIN, 400}, {INT32_MAX, 358}};
    for (const SHeight& height : heights) {
        LOGFONT logFont;
        logFont.lfHeight = height.lfHeight;
        EXPECT_EQ(CGridCtrl::ScreenFont(logFont, grid->font()).pixelSize(), height.em) << height.lfHeight;
    }

    LOGFONT tenPoints;
    tenPoints.lfHeight = 15;
    // The installed family goes into the face name so the drawn font and the measured font are the
    // same face.
    QFontInfo(grid->font()).family().toStdU16String().copy(tenPoints.lfFaceName, 31);
    const QFont drawn = CGridCtrl::ScreenFont(tenPoints, grid->font());
    // A spreadsheet's default column holds 8.43 digits of the font it draws
    // and leaves 5 pixels round them: 64 pixels, 59 for text, in Arial.
    EXPECT_EQ(CGridCtrl::TextArea(QRect(0, 0, 64, 20)).width(), 59);
    QFont spreadsheetFont = drawn;
    spreadsheetFont.setPixelSize(13);
    const QFontMetricsF spreadsheet(spreadsheetFont);
    qreal digit = 0;
    for (char c = '0'; c <= '9'; ++c)
        digit = std::max(digit, spreadsheet.horizontalAdvance(QLatin1Char(c)));
    // The widest digit at a 13-pixel em, 8.43 of them plus the 5 pixels of margin, gives the
    // default column, and TextArea gives the width available for text in it.
    const int width = CGridCtrl::TextArea(QRect(0, 0, static_cast<int>(8.43 * digit) + 5, 20)).width();

    const QFontMetrics metrics(drawn);
    // As many "#" characters as the text width holds, what a number that does not fit is expected
    // to show.
    const QString hashes(width / metrics.horizontalAdvance(QLatin1Char('#')), QLatin1Char('#'));
    const std::pair<const char*, bool> texts[] = {
        {"10/1/1998", true}, {"11/1/1998", true}, {"12/1/1998", true}, {"$106.00", true},
        {"12/31/1998", false}, {"1,234,567.89", false},
    };
    for (const auto& [text, fits] : texts) {
        SCOPED_TRACE(text);
        CGridCell cell;
        cell.SetText(QString::fromLatin1(text), true);
        EXPECT_EQ(CGridCtrl::DisplayText(cell, metrics, width), fits ? QString::fromLatin1(text) : hashes);
    }
}

TEST_F(GridCtrlTest, WorkerWritesWhileInterfacePaints)
{
    grid->SetRowCount(2);
    std::atomic<bool> done{false};
    // The worker grows the grid one row at a time to 3000 rows and writes text, colour and a
    // border into each row while the GUI thread renders and pumps events.
    std::thread worker([this, &done] {
        for (int32_t row = 1; row < 3000; ++row) {
            grid->SetRowCount(row + 1);
            for (int32_t col = 1; col < 10; ++col) {
                grid->SetItemText(row, col, QString::number(row * col));
                grid->SetItemBkColour(row, col, RGB(row & 0xFF, 0, 0));
            }
            grid->SetCellBorder(row, 1, row, 2, 4, 0, 1, kBlack);
            grid->Invalidate();
        }
        done = true;
    });
    while (!done) {
        Render(grid.get());
        PumpEvents();
    }
    worker.join();
    // 3000 grid rows less the header row give 2999 model rows; the last cell holds 2999 × 9 =
    // 26991.
    EXPECT_TRUE(PumpUntil([this] { return grid->model()->rowCount() == 2999; }));
    EXPECT_EQ(grid->GetItemText(2999, 9), "26991");
}

} // namespace
