#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// Where workers send what the Windows program showed in message boxes and
// progress bars. The GUI installs implementations that hand each call to its
// own thread; headless runs use the defaults; tests use the recording fakes.

enum class MessageIcon { None, Information, Warning, Error, Question };

class IMessageSink {
public:
    virtual ~IMessageSink() = default;
    virtual void ShowMessage(const std::u16string& text, const std::u16string& caption,
                             MessageIcon icon) = 0;
    // Blocks until answered; true for Yes.
    virtual bool AskYesNo(const std::u16string& text, const std::u16string& caption) = 0;
};

class IProgressSink {
public:
    virtual ~IProgressSink() = default;
    virtual void SetRange(int64_t lower, int64_t upper) = 0;
    virtual void SetPos(int64_t position) = 0;
};

// The application title: the caption of the program's message boxes.
inline const std::u16string kProductName = u"Sarvik Recovery for Excel";

// The message sink in force for the process. Never null: the default writes
// to stderr and answers No.
IMessageSink& MessageSink();
// Installs sink (null restores the default) and answers the previous one.
IMessageSink* SetMessageSink(IMessageSink* sink);

// Shows text through the current message sink with the product caption.
void ShowMessage(const std::u16string& text, MessageIcon icon = MessageIcon::None);

// Sends to a progress sink that may be absent.
void SendProgressRange(IProgressSink* sink, int64_t lower, int64_t upper);
void SendProgressPos(IProgressSink* sink, int64_t position);

class CStderrMessageSink : public IMessageSink {
public:
    void ShowMessage(const std::u16string& text, const std::u16string& caption,
                     MessageIcon icon) override;
    bool AskYesNo(const std::u16string& text, const std::u16string& caption) override;
};

// Test fake: remembers every message and answers questions with a set answer.
class CRecordingMessageSink : public IMessageSink {
public:
    struct Entry {
        std::u16string text;
        std::u16string caption;
        MessageIcon icon;
        bool question;
    };

    explicit CRecordingMessageSink(bool answer = false) : m_answer(answer) {}
    void ShowMessage(const std::u16string& text, const std::u16string& caption,
                     MessageIcon icon) override;
    bool AskYesNo(const std::u16string& text, const std::u16string& caption) override;

    std::vector<Entry> Entries() const;
    std::vector<std::u16string> Texts() const;
    void SetAnswer(bool answer);

private:
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    bool m_answer;
};

// Test fake: remembers the last range and every position.
class CRecordingProgressSink : public IProgressSink {
public:
    void SetRange(int64_t lower, int64_t upper) override;
    void SetPos(int64_t position) override;

    int64_t Lower() const;
    int64_t Upper() const;
    std::vector<int64_t> Positions() const;
    int RangeCalls() const;

private:
    mutable std::mutex m_mutex;
    int64_t m_lower = 0;
    int64_t m_upper = 0;
    int m_rangeCalls = 0;
    std::vector<int64_t> m_positions;
};

// Installs a message sink for the lifetime of the guard (tests, headless runs).
class CScopedMessageSink {
public:
    explicit CScopedMessageSink(IMessageSink& sink) : m_previous(SetMessageSink(&sink)) {}
    ~CScopedMessageSink() { SetMessageSink(m_previous); }
    CScopedMessageSink(const CScopedMessageSink&) = delete;
    CScopedMessageSink& operator=(const CScopedMessageSink&) = delete;

private:
    IMessageSink* m_previous;
};
