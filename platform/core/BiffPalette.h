#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The colours of a BIFF8 workbook that holds no PALETTE record, indexes
// 0-63, each with red in the low byte, then green, then blue. Indexes 0-7
// are fixed colours that no PALETTE changes; 8-63 are the palette a
// PALETTE record replaces (Excel's colour indexes 1-56).
constexpr size_t kBiffPaletteColors = 64;
constexpr uint16_t kFirstPaletteEntry = 8;
extern const std::array<uint32_t, kBiffPaletteColors> kDefaultBiffPalette;

// The entries a PALETTE record replaces, indexes 8-63.
constexpr size_t kPaletteEntries = kBiffPaletteColors - kFirstPaletteEntry;
using PaletteEntries = std::array<uint32_t, kPaletteEntries>;
PaletteEntries DefaultPaletteEntries();
