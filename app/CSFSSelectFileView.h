#pragma once

#include "CFileParsingManager.h"
#include "CStepLinkPage.h"

#include <QRect>

class CEditSourceFile;
class CPageButton;

// Wizard page 0, single-file: the user names one damaged workbook (typed,
// chosen with Select file, or dropped anywhere on the page) and starts its
// recovery with Recover. The page owns the starter of the parse worker.
class CSFSSelectFileView : public CStepLinkPage {
public:
    static constexpr int kIndex = 0;
    static constexpr int kIdSourceBox = 61500;

    explicit CSFSSelectFileView(QWidget* parent = nullptr);

    void OnSelectFile();
    // Checks the source box and starts the recovery of the file it names.
    void OnRecover();
    // The first file becomes the document's source path.
    void OnDropFiles(const QStringList& files);

    // Hold and release the parse worker while the Stop question is open.
    bool SuspendRepairThread();
    bool ResumeRepairThread();

    void OnShowWindow(bool show) override;
    void OnUpdate(CWizardPage* sender) override;
    bool OnCmdMsg(int id) override;
    bool OnUpdateCmdUI(int id, bool& enabled) const override;

    CEditSourceFile* GetSourceBox() const { return m_pSourceBox; }
    CPageButton* GetSelectButton() const { return m_pSelectButton; }
    CPageButton* GetRecoverButton() const { return m_pRecoverButton; }
    // Where the source box lies (client coordinates); the hint is drawn above it.
    QRect GetHintRect() const { return m_rcHint; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    std::vector<SPageText> PageTexts() const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    CEditSourceFile* m_pSourceBox;
    CPageButton* m_pSelectButton;
    CPageButton* m_pRecoverButton;
    QRect m_rcHint;
    CFileParsingManager m_parser;
};
