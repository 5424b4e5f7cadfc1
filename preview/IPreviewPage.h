#pragma once

#include "PageMargins.h"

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

// The tab strip sits under the grid and the formula bar above it.
constexpr int kFormulaBarTop = 30;
constexpr int kTabStripHeight = 20;
