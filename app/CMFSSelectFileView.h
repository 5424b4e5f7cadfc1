#pragma once

#include "CWizardPage.h"

#include <QRect>

class CListCtrlFile;
class QPushButton;

// Wizard page 7, multiple-file: the list of damaged workbooks to recover,
// filled by Add files and by dropping files on the list.
class CMFSSelectFileView : public CWizardPage {
public:
    static constexpr int kIndex = 7;

    explicit CMFSSelectFileView(QWidget* parent = nullptr);

    void OnShowWindow(bool show) override;
    void OnUpdate(CWizardPage* sender) override;
    bool OnCmdMsg(int id) override;
    bool OnUpdateCmdUI(int id, bool& enabled) const override;

    void OnAddFiles();
    void OnRemoveFile();
    void OnRemoveAllFiles();
    // Moves on to the multiple-file save options.
    void OnRepairAndSave();

    CListCtrlFile* GetFileList() const { return m_pFileList; }
    QPushButton* GetRemoveFileButton() const { return m_pRemoveFile; }
    QPushButton* GetRemoveAllButton() const { return m_pRemoveAll; }
    QPushButton* GetAddFilesButton() const { return m_pAddFiles; }
    QPushButton* GetRepairAndSaveButton() const { return m_pRepairAndSave; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    std::vector<SPageText> PageTexts() const override;

private:
    QRect m_rectList;
    CListCtrlFile* m_pFileList;
    QPushButton* m_pRemoveFile;
    QPushButton* m_pRemoveAll;
    QPushButton* m_pAddFiles;
    QPushButton* m_pRepairAndSave;
};
