/*
 * The multiple-file results page: for every source it lists the last run's destination, status and
 * reason, and Back returns to the file-select page. Its rows come from the guarded result calls of
 * the document's container, so a file the run never reached still gets a row.
 */
#include "CMFSRepairSavedStatusView.h"

#include "CMFSDataContainer.h"
#include "CMFSRSStatusListCtrl.h"
#include "CPageButton.h"
#include "CTQExcelApp.h"
#include "CTQExcelDoc.h"
#include "CViewManger.h"
#include "MFSStrings.h"
#include "PageLayout.h"
#include "ResourceText.h"
#include "RunListRows.h"

#include <QResizeEvent>

CMFSRepairSavedStatusView::CMFSRepairSavedStatusView(QWidget* parent)
    : CWizardPage(kIndex, parent),
      m_pBack(new CPageButton(FromResource(res::kMfsBack), res::kIdMfsBack, CPageButton::kBmpBack, this)),
      m_pResultsList(new CMFSRSStatusListCtrl(this))
{
}

void CMFSRepairSavedStatusView::resizeEvent(QResizeEvent* event)
{
    CWizardPage::resizeEvent(event);
    const QSize client = ClientSize(this);
    const int cx = client.width();
    const int cy = client.height();
    PlaceInClient(this, m_pResultsList, kPageMarginLeft, kPageMarginTop, cx - kPageMarginLeft - kPageMarginRight,
                  cy - kPageMarginTop - kPageMarginBottom);
    // Back is 87 by 41, its right edge 25 in from the page edge and its bottom 20 above the page
    // bottom.
    PlaceInClient(this, m_pBack, cx - 112, cy - 61, 87, 41);
}

void CMFSRepairSavedStatusView::OnShowWindow(bool show)
{
    if (show)
        m_pBack->setFocus();
}

void CMFSRepairSavedStatusView::OnUpdate(CWizardPage*)
{
    CTQExcelDoc* doc = GetDocument();
    if (isHidden() || !doc || !doc->m_pMFSContainer)
        return;
    const CMFSDataContainer* container = doc->m_pMFSContainer;
    m_pResultsList->clear();
    const QStringList& sources = container->m_SourceList;
    for (int n = 0; n < sources.size(); ++n) {
        // The placeholder stays when GetDestination finds no entry for file n, that is, the run
        // did not reach it.
        QString destination = FromResource(res::kMfsNoDestinationYet);
        container->GetDestination(n, destination);
        // A file with no result reads as not saved, so an unreached file shows "Failed".
        const QString status = FromResource(container->IsSaved(n) ? res::kMfsSaved : res::kMfsFailed);
        const QString reason = container->GetReason(n);
        AppendNumberedRow(m_pResultsList, n, {sources.at(n), destination, status, reason});
        // The reason is also the row's tooltip, since a long reason may not fit its column.
        SetRowToolTip(m_pResultsList, n, reason);
    }
}

bool CMFSRepairSavedStatusView::OnCmdMsg(int id)
{
    if (id != res::kIdMfsBack)
        return false;
    OnBack();
    return true;
}

void CMFSRepairSavedStatusView::OnBack()
{
    if (CViewManger* manager = TheViewManager()) {
        // Selects the file-select page and switches to it, so another run can be set up.
        manager->SetMultiSelectFileView();
        manager->SwitchView();
    }
}
