#pragma once

#include "Sinks.h"

#include <QString>

#include <mutex>
#include <utility>

// Keeps what the parse and save workers of a batch would show in a box, so
// that a bad file never holds the batch until someone clicks OK: the run
// takes each file's messages as that file's reason. Messages and questions
// of the GUI thread, and every question, still go to the sink installed
// before.
class CMFSReasonSink : public IMessageSink {
public:
    explicit CMFSReasonSink(IMessageSink& next) : m_next(next) {}

    void ShowMessage(const std::u16string& text, const std::u16string& caption, MessageIcon icon) override;
    bool AskYesNo(const std::u16string& text, const std::u16string& caption) override;

    // The messages kept since the last call, on one line; empty when none.
    QString TakeReason();

private:
    IMessageSink& m_next;
    std::mutex m_mutex;
    QString m_strReason;
};
