/*
 * Runs the preview fill on a worker thread and waits for it. The running flag is set before the
 * thread exists, so a fill shows as in progress from the start.
 */
#include "CSFSPreviewThreadManager.h"

#include "CSheetViewDataFiller.h"
#include "PreviewFillState.h"
#include "WorkerThread.h"

CSFSPreviewThreadManager::CSFSPreviewThreadManager() = default;

CSFSPreviewThreadManager::~CSFSPreviewThreadManager() { Join(); }

void CSFSPreviewThreadManager::Join()
{
    if (m_pThread)
        m_pThread->Join();
    // Reset after joining, so a later Join or the destructor has nothing left to wait for.
    m_pThread.reset();
}

int CSFSPreviewThreadManager::StartThread()
{
    // Never two fills on one view: the earlier one ends first.
    Join();
    if (!m_pFiller)
        return 1;
    g_bPreviewFilling.store(1);
    g_bStopPreviewFill.store(0);
    auto thread = std::make_unique<CWorkerThread>();
    CSheetViewDataFiller* filler = m_pFiller;
    // The lambda holds its own copy of the filler pointer, so a later SetDataFiller does not
    // change what this worker fills.
    if (!thread->CreateSuspended([filler] { FillPreviewThreadProc(filler); })) {
        // No thread was made, so no fill runs and the running flag is cleared again.
        g_bPreviewFilling.store(0);
        return 1;
    }
    thread->Resume();
    m_pThread = std::move(thread);
    return 0;
}

int FillPreviewThreadProc(CSheetViewDataFiller* filler)
{
    g_bPreviewFilling.store(1);
    filler->Fill();
    g_bPreviewFilling.store(0);
    return 0;
}
