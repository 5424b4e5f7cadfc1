/*
 * Shows the store's sparse cells in a table view and paints them itself. Writers call the setters,
 * which go straight into the lock-guarded store. Changes to counts, sizes or borders, and
 * Invalidate, queue one throttled sync on the widget's thread. That sync pushes the counts to the
 * model, applies the queued sizes and repaints. Store positions are one higher than view
 * positions, because store row 0 and column 0 are the headers. paintEvent holds the store lock for
 * its whole pass. It draws gridlines, then each visible cell's fill, focus frame, text and border,
 * converting the store's Windows-style fonts and format bits to Qt ones.
 */
#include "CGridCtrl.h"

#include "CGridModel.h"
#include "GeneralNumberText.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace {

// Font sizes beyond this are taken as this.
constexpr int64_t kMaxFontPixels = 400;
// The sheet's standard font, Arial, in its own units: the em, and the cell
// (ascent 1854 and descent 434).
constexpr int64_t kStandardEmUnits = 2048;
constexpr int64_t kStandardCellUnits = 2288;

// COLORREF keeps red in the low byte, then green, then blue; for example, 0x0000FF gives pure red.
QColor ToColor(COLORREF colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

// Pen styles of the border as the sheet code numbers them.
Qt::PenStyle PenStyleOf(int32_t style)
{
    static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                               Qt::DashDotDotLine, Qt::NoPen};
    // Codes 0 to 5 pick a style, with 5 meaning no line; any other code draws solid.
    return style >= 0 && style < static_cast<int32_t>(std::size(kStyles)) ? kStyles[style] : Qt::SolidLine;
}

struct SLine {
    // For each end of one line, the flags pick the right or bottom edge of the range's rectangle
    // instead of the left or top.
    bool fromRight, fromBottom, toRight, toBottom;
};

// The lines of each side code, from corner to corner of the range.
constexpr SLine kLeft{false, true, false, false};
constexpr SLine kRight{true, true, true, false};
constexpr SLine kTop{false, false, true, false};
constexpr SLine kBottom{true, true, false, true};
constexpr SLine kUp{false, true, true, false};
constexpr SLine kDown{false, false, true, true};

struct SSideLines {
    const SLine* lines[4];
    int count;
};

// Indexed by the cell's side code: 0 to 3 are single sides, 4 is all four sides, and 5 and 6 are
// the two diagonals.
const SSideLines kSides[] = {
    {{&kLeft}, 1},   {{&kRight}, 1}, {{&kTop}, 1}, {{&kBottom}, 1},
    {{&kBottom, &kLeft, &kTop, &kRight}, 4}, {{&kUp}, 1}, {{&kDown}, 1},
};

int HorizontalAlignment(uint32_t format)
{
    // DT_CENTER is tested first, so a format with both the centre and right bits is centred.
    if (format & DT_CENTER)
        return Qt::AlignHCenter;
    return (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
}

// Vertical placement only applies to single-line text; other text starts at
// the top.
int VerticalAlignment(uint32_t format)
{
    if (!(format & DT_SINGLELINE))
        return Qt::AlignTop;
    // DT_BOTTOM wins over DT_VCENTER when both are set.
    if (format & DT_BOTTOM)
        return Qt::AlignBottom;
    return (format & DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
}

} // namespace

// The model reads m_store directly and asks HeaderText for header labels.
CGridCtrl::CGridCtrl(QWidget* parent)
    : QTableView(parent),
      m_pModel(new CGridModel(
          m_store, [this](int32_t index, Qt::Orientation orientation) { return HeaderText(index, orientation); },
          this))
{
    setModel(m_pModel);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(20);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setDefaultSectionSize(64);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
}

CGridCtrl::~CGridCtrl() = default;

void CGridCtrl::SetRowCount(int32_t rows)
{
    // The count goes straight into the store; the model and view catch up at the next
    // SyncWithStore.
    m_store.SetRowCount(rows);
    RequestSync();
}

void CGridCtrl::SetColumnCount(int32_t columns)
{
    m_store.SetColumnCount(columns);
    RequestSync();
}

// The content setters write the store only and request no sync, so a caller that wants the view
// updated calls Invalidate.
bool CGridCtrl::SetItemText(int32_t row, int32_t col, const QString& text) { return m_store.SetText(row, col, text); }

bool CGridCtrl::SetItemNumber(int32_t row, int32_t col, const QString& text)
{
    return m_store.SetText(row, col, text, true);
}

bool CGridCtrl::SetItemGeneralNumber(int32_t row, int32_t col, const QString& text, double value)
{
    return m_store.SetGeneralNumber(row, col, text, value);
}

bool CGridCtrl::SetItemFormat(int32_t row, int32_t col, uint32_t format) { return m_store.SetFormat(row, col, format); }

bool CGridCtrl::SetItemBkColour(int32_t row, int32_t col, COLORREF colour)
{
    return m_store.SetBackColour(row, col, colour);
}

bool CGridCtrl::SetItemFgColour(int32_t row, int32_t col, COLORREF colour)
{
    return m_store.SetTextColour(row, col, colour);
}

bool CGridCtrl::SetItemFont(int32_t row, int32_t col, const LOGFONT& font) { return m_store.SetFont(row, col, font); }

bool CGridCtrl::SetRowHeight(int32_t row, int32_t pixels)
{
    const bool done = m_store.SetRowHeight(row, pixels);
    if (done)
        RequestSync();
    return done;
}

bool CGridCtrl::SetColumnWidth(int32_t col, int32_t pixels)
{
    const bool done = m_store.SetColumnWidth(col, pixels);
    if (done)
        RequestSync();
    return done;
}

bool CGridCtrl::SetCellBorder(int32_t minRow, int32_t minCol, int32_t maxRow, int32_t maxCol, int32_t side,
                              int32_t penStyle, int32_t width, COLORREF colour)
{
    const bool done = m_store.SetBorder(CCellRange{minRow, minCol, maxRow, maxCol}, side, penStyle, width, colour);
    if (done)
        RequestSync();
    return done;
}

bool CGridCtrl::GetItemFont(int32_t row, int32_t col, LOGFONT& font) const
{
    CGridCell cell;
    // Gives false for a cell never written and for one with kNoFont, since GetFont rejects a
    // negative index. The two calls lock separately.
    return m_store.GetCell(row, col, cell) && m_store.GetFont(cell.GetFontIndex(), font);
}

void CGridCtrl::Invalidate() { RequestSync(); }

void CGridCtrl::RequestSync()
{
    // One queued call at a time, however many changes the worker makes
    // meanwhile; the call takes all of them.
    if (!m_bSyncPending.exchange(true))
        QMetaObject::invokeMethod(this, [this] { OnSyncRequested(); }, Qt::QueuedConnection);
}

void CGridCtrl::OnSyncRequested()
{
    // Before the first sync the timer is invalid, which counts as a full interval, so the first
    // request syncs at once.
    const qint64 since = m_lastSync.isValid() ? m_lastSync.elapsed() : kMinSyncIntervalMs;
    // A later request waits out the rest of the interval, for example kMinSyncIntervalMs minus 10
    // when 10 ms have passed. The flag stays set during the wait, so further requests add no
    // calls.
    if (since >= kMinSyncIntervalMs)
        SyncWithStore();
    else
        QTimer::singleShot(static_cast<int>(kMinSyncIntervalMs - since), this, [this] { SyncWithStore(); });
}

void CGridCtrl::SyncWithStore()
{
    m_lastSync.start();
    // The flag is cleared before the store is read, so a change made after this point queues a new
    // sync instead of being missed.
    m_bSyncPending.store(false);
    const int32_t rows = m_store.GetRowCount();
    const int32_t columns = m_store.GetColumnCount();
    m_pModel->SetGridCounts(rows, columns);
    const SGridSizeChanges sizes = m_store.TakeSizeChanges();
    for (const auto& [row, pixels] : sizes.rowHeights) {
        // Store row 0 is the column-heading row, so its height sets the horizontal header's
        // height. Any other row r maps to view row r - 1, and rows past the count are dropped.
        if (row == 0)
            horizontalHeader()->setFixedHeight(pixels);
        else if (row < rows)
            verticalHeader()->resizeSection(row - 1, pixels);
    }
    for (const auto& [col, pixels] : sizes.columnWidths) {
        // Column 0's width is kept here, and FitRowHeader applies it as the least width of the
        // row-number header.
        if (col == 0)
            m_nHeaderColumnWidth = pixels;
        else if (col < columns)
            horizontalHeader()->resizeSection(col - 1, pixels);
    }
    FitRowHeader();
    viewport()->update();
}

void CGridCtrl::FitRowHeader()
{
    // The header's own size hint measures its first and last labels; row
    // numbers only grow, so the last is the widest.
    const int fit = m_pModel->rowCount() > 0 ? verticalHeader()->sizeHint().width() : 0;
    // The larger of the sheet's header width and the width the labels need wins, so row numbers
    // are never cut.
    const int width = std::max(m_nHeaderColumnWidth, fit);
    // setFixedWidth sets the maximum too, so comparing against it skips a relayout when the width
    // is already right.
    if (width > 0 && verticalHeader()->maximumWidth() != width)
        verticalHeader()->setFixedWidth(width);
}

void CGridCtrl::SetEditable(bool editable)
{
    setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             : QAbstractItemView::NoEditTriggers);
}

CCellRange CGridCtrl::GetSelectedCellRange() const
{
    const QModelIndexList chosen = selectionModel()->selectedIndexes();
    if (chosen.isEmpty())
        return {};
    // Starts from an empty box and widens it over every selected index, in 1-based store
    // positions; separate blocks give their bounding rectangle. Example: view cells (0,0) and
    // (2,3) give rows 1 to 3 and columns 1 to 4.
    CCellRange range{INT32_MAX, INT32_MAX, -1, -1};
    for (const QModelIndex& index : chosen) {
        range.minRow = std::min(range.minRow, index.row() + 1);
        range.minCol = std::min(range.minCol, index.column() + 1);
        range.maxRow = std::max(range.maxRow, index.row() + 1);
        range.maxCol = std::max(range.maxCol, index.column() + 1);
    }
    return range;
}

CCellID CGridCtrl::GetFocusCell() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? CCellID{current.row() + 1, current.column() + 1} : CCellID{};
}

void CGridCtrl::SetFocusCell(int32_t row, int32_t col)
{
    // View positions are one lower. A position outside the model gives an invalid index, and then
    // nothing happens.
    const QModelIndex index = m_pModel->index(row - 1, col - 1);
    if (index.isValid())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

bool CGridCtrl::GetCellRect(int32_t row, int32_t col, QRect& rect) const
{
    if (row < 1 || col < 1 || row > m_pModel->rowCount() || col > m_pModel->columnCount())
        return false;
    const int y = rowViewportPosition(row - 1);
    const int x = columnViewportPosition(col - 1);
    // A negative position means the row or column is scrolled out above or to the left of the
    // viewport.
    if (y < 0 || x < 0 || isRowHidden(row - 1) || isColumnHidden(col - 1))
        return false;
    rect = QRect(x, y, columnWidth(col - 1), rowHeight(row - 1));
    return true;
}

bool CGridCtrl::GetCellRangeRect(const CCellRange& range, QRect& rect) const
{
    QRect first;
    if (!range.IsValid() || !GetCellRect(range.minRow, range.minCol, first))
        return false;
    // Only the top-left cell must be visible. The far corner is clamped to the grid and may lie
    // beyond the viewport.
    const int32_t lastRow = std::min<int32_t>(range.maxRow, m_pModel->rowCount());
    const int32_t lastCol = std::min<int32_t>(range.maxCol, m_pModel->columnCount());
    // The -1 makes the rectangle end on the range's last pixel row and column, where the gridlines
    // are drawn.
    const int bottom = rowViewportPosition(lastRow - 1) + rowHeight(lastRow - 1) - 1;
    const int right = columnViewportPosition(lastCol - 1) + columnWidth(lastCol - 1) - 1;
    rect = QRect(QPoint(first.left(), first.top()), QPoint(right, bottom));
    return true;
}

void CGridCtrl::SelectCells(CCellID) {}

QString CGridCtrl::HeaderText(int32_t, Qt::Orientation) const { return {}; }

void CGridCtrl::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Called after the base, so GetFocusCell already reports the new current cell.
    SelectCells(GetFocusCell());
}

void CGridCtrl::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTableView::selectionChanged(selected, deselected);
    // paintEvent draws the selection itself, so any change repaints the whole viewport.
    viewport()->update();
    SelectCells(GetFocusCell());
}

void CGridCtrl::scrollContentsBy(int dx, int dy)
{
    // A border is drawn through its range's top-left cell only; a scrolled
    // copy of old pixels would keep one whose cell has left the view.
    QTableView::scrollContentsBy(dx, dy);
    viewport()->update();
}

// Uses FindFontLocked, so the caller holds the store lock, as paintEvent does. Each table index is
// converted once and its QFont is kept in m_screenFonts. A cell without a font, or with kNoFont,
// uses the widget's font.
QFont CGridCtrl::FontOf(const CGridCell* cell)
{
    const LOGFONT* logFont = cell ? m_store.FindFontLocked(cell->GetFontIndex()) : nullptr;
    if (!logFont)
        return font();
    const auto index = static_cast<size_t>(cell->GetFontIndex());
    if (m_screenFonts.size() <= index)
        m_screenFonts.resize(index + 1);
    if (!m_screenFonts[index])
        m_screenFonts[index] = ScreenFont(*logFont, font());
    return *m_screenFonts[index];
}

QFont CGridCtrl::ScreenFont(const LOGFONT& logFont, const QFont& base)
{
    QFont screen = base;
    const QString face = QString::fromUtf16(logFont.lfFaceName);
    // An empty face name keeps the base family.
    if (!face.isEmpty())
        screen.setFamilies({face});
    // A weight of 0 or less keeps the base weight; larger weights are clamped to 1..1000.
    if (logFont.lfWeight > 0)
        screen.setWeight(static_cast<QFont::Weight>(std::clamp(logFont.lfWeight, 1, 1000)));
    screen.setItalic(logFont.lfItalic != 0);
    screen.setUnderline(logFont.lfUnderline != 0);
    screen.setStrikeOut(logFont.lfStrikeOut != 0);
    // A negative height is the em size in pixels and is used as it is. A positive height is the
    // cell height, scaled by 2048/2288 and rounded: 20 gives (20 * 2048 + 1144) / 2288 = 18
    // pixels. Zero keeps the base size, and magnitudes above 400 are taken as 400.
    const int64_t pixels = std::clamp<int64_t>(std::abs(int64_t{logFont.lfHeight}), 1, kMaxFontPixels);
    if (logFont.lfHeight < 0)
        screen.setPixelSize(static_cast<int>(pixels));
    else if (logFont.lfHeight > 0)
        screen.setPixelSize(static_cast<int>(std::max<int64_t>(
            (pixels * kStandardEmUnits + kStandardCellUnits / 2) / kStandardCellUnits, 1)));
    return screen;
}

// The last pixel column and row hold paintEvent's gridlines, so they are left out along with the
// side margins.
QRect CGridCtrl::TextArea(const QRect& cell) { return cell.adjusted(kCellMargin, 0, -kCellMargin - 1, -1); }

void CGridCtrl::DrawCell(QPainter& painter, const QRect& rect, const CGridCell* cell, bool selected, bool focus)
{
    const QPalette& colours = palette();
    QColor text = cell && cell->HasTextClr() ? ToColor(cell->GetTextClr()) : colours.color(QPalette::Text);
    // Selection replaces both the cell's background and its text colour.
    if (selected) {
        painter.fillRect(rect, ToColor(kSelectionColour));
        text = colours.color(QPalette::HighlightedText);
    } else if (cell && cell->HasBackClr()) {
        painter.fillRect(rect, ToColor(cell->GetBackClr()));
    }
    if (focus) {
        // On a selected cell the frame takes the highlighted text colour, so it stays visible
        // against the selection fill.
        painter.setPen(QPen(selected ? text : colours.color(QPalette::Text), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    // An empty or never-written cell still gets the fill and focus frame above.
    if (!cell || cell->GetText().isEmpty())
        return;
    const uint32_t format = cell->GetFormat();
    const QRect area = TextArea(rect);
    painter.setFont(FontOf(cell));
    painter.setPen(text);
    const QString shown = DisplayText(*cell, painter.fontMetrics(), area.width());
    // Wrapping and single-line layout follow the cell's DT_ bits; the default format is
    // single-line with an end ellipsis.
    const int flags = HorizontalAlignment(format) | VerticalAlignment(format) |
                      ((format & DT_WORDBREAK) ? Qt::TextWordWrap : 0) |
                      ((format & DT_SINGLELINE) ? Qt::TextSingleLine : 0);
    painter.drawText(area, flags, shown);
}

QString CGridCtrl::DisplayText(const CGridCell& cell, const QFontMetrics& metrics, int width)
{
    const QString& text = cell.GetText();
    if (cell.IsNumber()) {
        // A number is never shown in part: a cut-off number reads as
        // another number.
        if (metrics.horizontalAdvance(text) <= width)
            return text;
        if (cell.IsGeneral()) {
            // ShorterGeneralText offers shorter forms, and the callback accepts one only if it
            // fits the width. An empty result means none fit, and the '#' fill follows.
            const QString shorter = ShorterGeneralText(
                text, cell.GetValue(), [&](const QString& candidate) { return metrics.horizontalAdvance(candidate) <= width; });
            if (!shorter.isEmpty())
                return shorter;
        }
        // The '#' width is kept at least 1, so the division is never by zero. A 50-pixel area with
        // 7-pixel '#' characters shows 7 of them, and a negative width shows none.
        const int hash = std::max(metrics.horizontalAdvance(QLatin1Char('#')), 1);
        return QString(std::max(width, 0) / hash, QLatin1Char('#'));
    }
    // Non-number text is elided only when its format asks for it; otherwise it goes to drawText
    // whole.
    if (cell.GetFormat() & DT_END_ELLIPSIS)
        return metrics.elidedText(text, Qt::ElideRight, width);
    return text;
}

void CGridCtrl::DrawBorder(QPainter& painter, const CGridCell& cell) const
{
    QRect rect;
    const int32_t side = cell.GetBorderSide();
    // Nothing is drawn when the range cannot be placed, as when its top-left cell is not visible,
    // or when the side code is outside kSides.
    if (!GetCellRangeRect(cell.GetBorderRange(), rect) || side < 0 || side >= static_cast<int32_t>(std::size(kSides)))
        return;
    // A negative width becomes 0, which Qt draws as a one-pixel cosmetic line.
    QPen pen(ToColor(cell.GetBorderColor()), std::max(cell.GetBorderWidth(), 0), PenStyleOf(cell.GetBorderPenStyle()),
             Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    const SSideLines& lines = kSides[side];
    for (int n = 0; n < lines.count; ++n) {
        const SLine& line = *lines.lines[n];
        painter.drawLine(QPoint(line.fromRight ? rect.right() : rect.left(), line.fromBottom ? rect.bottom() : rect.top()),
                         QPoint(line.toRight ? rect.right() : rect.left(), line.toBottom ? rect.bottom() : rect.top()));
    }
    // The pen is cleared so later drawing does not inherit the border's pen.
    painter.setPen(Qt::NoPen);
}

void CGridCtrl::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    // The exposed area is cleared first, because this method replaces the view's own item
    // painting.
    painter.fillRect(event->rect(), palette().color(QPalette::Base));
    const int rows = m_pModel->rowCount();
    const int columns = m_pModel->columnCount();
    if (rows == 0 || columns == 0)
        return;
    // rowAt gives -1 where there is no row; the first row is then taken as 0.
    const int firstRow = std::max(rowAt(0), 0);
    const int firstCol = std::max(columnAt(0), 0);
    int lastRow = rowAt(viewport()->height() - 1);
    int lastCol = columnAt(viewport()->width() - 1);
    // When the viewport reaches past the last row or column, the last one is used.
    lastRow = lastRow < 0 ? rows - 1 : lastRow;
    lastCol = lastCol < 0 ? columns - 1 : lastCol;
    const int bottom = rowViewportPosition(lastRow) + rowHeight(lastRow) - 1;
    const int right = columnViewportPosition(lastCol) + columnWidth(lastCol) - 1;

    // Pen width 0 is a cosmetic one-pixel pen. Each cell's gridlines lie on its last pixel column
    // and row, matching TextArea.
    painter.setPen(QPen(ToColor(kGridLineColour), 0));
    for (int c = firstCol; c <= lastCol; ++c) {
        const int x = columnViewportPosition(c) + columnWidth(c) - 1;
        painter.drawLine(x, 0, x, bottom);
    }
    for (int r = firstRow; r <= lastRow; ++r) {
        const int y = rowViewportPosition(r) + rowHeight(r) - 1;
        painter.drawLine(0, y, right, y);
    }
    painter.setPen(Qt::NoPen);

    const QModelIndex focus = currentIndex();
    const QItemSelectionModel* selection = selectionModel();
    // The lock is held across the whole cell pass, so the pointers from FindLocked and FontOf stay
    // valid and the worker cannot change cells mid-paint.
    const auto lock = m_store.Lock();
    for (int r = firstRow; r <= lastRow; ++r) {
        // Hidden rows are skipped here; hidden columns have zero width, so the size check below
        // drops them.
        if (isRowHidden(r))
            continue;
        for (int c = firstCol; c <= lastCol; ++c) {
            const QRect rect(columnViewportPosition(c), rowViewportPosition(r), columnWidth(c), rowHeight(r));
            if (rect.width() <= 0 || rect.height() <= 0)
                continue;
            const QModelIndex index = m_pModel->index(r, c);
            // Store coordinates are one higher, because store row 0 and column 0 are the headers.
            const CGridCell* cell = m_store.FindLocked(r + 1, c + 1);
            DrawCell(painter, rect, cell, selection->isSelected(index), index == focus);
            // Every cell of a bordered range has the flag, but DrawBorder draws nothing unless
            // GetCellRangeRect can place that cell's own border range.
            if (cell && cell->HasBorder())
                DrawBorder(painter, *cell);
        }
    }
}
