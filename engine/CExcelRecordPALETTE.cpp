/*
 * Looks up a colour index in a PALETTE record, using its count only as far as the body holds
 * four-byte entries.
 */
#include "CExcelRecordPALETTE.h"

#include "BiffPalette.h"

#include <algorithm>

namespace {

constexpr uint32_t kCountBytes = 2;
constexpr uint32_t kColorBytes = 4;

} // namespace

bool CExcelRecordPALETTE::GetColor(uint16_t index, COLORREF& color) const
{
    const uint32_t held = m_Body.GetPayloadSize() >= kCountBytes
                              ? (m_Body.GetPayloadSize() - kCountBytes) / kColorBytes
                              : 0;
    // A count of 56 over a 130-byte body gives min(56, (130 − 2) / 4 = 32) = 32 usable colours.
    const uint32_t count = std::min<uint32_t>(m_Body.GetWord(0), held);
    if (index < kFirstPaletteEntry || uint32_t{index} - kFirstPaletteEntry >= count)
        return false;
    const uint32_t offset = kCountBytes + (index - kFirstPaletteEntry) * kColorBytes;
    // Red goes to the low byte, then green, then blue; the fourth byte is not read.
    color = m_Body.GetByte(offset) | (uint32_t{m_Body.GetByte(offset + 1)} << 8) |
            (uint32_t{m_Body.GetByte(offset + 2)} << 16);
    return true;
}
