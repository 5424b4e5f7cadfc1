#pragma once

#include "CWizardPage.h"

// Wizard page 8, multiple-file: save options.
class CMFSSaveOptionView : public CWizardPage {
public:
    static constexpr int kIndex = 8;

    explicit CMFSSaveOptionView(QWidget* parent = nullptr) : CWizardPage(kIndex, parent) {}

    // Starts the multiple-file run.
    void OnSave();
};
