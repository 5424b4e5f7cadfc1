#pragma once

#include "CStepLinkPage.h"

class CHyperLink;
class CPageButton;
class QLabel;

// Wizard page 6, single-file: a line saying the file was saved and, under
// it, the saved file's path as a link that opens it.
class CSFSSavedStatusView : public CStepLinkPage {
public:
    static constexpr int kIndex = 6;
    static constexpr int kIdBack = 61456;
    static constexpr int kIdSavedFile = 61462;

    explicit CSFSSavedStatusView(QWidget* parent = nullptr);

    // The link shows the whole path, elided in the middle when the page is
    // too narrow for it, and the path as its tooltip.
    void SetSavedFilePath(const QString& path);
    // Opens the saved file with the desktop's handler.
    void OnOpenSavedFile();
    // Two pages back: the save options, not the saving page.
    void OnBack();

    void OnShowWindow(bool show) override;
    void OnUpdate(CWizardPage* sender) override;
    bool OnCmdMsg(int id) override;

    CHyperLink* GetSavedFileLink() const { return m_pLink; }
    QLabel* GetSavedLine() const { return m_pSavedLine; }
    CPageButton* GetBackButton() const { return m_pBackButton; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_pSavedLine;
    CHyperLink* m_pLink;
    QString m_strSavedPath;
    CPageButton* m_pBackButton;
};
