#pragma once

#include "PauseFlag.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>

// Process-wide state of the multiple-file run. The flags are atomic; the
// status text is replaced and copied whole under its own lock.

// A run is in progress: set when it is started, cleared by its worker after
// the run (and its final message) has ended.
extern std::atomic<uint32_t> g_bMFSRunning;
// No further file is to be started.
extern std::atomic<uint32_t> g_bMFSStop;
// The run worker holds at its next hold test while this is set.
extern CPauseFlag g_bMFSPause;
// The file in work is to be skipped. The parse and save workers clear their
// own stop flags when they start; this one is cleared only when the run
// takes up the next file, so a Skip that falls between a file's parse and
// its save still counts.
extern std::atomic<uint32_t> g_bMFSSkipFile;

// The progress page's status line.
class CMFSStatusText {
public:
    void Set(const QString& text)
    {
        std::lock_guard lock(m_mutex);
        m_strText = text;
    }
    QString Get() const
    {
        std::lock_guard lock(m_mutex);
        return m_strText;
    }

private:
    mutable std::mutex m_mutex;
    QString m_strText;
};

extern CMFSStatusText g_strMFSStatusText;
