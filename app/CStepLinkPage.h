#pragma once

#include "CWizardPage.h"

#include <array>

class CHyperLinkCustom;

// A single-file page (0-6) with the three step links "Select file",
// "View file" and "Save file". On every show and hide the page writes the
// main frame's step states and enables its links by its row of the table.
class CStepLinkPage : public CWizardPage {
public:
    explicit CStepLinkPage(int index, QWidget* parent = nullptr);

    void OnShowWindow(bool show) override;

    // 0 "Select file", 1 "View file", 2 "Save file".
    CHyperLinkCustom* GetStepLink(int n) const { return m_links[static_cast<size_t>(n)]; }

private:
    std::array<CHyperLinkCustom*, 3> m_links;
};
