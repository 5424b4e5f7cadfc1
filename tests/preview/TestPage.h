#pragma once

#include "IPreviewPage.h"
#include "PageMargins.h"

#include <QWidget>

// A bare preview page: a window of the page's size with a formula bar that
// only records its text.
class CTestPage : public QWidget, public IPreviewPage {
public:
    CTestPage() { resize(900, 600); }

    QWidget* GetPageWidget() override { return this; }
    CCustomTabCtrl* GetTabCtrl() override { return m_pTabs; }
    void SetFormulaBarText(const QString& text) override { formulaBar = text; }
    // Inside the page margins, the tab strip at the bottom margin.
    QRect GetGridRect() override
    {
        return QRect(kPageMarginLeft, kPageMarginTop, width() - kPageMarginLeft - kPageMarginRight,
                     height() - kPageMarginTop - kPageMarginBottom);
    }
    QRect GetTabStripRect() override
    {
        return QRect(kPageMarginLeft, height() - kPageMarginBottom, width() - kPageMarginLeft - kPageMarginRight, 20);
    }

    QString formulaBar;
    CCustomTabCtrl* m_pTabs = nullptr;
};
