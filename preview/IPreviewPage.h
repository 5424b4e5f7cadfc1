#pragma once

#include <QRect>
#include <QString>

class CCustomTabCtrl;
class QWidget;

// What the sheet viewer and the grids need of the preview page that holds
// them: the page window (their parent), its sheet tab strip, its formula bar
// and where the grid and the tab strip go. The page itself belongs to the
// program's shell.
class IPreviewPage {
public:
    virtual ~IPreviewPage() = default;

    virtual QWidget* GetPageWidget() = 0;
    virtual CCustomTabCtrl* GetTabCtrl() = 0;
    virtual void SetFormulaBarText(const QString& text) = 0;
    // In the page window's coordinates.
    virtual QRect GetGridRect() = 0;
    virtual QRect GetTabStripRect() = 0;
};
