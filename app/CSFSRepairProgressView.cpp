/*
 * Shows a single-file parse while it runs and moves the wizard on once it ends. StartPollTimer
 * starts a one-second timer whose OnTimer reads the parse's shared atomic flags and counters.
 * While the parse runs, each tick copies the progress position into the bar and the seven counters
 * into their labels. Once the parse stops, ParseEnded stops the timer and then does one of four
 * things: closes the frame, follows a page the user switched to, returns to the select-file page,
 * or opens the preview and proposes a destination name. Stop holds the worker through the
 * select-file page while the user answers.
 */
#include "CSFSRepairProgressView.h"

#include "CDlgProcesAlert.h"
#include "CExcelData.h"
#include "CGuiProgressSink.h"
#include "CMainFrame.h"
#include "CPageButton.h"
#include "CRegManager.h"
#include "CSFSPreViewData.h"
#include "CSFSSaveOptionView.h"
#include "CSFSSelectFileView.h"
#include "CStaticRepairStatus.h"
#include "CTQExcelApp.h"
#include "CTQExcelDoc.h"
#include "CViewManger.h"
#include "DestinationName.h"
#include "PageLayout.h"
#include "ParseState.h"

#include <QTimer>

namespace {

// One counter label: the text it shows before the first poll, the prefix each poll puts before the
// live value, the shared counter it reads, and whether the label is visible.
struct SCounter {
    const char* firstText;
    const char* pollPrefix;
    std::atomic<int32_t>* value;
    bool shown;
};

// In the order of the labels; "Number" before the first poll and
// "Numeric" after it, as the product has always shown them.
const SCounter kCounters[CSFSRepairProgressView::kCounterCount] = {
    {"Text cells: -", "Text cells: - ", &g_nTextCells, true},
    {"Formula cells: -", "Formula cells: - ", &g_nFormulaCells, true},
    {"Number cells: -", "Numeric cells: - ", &g_nNumericCells, true},
    {"Other cells: -", "Other cells: - ", &g_nOtherCells, true},
    {"Sheets: -", "Sheets: - ", &g_nSheets, true},
    {"Charts: -", "Charts: - ", &g_nCharts, false},
    {"Pictures: -", "Pictures: - ", &g_nPictures, false},
};

constexpr int kCounterWidth = 200;
constexpr int kCounterHeight = 18;
constexpr int kCounterPitch = 23;
constexpr int kCountersTop = kPageMarginTop + 50;
constexpr int kSecondColumnLeft = kPageMarginLeft + 205;
// The first four counters stack in a left column and the rest in a second column 205 pixels to the
// right. For example, counter 5 (Charts) gives row 5 - 4 = 1, so it sits in the second column at
// kCountersTop + 23.
constexpr int kFirstColumnRows = 4;

} // namespace

void CSFSRepairProgressCtrl::InitStep()
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

CSFSRepairProgressView::CSFSRepairProgressView(QWidget* parent)
    : CStepLinkPage(kIndex, parent),
      m_counters{},
      m_pProgress(new CSFSRepairProgressCtrl(this)),
      m_pProgressSink(new CGuiProgressSink(m_pProgress, this)),
      m_pPollTimer(new QTimer(this)),
      m_pStopButton(new CPageButton(QStringLiteral("&Stop"), kIdStop, CPageButton::kBmpStop, this))
{
    m_pProgress->setProperty("controlId", kIdProgress);
    m_pProgress->InitStep();
    // Hidden labels (charts, pictures) are still created, laid out and updated on every poll; only
    // their visibility differs.
    for (size_t n = 0; n < m_counters.size(); ++n) {
        m_counters[n] = new CStaticRepairStatus(this);
        m_counters[n]->SetStatusText(QString::fromLatin1(kCounters[n].firstText));
        m_counters[n]->setVisible(kCounters[n].shown);
    }
    // The timer is only configured here; it runs once StartPollTimer is called.
    m_pPollTimer->setInterval(kPollPeriodMs);
    m_pPollTimer->setProperty("timerId", kIdPollTimer);
    QObject::connect(m_pPollTimer, &QTimer::timeout, this, &CSFSRepairProgressView::OnTimer);
}

CSFSRepairProgressView::~CSFSRepairProgressView() = default;

IProgressSink* CSFSRepairProgressView::GetProgressSink() const
{
    return m_pWorkerSink ? m_pWorkerSink : m_pProgressSink;
}

bool CSFSRepairProgressView::IsPolling() const { return m_pPollTimer->isActive(); }

void CSFSRepairProgressView::resizeEvent(QResizeEvent* event)
{
    CStepLinkPage::resizeEvent(event);
    const QSize client = ClientSize(this);
    for (int n = 0; n < kCounterCount; ++n) {
        const bool first = n < kFirstColumnRows;
        const int row = first ? n : n - kFirstColumnRows;
        PlaceInClient(this, m_counters[static_cast<size_t>(n)],
                      first ? kPageMarginLeft : kSecondColumnLeft, kCountersTop + kCounterPitch * row,
                      kCounterWidth, kCounterHeight);
    }
    PlaceInClient(this, m_pProgress, kPageMarginLeft, 220, client.width() - 300, 30);
    PlaceInClient(this, m_pStopButton, client.width() - 107, client.height() - 61, 87, 41);
}

void CSFSRepairProgressView::OnShowWindow(bool show)
{
    CStepLinkPage::OnShowWindow(show);
    if (show)
        m_pStopButton->setFocus();
}

bool CSFSRepairProgressView::OnCmdMsg(int id)
{
    if (id != kIdStop)
        return false;
    OnStopRepairing();
    return true;
}

void CSFSRepairProgressView::StartPollTimer() { m_pPollTimer->start(); }

void CSFSRepairProgressView::OnTimer()
{
    // While the parse runs, only the counters refresh. Once it stops, ParseEnded runs, and the
    // counters are shown one last time only when it answers true. After a close or a page the user
    // chose, they stay as they were.
    if (g_bParseRunning.load() || ParseEnded())
        ShowCounters();
}

bool CSFSRepairProgressView::ParseEnded()
{
    // The timer stops first, so a later tick cannot run the ending a second time.
    m_pPollTimer->stop();
    // A close asked for during the parse is carried out now. It is queued, so the frame closes
    // after this timer slot returns, and the wizard is not moved.
    if (g_bClosePending.load()) {
        if (GetParentFrame())
            QMetaObject::invokeMethod(GetParentFrame(), &QWidget::close, Qt::QueuedConnection);
        return false;
    }
    ResetParseCounters();
    CViewManger* manager = TheViewManager();
    if (!manager)
        return false;
    if (manager->GetCurrentIndex() != kIndex) {
        // The user changed mode or page meanwhile: show that page now.
        manager->SwitchView();
        if (GetDocument())
            GetDocument()->UpdateAllViews(this);
        return false;
    }
    // A parse that did not succeed sends the wizard back to the select-file page.
    if (!g_bParseSucceeded.load()) {
        manager->SetSelectFileView();
        manager->SwitchView();
        return true;
    }
    // On success, the preview becomes the current page and is filled. The save page is then
    // offered a default destination built from the recovered file's name and the suffix read
    // through CRegManager; with no recovered data, no name is proposed.
    manager->SetPreviewView();
    manager->SwitchView();
    manager->GetPreviewView()->LoadPreview();
    const CExcelData* recovered = GetDocument() ? GetDocument()->GetExcelData() : nullptr;
    if (recovered)
        manager->GetSaveOptionView()->SetDestinationPath(DefaultDestinationName(
            QString::fromStdU16String(recovered->GetFileName()), CRegManager().GetSuffix()));
    return true;
}

void CSFSRepairProgressView::ShowCounters()
{
    m_pProgressSink->SetPos(g_nParseProgress.load());
    for (size_t n = 0; n < m_counters.size(); ++n) {
        // Each counter is read through uint32_t, so its label never shows a minus sign.
        const auto value = static_cast<uint32_t>(kCounters[n].value->load());
        // For example, a text count of 42 shows as "Text cells: - 42".
        m_counters[n]->SetStatusText(QString::fromLatin1(kCounters[n].pollPrefix) +
                                     QString::number(value));
        m_counters[n]->update();
    }
}

int CSFSRepairProgressView::OnStopRepairing(const std::function<void()>& whileHeld)
{
    // With no parse running, kNo is answered without asking.
    if (!g_bParseRunning.load())
        return CDlgProcesAlert::kNo;
    CViewManger* manager = TheViewManager();
    CSFSSelectFileView* selectPage = manager ? manager->GetSelectFileView() : nullptr;
    // The worker is held for as long as the question is open, so the parse cannot move on while
    // the user decides.
    if (selectPage)
        selectPage->SuspendRepairThread();
    const int answer = AskCancelProcess(window());
    // A Yes is recorded before the worker is released, so a parse that was
    // about to finish cannot slip past it; the worker is released whatever
    // the answer.
    if (answer == CDlgProcesAlert::kYes)
        g_bSkipParse.store(1);
    if (whileHeld)
        whileHeld();
    // The worker is resumed whatever the answer, after whileHeld has run.
    if (selectPage)
        selectPage->ResumeRepairThread();
    return answer;
}
