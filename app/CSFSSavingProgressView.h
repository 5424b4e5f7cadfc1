#pragma once

#include "CStepLinkPage.h"

// Wizard page 5, single-file: saving progress.
class CSFSSavingProgressView : public CStepLinkPage {
public:
    static constexpr int kIndex = 5;

    explicit CSFSSavingProgressView(QWidget* parent = nullptr) : CStepLinkPage(kIndex, parent) {}
};
