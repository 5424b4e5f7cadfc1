#pragma once

#include "CStepLinkPage.h"

class QTimer;

// Wizard page 3, single-file: preview of the recovered sheets.
class CSFSPreViewData : public CStepLinkPage {
public:
    static constexpr int kIndex = 3;

    explicit CSFSPreViewData(QWidget* parent = nullptr);

    // Builds the preview of the document's current recovery; true when its
    // sheets were listed.
    bool LoadPreview();
    // Asks a running fill to stop.
    void StopPreviewThread();
    // Polls every second until the fill has ended; then, when the main
    // window was closed meanwhile, closes it again.
    void StartWaitTimer();
    // Shows the sheet of the selected tab again.
    void ShowSelectedSheet();

private:
    QTimer* m_pWaitTimer;
};
