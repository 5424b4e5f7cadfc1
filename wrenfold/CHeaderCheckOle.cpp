#include "CHeaderCheckOle.h"

#include "CDataContainerOle.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace {

constexpr uint8_t kSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// Both byte orders are accepted: only the values themselves matter here.
constexpr uint16_t kByteOrders[] = {0xFEFF, 0xFFFE};
constexpr uint16_t kMinSectorShift = 7;
constexpr uint16_t kMaxSectorShift = 9;
constexpr uint16_t kMiniSectorShift = 6;
constexpr uint32_t kMiniStreamCutoff = 4096;

// What the checks know of the file: its header, and how many sectors of the
// header's own size fit in it (n). A sector number k lies in the file only if
// 512 + (k + 1) * x <= size, so k <= n - 2; a count of sectors is at most
// n - 1. Both limits are 32-bit values, as the header's fields are.
struct CheckInput {
    const CHeaderOle& header;
    uint32_t sectorSize; // x, 0 when the shift does not fit 32 bits
    uint32_t sectorCount; // n
    uint32_t CountLimit() const { return sectorSize != 0 ? sectorCount - 1 : 0; }
    int32_t SectorLimit() const { return sectorSize != 0 ? static_cast<int32_t>(sectorCount - 2) : -1; }
};

struct Check {
    uint32_t bit;
    bool (*passes)(const CheckInput&);
};

constexpr Check kChecks[] = {
    {0x001, [](const CheckInput& in) {
         return std::equal(std::begin(kSignature), std::end(kSignature), in.header.Signature());
     }},
    {0x002, [](const CheckInput& in) {
         return std::find(std::begin(kByteOrders), std::end(kByteOrders), in.header.ByteOrder())
             != std::end(kByteOrders);
     }},
    {0x004, [](const CheckInput& in) {
         return in.header.SectorShift() >= kMinSectorShift && in.header.SectorShift() <= kMaxSectorShift;
     }},
    {0x008, [](const CheckInput& in) { return in.header.MiniSectorShift() == kMiniSectorShift; }},
    {0x010, [](const CheckInput& in) { return in.sectorSize != 0 && in.header.FatSectorCount() <= in.sectorCount - 1; }},
    {0x020, [](const CheckInput& in) {
         return in.header.FirstDirectorySector() >= 0 && in.header.FirstDirectorySector() <= in.SectorLimit();
     }},
    {0x040, [](const CheckInput& in) { return in.header.MiniStreamCutoff() == kMiniStreamCutoff; }},
    {0x080, [](const CheckInput& in) { return in.header.FirstMiniFatSector() <= in.SectorLimit(); }},
    {0x100, [](const CheckInput& in) { return in.header.MiniFatSectorCount() <= in.CountLimit(); }},
    {0x200, [](const CheckInput& in) { return in.header.FirstDifatSector() <= in.SectorLimit(); }},
    {0x400, [](const CheckInput& in) { return in.header.DifatSectorCount() <= in.CountLimit(); }},
};

} // namespace

void CHeaderCheckOle::RunChecks()
{
    const CHeaderOle& header = m_pContainer->m_header;
    const uint32_t x = header.SectorSize();
    const uint64_t n = x != 0 ? m_pContainer->m_nFileSize / x : 0;
    const CheckInput input{header, x, static_cast<uint32_t>(std::min<uint64_t>(n, std::numeric_limits<uint32_t>::max()))};
    for (const Check& check : kChecks)
        if (!check.passes(input))
            m_nFailedChecks |= check.bit;
}
