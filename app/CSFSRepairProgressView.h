#pragma once

#include "CStepLinkPage.h"

#include <QProgressBar>

#include <array>
#include <functional>

class CGuiProgressSink;
class CPageButton;
class CStaticRepairStatus;
class IProgressSink;
class QTimer;

// The parse progress bar of the repair page; the parse worker sends it its
// range and position through the page's progress sink.
class CSFSRepairProgressCtrl : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

    // A smooth bar that starts empty and shows no percentage.
    void InitStep();
};

// Wizard page 1, single-file: the recovery running. A poll every second
// shows the parse's progress and counters and, once the parse has ended,
// moves the wizard on (to the preview) or back (to the select-file page).
class CSFSRepairProgressView : public CStepLinkPage {
public:
    static constexpr int kIndex = 1;
    static constexpr int kIdStop = 61450;
    static constexpr int kIdPollTimer = 61451;
    static constexpr int kIdProgress = 61455;
    static constexpr int kPollPeriodMs = 1000;
    // Text, formula, numeric, other cells, sheets, charts, pictures.
    static constexpr int kCounterCount = 7;

    explicit CSFSRepairProgressView(QWidget* parent = nullptr);
    ~CSFSRepairProgressView() override;

    // Asks whether to stop the running parse; on Yes the parse is abandoned.
    // Answers CDlgProcesAlert::kYes or kNo (kNo at once when none runs).
    // whileHeld, when given, runs once the answer is known and before the
    // worker goes on.
    int OnStopRepairing(const std::function<void()>& whileHeld = {});
    void StartPollTimer();
    // One poll of the parse.
    void OnTimer();

    void OnShowWindow(bool show) override;
    bool OnCmdMsg(int id) override;

    // Where the parse worker reports its progress: the bar, unless a test
    // has put a sink of its own in front of it (null restores the bar).
    IProgressSink* GetProgressSink() const;
    void SetProgressSink(IProgressSink* sink) { m_pWorkerSink = sink; }
    CSFSRepairProgressCtrl* GetProgressBar() const { return m_pProgress; }
    CStaticRepairStatus* GetCounter(int n) const { return m_counters[static_cast<size_t>(n)]; }
    CPageButton* GetStopButton() const { return m_pStopButton; }
    bool IsPolling() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowCounters();
    // Moves the wizard on after the parse; answers whether the poll goes on
    // to show the (zeroed) counters.
    bool ParseEnded();

    std::array<CStaticRepairStatus*, kCounterCount> m_counters;
    CSFSRepairProgressCtrl* m_pProgress;
    CGuiProgressSink* m_pProgressSink;
    IProgressSink* m_pWorkerSink = nullptr;
    QTimer* m_pPollTimer;
    CPageButton* m_pStopButton;
};
