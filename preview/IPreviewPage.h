#pragma once

#include <QString>

class CCustomTabCtrl;
class QWidget;

// What the sheet viewer and the grids need of the preview page that holds
// them: the page window (their parent), its sheet tab strip and its formula
// bar. The page itself belongs to the program's shell.
class IPreviewPage {
public:
    virtual ~IPreviewPage() = default;

    virtual QWidget* GetPageWidget() = 0;
    virtual CCustomTabCtrl* GetTabCtrl() = 0;
    virtual void SetFormulaBarText(const QString& text) = 0;
};

// The page margins round the grid, in pixels; the tab strip sits under the
// grid and the formula bar above it.
constexpr int kPageMarginLeft = 200;
constexpr int kPageMarginTop = 55;
constexpr int kPageMarginRight = 25;
constexpr int kPageMarginBottom = 85;
constexpr int kFormulaBarTop = 30;
constexpr int kTabStripHeight = 20;
