/*
 * Diverts worker-thread messages into one reason line per file, guarded by a mutex, while
 * GUI-thread messages and all questions go to the next sink.
 */
#include "CMFSReasonSink.h"

#include <QCoreApplication>
#include <QThread>

namespace {

bool OnGuiThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

} // namespace

void CMFSReasonSink::ShowMessage(const std::u16string& text, const std::u16string& caption, MessageIcon icon)
{
    if (OnGuiThread()) {
        m_next.ShowMessage(text, caption, icon);
        return;
    }
    // A list row shows one line.
    const QString line = QString::fromStdU16String(text).simplified();
    std::lock_guard lock(m_mutex);
    // Messages are joined by one space: "A" then "B" give "A B".
    m_strReason += (m_strReason.isEmpty() ? QString() : QStringLiteral(" ")) + line;
}

bool CMFSReasonSink::AskYesNo(const std::u16string& text, const std::u16string& caption)
{
    return m_next.AskYesNo(text, caption);
}

QString CMFSReasonSink::TakeReason()
{
    std::lock_guard lock(m_mutex);
    // The reason is returned and emptied under one lock, so a message arriving at the same moment
    // is never lost.
    return std::exchange(m_strReason, QString());
}
