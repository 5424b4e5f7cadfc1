/*
 * Shows a running save and moves the wizard once it ends. The save-options page starts the worker
 * and then this page's one-second timer. Each tick copies the shared save progress into the bar
 * and the shared save log into the read-only status box. Once the save no longer runs, SaveEnded
 * stops the timer and then closes the frame, follows a page the user switched to, goes on after
 * success or goes back after failure. Stop is handed to the save-options page, which owns the stop
 * question.
 */
#include "CSFSSavingProgressView.h"

#include "CGuiProgressSink.h"
#include "CMainFrame.h"
#include "CPageButton.h"
#include "CSFSSaveOptionView.h"
#include "CTQExcelApp.h"
#include "CTQExcelDoc.h"
#include "CViewManger.h"
#include "PageLayout.h"
#include "SaveState.h"

#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>

namespace {

// The status box keeps its place only while the page is higher than this.
constexpr int kStatusBoxMinClientHeight = 280;

} // namespace

CSFSSavingProgressView::CSFSSavingProgressView(QWidget* parent)
    : CStepLinkPage(kIndex, parent),
      m_pStatusBox(new QPlainTextEdit(this)),
      m_pStopButton(new CPageButton(QStringLiteral("&Stop"), kIdStop, CPageButton::kBmpStop, this)),
      m_pProgress(new QProgressBar(this)),
      m_pProgressSink(new CGuiProgressSink(m_pProgress, this)),
      m_pPollTimer(new QTimer(this))
{
    m_pStatusBox->setProperty("controlId", kIdStatusBox);
    m_pStatusBox->setReadOnly(true);
    m_pStatusBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Child controls are painted on white.
    QPalette white = m_pStatusBox->palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Window, Qt::white);
    m_pStatusBox->setPalette(white);
    if (TheApp())
        m_pStatusBox->setFont(TheApp()->GetAppFont());
    m_pProgress->setProperty("controlId", kIdProgress);
    // The worker's positions are expected in 0 to 100; the bar starts empty and shows no
    // percentage.
    m_pProgress->setRange(0, 100);
    m_pProgress->setValue(0);
    m_pProgress->setTextVisible(false);
    m_pPollTimer->setInterval(kPollPeriodMs);
    QObject::connect(m_pPollTimer, &QTimer::timeout, this, &CSFSSavingProgressView::OnTimer);
}

IProgressSink* CSFSSavingProgressView::GetProgressSink() const
{
    return m_pWorkerSink ? m_pWorkerSink : m_pProgressSink;
}

void CSFSSavingProgressView::resizeEvent(QResizeEvent* event)
{
    CStepLinkPage::resizeEvent(event);
    const QSize client = ClientSize(this);
    const int cx = client.width();
    const int cy = client.height();
    PlaceInClient(this, m_pProgress, kPageMarginLeft, 100, cx - 300, 30);
    // The box's height is cy - 280, so the check keeps it positive. For example, a client 400 high
    // gives a box starting at 180 and 120 high.
    if (cy > kStatusBoxMinClientHeight)
        PlaceInClient(this, m_pStatusBox, kPageMarginLeft, 180, cx - 300, cy - 280);
    PlaceInClient(this, m_pStopButton, cx - 107, cy - 61, 87, 41);
}

void CSFSSavingProgressView::OnShowWindow(bool show)
{
    CStepLinkPage::OnShowWindow(show);
    if (show)
        m_pStopButton->setFocus();
}

bool CSFSSavingProgressView::OnCmdMsg(int id)
{
    if (id != kIdStop)
        return false;
    OnStopSaving();
    return true;
}

int CSFSSavingProgressView::OnStopSaving()
{
    CViewManger* manager = TheViewManager();
    // With no view manager, no question is asked and 0 is answered.
    return manager ? manager->GetSaveOptionView()->StopSaving() : 0;
}

void CSFSSavingProgressView::StartPollTimer() { m_pPollTimer->start(); }

void CSFSSavingProgressView::KillPollTimer() { m_pPollTimer->stop(); }

bool CSFSSavingProgressView::IsPolling() const { return m_pPollTimer->isActive(); }

void CSFSSavingProgressView::OnTimer()
{
    // The end is noticed on the first tick after the worker clears its running flag, so it can lag
    // the save by up to one period.
    if (!g_bSaveRunning.load()) {
        SaveEnded();
        return;
    }
    m_pProgressSink->SetPos(g_nSaveProgress.load());
    // The log is copied each tick, but the box is reset only when the text changed, so an
    // unchanged log does not reset its text and scroll position every second.
    const QString log = QString::fromStdU16String(g_strSaveLog.Copy());
    if (log != m_strShownLog) {
        m_strShownLog = log;
        // The box breaks lines at the newline alone.
        QString shown = log;
        shown.remove(QLatin1Char('\r'));
        m_pStatusBox->setPlainText(shown);
    }
}

void CSFSSavingProgressView::SaveEnded()
{
    // The timer stops first, so a later tick cannot run the ending a second time.
    KillPollTimer();
    // A close asked for during the save is carried out now, queued until this timer slot returns,
    // and the wizard is not moved.
    if (g_bClosePending.load()) {
        if (GetParentFrame())
            QMetaObject::invokeMethod(GetParentFrame(), &QWidget::close, Qt::QueuedConnection);
        return;
    }
    CViewManger* manager = TheViewManager();
    if (!manager)
        return;
    if (manager->GetCurrentIndex() != kIndex) {
        // The user changed mode or page meanwhile: show that page now.
        manager->SwitchView();
        if (GetDocument())
            GetDocument()->UpdateAllViews(this);
        return;
    }
    // A result of 0 means the save succeeded, and the wizard moves on to the saved-status page.
    if (g_nSaveResult.load() == 0) {
        manager->NextView();
        manager->SwitchView();
        return;
    }
    // Failed or stopped: the saver has told the user what failed; the
    // destination and options wait on the save-options page.
    manager->PreviousView();
    manager->SwitchView();
    // The other pages refresh with this page as the sender.
    if (GetDocument())
        GetDocument()->UpdateAllViews(this);
}
