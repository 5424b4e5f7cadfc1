#pragma once

#include "CStepLinkPage.h"

// Wizard page 0, single-file: select file.
class CSFSSelectFileView : public CStepLinkPage {
public:
    static constexpr int kIndex = 0;

    explicit CSFSSelectFileView(QWidget* parent = nullptr) : CStepLinkPage(kIndex, parent) {}

    // Hold and release the parse worker while the Stop question is open.
    bool SuspendRepairThread();
    bool ResumeRepairThread();
};
