#pragma once

#include <memory>

class CSheetViewDataFiller;
class CWorkerThread;

// Starts the preview-fill worker of one grid view and keeps its thread, so
// that a second start on the same view waits for the first fill to end and
// the view is never deleted under a running worker.
class CSFSPreviewThreadManager {
public:
    CSFSPreviewThreadManager();
    CSFSPreviewThreadManager(const CSFSPreviewThreadManager&) = delete;
    CSFSPreviewThreadManager& operator=(const CSFSPreviewThreadManager&) = delete;
    // Waits for the worker; whoever deletes the view stops the fill first.
    virtual ~CSFSPreviewThreadManager();

    void SetDataFiller(CSheetViewDataFiller* filler) { m_pFiller = filler; }
    // Sets the running flag, clears the stop request and starts the worker
    // on the filler. 0 when it runs; 1 (flags rolled back) when no filler is
    // set or no thread could be made.
    int StartThread();
    // Waits for the worker of this manager, if any.
    void Join();

private:
    CSheetViewDataFiller* m_pFiller = nullptr; // not owned
    std::unique_ptr<CWorkerThread> m_pThread;
};

// The worker's body: the running flag is set for exactly as long as the
// fill runs. Answers 0.
int FillPreviewThreadProc(CSheetViewDataFiller* filler);
