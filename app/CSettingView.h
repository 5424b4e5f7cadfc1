#pragma once

#include "CWizardPage.h"

// Wizard page 11, settings.
class CSettingView : public CWizardPage {
public:
    static constexpr int kIndex = 11;

    explicit CSettingView(QWidget* parent = nullptr) : CWizardPage(kIndex, parent) {}
};
