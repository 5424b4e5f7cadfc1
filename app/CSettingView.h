#pragma once

#include "CWizardPage.h"

#include <QRect>
#include <QString>

class CButtonCustomRadio;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Wizard page 11, settings: the start-up mode, the recovered-files location
// and the recovered-file suffix. The page shows the stored values whenever
// the document's views are updated while it is visible, stores them on
// Apply, and returns to the page it was entered from on Apply and Cancel.
class CSettingView : public CWizardPage {
public:
    static constexpr int kIndex = 11;

    // Control ids of the page.
    static constexpr int kIdApply = 61477;
    static constexpr int kIdCancel = 61478;
    static constexpr int kIdSingleFile = 61486;
    static constexpr int kIdMultipleFile = 61487;
    static constexpr int kIdLocation = 61488;
    static constexpr int kIdSuffix = 61489;
    static constexpr int kIdBrowse = 61490;

    explicit CSettingView(QWidget* parent = nullptr);

    void OnUpdate(CWizardPage* sender) override;
    bool OnCmdMsg(int id) override;

    void OnApply();
    void OnCancel();
    void OnBrowse();

    // Whether text may be stored as the suffix: a suffix becomes part of a
    // file name, so it may not lead into another folder or cut the name short.
    static bool IsAcceptableSuffix(const QString& text);

    QPushButton* GetApplyButton() const { return m_pApply; }
    QPushButton* GetCancelButton() const { return m_pCancel; }
    QPushButton* GetBrowseButton() const { return m_pBrowse; }
    CButtonCustomRadio* GetSingleFileRadio() const { return m_pSingleFile; }
    QRadioButton* GetMultipleFileRadio() const { return m_pMultipleFile; }
    QLineEdit* GetLocationBox() const { return m_pLocation; }
    QLineEdit* GetSuffixBox() const { return m_pSuffix; }
    QLabel* GetStartUpCaption() const { return m_pStartUpCaption; }

protected:
    std::vector<SPageText> PageTexts() const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnCreate();
    void OnSize(int cx, int cy);
    void LeavePage();

    QPushButton* m_pApply = nullptr;
    QPushButton* m_pCancel = nullptr;
    QLabel* m_pStartUpCaption = nullptr;
    QRect m_rcSuffix;
    QRect m_rcLocation;
    CButtonCustomRadio* m_pSingleFile = nullptr;
    QRadioButton* m_pMultipleFile = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QLineEdit* m_pLocation = nullptr;
    QLineEdit* m_pSuffix = nullptr;
};
