#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// A thread that is created suspended: its body runs only after Resume.
// The destructor resumes a thread that was never resumed (so it can end)
// and joins it.
class CWorkerThread {
public:
    CWorkerThread() = default;
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;
    virtual ~CWorkerThread();

    // Creates the thread, held before body. False when no thread could be made
    // or one was already started.
    bool CreateSuspended(std::function<void()> body);
    void Resume();
    void Join();
    bool IsStarted() const { return m_thread.joinable(); }

private:
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_resumed = false;
    bool m_cancelled = false;
};
