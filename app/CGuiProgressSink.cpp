/*
 * Forwards progress from any thread to a QProgressBar. When called off the GUI thread, the update
 * is queued to it. A 64-bit range is shifted right until both ends fit in int, and positions use
 * the same shift.
 */
#include "CGuiProgressSink.h"

#include <QProgressBar>
#include <QThread>

#include <algorithm>
#include <climits>

namespace {

int Scaled(int64_t value, int shift)
{
    const int64_t scaled = value >> shift;
    return static_cast<int>(std::clamp<int64_t>(scaled, INT_MIN, INT_MAX));
}

} // namespace

CGuiProgressSink::CGuiProgressSink(QProgressBar* bar, QObject* parent)
    : QObject(parent), m_pBar(bar)
{
}

template <class Call>
void CGuiProgressSink::OnGuiThread(Call call)
{
    if (QThread::currentThread() == thread())
        call();
    else
        QMetaObject::invokeMethod(this, call, Qt::QueuedConnection);
}

void CGuiProgressSink::SetRange(int64_t lower, int64_t upper)
{
    int shift = 0;
    // With upper = 2^33, the shift becomes 3: shifting by 1 gives 2^32 and by 2 gives 2^31, both
    // above INT_MAX, while 2^30 fits.
    while (shift < 62 && ((upper >> shift) > INT_MAX || (lower >> shift) < INT_MIN))
        ++shift;
    // The shift is stored before the range update is queued, so later SetPos calls scale with it.
    m_nShift.store(shift);
    OnGuiThread([this, lower, upper, shift] {
        // m_pBar is a QPointer, so it reads null once the bar is destroyed, and queued updates
        // then do nothing.
        if (m_pBar)
            m_pBar->setRange(Scaled(lower, shift), Scaled(upper, shift));
    });
}

void CGuiProgressSink::SetPos(int64_t position)
{
    const int shift = m_nShift.load();
    // Values are captured by copy because the queued lambda may run after this call has returned.
    OnGuiThread([this, position, shift] {
        if (m_pBar)
            m_pBar->setValue(Scaled(position, shift));
    });
}
