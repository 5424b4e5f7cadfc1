#pragma once

#include <QRect>

// Dialog templates, placed in dialog units and converted with the base units
// of their 8-point dialog font (4 horizontal units are 6 pixels, 8 vertical
// units are 13 pixels, rounded to the nearest pixel), so that the pictures
// drawn for them fit exactly.
namespace res {

struct SDluRect {
    int x, y, cx, cy;
};

constexpr int DluX(int units) { return (units * 6 + 2) / 4; }
constexpr int DluY(int units) { return (units * 13 + 4) / 8; }
inline QRect DluToPixels(SDluRect r) { return QRect(DluX(r.x), DluY(r.y), DluX(r.cx), DluY(r.cy)); }

// Confirmation dialog (its picture, 398 x 180, covers it).
constexpr SDluRect kConfirmDialog{0, 0, 265, 111};
constexpr SDluRect kConfirmQuestionRect{53, 34, 185, 13};
constexpr SDluRect kConfirmExplanationRect{53, 63, 205, 15};
constexpr SDluRect kConfirmYesRect{153, 90, 50, 14};
constexpr SDluRect kConfirmNoRect{208, 90, 50, 14};
constexpr int kIdConfirmYes = 1012;
constexpr int kIdConfirmNo = 1013;
constexpr int kIdConfirmQuestion = 1015;
constexpr int kIdConfirmExplanation = 1016;

// About box (its picture, 348 x 367, covers it).
constexpr SDluRect kAboutDialog{0, 0, 232, 226};
constexpr SDluRect kAboutVersionRect{63, 134, 127, 20};
constexpr SDluRect kAboutNoticeRect{63, 162, 141, 23};
constexpr SDluRect kAboutOkRect{153, 206, 50, 14};
constexpr int kIdAboutVersion = 1017;
constexpr int kIdAboutNotice = 1018;

} // namespace res
