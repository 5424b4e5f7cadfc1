/*
 * Fixes the default palette in the byte order red, green, blue from low byte to high, and copies
 * out the part a PALETTE record replaces.
 */
#include "BiffPalette.h"

#include <algorithm>

namespace {

// For example, 0x0066CC (red 00, green 66, blue CC) becomes 0xCC6600: red moves to the low byte,
// blue to the third byte, and green stays.
constexpr uint32_t Rgb(uint32_t rgb)
{
    // Written as 0xRRGGBB for reading; stored with red in the low byte.
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

} // namespace

const std::array<uint32_t, kBiffPaletteColors> kDefaultBiffPalette = {
    Rgb(0x000000), Rgb(0xFFFFFF), Rgb(0xFF0000), Rgb(0x00FF00), // 0
    Rgb(0x0000FF), Rgb(0xFFFF00), Rgb(0xFF00FF), Rgb(0x00FFFF), // 4
    Rgb(0x000000), Rgb(0xFFFFFF), Rgb(0xFF0000), Rgb(0x00FF00), // 8
    Rgb(0x0000FF), Rgb(0xFFFF00), Rgb(0xFF00FF), Rgb(0x00FFFF), // 12
    Rgb(0x800000), Rgb(0x008000), Rgb(0x000080), Rgb(0x808000), // 16
    Rgb(0x800080), Rgb(0x008080), Rgb(0xC0C0C0), Rgb(0x808080), // 20
    Rgb(0x9999FF), Rgb(0x993366), Rgb(0xFFFFCC), Rgb(0xCCFFFF), // 24
    Rgb(0x660066), Rgb(0xFF8080), Rgb(0x0066CC), Rgb(0xCCCCFF), // 28
    Rgb(0x000080), Rgb(0xFF00FF), Rgb(0xFFFF00), Rgb(0x00FFFF), // 32
    Rgb(0x800080), Rgb(0x800000), Rgb(0x008080), Rgb(0x0000FF), // 36
    Rgb(0x00CCFF), Rgb(0xCCFFFF), Rgb(0xCCFFCC), Rgb(0xFFFF99), // 40
    Rgb(0x99CCFF), Rgb(0xFF99CC), Rgb(0xCC99FF), Rgb(0xFFCC99), // 44
    Rgb(0x3366FF), Rgb(0x33CCCC), Rgb(0x99CC00), Rgb(0xFFCC00), // 48
    Rgb(0xFF9900), Rgb(0xFF6600), Rgb(0x666699), Rgb(0x969696), // 52
    Rgb(0x003366), Rgb(0x339966), Rgb(0x003300), Rgb(0x333300), // 56
    Rgb(0x993300), Rgb(0x993366), Rgb(0x333399), Rgb(0x333333), // 60
};

PaletteEntries DefaultPaletteEntries()
{
    PaletteEntries entries{};
    // Copies indexes 8-63 (56 colours). Indexes 8-15 repeat the fixed colours 0-7, so the
    // replaceable part starts with those same eight.
    std::copy_n(kDefaultBiffPalette.begin() + kFirstPaletteEntry, entries.size(), entries.begin());
    return entries;
}
