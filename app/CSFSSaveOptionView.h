#pragma once

#include "CStepLinkPage.h"

// Wizard page 4, single-file: save options.
class CSFSSaveOptionView : public CStepLinkPage {
public:
    static constexpr int kIndex = 4;

    explicit CSFSSaveOptionView(QWidget* parent = nullptr) : CStepLinkPage(kIndex, parent) {}

    // The name the destination box offers.
    void SetDestinationPath(const QString& path) { m_strDestination = path; }
    QString GetDestinationPath() const { return m_strDestination; }

    // Starts the save of the single-file data.
    void OnSave();
    // Asks whether to stop the running save; on Yes the save is told to stop.
    // Answers CDlgProcesAlert::kYes or kNo (kNo at once when none runs).
    int StopSaving();

private:
    QString m_strDestination;
};
