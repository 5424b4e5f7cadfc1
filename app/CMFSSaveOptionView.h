#pragma once

#include "CWizardPage.h"

#include <array>
#include <functional>

class CTQCheckBox;
class QLineEdit;
class QPushButton;

// Wizard page 8, multiple-file: the destination folder and the save options
// of the run, and the start of the run.
class CMFSSaveOptionView : public CWizardPage {
public:
    static constexpr int kIndex = 8;
    static constexpr int kOptionCount = 7;

    // Shows a folder browser over owner with title; answers the chosen
    // folder, or empty on Cancel.
    using FolderChooser = std::function<QString(QWidget* owner, const QString& title)>;

    explicit CMFSSaveOptionView(QWidget* parent = nullptr);

    void OnShowWindow(bool show) override;
    void OnUpdate(CWizardPage* sender) override;
    bool OnCmdMsg(int id) override;
    bool OnUpdateCmdUI(int id, bool& enabled) const override;

    void OnBrowse();
    // Checks the folder and starts the multiple-file run.
    void OnSave();
    void OnBack();

    QLineEdit* GetDestinationBox() const { return m_pDestination; }
    QPushButton* GetBrowseButton() const { return m_pBrowse; }
    QPushButton* GetSaveButton() const { return m_pSave; }
    QPushButton* GetBackButton() const { return m_pBack; }
    // From the top: number, formula, bool value, text, merged cells, row
    // information, column information.
    CTQCheckBox* GetOptionBox(int k) const { return m_pOptions[static_cast<size_t>(k)]; }
    // The save-option bit of box k.
    static uint32_t OptionBit(int k);

    void SetFolderChooser(FolderChooser chooser) { m_folderChooser = std::move(chooser); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    std::vector<SPageText> PageTexts() const override;

private:
    // The box shows the document's folder.
    void ShowFolder(const QString& folder);

    QLineEdit* m_pDestination;
    QPushButton* m_pBack;
    QPushButton* m_pBrowse;
    QPushButton* m_pSave;
    std::array<CTQCheckBox*, kOptionCount> m_pOptions{};
    FolderChooser m_folderChooser;
    // The document's folder the box last took: a box typed into keeps its
    // text until the folder itself changes (Browse, Save, a new stored
    // location).
    QString m_strFolderShown;
};
