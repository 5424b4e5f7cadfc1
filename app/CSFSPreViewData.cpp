#include "CSFSPreViewData.h"

#include "CCustomTabCtrl.h"
#include "CPageButton.h"
#include "CEditFormulaBar.h"
#include "CMainFrame.h"
#include "CSheetViewer.h"
#include "CSheetView.h"
#include "CTQExcelApp.h"
#include "CTQExcelDoc.h"
#include "CViewManger.h"
#include "PageLayout.h"
#include "ResourceIds.h"
#include "WorkerFlags.h"

#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kButtonTop = 61; // from the bottom of the page
constexpr int kButtonHeight = 41;
constexpr int kSaveWidth = 114;
constexpr int kBackWidth = 87;
constexpr int kButtonGap = 20;
// The formula bar heads the working area, under the banner; the grid follows
// it, and the tab strip lies between the grid and the buttons, as tall as its
// tabs need.
constexpr int kFormulaBarHeight = 25;
constexpr int kTabStripMinHeight = 20;
constexpr int kTabStripGap = 4; // above the buttons

} // namespace

CSFSPreViewData::CSFSPreViewData(QWidget* parent)
    : CStepLinkPage(kIndex, parent),
      m_pTabs(new CCustomTabCtrl(this)),
      m_pFormulaBar(new CEditFormulaBar(this)),
      m_pBack(new CPageButton(QStringLiteral("&Back"), kIdBack, CPageButton::kBmpBack, this)),
      m_pSave(new CPageButton(QStringLiteral("&Save"), kIdSave, CPageButton::kBmpPreviewSave, this)),
      m_pWaitTimer(new QTimer(this))
{
    m_pTabs->hide();
    m_pFormulaBar->setProperty("controlId", kIdFormulaBar);
    m_pFormulaBar->setReadOnly(true);
    if (TheApp())
        m_pFormulaBar->setFont(TheApp()->GetAppFont());
    m_pWaitTimer->setInterval(kWaitPeriodMs);
    connect(m_pWaitTimer, &QTimer::timeout, this, [this] { OnTimer(); });
    connect(m_pTabs, &QTabBar::currentChanged, this, [this] { OnSelchangeSheetTab(); });
}

CSFSPreViewData::~CSFSPreViewData() { ClosePreview(); }

void CSFSPreViewData::ClosePreview()
{
    StopFillBeforeReplacingGrid();
    delete m_pViewer;
    m_pViewer = nullptr;
    // The tabs and the formula bar named the closed workbook's sheets and
    // cells; dropping the tabs is no choice of the user.
    const QSignalBlocker quiet(m_pTabs);
    m_pTabs->DeleteAllItems();
    m_pFormulaBar->clear();
}

bool CSFSPreViewData::LoadPreview()
{
    ClosePreview();
    m_pViewer = new CSheetViewer;
    m_pViewer->SetPage(this);
    m_pViewer->SetData(GetDocument() ? GetDocument()->GetExcelData() : nullptr);
    return m_pViewer->ShowWorkbook();
}

void CSFSPreViewData::ShowSelectedSheet()
{
    if (!m_pViewer)
        return;
    StopFillBeforeReplacingGrid();
    // The tab's own sheet number, whatever order the tabs were dragged into.
    m_pViewer->ShowSheet(m_pTabs->GetItemSheet(m_pTabs->GetCurSel()));
}

void CSFSPreViewData::StopFillBeforeReplacingGrid()
{
    // Callers come here with the fill stopped; should one still run, the
    // grid's deletion waits for its worker, which then ends at its next test
    // instead of after the whole sheet.
    if (g_bPreviewFilling.load())
        StopPreviewThread();
}

void CSFSPreViewData::StopPreviewThread() { g_bStopPreviewFill.store(1); }

void CSFSPreViewData::StartWaitTimer() { m_pWaitTimer->start(); }

void CSFSPreViewData::KillWaitTimer() { m_pWaitTimer->stop(); }

bool CSFSPreViewData::IsWaiting() const { return m_pWaitTimer->isActive(); }

void CSFSPreViewData::SetFormulaBarText(const QString& text) { m_pFormulaBar->setText(text); }

bool CSFSPreViewData::OnCmdMsg(int id)
{
    switch (id) {
    case kIdBack:
    case res::kIdLinkSelectFile:
        OnBack();
        return true;
    case kIdSave:
    case res::kIdLinkSaveFile:
        OnSaveFile();
        return true;
    case res::kCmdToolsSave:
        return ForwardToolsSave();
    default:
        return false;
    }
}

bool CSFSPreViewData::OnUpdateCmdUI(int id, bool& enabled) const
{
    return EnableToolsSave(id, enabled);
}

void CSFSPreViewData::OnSelchangeSheetTab()
{
    // While the page waits, the selection still moves and the timer shows
    // the sheet selected when the worker has stopped; the worker may have
    // stopped already, the timer has not yet seen it.
    if (IsWaiting())
        return;
    if (!g_bPreviewFilling.load()) {
        ShowSelectedSheet();
        return;
    }
    StopPreviewThread();
    StartWaitTimer();
}

void CSFSPreViewData::OnBack()
{
    LeaveFor([](CViewManger& manager) { manager.SetSelectFileView(); });
}

void CSFSPreViewData::OnSaveFile()
{
    LeaveFor([](CViewManger& manager) { manager.NextView(); });
}

void CSFSPreViewData::LeaveFor(const std::function<void(CViewManger&)>& choosePage)
{
    CViewManger* manager = TheViewManager();
    // A page change is taken once: while one waits for the fill to stop, the
    // view manager already holds the new page, and a second press (Save
    // twice) would step past it.
    if (!manager || (IsWaiting() && manager->GetCurrentIndex() != kIndex))
        return;
    if (!g_bPreviewFilling.load()) {
        choosePage(*manager);
        SwitchAndUpdate();
        return;
    }
    KillWaitTimer();
    StopPreviewThread();
    choosePage(*manager);
    StartWaitTimer();
}

void CSFSPreViewData::OnTimer()
{
    if (g_bPreviewFilling.load())
        return;
    KillWaitTimer();
    if (g_bClosePending.load()) {
        if (GetParentFrame())
            QMetaObject::invokeMethod(GetParentFrame(), &QWidget::close, Qt::QueuedConnection);
        return;
    }
    CViewManger* manager = TheViewManager();
    if (manager && manager->GetCurrentIndex() == kIndex)
        ShowSelectedSheet();
    else
        SwitchAndUpdate();
}

void CSFSPreViewData::SwitchAndUpdate()
{
    if (CViewManger* manager = TheViewManager())
        manager->SwitchView();
    if (GetDocument())
        GetDocument()->UpdateAllViews(this);
}

QRect CSFSPreViewData::TabStripClientRect() const
{
    const QSize client = ClientSize(this);
    const int height = std::max(kTabStripMinHeight, m_pTabs->sizeHint().height());
    const int top = client.height() - kButtonTop - kTabStripGap - height;
    return QRect(kPageMarginLeft, top, client.width() - kPageMarginLeft - kPageMarginRight, height);
}

QRect CSFSPreViewData::GetTabStripRect() { return FromClient(this, TabStripClientRect()); }

QRect CSFSPreViewData::GetGridRect()
{
    const QRect tabs = TabStripClientRect();
    const int top = kPageMarginTop + kFormulaBarHeight;
    return FromClient(this, QRect(kPageMarginLeft, top, tabs.width(), std::max(tabs.top() - top, 0)));
}

void CSFSPreViewData::resizeEvent(QResizeEvent* event)
{
    CStepLinkPage::resizeEvent(event);
    const QSize client = ClientSize(this);
    const int cx = client.width();
    const int cy = client.height();
    PlaceInClient(this, m_pSave, cx - kPageMarginRight - kSaveWidth, cy - kButtonTop, kSaveWidth, kButtonHeight);
    PlaceInClient(this, m_pBack, cx - kPageMarginRight - kSaveWidth - kButtonGap - kBackWidth, cy - kButtonTop,
                  kBackWidth, kButtonHeight);
    PlaceInClient(this, m_pFormulaBar, kPageMarginLeft, kPageMarginTop, cx - kPageMarginLeft - kPageMarginRight,
                  kFormulaBarHeight);
    if (m_pViewer && m_pViewer->GetCurrentView())
        m_pViewer->GetCurrentView()->setGeometry(GetGridRect());
    m_pTabs->setGeometry(GetTabStripRect());
}

void CSFSPreViewData::OnShowWindow(bool show)
{
    CStepLinkPage::OnShowWindow(show);
    // Showing the page hands the keyboard to Back. A repaint leaves the focus
    // alone: a button pressed with the mouse takes the focus and repaints,
    // and taking its focus away then would swallow its click.
    if (show)
        m_pBack->setFocus();
}
