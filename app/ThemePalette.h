#pragma once

#include <QPalette>
#include <QRgb>

// The colours of the four paint themes of the command bars. The Luna
// colours tint the Office 2003 theme blue; without them it is grey.
struct SThemeColors {
    QRgb bar;
    QRgb highlight;
    QRgb highlightedText;
};

SThemeColors ThemeColors(int theme, bool lunaColors);
// The palette of the bars for a theme, built on base.
QPalette ThemePalette(int theme, bool lunaColors, const QPalette& base);
