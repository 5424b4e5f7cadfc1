#include "CSFSPreViewData.h"

#include "CMainFrame.h"
#include "WorkerFlags.h"

#include <QTimer>

namespace {

constexpr int kWaitPeriodMs = 1000;

} // namespace

CSFSPreViewData::CSFSPreViewData(QWidget* parent)
    : CStepLinkPage(kIndex, parent), m_pWaitTimer(new QTimer(this))
{
    m_pWaitTimer->setInterval(kWaitPeriodMs);
    QObject::connect(m_pWaitTimer, &QTimer::timeout, this, [this] {
        if (g_bPreviewFilling.load())
            return;
        m_pWaitTimer->stop();
        if (g_bClosePending.load() && GetParentFrame())
            QMetaObject::invokeMethod(GetParentFrame(), &QWidget::close, Qt::QueuedConnection);
    });
}

void CSFSPreViewData::StopPreviewThread() { g_bStopPreviewFill.store(1); }

void CSFSPreViewData::StartWaitTimer() { m_pWaitTimer->start(); }

// Nothing to build or show again until the page has its sheet viewer.
bool CSFSPreViewData::LoadPreview() { return false; }

void CSFSPreViewData::ShowSelectedSheet() {}
