/*
 * Maps a theme index to three colours and lays them onto a copy of a given palette. ThemeColors
 * clamps the index and picks the grey Office 2003 variant when the Luna colours are off.
 * ThemePalette sets the window, button, highlight and text roles from that choice and leaves every
 * other role of base as it was.
 */
#include "ThemePalette.h"

namespace {

constexpr SThemeColors kThemes[] = {
    /* Office 2000 */ {qRgb(0xD4, 0xD0, 0xC8), qRgb(0x0A, 0x24, 0x6A), qRgb(0xFF, 0xFF, 0xFF)},
    /* Office XP */ {qRgb(0xF6, 0xF5, 0xF2), qRgb(0xB6, 0xBD, 0xD2), qRgb(0x00, 0x00, 0x00)},
    /* Office 2003 */ {qRgb(0xC4, 0xDA, 0xFA), qRgb(0xFF, 0xD4, 0x8C), qRgb(0x00, 0x00, 0x00)},
    /* Windows XP */ {qRgb(0xEC, 0xE9, 0xD8), qRgb(0x31, 0x6A, 0xC5), qRgb(0xFF, 0xFF, 0xFF)},
};

// Takes the place of kThemes[2] when lunaColors is off; only the bar colour differs, so highlight
// and highlighted text stay the same.
constexpr SThemeColors kOffice2003Plain = {qRgb(0xE3, 0xE1, 0xDC), qRgb(0xFF, 0xD4, 0x8C),
                                           qRgb(0x00, 0x00, 0x00)};

// Indexes into kThemes; kWindowsXP, the last entry, is also the fallback for a bad index.
constexpr int kOffice2003 = 2;
constexpr int kWindowsXP = 3;

} // namespace

SThemeColors ThemeColors(int theme, bool lunaColors)
{
    // An index outside 0 to 3, such as -1 or 7, becomes the last entry, so kThemes is never read
    // out of range.
    if (theme < 0 || theme > kWindowsXP)
        theme = kWindowsXP;
    if (theme == kOffice2003 && !lunaColors)
        return kOffice2003Plain;
    return kThemes[theme];
}

QPalette ThemePalette(int theme, bool lunaColors, const QPalette& base)
{
    const SThemeColors colors = ThemeColors(theme, lunaColors);
    QPalette palette = base;
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
        palette.setColor(role, QColor::fromRgb(colors.bar));
    palette.setColor(QPalette::Highlight, QColor::fromRgb(colors.highlight));
    palette.setColor(QPalette::HighlightedText, QColor::fromRgb(colors.highlightedText));
    // Window and button text stay black for every theme; only the highlighted text follows the
    // table.
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    return palette;
}
