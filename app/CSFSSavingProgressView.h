#pragma once

#include "CStepLinkPage.h"

#include <QString>

class CGuiProgressSink;
class CPageButton;
class IProgressSink;
class QPlainTextEdit;
class QProgressBar;
class QTimer;

// Wizard page 5, single-file: the save running. A poll every second shows
// the save's progress and log and, once the save has ended, moves on to the
// saved page or back to the save options.
class CSFSSavingProgressView : public CStepLinkPage {
public:
    static constexpr int kIndex = 5;
    static constexpr int kIdStop = 61450;
    static constexpr int kIdProgress = 61461;
    static constexpr int kIdStatusBox = 61492;
    static constexpr int kPollPeriodMs = 1000;

    explicit CSFSSavingProgressView(QWidget* parent = nullptr);

    void StartPollTimer();
    void KillPollTimer();
    bool IsPolling() const;
    // One poll of the save.
    void OnTimer();
    // The stop question of the save-options page.
    int OnStopSaving();

    void OnShowWindow(bool show) override;
    bool OnCmdMsg(int id) override;

    // Where the save worker reports its progress: the bar, unless a test has
    // put a sink of its own in front of it (null restores the bar).
    IProgressSink* GetProgressSink() const;
    void SetProgressSink(IProgressSink* sink) { m_pWorkerSink = sink; }
    QProgressBar* GetProgressBar() const { return m_pProgress; }
    QPlainTextEdit* GetStatusBox() const { return m_pStatusBox; }
    CPageButton* GetStopButton() const { return m_pStopButton; }
    // The log as the status box last took it.
    QString GetShownLog() const { return m_strShownLog; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void SaveEnded();

    QPlainTextEdit* m_pStatusBox;
    CPageButton* m_pStopButton;
    QProgressBar* m_pProgress;
    CGuiProgressSink* m_pProgressSink;
    IProgressSink* m_pWorkerSink = nullptr;
    QTimer* m_pPollTimer;
    QString m_strShownLog;
};
