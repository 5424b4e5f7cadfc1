#pragma once

#include "IPreviewPage.h"

#include <QWidget>

// A bare preview page: a window of the page's size with a formula bar that
// only records its text.
class CTestPage : public QWidget, public IPreviewPage {
public:
    CTestPage() { resize(900, 600); }

    QWidget* GetPageWidget() override { return this; }
    CCustomTabCtrl* GetTabCtrl() override { return m_pTabs; }
    void SetFormulaBarText(const QString& text) override { formulaBar = text; }

    QString formulaBar;
    CCustomTabCtrl* m_pTabs = nullptr;
};
