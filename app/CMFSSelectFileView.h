#pragma once

#include "CWizardPage.h"

// Wizard page 7, multiple-file: select files.
class CMFSSelectFileView : public CWizardPage {
public:
    static constexpr int kIndex = 7;

    explicit CMFSSelectFileView(QWidget* parent = nullptr) : CWizardPage(kIndex, parent) {}

    // Moves on to the multiple-file save options.
    void OnRepairAndSave();
};
