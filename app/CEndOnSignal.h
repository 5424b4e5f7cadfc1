#pragma once

#include <QObject>

#include <csignal>
#include <functional>
#include <iterator>

class QSocketNotifier;

// Ends the program on SIGTERM, SIGINT and SIGHUP (a logout, kill, Ctrl+C)
// as closing its window does, without asking: the end step runs on the GUI
// thread. The handler itself only writes the signal's number to a pipe that
// the GUI thread watches. Each handler is one-shot: should the end hang, a
// second signal ends the process the system's way. One object at a time.
class CEndOnSignal : public QObject {
public:
    explicit CEndOnSignal(std::function<void()> end, QObject* parent = nullptr);
    // Puts the earlier handlers back.
    ~CEndOnSignal() override;

    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

private:
    void OnSignal();

    std::function<void()> m_end;
    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_pNotifier = nullptr;
    struct sigaction m_previous[std::size(kSignals)] = {};
};
