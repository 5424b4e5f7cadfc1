#include "CHyperLinkCustom.h"

#include "ResourceIds.h"
#include "ResourceStrings.h"
#include "ResourceText.h"

#include <string_view>

namespace {

struct SStepLink {
    int id;
    std::string_view text;
};

// Index n places the link n rows down; an unknown id takes the first row.
constexpr SStepLink kStepLinks[] = {
    {res::kIdLinkSelectFile, res::kLinkSelectFile},
    {res::kIdLinkViewFile, res::kLinkViewFile},
    {res::kIdLinkSaveFile, res::kLinkSaveFile},
};

} // namespace

void CHyperLinkCustom::CreateLink(QWidget* parent, int id)
{
    int row = 0;
    for (int n = 0; n < 3; ++n)
        if (kStepLinks[n].id == id)
            row = n;
    setParent(parent);
    setGeometry(kLeft, kTop + (kHeight + kGap) * row, kWidth, kHeight);
    SetText(FromResource(kStepLinks[row].text));
    SetControlId(id);
    setToolTip(FromResource(res::LoadString(id)));
    show();
}
