#pragma once

#include "Sinks.h"

#include <QObject>
#include <QString>

#include <atomic>

// Shows the workers' messages and questions as message boxes. A call from a
// worker is handed to the GUI thread and waits there for the answer; no
// worker touches a widget.
class CGuiMessageSink : public QObject, public IMessageSink {
public:
    // Lives on the thread that makes it: the GUI thread.
    explicit CGuiMessageSink(QObject* parent = nullptr);

    void ShowMessage(const std::u16string& text, const std::u16string& caption,
                     MessageIcon icon) override;
    bool AskYesNo(const std::u16string& text, const std::u16string& caption) override;

    // The program ends without the user (a signal): from now on no sink
    // shows a box, not even for a call already waiting; messages go to
    // stderr and questions are answered No, so no worker waits on a box
    // nobody will answer.
    static void EndPresenting();

protected:
    // Run on the GUI thread.
    virtual void Present(const QString& text, const QString& caption, MessageIcon icon);
    virtual bool PresentQuestion(const QString& text, const QString& caption);

private:
    // Runs call on the GUI thread and waits for it. False when there is no
    // running GUI to run it on, or the program ends.
    template <class Call>
    bool OnGuiThread(Call call);

    static std::atomic<bool> s_bEnding;
};
