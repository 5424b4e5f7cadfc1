#pragma once

#include <memory>

class CMFSDataContainer;
class CMFSRepairSaveProgressView;
class CWorkerThread;

// Starts the multiple-file run on a worker of its own and lets the progress
// page hold it while a question is open, stop it, and skip the file in work.
// Owned by the progress page for its whole life.
class CMFSRSThreadManager {
public:
    // page receives the run's list and status updates; it may be null.
    explicit CMFSRSThreadManager(CMFSRepairSaveProgressView* page = nullptr);
    CMFSRSThreadManager(const CMFSRSThreadManager&) = delete;
    CMFSRSThreadManager& operator=(const CMFSRSThreadManager&) = delete;
    // Ends a run that is still in progress and waits for its worker.
    virtual ~CMFSRSThreadManager();

    void SetContainer(CMFSDataContainer* container) { m_pContainer = container; }
    CMFSDataContainer* GetContainer() const { return m_pContainer; }

    // Starts a run over the container's source list. False when there is no
    // container, a run is already in progress, or no thread could be made
    // (nothing is then running).
    bool Start();
    // No further file is started.
    void Stop();
    // The file in work ends early: its parse or save is told to stop.
    void Skip();
    bool Suspend();
    bool Resume();
    // Stops a run in progress and waits until its worker has ended, keeping
    // the GUI thread's events flowing so that a worker waiting on it can
    // finish.
    void EndRun();

private:
    CMFSRepairSaveProgressView* m_pPage;
    CMFSDataContainer* m_pContainer = nullptr;
    std::unique_ptr<CWorkerThread> m_pThread;
};

// The run worker's procedure: runs the whole list, then marks the run ended.
int MFSRepairSaveThreadProc(CMFSDataContainer* container, CMFSRepairSaveProgressView* page);
