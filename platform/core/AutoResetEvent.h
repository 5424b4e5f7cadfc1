#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// An event that releases exactly one waiter per Set and then resets itself.
// A Set with no waiter stays signalled until the next wait consumes it.
class CAutoResetEvent {
public:
    CAutoResetEvent() = default;
    CAutoResetEvent(const CAutoResetEvent&) = delete;
    CAutoResetEvent& operator=(const CAutoResetEvent&) = delete;
    virtual ~CAutoResetEvent() = default;

    void Set();
    void Reset();
    void Wait();
    // True when the event was signalled within the timeout (and is now consumed).
    bool WaitFor(std::chrono::milliseconds timeout);
    // True when signalled, without consuming the signal.
    bool IsSignalled() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_signalled = false;
};
