/*
 * Defines the save worker's shared flags, counters, log and done event, plus the log's locked
 * replace, append and copy, and the stop test the saver polls.
 */
#include "SaveState.h"

std::atomic<uint8_t> g_bSaveRunning{0};
std::atomic<uint8_t> g_bAbortSave{0};
CPauseFlag g_bPauseSave;
std::atomic<int32_t> g_nSaveResult{0};
std::atomic<int32_t> g_nSaveProgress{0};
CSaveLog g_strSaveLog;
CAutoResetEvent g_hSaveDoneEvent;

void CSaveLog::Replace(const std::u16string& text)
{
    std::lock_guard lock(m_mutex);
    m_text = text;
}

void CSaveLog::Append(const std::u16string& text)
{
    std::lock_guard lock(m_mutex);
    m_text += text;
}

std::u16string CSaveLog::Copy() const
{
    std::lock_guard lock(m_mutex);
    return m_text;
}

bool SaveStopRequested()
{
    // The pause wait comes first, so the abort flag is read only after any pause has ended.
    g_bPauseSave.WaitWhileSet();
    return g_bAbortSave.load(std::memory_order_acquire) != 0;
}
