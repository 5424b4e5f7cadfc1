/*
 * Owns the run's worker thread and defines the shared run flags. Start snapshots the container,
 * sets the flags and starts the worker. Stop, Skip, Suspend and Resume only set or clear flags
 * that the worker polls. EndRun winds down a live run and waits for the running flag to drop.
 */
#include "CMFSRSThreadManager.h"

#include "CMFSDataContainer.h"
#include "CMFSProcessManager.h"
#include "MFSRunState.h"
#include "ParseState.h"
#include "WorkerFlags.h"
#include "WorkerThread.h"

#include <QCoreApplication>
#include <QThread>

std::atomic<uint32_t> g_bMFSRunning{0};
std::atomic<uint32_t> g_bMFSStop{0};
CPauseFlag g_bMFSPause;
std::atomic<uint32_t> g_bMFSSkipFile{0};
CMFSStatusText g_strMFSStatusText;

CMFSRSThreadManager::CMFSRSThreadManager(CMFSRepairSaveProgressView* page) : m_pPage(page) {}

CMFSRSThreadManager::~CMFSRSThreadManager() { EndRun(); }

bool CMFSRSThreadManager::Start()
{
    if (!m_pContainer || g_bMFSRunning.load())
        return false;
    // The previous run's worker has ended; reap it before the next starts.
    m_pThread.reset();
    m_pContainer->BeginRun();
    // The running flag is set before the thread exists, so a second Start at once is refused.
    g_bMFSRunning.store(1);
    g_bMFSStop.store(0);
    g_bMFSPause.Clear();

    auto thread = std::make_unique<CWorkerThread>();
    CMFSDataContainer* container = m_pContainer;
    CMFSRepairSaveProgressView* page = m_pPage;
    // The lambda copies the two pointers, so the worker does not read this manager's fields.
    if (!thread->CreateSuspended([container, page] { MFSRepairSaveThreadProc(container, page); })) {
        // Nothing has run, so the flag is put back and a later Start may try again.
        g_bMFSRunning.store(0);
        return false;
    }
    thread->Resume();
    m_pThread = std::move(thread);
    return true;
}

void CMFSRSThreadManager::Stop() { g_bMFSStop.store(1); }

void CMFSRSThreadManager::Skip()
{
    g_bMFSSkipFile.store(1);
    g_bSkipParse.store(1);
    g_bAbortSave.store(1);
}

bool CMFSRSThreadManager::Suspend()
{
    g_bMFSPause.Set();
    return true;
}

bool CMFSRSThreadManager::Resume()
{
    g_bMFSPause.Clear();
    return true;
}

void CMFSRSThreadManager::EndRun()
{
    if (!m_pThread)
        return;
    if (g_bMFSRunning.load()) {
        Stop();
        // Skip ends the file in work, and Resume frees a held worker so it can reach the stop
        // check.
        Skip();
        Resume();
        const bool onGuiThread =
            QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
        while (g_bMFSRunning.load()) {
            if (onGuiThread)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(2);
        }
    }
    m_pThread.reset();
}

int MFSRepairSaveThreadProc(CMFSDataContainer* container, CMFSRepairSaveProgressView* page)
{
    auto manager = std::make_unique<CMFSProcessManager>(page);
    const int result = manager->Run(container);
    // The process manager is destroyed before the flag drops, so EndRun does not return while the
    // manager still exists.
    manager.reset();
    g_bMFSRunning.store(0);
    return result;
}
