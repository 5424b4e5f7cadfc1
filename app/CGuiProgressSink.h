#pragma once

#include "Sinks.h"

#include <QObject>
#include <QPointer>

#include <atomic>

class QProgressBar;

// Drives a progress bar from a worker: each call is queued to the GUI
// thread, never waited for. Ranges wider than the bar's 32-bit range are
// scaled down, positions with them.
class CGuiProgressSink : public QObject, public IProgressSink {
public:
    // Made on the GUI thread, with the bar it drives.
    explicit CGuiProgressSink(QProgressBar* bar, QObject* parent = nullptr);

    void SetRange(int64_t lower, int64_t upper) override;
    void SetPos(int64_t position) override;

private:
    template <class Call>
    void OnGuiThread(Call call);

    QPointer<QProgressBar> m_pBar;
    std::atomic<int> m_nShift{0};
};
