#include "CMFSRepairSavedStatusView.h"

#include "CMFSDataContainer.h"
#include "CMFSRSStatusListCtrl.h"
#include "CTQExcelApp.h"
#include "CTQExcelDoc.h"
#include "CViewManger.h"
#include "MFSStrings.h"
#include "ResourceText.h"
#include "RunListRows.h"

#include <QPushButton>
#include <QResizeEvent>

CMFSRepairSavedStatusView::CMFSRepairSavedStatusView(QWidget* parent)
    : CWizardPage(kIndex, parent),
      m_pBack(new QPushButton(FromResource(res::kMfsBack), this)),
      m_pResultsList(new CMFSRSStatusListCtrl(this))
{
    m_pBack->setProperty("controlId", res::kIdMfsBack);
    connect(m_pBack, &QPushButton::clicked, this, [this] { SendCommand(res::kIdMfsBack); });
}

void CMFSRepairSavedStatusView::resizeEvent(QResizeEvent* event)
{
    CWizardPage::resizeEvent(event);
    const QRect client = contentsRect();
    const int cx = client.width();
    const int cy = client.height();
    const QPoint at = client.topLeft();
    m_pResultsList->setGeometry(QRect(200, 55, cx - 225, cy - 140).translated(at));
    m_pBack->setGeometry(QRect(cx - 112, cy - 61, 87, 41).translated(at));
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
        QString destination = FromResource(res::kMfsNoDestinationYet);
        container->GetDestination(n, destination);
        const QString status = FromResource(container->IsSaved(n) ? res::kMfsSaved : res::kMfsFailed);
        AppendNumberedRow(m_pResultsList, n, {sources.at(n), destination, status});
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
    if (CViewManger* manager = TheApp() ? TheApp()->GetViewManager() : nullptr) {
        manager->SetMultiSelectFileView();
        manager->SwitchView();
    }
}
