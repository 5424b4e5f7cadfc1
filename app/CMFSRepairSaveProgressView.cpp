/*
 * The run's progress page. StartProcess gives the thread manager the document's container and
 * starts the poll timer only if the run began. The worker writes rows through the list's posting
 * calls and sets the shared status string, and the page redraws that string as a page text. Each
 * timer tick copies the parse or save progress to the bar; once the running flag drops, the timer
 * stops and the page closes the window or moves to the results page. Skip All holds the run while
 * its question is open.
 */
#include "CMFSRepairSaveProgressView.h"

#include "CDlgProcesAlert.h"
#include "CGuiProgressSink.h"
#include "CMFSDataContainer.h"
#include "CMFSRSProgressStatusListCtrl.h"
#include "CMFSRSThreadManager.h"
#include "CMainFrame.h"
#include "CPageButton.h"
#include "CTQExcelApp.h"
#include "CTQExcelDoc.h"
#include "CViewManger.h"
#include "MFSRunState.h"
#include "MFSStrings.h"
#include "PageLayout.h"
#include "ParseState.h"
#include "ResourceText.h"
#include "RunListRows.h"
#include "Sinks.h"
#include "WorkerFlags.h"

#include <QProgressBar>
#include <QResizeEvent>
#include <QTimer>

CMFSRepairSaveProgressView::CMFSRepairSaveProgressView(QWidget* parent)
    : CWizardPage(kIndex, parent),
      m_pTimer(new QTimer(this)),
      m_pThreadManager(std::make_unique<CMFSRSThreadManager>(this)),
      m_pSkip(new CPageButton(FromResource(res::kMfsSkip), res::kIdMfsSkip, CPageButton::kBmpSkip, this)),
      m_pSkipAll(new CPageButton(FromResource(res::kMfsSkipAll), res::kIdMfsSkipAll, CPageButton::kBmpSkipAll, this)),
      m_pProgressList(new CMFSRSProgressStatusListCtrl(this)),
      m_pProgressBar(new QProgressBar(this)),
      m_pProgressSink(new CGuiProgressSink(m_pProgressBar, this))
{
    // Polls every kPollPeriodMs, two seconds.
    m_pTimer->setInterval(kPollPeriodMs);
    m_pTimer->setProperty("controlId", res::kIdMfsPollTimer);
    // The progress sink drives m_pProgressBar and is handed to the workers as their progress
    // target.
    connect(m_pTimer, &QTimer::timeout, this, &CMFSRepairSaveProgressView::OnTimer);
    m_pProgressBar->setProperty("controlId", res::kIdMfsProgress);
    m_pProgressBar->setTextVisible(false);
}

// The run goes before the list and bar it writes to.
CMFSRepairSaveProgressView::~CMFSRepairSaveProgressView() { EndRun(); }

void CMFSRepairSaveProgressView::EndRun() { m_pThreadManager->EndRun(); }

IProgressSink* CMFSRepairSaveProgressView::GetProgressSink() const { return m_pProgressSink; }

void CMFSRepairSaveProgressView::resizeEvent(QResizeEvent* event)
{
    CWizardPage::resizeEvent(event);
    const QSize client = ClientSize(this);
    const int cx = client.width();
    const int cy = client.height();
    // The list fills the page inside the four margins.
    PlaceInClient(this, m_pProgressList, kPageMarginLeft, kPageMarginTop, cx - kPageMarginLeft - kPageMarginRight,
                  cy - kPageMarginTop - kPageMarginBottom);
    // The bar starts at the left margin, sits 50 above the bottom, and stops 419 short of the
    // right edge so the buttons have room.
    PlaceInClient(this, m_pProgressBar, kPageMarginLeft, cy - 50, cx - 419, 30);
    // Skip All ends at cx - 112 and Skip starts at cx - 107, so the two 87-wide buttons sit 5
    // apart.
    PlaceInClient(this, m_pSkipAll, cx - 199, cy - 61, 87, 41);
    PlaceInClient(this, m_pSkip, cx - 107, cy - 61, 87, 41);
}

QRect CMFSRepairSaveProgressView::GetStatusLineRect() const
{
    const QSize client = ClientSize(this);
    // Between the list and the buttons, clear of both.
    return QRect(QPoint(kPageMarginLeft, client.height() - kPageMarginBottom + 5),
                 QPoint(client.width() - kPageMarginRight, client.height() - kPageMarginBottom + 22));
}

std::vector<CWizardPage::SPageText> CMFSRepairSaveProgressView::PageTexts() const
{
    // The status line is drawn from the shared string on each repaint.
    return {{GetStatusLineRect(), g_strMFSStatusText.Get()}};
}

void CMFSRepairSaveProgressView::PostStatusLineUpdate()
{
    QMetaObject::invokeMethod(
        this, [this] { update(GetStatusLineRect().translated(contentsRect().topLeft())); },
        Qt::QueuedConnection);
}

void CMFSRepairSaveProgressView::OnShowWindow(bool show)
{
    if (show)
        m_pSkip->setFocus();
}

void CMFSRepairSaveProgressView::OnUpdate(CWizardPage*)
{
    CTQExcelDoc* doc = GetDocument();
    if (isHidden() || !doc || !doc->m_pMFSContainer)
        return;
    const CMFSDataContainer* container = doc->m_pMFSContainer;
    // Rebuilds the list from the current sources; a file without a result from the last run gets
    // an empty destination.
    m_pProgressList->clear();
    const QStringList& sources = container->m_SourceList;
    for (int n = 0; n < sources.size(); ++n) {
        QString destination;
        container->GetDestination(n, destination);
        AppendNumberedRow(m_pProgressList, n, {sources.at(n), destination});
    }
}

bool CMFSRepairSaveProgressView::OnCmdMsg(int id)
{
    switch (id) {
    case res::kIdMfsSkip:
        OnSkip();
        return true;
    case res::kIdMfsSkipAll:
        OnSkipAll();
        return true;
    default:
        return false;
    }
}

void CMFSRepairSaveProgressView::StartProcess()
{
    CTQExcelDoc* doc = GetDocument();
    m_pThreadManager->SetContainer(doc ? doc->m_pMFSContainer : nullptr);
    // The timer runs only when a run really started, so a refused Start leaves the page idle.
    if (m_pThreadManager->Start())
        StartTimer();
}

void CMFSRepairSaveProgressView::StartTimer() { m_pTimer->start(); }

void CMFSRepairSaveProgressView::StopTimer() { m_pTimer->stop(); }

bool CMFSRepairSaveProgressView::IsTimerActive() const { return m_pTimer->isActive(); }

void CMFSRepairSaveProgressView::OnTimer()
{
    if (g_bMFSRunning.load()) {
        // When both flags are set, the save position is written last and is the one shown.
        if (g_bParseRunning.load())
            m_pProgressSink->SetPos(g_nParseProgress.load());
        if (g_bSaveRunning.load())
            m_pProgressSink->SetPos(g_nSaveProgress.load());
        return;
    }
    // The run has ended, so this tick is the last.
    StopTimer();
    if (g_bClosePending.load()) {
        // A close asked for during the run is carried out now, queued so it runs after this
        // handler returns.
        QMetaObject::invokeMethod(window(), &QWidget::close, Qt::QueuedConnection);
        return;
    }
    CViewManger* manager = TheViewManager();
    if (!manager)
        return;
    // The view is switched to the results page only while this page is the current one.
    if (manager->GetCurrentIndex() == kIndex)
        manager->SetMultiSavedStatusView();
    manager->SwitchView();
    if (GetDocument())
        GetDocument()->UpdateAllViews(this);
}

void CMFSRepairSaveProgressView::OnSkip()
{
    // Without a run, Skip sets no flags, so none are left set.
    if (g_bMFSRunning.load())
        m_pThreadManager->Skip();
}

int CMFSRepairSaveProgressView::OnSkipAll(const std::function<void()>& whileHeld)
{
    if (!g_bMFSRunning.load())
        return CDlgProcesAlert::kNo;
    // Only the run is held; the parse or save of the file in work goes on.
    m_pThreadManager->Suspend();
    const int answer = AskCancelProcess(window());
    if (whileHeld)
        whileHeld();
    // The run is released before Stop and Skip are set; the worker then sees them at its next
    // check.
    m_pThreadManager->Resume();
    if (answer == CDlgProcesAlert::kYes) {
        m_pThreadManager->Stop();
        OnSkip();
    }
    return answer;
}
