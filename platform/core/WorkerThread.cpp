/*
 * The started thread waits on the condition variable until Resume sets m_resumed or the destructor
 * sets m_cancelled, and it runs body only in the first case; a thread that was never resumed ends
 * without running it.
 */
#include "WorkerThread.h"

#include <system_error>

CWorkerThread::~CWorkerThread()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_resumed)
            m_cancelled = true;
    }
    m_cv.notify_all();
    Join();
}

bool CWorkerThread::CreateSuspended(std::function<void()> body)
{
    if (m_thread.joinable())
        return false;
    m_resumed = false;
    m_cancelled = false;
    try {
        m_thread = std::thread([this, body = std::move(body)] {
            {
                std::unique_lock lock(m_mutex);
                m_cv.wait(lock, [this] { return m_resumed || m_cancelled; });
                if (m_cancelled)
                    return;
            }
            body();
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CWorkerThread::Resume()
{
    {
        std::lock_guard lock(m_mutex);
        m_resumed = true;
    }
    m_cv.notify_all();
}

void CWorkerThread::Join()
{
    // Called on the worker's own thread, it returns without joining.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}
