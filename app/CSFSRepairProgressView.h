#pragma once

#include "CStepLinkPage.h"

class IProgressSink;

// Wizard page 1, single-file: repair progress.
class CSFSRepairProgressView : public CStepLinkPage {
public:
    static constexpr int kIndex = 1;

    explicit CSFSRepairProgressView(QWidget* parent = nullptr) : CStepLinkPage(kIndex, parent) {}

    // Asks whether to stop the running parse; on Yes the parse is abandoned.
    // Answers CDlgProcesAlert::kYes or kNo (kNo at once when none runs).
    int OnStopRepairing();

    // Where the parse worker reports its progress (null until the page's
    // progress bar is in place).
    IProgressSink* GetProgressSink() const { return m_pProgressSink; }

private:
    IProgressSink* m_pProgressSink = nullptr;
};
