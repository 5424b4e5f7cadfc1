#pragma once

#include "CStepLinkPage.h"

// Wizard page 2, single-file: repair status, reached by Next from the repair progress page.
class CSFSRepairStatusView : public CStepLinkPage {
public:
    static constexpr int kIndex = 2;

    explicit CSFSRepairStatusView(QWidget* parent = nullptr) : CStepLinkPage(kIndex, parent) {}
};
