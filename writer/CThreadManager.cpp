/*
 * Runs each save on a detached thread and reports its end two ways: through the shared save state
 * (g_bSaveRunning, g_nSaveResult, g_hSaveDoneEvent) that the pages poll, and through a
 * CSaveThreadHandle the manager keeps. The handle outlives both the thread and the manager because
 * each holds a shared reference to it. The constructor and SetData clear the stop flag;
 * StartThread sets the state before the thread exists, and the worker clears it after storing its
 * result.
 */
#include "CThreadManager.h"

#include "CExcelData.h"
#include "CSaveProcessManagerExcel.h"
#include "SaveState.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

// What stays of a worker after it has returned: whether it has, and its
// exit code. Shared by the manager and the (detached) thread.
class CSaveThreadHandle {
public:
    // Stored and signalled under the lock, so a waiter cannot miss the change between its test and
    // its sleep.
    void MarkEnded(int exitCode)
    {
        std::lock_guard lock(m_mutex);
        m_exitCode = exitCode;
        m_ended = true;
        m_cv.notify_all();
    }
    bool IsEnded() const
    {
        std::lock_guard lock(m_mutex);
        return m_ended;
    }
    void Wait() const
    {
        std::unique_lock lock(m_mutex);
        // The predicate makes Wait return at once when MarkEnded ran first, and it ignores
        // spurious wakeups.
        m_cv.wait(lock, [this] { return m_ended; });
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cv;
    bool m_ended = false;
    int m_exitCode = 0;
};

int SaveThreadProc(void* data)
{
    g_bSaveRunning.store(1, std::memory_order_release);
    CSaveProcessManager* saver = new CSaveProcessManagerExcel();
    const int result = saver->Save(static_cast<CDataContainer*>(data));
    delete saver;
    // The result is stored before running drops to 0, both with release order, so a page that sees
    // 0 through an acquire load reads this save's result.
    g_nSaveResult.store(result, std::memory_order_release);
    g_bSaveRunning.store(0, std::memory_order_release);
    g_hSaveDoneEvent.Set();
    return result;
}

CThreadManager::CThreadManager()
{
    g_bAbortSave.store(0, std::memory_order_release);
}

CThreadManager::~CThreadManager() = default;

void CThreadManager::SetData(CExcelData* data)
{
    m_pData = data;
    g_bAbortSave.store(0, std::memory_order_release);
}

void CThreadManager::StartThread()
{
    // Set here as well as in the worker, so a page polling between this call and the thread's
    // start never sees the save as over.
    g_bSaveRunning.store(1, std::memory_order_release);
    g_bPauseSave.Clear();
    g_hSaveDoneEvent.Reset();
    auto handle = std::make_shared<CSaveThreadHandle>();
    CDataContainer* data = m_pData;
    try {
        // The lambda holds its own copy of the handle, so MarkEnded still has a live object after
        // this manager is destroyed; being detached, the thread is never joined.
        std::thread([handle, data] { handle->MarkEnded(SaveThreadProc(data)); }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the save ends at once as failed, and the
        // pages waiting for it are released.
        g_nSaveResult.store(1, std::memory_order_release);
        g_bSaveRunning.store(0, std::memory_order_release);
        g_hSaveDoneEvent.Set();
        handle->MarkEnded(1);
    }
    m_hThread = std::move(handle);
}

void CThreadManager::RequestStop()
{
    g_bAbortSave.store(1, std::memory_order_release);
}

bool CThreadManager::GetResult(int& result)
{
    result = g_nSaveResult.load(std::memory_order_acquire);
    return true;
}

bool CThreadManager::SuspendThread()
{
    g_bPauseSave.Set();
    return true;
}

bool CThreadManager::ResumeThread()
{
    g_bPauseSave.Clear();
    return true;
}

bool CThreadManager::IsThreadEnded() const
{
    return !m_hThread || m_hThread->IsEnded();
}

void CThreadManager::WaitForThread() const
{
    if (m_hThread)
        m_hThread->Wait();
}
