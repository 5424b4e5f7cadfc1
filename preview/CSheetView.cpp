/*
 * Shows one worksheet in the preview grid and feeds the page's formula bar. CreateSheetGrid places
 * the grid on the page, gives it its starting size and makes a filler bound to the sheet, the
 * workbook and this view. StartFilling hands that filler to the thread manager, which runs it on a
 * worker. While the worker fills, GrowToCell enlarges the grid as rows arrive. Grid indices are
 * the sheet's zero-based record indices plus one, because row 0 and column 0 are headers.
 */
#include "CSheetView.h"

#include "CExcelCelRange.h"
#include "CExcelWorkSheet.h"
#include "CSFSPreviewThreadManager.h"
#include "CSheetViewDataFiller.h"
#include "IPreviewPage.h"

#include <QShowEvent>

#include <algorithm>

CSheetView::CSheetView() : m_pThreadManager(new CSFSPreviewThreadManager) {}

CSheetView::~CSheetView()
{
    // The worker goes first: it writes through the filler into this grid.
    delete m_pThreadManager;
    delete m_pFiller;
}

bool CSheetView::CreateSheetGrid(CExcelData* excelData, CExcelWorkSheet* sheet, CExcelWorkBook* workbook,
                                 IPreviewPage* page)
{
    m_pData = excelData;
    m_pSheet = sheet;
    m_pWorkbook = workbook;
    m_pPage = page;
    SetEditable(false);
    // Without a page widget the grid has no parent and keeps its default geometry.
    QWidget* parent = page ? page->GetPageWidget() : nullptr;
    if (parent) {
        setParent(parent);
        setGeometry(page->GetGridRect());
    }
    setProperty("controlId", kControlId);
    setFrameShape(QFrame::Box);
    show();
    m_nRowCount = kInitialRows;
    m_nColumnCount = kInitialColumns;
    ApplyGridSize();
    delete m_pFiller;
    m_pFiller = new CSheetViewDataFiller;
    m_pFiller->Init(sheet, workbook, this);
    return true;
}

int CSheetView::StartFilling()
{
    m_pThreadManager->SetDataFiller(m_pFiller);
    return m_pThreadManager->StartThread();
}

void CSheetView::ApplyGridSize()
{
    SetRowCount(static_cast<int32_t>(m_nRowCount));
    SetColumnCount(m_nColumnCount);
    SetColumnWidth(0, kHeaderColumnWidth);
}

bool CSheetView::GrowToCell(uint32_t row, uint32_t col)
{
    // Only a row in the filler's current chunk may grow the grid. Any other row answers false and
    // leaves the counts as they are.
    if (!m_pFiller || !m_pFiller->IsRowInCurrentChunk(row))
        return false;
    if (row > m_nRowLimit || col > m_nColumnLimit)
        return false;
    bool grown = false;
    // With 100 rows, row 101 does not grow the grid (101 > 101 is false) but row 102 does. The new
    // count is row plus kRowGrowth, capped at one past the row limit.
    if (row > m_nRowCount + 1) {
        m_nRowCount = std::min(row + kRowGrowth, m_nRowLimit + 1);
        grown = true;
    }
    // Columns grow in whole steps of kColumnGrowth until the count plus one reaches col, and the
    // result is capped at the column limit itself.
    if (m_nColumnCount + 1u < col) {
        while (m_nColumnCount + 1u < col)
            m_nColumnCount = static_cast<uint16_t>(m_nColumnCount + kColumnGrowth);
        m_nColumnCount = static_cast<uint16_t>(std::min<uint32_t>(m_nColumnCount, m_nColumnLimit));
        grown = true;
    }
    if (grown)
        ApplyGridSize();
    // True even when nothing grew: the cell lies within the limits.
    return true;
}

QString CSheetView::ColumnLabel(int32_t index)
{
    // Grid column 1 gets the letters of record column 0. The header column and anything below it
    // get an empty label.
    return index < 1 ? QString() : QString::fromStdU16String(CExcelCelRange::ColumnLetters(uint32_t(index) - 1));
}

QString CSheetView::HeaderText(int32_t index, Qt::Orientation orientation) const
{
    // A row label is the grid index itself, so grid row 1 reads "1".
    return orientation == Qt::Vertical ? QString::number(index) : ColumnLabel(index);
}

CExcelRecordFormula* CSheetView::FindFormulaAt(int32_t recordRow, int32_t recordCol) const
{
    // Walks the sheet's whole formula list and returns the first formula whose zero-based position
    // is exactly this cell.
    for (CExcelRecordFormula* formula = m_pSheet->m_FormulaList.m_pHead; formula; formula = formula->m_pNext)
        if (formula->GetRow() == recordRow && formula->GetColumn() == recordCol)
            return formula;
    return nullptr;
}

CExcelRecordFormula* CSheetView::FindFormulaCovering(int32_t recordRow, int32_t recordCol) const
{
    // A shared formula covers an inclusive rectangle of record cells. The first covering formula
    // in list order is used.
    for (CExcelRecordFormula* formula = m_pSheet->m_FormulaList.m_pHead; formula; formula = formula->m_pNext)
        if (formula->GetSharedFormula() && formula->GetSharedFirstRow() <= recordRow &&
            recordRow <= formula->GetSharedLastRow() && formula->GetSharedFirstColumn() <= recordCol &&
            recordCol <= formula->GetSharedLastColumn())
            return formula;
    return nullptr;
}

QString CSheetView::FormulaBarText(int32_t row, int32_t col)
{
    QString text = GetItemText(row, col);
    // With no sheet, or for a header cell, the bar shows the cell's plain text.
    if (!m_pSheet || row < 1 || col < 1)
        return text;
    // The cell's own formula wins over a shared range that covers it.
    CExcelRecordFormula* formula = FindFormulaAt(row - 1, col - 1);
    if (!formula)
        formula = FindFormulaCovering(row - 1, col - 1);
    if (!formula)
        return text;
    // The "=" tells a formula from a text that reads like one.
    text = QString::fromStdU16String(formula->GetFormulaText(m_pData, m_pWorkbook, m_pSheet));
    // An empty formula text stays empty rather than showing a lone "=".
    return text.isEmpty() ? text : QLatin1Char('=') + text;
}

void CSheetView::SelectCells(CCellID current)
{
    if (!m_pPage)
        return;
    // The bar is cleared first, so it stays empty when the focus cell is -1.
    m_pPage->SetFormulaBarText(QString());
    if (current.row < 0 || current.col < 0)
        return;
    m_pPage->SetFormulaBarText(FormulaBarText(current.row, current.col));
}

void CSheetView::showEvent(QShowEvent* event)
{
    CGridCtrl::showEvent(event);
    if (!m_pPage)
        return;
    m_pPage->SetFormulaBarText(QString());
    const CCellRange range = GetSelectedCellRange();
    if (range.minCol < 0 || range.minRow < 0)
        return;
    m_pPage->SetFormulaBarText(GetItemText(range.minRow, range.minCol));
    // On show, a cell that has its own formula reads "Formula" in the bar. A cell covered only by
    // a shared formula keeps its text.
    if (m_pSheet && range.minRow >= 1 && range.minCol >= 1 && FindFormulaAt(range.minRow - 1, range.minCol - 1))
        m_pPage->SetFormulaBarText(QStringLiteral("Formula"));
}
