/*
 * Lists every sheet of every workbook in the data as tabs and shows one of them in a fresh grid.
 * Sheets get one running number across workbooks, counted the same way in FindSheet and in the tab
 * strip, so tab data n finds sheet n. ShowSheet builds the new grid before deleting the old one,
 * places it and the tabs from the page's rectangles, then starts the fill.
 */
#include "CSheetViewer.h"

#include "CCustomTabCtrl.h"
#include "CExcelData.h"
#include "CExcelWorkBook.h"
#include "CSheetView.h"
#include "IPreviewPage.h"

#include <QSignalBlocker>

namespace {

const QString kUnnamedTab = QStringLiteral("Unnamed1");

} // namespace

CSheetViewer::~CSheetViewer() { delete m_pView; }

bool CSheetViewer::FindSheet(int32_t n, CExcelWorkSheet*& sheet, CExcelWorkBook*& workbook) const
{
    if (n < 0)
        return false;
    // The count runs on across workbooks: with two sheets in the first workbook, the second
    // workbook's first sheet is number 2.
    int32_t number = 0;
    for (CExcelWorkBook* book = m_pData->m_pWorkBookList->m_pHead; book; book = book->m_pNext)
        for (CExcelWorkSheet* each = book->m_SheetList.m_pHead; each; each = each->m_pNext, ++number)
            if (number == n) {
                sheet = each;
                workbook = book;
                return true;
            }
    return false;
}

bool CSheetViewer::ShowWorkbook()
{
    if (!m_pData || !m_pPage)
        return false;
    CCustomTabCtrl* tabs = m_pPage->GetTabCtrl();
    if (tabs) {
        // Rebuilding the strip is no choice of the user.
        const QSignalBlocker quiet(tabs);
        tabs->DeleteAllItems();
        int32_t number = 0;
        for (CExcelWorkBook* book = m_pData->m_pWorkBookList->m_pHead; book; book = book->m_pNext)
            for (CExcelWorkSheet* sheet = book->m_SheetList.m_pHead; sheet; sheet = sheet->m_pNext, ++number) {
                const QString name = QString::fromStdU16String(sheet->GetName());
                const int at = tabs->InsertItem(tabs->GetItemCount(), CCustomTabCtrl::TabTextOf(name), number);
                tabs->SetItemTooltipText(at, name);
            }
        // Without sheets an empty grid fills the page; the ShowSheet(0) below then finds no sheet
        // and leaves that grid in place.
        if (tabs->GetItemCount() == 0) {
            tabs->SetItemTooltipText(tabs->InsertItem(0, kUnnamedTab, 0), kUnnamedTab);
            delete m_pView;
            m_pView = new CSheetView;
            m_pView->CreateSheetGrid(nullptr, nullptr, nullptr, m_pPage);
            PlaceGridAndTabs();
        }
        tabs->SetCurSel(0);
    }
    // The result of ShowSheet is not passed on: ShowWorkbook returns true whenever data and page
    // exist.
    ShowSheet(0);
    return true;
}

bool CSheetViewer::ShowSheet(int32_t n)
{
    if (!m_pPage || !m_pData || !m_pData->m_pWorkBookList->m_pHead)
        return false;
    CExcelWorkSheet* sheet = nullptr;
    CExcelWorkBook* workbook = nullptr;
    if (!FindSheet(n, sheet, workbook))
        return false;
    // The old grid is hidden at once but deleted only after the new one is created.
    if (m_pView)
        m_pView->hide();
    auto* view = new CSheetView;
    view->CreateSheetGrid(m_pData, sheet, workbook, m_pPage);
    delete m_pView;
    m_pView = view;
    PlaceGridAndTabs();
    m_pView->StartFilling();
    return true;
}

void CSheetViewer::PlaceGridAndTabs()
{
    if (!m_pPage->GetPageWidget())
        return;
    if (m_pView) {
        m_pView->setGeometry(m_pPage->GetGridRect());
        m_pView->show();
    }
    if (CCustomTabCtrl* tabs = m_pPage->GetTabCtrl()) {
        tabs->setGeometry(m_pPage->GetTabStripRect());
        tabs->show();
    }
}
