/*
 * A mutex guards one flag that the condition variable waits on. Set raises it and wakes one
 * waiter. Each successful Wait or WaitFor lowers it under the same lock, so each signal is
 * consumed once.
 */
#include "AutoResetEvent.h"

void CAutoResetEvent::Set()
{
    {
        std::lock_guard lock(m_mutex);
        m_signalled = true;
    }
    // Notifying after the lock is released lets the woken waiter take the mutex at once.
    m_cv.notify_one();
}

void CAutoResetEvent::Reset()
{
    std::lock_guard lock(m_mutex);
    m_signalled = false;
}

void CAutoResetEvent::Wait()
{
    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [this] { return m_signalled; });
    m_signalled = false;
}

bool CAutoResetEvent::WaitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    if (!m_cv.wait_for(lock, timeout, [this] { return m_signalled; }))
        return false;
    m_signalled = false;
    return true;
}

bool CAutoResetEvent::IsSignalled() const
{
    std::lock_guard lock(m_mutex);
    return m_signalled;
}
