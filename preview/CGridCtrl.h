#pragma once

#include "CGridCellStore.h"

#include <QElapsedTimer>
#include <QFont>
#include <QTableView>

#include <atomic>
#include <optional>
#include <vector>

class CGridModel;

// The preview's grid control: one fixed header row (grid row 0, shown as the
// horizontal header) and one fixed header column (grid column 0, the vertical
// header) round a sparse store of data cells.
//
// Threads: the setters, the getters and Invalidate may be called from any
// thread (the fill worker writes while the interface thread paints); they go
// through the store's lock. What the view shows (counts, sizes, pixels) is
// brought up to date on the interface thread by a queued call that every
// change requests. Everything else runs on the interface thread.
//
// Painting draws the grid lines first, then every visible data cell and,
// right after a cell that takes part in a border, the border it holds.
class CGridCtrl : public QTableView {
public:
    // The grid lines and the fill of a selected cell.
    static constexpr COLORREF kGridLineColour = RGB(192, 192, 192);
    static constexpr COLORREF kSelectionColour = RGB(182, 202, 234);
    // Text margin inside a cell, in pixels, on either side of the text; the
    // grid line takes one more on the right. A spreadsheet's column widths
    // leave the same room round the text, so what it shows in a column fits
    // here too.
    static constexpr int kCellMargin = 2;
    // The shortest time between two updates of what the view shows: a fill
    // asks for a repaint several times per 100 rows, and the interface thread
    // must stay free for the user.
    static constexpr int kMinSyncIntervalMs = 25;

    explicit CGridCtrl(QWidget* parent = nullptr);
    ~CGridCtrl() override;

    // Any thread. Counts include the header row and column.
    void SetRowCount(int32_t rows);
    void SetColumnCount(int32_t columns);
    int32_t GetRowCount() const { return m_store.GetRowCount(); }
    int32_t GetColumnCount() const { return m_store.GetColumnCount(); }

    // Any thread. False (and nothing changed) for a cell outside the grid or
    // in the header row or column.
    bool SetItemText(int32_t row, int32_t col, const QString& text);
    // The text of a number: when it does not fit the cell it shows as "#"
    // characters filling the cell, as a spreadsheet shows it.
    bool SetItemNumber(int32_t row, int32_t col, const QString& text);
    // A number in the General format: too wide, it first shows with fewer
    // decimals, then in E notation, and only then as "#" characters.
    bool SetItemGeneralNumber(int32_t row, int32_t col, const QString& text, double value);
    bool SetItemFormat(int32_t row, int32_t col, uint32_t format);
    bool SetItemBkColour(int32_t row, int32_t col, COLORREF colour);
    bool SetItemFgColour(int32_t row, int32_t col, COLORREF colour);
    bool SetItemFont(int32_t row, int32_t col, const LOGFONT& font);
    // Row 0 is the header row's height, column 0 the header column's width.
    bool SetRowHeight(int32_t row, int32_t pixels);
    bool SetColumnWidth(int32_t col, int32_t pixels);
    // Gives the range a border: every cell of it takes part, its top-left cell
    // holds the range and the pen. Side: 0 left, 1 right, 2 top, 3 bottom,
    // 4 all four, 5 and 6 the diagonals, anything else nothing.
    bool SetCellBorder(int32_t minRow, int32_t minCol, int32_t maxRow, int32_t maxCol, int32_t side,
                       int32_t penStyle, int32_t width, COLORREF colour);

    QString GetItemText(int32_t row, int32_t col) const { return m_store.GetText(row, col); }
    bool GetCell(int32_t row, int32_t col, CGridCell& cell) const { return m_store.GetCell(row, col, cell); }
    bool GetItemFont(int32_t row, int32_t col, LOGFONT& font) const;
    // A repaint request: the whole grid is redrawn soon.
    void Invalidate();

    // Interface thread.
    void SetEditable(bool editable);
    // The selection's bounding range in grid cells; all -1 when nothing is
    // selected.
    CCellRange GetSelectedCellRange() const;
    CCellID GetFocusCell() const;
    // Makes a data cell the focus cell and the selection.
    void SetFocusCell(int32_t row, int32_t col);
    // The pixel rectangle of a visible data cell in the viewport; false when
    // the cell is not shown.
    bool GetCellRect(int32_t row, int32_t col, QRect& rect) const;
    // Right and bottom are the range's last pixel lines. False when the range
    // is not valid or its top-left cell is not shown.
    bool GetCellRangeRect(const CCellRange& range, QRect& rect) const;
    // Shows what the store holds: counts, sizes and cells. Runs by itself
    // after changes; callable directly on the interface thread.
    void SyncWithStore();

    // What a cell shows in width pixels of metrics' font: a number too wide
    // becomes "#" characters filling the width (a General number first tries
    // its shorter texts), other text too wide is elided when its format asks
    // for the ellipsis.
    static QString DisplayText(const CGridCell& cell, const QFontMetrics& metrics, int width);
    // The font a cell's LOGFONT is drawn in, made from the grid's font. A
    // negative height is the em size; a positive one, as the sheet's fonts
    // give it, is a cell height (ascent and descent) of the sheet's standard
    // font, whose em is its fraction 2048/2288: 15 pixels are a 13-pixel em,
    // as a spreadsheet draws a 10-point font. The face that stands in for a
    // missing one has no say: its line spacing is its own, not the sheet's.
    static QFont ScreenFont(const LOGFONT& logFont, const QFont& base);
    // Where a cell's text is drawn in the cell's rectangle.
    static QRect TextArea(const QRect& cell);

protected:
    // Called on every change of the focus cell or the selection.
    virtual void SelectCells(CCellID current);
    // The label of a header cell: grid row index (vertical) or grid column
    // index (horizontal). Empty by default.
    virtual QString HeaderText(int32_t index, Qt::Orientation orientation) const;

    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    void RequestSync();
    // The header column takes the width the store gives it, widened to fit
    // the longest row label.
    void FitRowHeader();
    // The queued update: now, or once the shortest interval has passed.
    void OnSyncRequested();
    void DrawCell(QPainter& painter, const QRect& rect, const CGridCell* cell, bool selected, bool focus);
    void DrawBorder(QPainter& painter, const CGridCell& cell) const;
    QFont FontOf(const CGridCell* cell);

    CGridCellStore m_store;
    CGridModel* m_pModel;
    std::atomic<bool> m_bSyncPending{false};
    QElapsedTimer m_lastSync;
    int m_nHeaderColumnWidth = 0;
    // Screen fonts of the store's font table, made on first use while
    // painting.
    std::vector<std::optional<QFont>> m_screenFonts;
};
