#pragma once

#include "CWizardPage.h"

// Wizard page 10, multiple-file: results.
class CMFSRepairSavedStatusView : public CWizardPage {
public:
    static constexpr int kIndex = 10;

    explicit CMFSRepairSavedStatusView(QWidget* parent = nullptr) : CWizardPage(kIndex, parent) {}
};
