#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

// A flag that a worker can be held on: while it is set, WaitWhileSet blocks
// on a condition variable (no spinning) until another thread clears it.
class CPauseFlag {
public:
    CPauseFlag() = default;
    CPauseFlag(const CPauseFlag&) = delete;
    CPauseFlag& operator=(const CPauseFlag&) = delete;
    virtual ~CPauseFlag() = default;

    void Set();
    void Clear();
    bool IsSet() const { return m_set.load(std::memory_order_acquire); }
    void WaitWhileSet();

private:
    std::atomic<bool> m_set{false};
    std::mutex m_mutex;
    std::condition_variable m_cv;
};
