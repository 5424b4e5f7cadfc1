/*
 * Builds the twelve wizard pages from a factory table and gives each to the frame's page stack and
 * to the document. It records which page is current and which page to return to from settings.
 * Callers change the index with the Set, Next, Previous or settings calls and then call
 * SwitchView, which runs the hide and show hooks and refreshes the command state. The typed
 * getters find a page by its class's kIndex.
 */
#include "CViewManger.h"

#include "CMFSRepairSaveProgressView.h"
#include "CMFSRepairSavedStatusView.h"
#include "CMFSSaveOptionView.h"
#include "CMFSSelectFileView.h"
#include "CMainFrame.h"
#include "CSFSPreViewData.h"
#include "CSFSRepairProgressView.h"
#include "CSFSRepairStatusView.h"
#include "CSFSSaveOptionView.h"
#include "CSFSSavedStatusView.h"
#include "CSFSSavingProgressView.h"
#include "CSFSSelectFileView.h"
#include "CSettingView.h"
#include "CTQExcelDoc.h"
#include "ResourceIds.h"

#include <QStackedWidget>

namespace {

template <class Page>
CWizardPage* MakePage()
{
    return new Page;
}

// The pages in index order.
constexpr CWizardPage* (*kPageFactories[CViewManger::kPageCount])() = {
    MakePage<CSFSSelectFileView>,     MakePage<CSFSRepairProgressView>,
    MakePage<CSFSRepairStatusView>,   MakePage<CSFSPreViewData>,
    MakePage<CSFSSaveOptionView>,     MakePage<CSFSSavingProgressView>,
    MakePage<CSFSSavedStatusView>,    MakePage<CMFSSelectFileView>,
    MakePage<CMFSSaveOptionView>,     MakePage<CMFSRepairSaveProgressView>,
    MakePage<CMFSRepairSavedStatusView>, MakePage<CSettingView>,
};

} // namespace

bool CViewManger::CreateViews(CMainFrame* frame)
{
    m_pFrame = frame;
    // Every page is constructed before any of them is attached or registered.
    std::array<CWizardPage*, kPageCount> pages{};
    for (int i = 0; i < kPageCount; ++i)
        pages[static_cast<size_t>(i)] = kPageFactories[i]();
    for (int i = 0; i < kPageCount; ++i)
        CreateView(pages[static_cast<size_t>(i)], res::kIdFirstPage + i);
    return true;
}

bool CViewManger::CreateView(CWizardPage* page, int controlId)
{
    if (!m_pFrame || !page)
        return false;
    page->setProperty("controlId", controlId);
    // Attaching comes before the update below, so a page's OnUpdate can already reach its frame
    // and document.
    page->Attach(m_pFrame, m_pFrame->GetActiveDocument());
    page->hide();
    m_pFrame->GetPageStack()->addWidget(page);
    if (m_pFrame->GetActiveDocument())
        m_pFrame->GetActiveDocument()->AddView(page);
    // A page is stored at its own PageIndex, not at the loop position, so the table order and each
    // class's index must agree.
    m_pViews[static_cast<size_t>(page->PageIndex())] = page;
    // Each page gets one update with a null sender as soon as it is registered.
    page->OnUpdate(nullptr);
    return true;
}

bool CViewManger::SwitchView()
{
    // An index outside 0..11 gives no page, and nothing changes.
    CWizardPage* page = GetView(m_nCurrentView);
    if (!m_pFrame || !page)
        return false;
    QStackedWidget* stack = m_pFrame->GetPageStack();
    // The stack's first widget is the frame's plain view, not a page, so on the first switch no
    // hide hook runs.
    if (auto* shown = dynamic_cast<CWizardPage*>(stack->currentWidget()))
        shown->OnShowWindow(false);
    stack->setCurrentWidget(page);
    page->OnShowWindow(true);
    page->update();
    // The frame refreshes the enabled commands, which depend on the page now shown.
    m_pFrame->UpdateCommandUI();
    return true;
}

bool CViewManger::NextView()
{
    // Stepping forward from page 10 reaches the settings page, 11; from 11 this answers false.
    if (m_nCurrentView >= kPageCount - 1)
        return false;
    ++m_nCurrentView;
    return true;
}

bool CViewManger::PreviousView()
{
    if (m_nCurrentView <= 0)
        return false;
    --m_nCurrentView;
    return true;
}

bool CViewManger::EnterSettingsView()
{
    // When settings is already shown, the remembered page is kept as it is.
    if (m_nCurrentView == kSettingsIndex)
        return false;
    m_nRememberedView = m_nCurrentView;
    m_nCurrentView = kSettingsIndex;
    return true;
}

bool CViewManger::LeaveSettingsView()
{
    // For example, from page 4 Enter gives current 11 and remembered 4; Leave then gives current 4
    // and remembered 11.
    std::swap(m_nCurrentView, m_nRememberedView);
    return true;
}

CWizardPage* CViewManger::GetView(int index) const
{
    if (index < 0 || index >= kPageCount)
        return nullptr;
    return m_pViews[static_cast<size_t>(index)];
}

template <class Page>
static Page* PageAt(const CViewManger& manager)
{
    // The static_cast holds only while the page stored at Page::kIndex really is a Page.
    return static_cast<Page*>(manager.GetView(Page::kIndex));
}

CSFSSelectFileView* CViewManger::GetSelectFileView() const { return PageAt<CSFSSelectFileView>(*this); }

CSFSRepairProgressView* CViewManger::GetRepairProgressView() const
{
    return PageAt<CSFSRepairProgressView>(*this);
}

CSFSPreViewData* CViewManger::GetPreviewView() const { return PageAt<CSFSPreViewData>(*this); }

CSFSSaveOptionView* CViewManger::GetSaveOptionView() const { return PageAt<CSFSSaveOptionView>(*this); }

CMFSSelectFileView* CViewManger::GetMultiSelectFileView() const
{
    return PageAt<CMFSSelectFileView>(*this);
}

CMFSSaveOptionView* CViewManger::GetMultiSaveOptionView() const
{
    return PageAt<CMFSSaveOptionView>(*this);
}

CMFSRepairSaveProgressView* CViewManger::GetMultiSaveProgressView() const
{
    return PageAt<CMFSRepairSaveProgressView>(*this);
}
