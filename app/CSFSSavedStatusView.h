#pragma once

#include "CStepLinkPage.h"

class CHyperLink;
class CPageButton;

// Wizard page 6, single-file: the saved file's path as a link that opens it.
class CSFSSavedStatusView : public CStepLinkPage {
public:
    static constexpr int kIndex = 6;
    static constexpr int kIdBack = 61456;
    static constexpr int kIdSavedFile = 61462;

    explicit CSFSSavedStatusView(QWidget* parent = nullptr);

    void SetSavedFilePath(const QString& path);
    // Opens the file the link names with the desktop's handler.
    void OnOpenSavedFile();
    // Two pages back: the save options, not the saving page.
    void OnBack();

    void OnShowWindow(bool show) override;
    void OnUpdate(CWizardPage* sender) override;
    bool OnCmdMsg(int id) override;

    CHyperLink* GetSavedFileLink() const { return m_pLink; }
    CPageButton* GetBackButton() const { return m_pBackButton; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CHyperLink* m_pLink;
    CPageButton* m_pBackButton;
};
