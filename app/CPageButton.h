#pragma once

#include <QPushButton>

// A push button of the wizard pages: its caption in the application font
// beside a 24-pixel picture. The caption's underlined letter (Alt+letter)
// presses it; a press sends its control id as a command to its page.
class CPageButton : public QPushButton {
public:
    static constexpr int kImageSize = 24;

    // Pictures by resource id.
    enum : int {
        kBmpRecover = 146,
        kBmpSelectFile = 148,
        kBmpStop = 151,
        kBmpBack = 153,
        kBmpPreviewSave = 154,
        kBmpSave = 160,
        kBmpRepairAndSave = 165,
        kBmpRemoveAllFiles = 166,
        kBmpRemoveFile = 167,
        kBmpAddFiles = 168,
        kBmpSkip = 169,
        kBmpSkipAll = 171,
    };

    CPageButton(const QString& caption, int controlId, int bitmapId, QWidget* parent);

    int GetControlId() const { return m_nControlId; }
    int GetBitmapId() const { return m_nBitmapId; }

    // The picture of that id, or a null image for an unknown id.
    static QImage LoadButtonBitmap(int bitmapId);

private:
    const int m_nControlId;
    const int m_nBitmapId;
};
