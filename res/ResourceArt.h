#pragma once

#include <QIcon>
#include <QImage>
#include <QRgb>
#include <QSize>

// The program's pictures and icons. They are drawn in code at the sizes the
// dialogs and the background painter are laid out for, once per process.
namespace res {

// Colours of the pictures' design: the bands at the top and bottom of the
// wizard, the pale panel down its left side, and the window colour that the
// parts the pictures do not cover keep.
inline constexpr QRgb kBandColor = qRgb(0x1D, 0x6F, 0x42);
inline constexpr QRgb kPanelColor = qRgb(0xEE, 0xF6, 0xF0);
inline constexpr QRgb kPanelEdgeColor = qRgb(0xA8, 0xCF, 0xB6);
inline constexpr QRgb kAccentColor = qRgb(0xF2, 0xB7, 0x3A);
inline constexpr QRgb kWindowColor = qRgb(0xFF, 0xFF, 0xFF);

inline constexpr QSize kBackgroundSize{847, 504};
// The painted parts of the wizard background in a page: the banner across
// the top (the product's mark and name at its left end, a faint sheet at its
// right end), the band across the bottom and the panel down the left side
// that holds the step links. The pages' controls keep out of all three: the
// banner ends where the pages' top margin begins.
inline constexpr int kBannerHeight = 55;
inline constexpr int kBottomBandHeight = 20;
inline constexpr int kPanelWidth = 200;
inline constexpr QSize kAboutSize{348, 367};
inline constexpr QSize kConfirmationSize{398, 180};
inline constexpr int kIconSize = 32;
inline constexpr int kButtonImageSize = 24;

// The bitmap of that id (24-bit RGB; button images have a transparent
// ground), or a null image for an unknown id.
QImage LoadBitmap(int id);
// The icon of that id at 32 x 32, or a null icon for an unknown id.
QIcon LoadIcon(int id);

} // namespace res
