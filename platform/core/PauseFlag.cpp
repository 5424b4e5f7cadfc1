#include "PauseFlag.h"

void CPauseFlag::Set()
{
    std::lock_guard lock(m_mutex);
    m_set.store(true, std::memory_order_release);
}

void CPauseFlag::Clear()
{
    {
        std::lock_guard lock(m_mutex);
        m_set.store(false, std::memory_order_release);
    }
    m_cv.notify_all();
}

void CPauseFlag::WaitWhileSet()
{
    // Set and Clear change the atomic under the mutex, so a waiter cannot miss a Clear; an unset
    // flag returns here without locking.
    if (!IsSet())
        return;
    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [this] { return !m_set.load(std::memory_order_acquire); });
}
