/*
 * Passes termination signals to the GUI thread through a pipe. The handler writes one byte, a
 * QSocketNotifier on the read end wakes the event loop, and OnSignal drains the pipe and runs the
 * end callback. The constructor installs the handlers and keeps the earlier ones; the destructor
 * restores those before closing the pipe.
 */
#include "CEndOnSignal.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe's write end, for the handler.
std::atomic<int> g_signalPipe{-1};

void WriteSignal(int signal)
{
    // write may change errno, and the handler can interrupt code that is reading errno, so errno
    // is saved here and restored afterwards.
    const int saved = errno;
    const char number = static_cast<char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe.load(), &number, 1);
    errno = saved;
}

} // namespace

CEndOnSignal::CEndOnSignal(std::function<void()> end, QObject* parent) : QObject(parent), m_end(std::move(end))
{
    // If the pipe cannot be made, no handler is installed; m_pipe[0] stays -1, so the destructor
    // does nothing.
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    // The write end is published before any handler is installed, so a signal that arrives right
    // after sigaction already has a pipe to write to.
    g_signalPipe.store(m_pipe[1]);
    m_pNotifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &CEndOnSignal::OnSignal);
    struct sigaction action = {};
    action.sa_handler = WriteSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND puts back the default action after the first signal. SA_RESTART lets system
    // calls interrupted by the signal resume.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (size_t n = 0; n < std::size(kSignals); ++n)
        sigaction(kSignals[n], &action, &m_previous[n]);
}

CEndOnSignal::~CEndOnSignal()
{
    if (m_pipe[0] < 0)
        return;
    for (size_t n = 0; n < std::size(kSignals); ++n)
        sigaction(kSignals[n], &m_previous[n], nullptr);
    // Cleared only after the earlier handlers are back, so none of our handlers can write to the
    // pipe while it is being closed.
    g_signalPipe.store(-1);
    delete m_pNotifier;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void CEndOnSignal::OnSignal()
{
    char drained[16];
    // The read end is nonblocking, so this loop stops once the pipe is empty; several signals that
    // queue up end in a single callback run.
    while (::read(m_pipe[0], drained, sizeof drained) > 0) {
    }
    if (m_end)
        m_end();
}
