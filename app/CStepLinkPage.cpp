/*
 * This drives the three step links of single-file pages 0 to 6 from a table indexed by page
 * number. The constructor makes each link and turns its clicks into page commands. OnShowWindow,
 * which runs on both show and hide, looks up the page's row, writes all three of the frame's step
 * states when the row says so, and then enables each link by its rule. The row for page 2 has no
 * show handler, so its links stay as made, and a page index outside the table changes nothing.
 */
#include "CStepLinkPage.h"

#include "CHyperLinkCustom.h"
#include "CMainFrame.h"
#include "ResourceIds.h"

namespace {

// What a page writes into the frame's step states when it is shown or hidden.
enum class EStateWrite { None, ClearAll, SetAll };

// When a link is enabled: never, always, or by one of the step states.
enum class ELinkRule { Disabled, Enabled, State0, State1, State2 };

struct SStepLinkRule {
    bool handlesShow; // a page without a handler leaves its links as made
    EStateWrite write;
    ELinkRule links[3];
};

// The states are written before the links are evaluated. For example, row 3 sets every state to 1,
// which enables links 0 and 2 while link 1 stays off. Row 1 clears every state, so all three of
// its links come out disabled.
constexpr SStepLinkRule kStepLinkRules[] = {
    /* 0 */ {true, EStateWrite::None, {ELinkRule::Disabled, ELinkRule::State1, ELinkRule::State2}},
    /* 1 */ {true, EStateWrite::ClearAll, {ELinkRule::State0, ELinkRule::State1, ELinkRule::State2}},
    /* 2 */ {false, EStateWrite::None, {ELinkRule::Enabled, ELinkRule::Enabled, ELinkRule::Enabled}},
    /* 3 */ {true, EStateWrite::SetAll, {ELinkRule::State0, ELinkRule::Disabled, ELinkRule::State2}},
    /* 4 */ {true, EStateWrite::None, {ELinkRule::State0, ELinkRule::State1, ELinkRule::Disabled}},
    /* 5 */ {true, EStateWrite::None, {ELinkRule::Disabled, ELinkRule::Disabled, ELinkRule::Disabled}},
    /* 6 */ {true, EStateWrite::None, {ELinkRule::State0, ELinkRule::State1, ELinkRule::State2}},
};

constexpr int kLinkIds[3] = {res::kIdLinkSelectFile, res::kIdLinkViewFile, res::kIdLinkSaveFile};

bool LinkEnabled(ELinkRule rule, const CMainFrame& frame)
{
    switch (rule) {
    case ELinkRule::Disabled:
        return false;
    case ELinkRule::Enabled:
        return true;
    case ELinkRule::State0:
        // Any non-zero state enables the link.
        return frame.GetToolbarState(0) != 0;
    case ELinkRule::State1:
        return frame.GetToolbarState(1) != 0;
    case ELinkRule::State2:
        return frame.GetToolbarState(2) != 0;
    }
    // This is reached only for a value outside the enumerators, which then disables the link.
    return false;
}

} // namespace

CStepLinkPage::CStepLinkPage(int index, QWidget* parent) : CWizardPage(index, parent)
{
    for (size_t n = 0; n < m_links.size(); ++n) {
        // Link n gets the id at position n in kLinkIds, so GetStepLink(n) and row entry n refer to
        // the same step.
        m_links[n] = new CHyperLinkCustom;
        m_links[n]->CreateLink(this, kLinkIds[n]);
        QObject::connect(m_links[n], &CHyperLink::commandSent, this,
                         [this](int id) { SendCommand(id); });
    }
}

void CStepLinkPage::OnShowWindow(bool)
{
    if (PageIndex() < 0 || PageIndex() >= static_cast<int>(std::size(kStepLinkRules)))
        return;
    const SStepLinkRule& rule = kStepLinkRules[PageIndex()];
    CMainFrame* frame = GetParentFrame();
    if (!rule.handlesShow || !frame)
        return;
    if (rule.write != EStateWrite::None) {
        const uint8_t state = rule.write == EStateWrite::SetAll ? 1 : 0;
        for (int n = 0; n < 3; ++n)
            frame->SetToolbarState(n, state);
    }
    for (size_t n = 0; n < m_links.size(); ++n)
        m_links[n]->SetDisabled(!LinkEnabled(rule.links[n], *frame));
}
