#pragma once

#include "AutoResetEvent.h"
#include "PauseFlag.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

// The text of the save log, guarded by a lock of its own: the saver holds it
// only while it changes the text, a reader while it copies the whole text.
class CSaveLog {
public:
    CSaveLog() = default;
    CSaveLog(const CSaveLog&) = delete;
    CSaveLog& operator=(const CSaveLog&) = delete;
    virtual ~CSaveLog() = default;

    void Replace(const std::u16string& text);
    void Append(const std::u16string& text);
    std::u16string Copy() const;

private:
    mutable std::mutex m_mutex;
    std::u16string m_text;
};

// Process-wide state of the save worker. Every flag and number is atomic.
// The worker stores g_nSaveResult before it clears g_bSaveRunning, and both
// before it sets g_hSaveDoneEvent; pollers read g_bSaveRunning first.
extern std::atomic<uint8_t> g_bSaveRunning;
extern std::atomic<uint8_t> g_bAbortSave;
extern CPauseFlag g_bPauseSave;
// 0 saved, 1 failed or stopped, 2 the data was not a recovered workbook.
extern std::atomic<int32_t> g_nSaveResult;
extern std::atomic<int32_t> g_nSaveProgress;
extern CSaveLog g_strSaveLog;
extern CAutoResetEvent g_hSaveDoneEvent;

// The saver's stop test: holds while a pause is requested, then answers
// whether the save is to be abandoned.
bool SaveStopRequested();
