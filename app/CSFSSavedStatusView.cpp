/*
 * Final single-file page: it shows where the repaired file was saved and opens it on request. When
 * the views are updated, OnUpdate copies the destination path recorded in the Excel data into the
 * page and its link. Clicking the link sends kIdSavedFile through the page's command routing,
 * which opens that file. Back steps the view manager back twice.
 */
#include "CSFSSavedStatusView.h"

#include "CExcelData.h"
#include "CHyperLink.h"
#include "CPageButton.h"
#include "CTQExcelApp.h"
#include "CTQExcelDoc.h"
#include "CViewManger.h"
#include "PageLayout.h"
#include "ShellOpen.h"

#include <QLabel>

CSFSSavedStatusView::CSFSSavedStatusView(QWidget* parent)
    : CStepLinkPage(kIndex, parent),
      m_pSavedLine(new QLabel(QStringLiteral("The repaired file was saved as:"), this)),
      m_pLink(new CHyperLink(this)),
      m_pBackButton(new CPageButton(QStringLiteral("&Back"), kIdBack, CPageButton::kBmpBack, this))
{
    if (TheApp())
        m_pSavedLine->setFont(TheApp()->GetAppFont());
    // Placeholder text, shown until OnUpdate supplies the real path.
    m_pLink->SetText(QStringLiteral("Filesaved"));
    m_pLink->SetControlId(kIdSavedFile);
    m_pLink->setProperty("controlId", kIdSavedFile);
    // The link carries no target of its own: its command opens the file, once.
    QObject::connect(m_pLink, &CHyperLink::commandSent, this, [this](int id) { SendCommand(id); });
}

void CSFSSavedStatusView::resizeEvent(QResizeEvent* event)
{
    CStepLinkPage::resizeEvent(event);
    const QSize client = ClientSize(this);
    PlaceInClient(this, m_pSavedLine, kPageMarginLeft, 70, client.width() - 300, 24);
    PlaceInClient(this, m_pLink, kPageMarginLeft, 100, client.width() - 300, 30);
    // The Back button keeps a fixed size, pinned to the bottom-right corner whatever the page's
    // size.
    PlaceInClient(this, m_pBackButton, client.width() - 112, client.height() - 61, 87, 41);
}

void CSFSSavedStatusView::SetSavedFilePath(const QString& path)
{
    m_strSavedPath = path;
    m_pLink->SetElidedText(path);
}

void CSFSSavedStatusView::OnShowWindow(bool show)
{
    CStepLinkPage::OnShowWindow(show);
    if (show)
        m_pBackButton->setFocus();
}

void CSFSSavedStatusView::OnUpdate(CWizardPage*)
{
    const CExcelData* excelData = GetDocument() ? GetDocument()->GetExcelData() : nullptr;
    // With no Excel data, the page keeps whatever path it showed before.
    if (excelData)
        SetSavedFilePath(QString::fromStdU16String(excelData->m_strDestinationPath));
}

bool CSFSSavedStatusView::OnCmdMsg(int id)
{
    switch (id) {
    case kIdSavedFile:
        OnOpenSavedFile();
        return true;
    case kIdBack:
        OnBack();
        return true;
    default:
        return false;
    }
}

// A failure to open is not reported: the file itself is saved.
void CSFSSavedStatusView::OnOpenSavedFile() { ShellOpen(m_strSavedPath); }

void CSFSSavedStatusView::OnBack()
{
    CViewManger* manager = TheViewManager();
    if (!manager)
        return;
    // From page 6, the two steps reach page 4. SwitchView runs only once, after both steps, so the
    // page in between is never shown.
    manager->PreviousView();
    manager->PreviousView();
    manager->SwitchView();
}
