/*
 * Keeps one process-wide pointer to the installed message sink and falls back to a static stderr
 * sink while none is installed, so MessageSink never yields null. ShowMessage adds the product
 * caption before forwarding, and the progress helpers drop calls when given no sink. The recording
 * fakes lock a mutex in every call, so worker threads can report while a test reads, and their
 * getters hand out copies taken under the lock.
 */
#include "Sinks.h"

#include "Text.h"

#include <atomic>
#include <cstdio>

namespace {

CStderrMessageSink g_defaultSink;
std::atomic<IMessageSink*> g_messageSink{nullptr};

} // namespace

IMessageSink& MessageSink()
{
    // Acquire pairs with the exchange in SetMessageSink, so a sink fully built before it was
    // installed is seen built here; whoever installs a sink must keep it alive while it is
    // installed.
    IMessageSink* sink = g_messageSink.load(std::memory_order_acquire);
    return sink ? *sink : g_defaultSink;
}

IMessageSink* SetMessageSink(IMessageSink* sink)
{
    // Null is stored as it is, and MessageSink then falls back to the default again.
    return g_messageSink.exchange(sink, std::memory_order_acq_rel);
}

void ShowMessage(const std::u16string& text, MessageIcon icon)
{
    MessageSink().ShowMessage(text, kProductName, icon);
}

void SendProgressRange(IProgressSink* sink, int64_t lower, int64_t upper)
{
    if (sink)
        sink->SetRange(lower, upper);
}

void SendProgressPos(IProgressSink* sink, int64_t position)
{
    if (sink)
        sink->SetPos(position);
}

void CStderrMessageSink::ShowMessage(const std::u16string& text, const std::u16string& caption,
                                     MessageIcon)
{
    std::fprintf(stderr, "%s: %s\n", ToUtf8(caption).c_str(), ToUtf8(text).c_str());
}

bool CStderrMessageSink::AskYesNo(const std::u16string& text, const std::u16string& caption)
{
    // Never waits for input: a headless run always gets No, and the question still appears on
    // stderr.
    std::fprintf(stderr, "%s: %s [answered No]\n", ToUtf8(caption).c_str(), ToUtf8(text).c_str());
    return false;
}

void CRecordingMessageSink::ShowMessage(const std::u16string& text, const std::u16string& caption,
                                        MessageIcon icon)
{
    std::lock_guard lock(m_mutex);
    m_entries.push_back({text, caption, icon, false});
}

bool CRecordingMessageSink::AskYesNo(const std::u16string& text, const std::u16string& caption)
{
    std::lock_guard lock(m_mutex);
    // Questions are recorded with the Question icon and question set, so tests can tell them apart
    // from plain messages.
    m_entries.push_back({text, caption, MessageIcon::Question, true});
    return m_answer;
}

std::vector<CRecordingMessageSink::Entry> CRecordingMessageSink::Entries() const
{
    std::lock_guard lock(m_mutex);
    return m_entries;
}

std::vector<std::u16string> CRecordingMessageSink::Texts() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::u16string> texts;
    for (const auto& entry : m_entries)
        texts.push_back(entry.text);
    return texts;
}

void CRecordingMessageSink::SetAnswer(bool answer)
{
    std::lock_guard lock(m_mutex);
    m_answer = answer;
}

void CRecordingProgressSink::SetRange(int64_t lower, int64_t upper)
{
    std::lock_guard lock(m_mutex);
    m_lower = lower;
    m_upper = upper;
    // Counts every call, so a test can check that the range was sent once even when the values
    // repeat.
    ++m_rangeCalls;
}

void CRecordingProgressSink::SetPos(int64_t position)
{
    std::lock_guard lock(m_mutex);
    m_positions.push_back(position);
}

int64_t CRecordingProgressSink::Lower() const
{
    std::lock_guard lock(m_mutex);
    return m_lower;
}

int64_t CRecordingProgressSink::Upper() const
{
    std::lock_guard lock(m_mutex);
    return m_upper;
}

std::vector<int64_t> CRecordingProgressSink::Positions() const
{
    std::lock_guard lock(m_mutex);
    return m_positions;
}

int CRecordingProgressSink::RangeCalls() const
{
    std::lock_guard lock(m_mutex);
    return m_rangeCalls;
}
