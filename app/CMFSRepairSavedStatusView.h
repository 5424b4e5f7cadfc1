#pragma once

#include "CWizardPage.h"

class CMFSRSStatusListCtrl;
class QPushButton;

// Wizard page 10, multiple-file: the outcome of the last run per file; a
// saved file opens from the list.
class CMFSRepairSavedStatusView : public CWizardPage {
public:
    static constexpr int kIndex = 10;

    explicit CMFSRepairSavedStatusView(QWidget* parent = nullptr);

    void OnShowWindow(bool show) override;
    void OnUpdate(CWizardPage* sender) override;
    bool OnCmdMsg(int id) override;

    // Back to the file list, unchanged, for another run.
    void OnBack();

    CMFSRSStatusListCtrl* GetResultsList() const { return m_pResultsList; }
    QPushButton* GetBackButton() const { return m_pBack; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* m_pBack;
    CMFSRSStatusListCtrl* m_pResultsList;
};
