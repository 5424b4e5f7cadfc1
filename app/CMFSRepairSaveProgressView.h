#pragma once

#include "CWizardPage.h"

class CMFSRSProgressStatusListCtrl;

// Wizard page 9, multiple-file: repair and save progress.
class CMFSRepairSaveProgressView : public CWizardPage {
public:
    static constexpr int kIndex = 9;

    explicit CMFSRepairSaveProgressView(QWidget* parent = nullptr) : CWizardPage(kIndex, parent) {}

    // Asks whether to stop the whole run; on Yes no further file is started
    // and the file in work ends early. Answers CDlgProcesAlert::kYes or kNo
    // (kNo at once when no run is in progress).
    int OnSkipAll();

    // The per-file list the run writes into (null until the page has it).
    CMFSRSProgressStatusListCtrl* GetProgressList() const { return m_pProgressList; }

private:
    CMFSRSProgressStatusListCtrl* m_pProgressList = nullptr;
};
