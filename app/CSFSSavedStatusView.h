#pragma once

#include "CStepLinkPage.h"

// Wizard page 6, single-file: saved status.
class CSFSSavedStatusView : public CStepLinkPage {
public:
    static constexpr int kIndex = 6;

    explicit CSFSSavedStatusView(QWidget* parent = nullptr) : CStepLinkPage(kIndex, parent) {}
};
