#pragma once

#include <QPointer>

#include <array>

class CMainFrame;
class CWizardPage;
class CSFSSelectFileView;
class CSFSRepairProgressView;
class CSFSPreViewData;
class CSFSSaveOptionView;
class CMFSSelectFileView;
class CMFSSaveOptionView;
class CMFSRepairSaveProgressView;

// Holds the twelve wizard pages, the index of the page to show and the page
// to return to from the settings page. Callers set (or step) the index and
// then ask for the switch; nothing switches by itself.
class CViewManger {
public:
    static constexpr int kPageCount = 12;
    static constexpr int kSettingsIndex = 11;

    CViewManger() = default;
    CViewManger(const CViewManger&) = delete;
    CViewManger& operator=(const CViewManger&) = delete;
    virtual ~CViewManger() = default;

    // Makes the twelve pages hidden children of the frame's page area.
    bool CreateViews(CMainFrame* frame);
    bool CreateView(CWizardPage* page, int controlId);
    // Hides the shown page and shows the current one; both get their show
    // hook even when they are the same page.
    bool SwitchView();

    bool NextView();
    bool PreviousView();
    void SetSelectFileView() { m_nCurrentView = 0; }
    void SetRepairProgressView() { m_nCurrentView = 1; }
    void SetPreviewView() { m_nCurrentView = 3; }
    void SetSaveOptionView() { m_nCurrentView = 4; }
    void SetMultiSelectFileView() { m_nCurrentView = 7; }
    void SetMultiSaveProgressView() { m_nCurrentView = 9; }
    void SetMultiSavedStatusView() { m_nCurrentView = 10; }
    bool EnterSettingsView();
    bool LeaveSettingsView();
    int GetCurrentIndex() const { return m_nCurrentView; }
    int GetRememberedIndex() const { return m_nRememberedView; }

    CWizardPage* GetView(int index) const;
    CSFSSelectFileView* GetSelectFileView() const;
    CSFSRepairProgressView* GetRepairProgressView() const;
    CSFSPreViewData* GetPreviewView() const;
    CSFSSaveOptionView* GetSaveOptionView() const;
    CMFSSelectFileView* GetMultiSelectFileView() const;
    CMFSSaveOptionView* GetMultiSaveOptionView() const;
    CMFSRepairSaveProgressView* GetMultiSaveProgressView() const;

private:
    std::array<QPointer<CWizardPage>, kPageCount> m_pViews{};
    CMainFrame* m_pFrame = nullptr;
    int m_nCurrentView = 0;
    // Until a page is remembered, leaving the settings page stays on it, as
    // it does after every later leave.
    int m_nRememberedView = kSettingsIndex;
};
