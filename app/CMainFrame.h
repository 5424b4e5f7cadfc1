#pragma once

#include <QMainWindow>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CTQExcelDoc;
class CTQExcelView;
class CWizardPage;
class QLabel;
class QStackedWidget;
class QTimer;
class QToolBar;

// Close the main window once the running job has ended: set by the close
// question's Yes (or at once while a preview fill runs), read by the job
// pages' poll steps. Nothing clears it.
extern std::atomic<uint8_t> g_bClosePending;

// The program's main window: menu bar, tool bar and status bar, the frame's
// commands (mode switches, settings, save, preview, the step links, Next and
// Back, themes, help), the single-file mode flag and the three step states.
// It owns the document; the wizard pages fill its page area.
class CMainFrame : public QMainWindow {
public:
    // Paint themes.
    enum { kThemeOffice2000 = 0, kThemeOfficeXP = 1, kThemeOffice2003 = 2, kThemeWindowsXP = 3 };
    // Step states.
    enum { kStepSelect = 0, kStepPreview = 1, kStepSave = 2 };

    CMainFrame();
    ~CMainFrame() override;

    // Builds the bars, the status bar and the page area.
    bool LoadFrame();

    CTQExcelDoc* GetActiveDocument() const { return m_pDocument.get(); }
    QStackedWidget* GetPageStack() const { return m_pPageStack; }
    CTQExcelView* GetInitialView() const { return m_pInitialView; }
    QToolBar* GetToolBar() const { return m_pToolBar; }
    // Pane 0 shows the prompts, pane 1 the file in work.
    QLabel* GetStatusPane(int index) const;

    // Any other index reads 0 and writes nothing.
    uint8_t GetToolbarState(int index) const;
    void SetToolbarState(int index, uint8_t state);
    // The multiple-file text is written by the run's worker.
    void SetMultiFileStatusText(const QString& text);
    void SetSingleFileStatusText(const QString& text);
    bool IsSingleFileMode() const { return m_bSingleFileMode != 0; }
    int GetTheme() const { return m_nTheme; }
    bool GetLunaFlag() const { return m_bLuna != 0; }
    bool GetLunaColors() const { return m_bLunaColors; }

    void OnMultipleFileSelectionMode() { m_bSingleFileMode = 0; }
    void OnRecovery();
    void OnMultiFile();
    void OnOptions();
    void OnSaveFile();
    void OnSaveRecoveredData();
    void OnPreview();
    void OnBackToSelectFile();
    void OnNext();
    void OnBack();
    void OnThemeOffice2000();
    void OnThemeOfficeXP();
    void OnThemeOffice2003Luna();
    void OnThemeOffice2003();
    void OnThemeWindowsXP();
    void OnMenuHelp();
    void OnCustomize();
    // The close request: true when nothing runs and the window may close.
    bool OnClose();
    // Tells every job to stop at once, without asking: the parse, the save,
    // the multiple-file run and the preview fill.
    void RequestEndOfJobs();

    // Routes a command: the shown page, then OnFrameCommand. Answers
    // whether anyone handled it.
    bool OnCommand(int id);
    // The document, the frame and the application, in that order.
    bool OnFrameCommand(int id);
    bool IsCommandEnabled(int id) const;
    // Whether "Save file" has something to act on: what OnSaveFile does on
    // the current page.
    bool CanSaveFile() const;
    bool IsCommandChecked(int id) const;
    // Brings the menus, the tool bar and the file-name pane up to date.
    void UpdateCommandUI();

    // Every menu and tool bar action of a command.
    std::vector<QAction*> ActionsFor(int id) const;
    // The accelerator actions, in table order.
    const std::vector<QAction*>& GetAcceleratorActions() const { return m_accelerators; }
    // Puts a command on the tool bar, or takes it off (customisation).
    void PlaceOnToolBar(int id, const QString& text, bool place);
    bool IsOnToolBar(int id) const;
    // The help file beside the executable.
    QString HelpFilePath() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    QMenu* createPopupMenu() override;

private:
    QAction* MakeCommandAction(int id, const QString& text);
    void BuildStatusBar();
    void BuildMenuBar();
    void BuildToolBar();
    void BuildAccelerators();
    void SetTheme(int theme, bool lunaColors);
    void ApplyTheme();
    void OnUpdateFileNameUnderProcess();
    CWizardPage* CurrentPage() const;
    bool RunApplicationCommand(int id);
    bool HasHandler(int id) const;
    int CurrentIndex() const;

    uint8_t m_bSingleFileMode = 1;
    uint8_t m_bLuna = 0;
    int m_nTheme = kThemeWindowsXP;
    bool m_bLunaColors = true;
    std::array<uint8_t, 3> m_bStepStates{};
    mutable std::mutex m_statusMutex; // guards the multiple-file text
    QString m_strMultiFileStatus;
    QString m_strSingleFileStatus;

    std::unique_ptr<CTQExcelDoc> m_pDocument;
    QStackedWidget* m_pPageStack = nullptr;
    CTQExcelView* m_pInitialView = nullptr;
    QToolBar* m_pToolBar = nullptr;
    std::array<QLabel*, 2> m_pStatusPanes{};
    QTimer* m_pIdleTimer = nullptr;
    std::vector<std::pair<int, QAction*>> m_commandActions;
    std::vector<QAction*> m_accelerators;
};
