#pragma once

#include "CStepLinkPage.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class CPageButton;
class CTQCheckBox;
class CThreadManager;
class QLineEdit;
class QPushButton;

// Wizard page 4, single-file: the destination file and what to write (seven
// option boxes, one per save option bit), and Save, which starts the save
// worker. The page owns the starter of the last save and the stop question
// for a running save.
class CSFSSaveOptionView : public CStepLinkPage {
public:
    static constexpr int kIndex = 4;
    static constexpr int kIdBack = 61456;
    static constexpr int kIdDestinationBox = 61458;
    static constexpr int kIdBrowse = 61459;
    static constexpr int kIdSave = 61491;
    static constexpr int kOptionCount = 7;

    // Shows a save-file dialog over owner and answers the chosen path (the
    // dialog has confirmed replacing an existing file), or empty on Cancel.
    using DestinationChooser = std::function<QString(QWidget* owner)>;

    explicit CSFSSaveOptionView(QWidget* parent = nullptr);
    ~CSFSSaveOptionView() override;

    // The name the destination box offers.
    void SetDestinationPath(const QString& path);
    QString GetDestinationPath() const { return m_strDestination; }

    void OnBrowseDestination();
    // Starts the save of the single-file data.
    void OnSave();
    void OnBack();
    // Asks whether to stop the running save; on Yes the save is told to stop.
    // Answers CDlgProcesAlert::kYes or kNo (kNo at once when none runs).
    // whileHeld, when given, runs once the answer is known and before the
    // worker goes on.
    int StopSaving(const std::function<void()>& whileHeld = {});

    void OnShowWindow(bool show) override;
    bool OnCmdMsg(int id) override;
    bool OnUpdateCmdUI(int id, bool& enabled) const override;

    QLineEdit* GetDestinationBox() const { return m_pDestinationBox; }
    QPushButton* GetBrowseButton() const { return m_pBrowseButton; }
    CPageButton* GetSaveButton() const { return m_pSaveButton; }
    CPageButton* GetBackButton() const { return m_pBackButton; }
    // In the order of the option table: number, formula, bool value, text,
    // merged cells, column information, row information.
    CTQCheckBox* GetOptionBox(int n) const { return m_options[static_cast<size_t>(n)]; }
    static uint32_t OptionBit(int n);
    CThreadManager* GetThreadManager() const { return m_pThreadManager.get(); }

    void SetDestinationChooser(DestinationChooser chooser) { m_chooser = std::move(chooser); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // False, after telling the user, when the name cannot take a workbook
    // or names a file the user does not want replaced.
    bool ConfirmDestination(const QString& path);

    QLineEdit* m_pDestinationBox;
    CPageButton* m_pBackButton;
    CPageButton* m_pSaveButton;
    QString m_strDestination;
    QPushButton* m_pBrowseButton;
    std::array<CTQCheckBox*, kOptionCount> m_options;
    std::unique_ptr<CThreadManager> m_pThreadManager;
    // The last name the save dialog answered; it has asked about replacing it.
    QString m_strConfirmed;
    DestinationChooser m_chooser;
};
