#pragma once

#include "CStepLinkPage.h"
#include "IPreviewPage.h"

#include <functional>

class CCustomTabCtrl;
class CEditFormulaBar;
class CSheetViewer;
class CViewManger;
class QPushButton;
class QTimer;

// Wizard page 3, single-file: the recovered workbook as sheet tabs under a
// grid, a formula bar above it, Back and Save. The page never replaces the
// grid or leaves while a fill runs: it asks the worker to stop and polls once
// a second until it has, then does what the user asked.
class CSFSPreViewData : public CStepLinkPage, public IPreviewPage {
public:
    static constexpr int kIndex = 3;
    static constexpr int kIdFormulaBar = 61453;
    static constexpr int kIdBack = 61456;
    static constexpr int kIdSave = 61491;
    static constexpr int kWaitPeriodMs = 1000;

    explicit CSFSPreViewData(QWidget* parent = nullptr);
    ~CSFSPreViewData() override;

    // A new viewer for the document's current recovery, showing its first
    // sheet. True when the sheets were listed.
    bool LoadPreview();
    // Shows the sheet of the selected tab in a new grid and starts its fill.
    // Only while no fill runs and after a preview was built.
    void ShowSelectedSheet();
    // Asks a running fill to stop.
    void StopPreviewThread();
    // Stops any fill, waits for its worker and drops the grid, the tabs and
    // the formula text: the data the grid shows may go once this returns.
    void ClosePreview();
    // Polls every second until the fill has ended.
    void StartWaitTimer();
    void KillWaitTimer();
    bool IsWaiting() const;

    QWidget* GetPageWidget() override { return this; }
    CCustomTabCtrl* GetTabCtrl() override { return m_pTabs; }
    void SetFormulaBarText(const QString& text) override;
    QRect GetGridRect() override;
    QRect GetTabStripRect() override;

    CSheetViewer* GetViewer() const { return m_pViewer; }
    CEditFormulaBar* GetFormulaBar() const { return m_pFormulaBar; }
    QPushButton* GetBackButton() const { return m_pBack; }
    QPushButton* GetSaveButton() const { return m_pSave; }

    void OnShowWindow(bool show) override;
    bool OnCmdMsg(int id) override;
    bool OnUpdateCmdUI(int id, bool& enabled) const override;

    void OnSelchangeSheetTab();
    void OnBack();
    void OnSaveFile();
    void OnTimer();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Leaves for the page choosePage sets, once no fill runs.
    void LeaveFor(const std::function<void(CViewManger&)>& choosePage);
    void SwitchAndUpdate();
    void StopFillBeforeReplacingGrid();
    // The tab strip's place in client coordinates: above the buttons, as tall
    // as its tabs need.
    QRect TabStripClientRect() const;

    CSheetViewer* m_pViewer = nullptr;
    CCustomTabCtrl* m_pTabs;
    CEditFormulaBar* m_pFormulaBar;
    QPushButton* m_pBack;
    QPushButton* m_pSave;
    QTimer* m_pWaitTimer;
};
