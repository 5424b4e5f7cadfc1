#pragma once

#include <QDialog>

class CMainFrame;
class QListWidget;

// Places further commands on the tool bar: Next and Back, which no menu
// offers, and the framework's own file commands. The choice lasts until
// the program ends.
class CCustomizeDlg : public QDialog {
public:
    explicit CCustomizeDlg(CMainFrame& frame);

    QListWidget* GetCommandList() const { return m_pCommands; }

private:
    CMainFrame& m_frame;
    QListWidget* m_pCommands;
};
