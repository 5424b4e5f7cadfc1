#pragma once

#include "CWizardPage.h"

#include <functional>
#include <memory>

class CGuiProgressSink;
class CMFSRSProgressStatusListCtrl;
class CMFSRSThreadManager;
class IProgressSink;
class QProgressBar;
class QPushButton;
class QTimer;

// Wizard page 9, multiple-file: the run file by file, with its progress
// bar, its status line, and Skip and Skip All. It owns the run's starter and
// polls the run every two seconds until it has ended.
class CMFSRepairSaveProgressView : public CWizardPage {
public:
    static constexpr int kIndex = 9;
    static constexpr int kPollPeriodMs = 2000;

    explicit CMFSRepairSaveProgressView(QWidget* parent = nullptr);
    ~CMFSRepairSaveProgressView() override;

    void OnShowWindow(bool show) override;
    void OnUpdate(CWizardPage* sender) override;
    bool OnCmdMsg(int id) override;

    // Starts the run over the document's container.
    void StartProcess();
    void StartTimer();
    void StopTimer();
    // The poll step.
    void OnTimer();
    // Skips the file in work: its parse or save ends early and the run goes
    // on with the next file.
    void OnSkip();
    // Asks whether to stop the whole run; on Yes no further file is started
    // and the file in work ends early. Answers CDlgProcesAlert::kYes or kNo
    // (kNo at once when no run is in progress).
    // whileHeld, when given, runs once the answer is known and before the
    // run worker goes on.
    int OnSkipAll(const std::function<void()>& whileHeld = {});
    // Ends a run still in progress and waits for it (the window is going).
    void EndRun();

    // The status-line rectangle, in the page's drawing coordinates.
    QRect GetStatusLineRect() const;
    // Callable from any thread: the status line is redrawn on the GUI thread.
    void PostStatusLineUpdate();

    // The per-file list the run writes into.
    CMFSRSProgressStatusListCtrl* GetProgressList() const { return m_pProgressList; }
    // Where the parse and save workers report their progress.
    IProgressSink* GetProgressSink() const;
    QProgressBar* GetProgressBar() const { return m_pProgressBar; }
    QPushButton* GetSkipButton() const { return m_pSkip; }
    QPushButton* GetSkipAllButton() const { return m_pSkipAll; }
    bool IsTimerActive() const;
    CMFSRSThreadManager* GetThreadManager() const { return m_pThreadManager.get(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    std::vector<SPageText> PageTexts() const override;

private:
    QTimer* m_pTimer;
    std::unique_ptr<CMFSRSThreadManager> m_pThreadManager;
    QPushButton* m_pSkip;
    QPushButton* m_pSkipAll;
    CMFSRSProgressStatusListCtrl* m_pProgressList;
    QProgressBar* m_pProgressBar;
    CGuiProgressSink* m_pProgressSink;
};
