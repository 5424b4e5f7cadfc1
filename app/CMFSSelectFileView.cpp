/*
 * Shows the multiple-file source list as numbered rows, removes one or all entries, leaves adding
 * files to the document, and moves on to the save options. The container's m_SourceList is the
 * only store. OnUpdate rebuilds the list widget from it after each change here and when views
 * update. Removal is refused while g_bMFSRunning is set. Commands arrive through OnCmdMsg, whether
 * from the page's buttons or from the frame.
 */
#include "CMFSSelectFileView.h"

#include "CListCtrlFile.h"
#include "CMainFrame.h"
#include "CPageButton.h"
#include "CMFSDataContainer.h"
#include "CTQExcelApp.h"
#include "CTQExcelDoc.h"
#include "CViewManger.h"
#include "MFSRunState.h"
#include "MFSStrings.h"
#include "PageLayout.h"
#include "ResourceIds.h"
#include "ResourceText.h"
#include "RunListRows.h"
#include "Sinks.h"

#include <QResizeEvent>

CMFSSelectFileView::CMFSSelectFileView(QWidget* parent)
    : CWizardPage(kIndex, parent),
      m_pFileList(new CListCtrlFile(this)),
      m_pRemoveFile(new CPageButton(FromResource(res::kMfsRemoveFile), res::kIdMfsRemoveFile,
                                    CPageButton::kBmpRemoveFile, this)),
      m_pRemoveAll(new CPageButton(FromResource(res::kMfsRemoveAllFiles), res::kIdMfsRemoveAllFiles,
                                   CPageButton::kBmpRemoveAllFiles, this)),
      m_pAddFiles(new CPageButton(FromResource(res::kMfsAddFiles), res::kCmdSelectFileToRepair,
                                  CPageButton::kBmpAddFiles, this)),
      m_pRepairAndSave(new CPageButton(FromResource(res::kMfsRepairAndSave), res::kCmdRepair,
                                       CPageButton::kBmpRepairAndSave, this))
{
    m_pFileList->setProperty("controlId", res::kIdMfsFileList);
    // The style and the file columns are set once here; OnUpdate only clears and refills rows.
    SetRunListStyle(m_pFileList);
    m_pFileList->InsertFileColumns();
}

void CMFSSelectFileView::resizeEvent(QResizeEvent* event)
{
    CWizardPage::resizeEvent(event);
    const QSize client = ClientSize(this);
    const int cx = client.width();
    const int cy = client.height();
    // m_rectList is kept because PageTexts positions the prompt above the list. Before the first
    // resize it is an empty rectangle.
    m_rectList = QRect(kPageMarginLeft, kPageMarginTop + 100, cx - kPageMarginLeft - kPageMarginRight,
                       cy - kPageMarginTop - 100 - kPageMarginBottom);
    PlaceInClient(this, m_pFileList, m_rectList.x(), m_rectList.y(), m_rectList.width(), m_rectList.height());
    // The buttons are placed relative to the right edge, with the remove pair near the top and the
    // add and repair pair at the bottom.
    PlaceInClient(this, m_pRemoveFile, cx - 320, 108, 135, 42);
    PlaceInClient(this, m_pRemoveAll, cx - 180, 108, 155, 42);
    PlaceInClient(this, m_pAddFiles, cx - 310, cy - 62, 115, 42);
    PlaceInClient(this, m_pRepairAndSave, cx - 175, cy - 62, 155, 42);
}

std::vector<CWizardPage::SPageText> CMFSSelectFileView::PageTexts() const
{
    // The prompt sits in a band from 95 px to 57 px above the list's top, across the list's width.
    const QRect text(QPoint(m_rectList.left(), m_rectList.top() - 95),
                     QPoint(m_rectList.right(), m_rectList.top() - 57));
    QString prompt = FromResource(res::kMfsSelectPrompt);
    // Carriage returns are removed, so a CR LF line break in the resource text becomes a single
    // break.
    prompt.remove(QLatin1Char('\r'));
    return {{text, prompt}};
}

void CMFSSelectFileView::OnShowWindow(bool show)
{
    if (show)
        m_pAddFiles->setFocus();
}

void CMFSSelectFileView::OnUpdate(CWizardPage*)
{
    CTQExcelDoc* doc = GetDocument();
    if (!doc || !doc->m_pMFSContainer)
        return;
    // The list is rebuilt wholesale. Row n gets its number from its index, so numbers stay
    // contiguous after a removal.
    m_pFileList->clear();
    const QStringList& sources = doc->m_pMFSContainer->m_SourceList;
    for (int n = 0; n < sources.size(); ++n)
        AppendNumberedRow(m_pFileList, n, {sources.at(n)});
}

bool CMFSSelectFileView::OnCmdMsg(int id)
{
    switch (id) {
    case res::kCmdSelectFileToRepair:
    case res::kCmdSelect:
        OnAddFiles();
        return true;
    case res::kIdMfsRemoveFile:
        OnRemoveFile();
        return true;
    case res::kIdMfsRemoveAllFiles:
        OnRemoveAllFiles();
        return true;
    case res::kCmdRepair:
        OnRepairAndSave();
        return true;
    case res::kCmdToolsSave:
        return ForwardToolsSave();
    default:
        return false;
    }
}

bool CMFSSelectFileView::OnUpdateCmdUI(int id, bool& enabled) const
{
    // Select, Repair and Tools Save are always enabled on this page. Any other id answers false,
    // so CMainFrame::IsCommandEnabled decides it.
    if (id != res::kCmdSelect && id != res::kCmdRepair && id != res::kCmdToolsSave)
        return false;
    enabled = true;
    return true;
}

void CMFSSelectFileView::OnAddFiles()
{
    // Adding files is left entirely to the document.
    if (CTQExcelDoc* doc = GetDocument())
        doc->AddFiles();
}

// The results of a run in progress are matched to the list by position, so
// the list keeps its entries until the run has ended.
void CMFSSelectFileView::OnRemoveFile()
{
    CTQExcelDoc* doc = GetDocument();
    const QList<QTreeWidgetItem*> selected = m_pFileList->selectedItems();
    // Only the first selected row is removed, even when several are selected.
    if (!doc || !doc->m_pMFSContainer || selected.isEmpty() || g_bMFSRunning.load())
        return;
    QStringList& sources = doc->m_pMFSContainer->m_SourceList;
    // The row is matched by the path text in column 1, not by its position. indexOf finds the
    // first equal path, so with two identical paths the earlier entry goes.
    const qsizetype at = sources.indexOf(selected.first()->text(1));
    if (at >= 0)
        sources.removeAt(at);
    // The rebuild renumbers the rows below the removed one; with rows 1-3, removing row 2 leaves
    // rows 1 and 2.
    OnUpdate(nullptr);
}

void CMFSSelectFileView::OnRemoveAllFiles()
{
    CTQExcelDoc* doc = GetDocument();
    if (!doc || !doc->m_pMFSContainer || doc->m_pMFSContainer->m_SourceList.isEmpty() ||
        g_bMFSRunning.load())
        return;
    doc->m_pMFSContainer->m_SourceList.clear();
    OnUpdate(nullptr);
}

void CMFSSelectFileView::OnRepairAndSave()
{
    const CTQExcelDoc* doc = GetDocument();
    // An empty list shows a message here rather than moving on to a page whose Save would return
    // silently.
    if (!doc || !doc->m_pMFSContainer || doc->m_pMFSContainer->m_SourceList.isEmpty()) {
        ShowMessage(FromResource(res::kMfsNoFiles).toStdU16String());
        return;
    }
    if (CViewManger* manager = TheViewManager()) {
        // From this page the next page is the multiple-file save options.
        manager->NextView();
        manager->SwitchView();
    }
}
