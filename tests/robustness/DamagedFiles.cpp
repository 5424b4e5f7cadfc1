/*
 * Makes damaged copies of a compound file and finds its FAT and directory sectors so the damage
 * can be aimed at them. Each damage takes the original bytes and the source path, and answers the
 * damaged bytes, or nothing when it does not apply. The two table-aimed damages read the layout
 * from the header and then overwrite whole sectors. Noise always comes from a generator seeded
 * with the same constant, so a damage yields the same bytes on every run and for every call.
 */
#include "DamagedFiles.h"

#include "CInterfaceOle.h"
#include "TestFiles.h"
#include "Text.h"

#include <algorithm>
#include <random>

namespace {

namespace fs = std::filesystem;

constexpr size_t kHeaderSize = 512;
constexpr size_t kSectorShiftField = 30;
constexpr size_t kFatCountField = 44;
constexpr size_t kDirectoryStartField = 48;
constexpr size_t kHeaderDifatField = 76;
constexpr uint32_t kHeaderDifatEntries = 109;
constexpr uint32_t kFixedSeed = 20240521;

// Little-endian read that answers UINT32_MAX past the end; callers compare sector numbers against
// the sector count, so a short read counts as no sector. The top byte is widened before its shift
// because a promoted int cannot hold a value of 0x80 or more shifted by 24.
uint32_t U32(const Bytes& b, size_t at)
{
    if (at + 4 > b.size())
        return UINT32_MAX;
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24);
}

// Fills every byte of the sectors with value, or with noise when noise is set.
Bytes OverwriteSectors(Bytes file, const CompoundLayout& layout, const std::vector<uint32_t>& sectors,
                       std::mt19937* noise)
{
    // Sector n sits one sector after the header, so it starts at (n + 1) * sectorSize. The end is
    // clamped to the file's size, so a sector beyond a truncated file writes nothing. Noise draws
    // one value per byte, in order.
    for (uint32_t sector : sectors) {
        const size_t start = (size_t{sector} + 1) * layout.sectorSize;
        const size_t end = std::min(file.size(), start + layout.sectorSize);
        for (size_t at = start; at < end; ++at)
            file[at] = noise ? static_cast<uint8_t>((*noise)()) : 0;
    }
    return file;
}

Bytes Intact(const Bytes& original, const fs::path&)
{
    return original;
}

Bytes HeaderZeroed(const Bytes& original, const fs::path&)
{
    Bytes file = original;
    // The clamp keeps a file shorter than 512 bytes in range; such a file is zeroed whole.
    std::fill(file.begin(), file.begin() + static_cast<long>(std::min(file.size(), kHeaderSize)), 0);
    return file;
}

Bytes FatOverwritten(const Bytes& original, const fs::path&)
{
    const CompoundLayout layout = ReadCompoundLayout(original);
    // With no FAT sector found there is nothing to hit, and the empty answer marks the damage as
    // not applying.
    if (layout.fatSectors.empty())
        return {};
    std::mt19937 noise(kFixedSeed);
    return OverwriteSectors(original, layout, layout.fatSectors, &noise);
}

Bytes DirectoryZeroed(const Bytes& original, const fs::path&)
{
    const CompoundLayout layout = ReadCompoundLayout(original);
    if (layout.directorySectors.empty())
        return {};
    // A null generator makes OverwriteSectors write zeros.
    return OverwriteSectors(original, layout, layout.directorySectors, nullptr);
}

Bytes CutTo70Percent(const Bytes& original, const fs::path&)
{
    // Integer division rounds down: 1000 bytes keep 700, and 3 bytes keep 2. An empty file gives
    // an empty result, which reads as not applicable.
    return Bytes(original.begin(), original.begin() + static_cast<long>(original.size() * 7 / 10));
}

// Sixteen blocks of 64 bytes of noise at places drawn from a fixed seed, so
// every run damages the same bytes.
Bytes RandomBlocks(const Bytes& original, const fs::path&)
{
    constexpr size_t kBlocks = 16;
    constexpr size_t kBlockSize = 64;
    // An empty file leaves no place to draw, and the modulo below would divide by zero.
    if (original.empty())
        return {};
    Bytes file = original;
    std::mt19937 random(kFixedSeed);
    for (size_t k = 0; k < kBlocks; ++k) {
        // Each block takes one draw for its start and then one per byte, so the later starts
        // depend on the file's size. Blocks may overlap, and a block near the end is cut short.
        const size_t start = random() % file.size();
        for (size_t at = start; at < std::min(file.size(), start + kBlockSize); ++at)
            file[at] = static_cast<uint8_t>(random());
    }
    return file;
}

// Ignores the original bytes. The source file is opened as a compound file, and its Workbook
// stream is copied out to a scratch file. A nonzero answer from the copy means the file has no
// such stream to give, so the damage does not apply.
Bytes BareWorkbook(const Bytes&, const fs::path& source)
{
    ScratchDir dir;
    const fs::path output = dir.path() / "workbook.bin";
    CInterfaceOle ole;
    ole.SetFileNameSrc(TextFromPath(source));
    ole.ParseFile();
    if (ole.CopyWorkbook(TextFromPath(output)) != 0)
        return {};
    return ReadAllBytes(output);
}

} // namespace

const std::vector<Damage>& Damages()
{
    static const std::vector<Damage> damages = {
        {"Intact", Intact},
        {"HeaderZeroed", HeaderZeroed},
        {"FatOverwritten", FatOverwritten},
        {"DirectoryZeroed", DirectoryZeroed},
        {"CutTo70Percent", CutTo70Percent},
        {"RandomBlocks", RandomBlocks},
        {"BareWorkbook", BareWorkbook},
    };
    return damages;
}

CompoundLayout ReadCompoundLayout(const Bytes& file)
{
    CompoundLayout layout;
    // Files too short for a header, or with a sector shift other than 9 or 12, answer a layout
    // with empty sector lists.
    if (file.size() < kHeaderSize)
        return layout;
    const uint16_t shift = static_cast<uint16_t>(file[kSectorShiftField] | (file[kSectorShiftField + 1] << 8));
    if (shift != 9 && shift != 12)
        return layout;
    layout.sectorSize = size_t{1} << shift;
    const size_t sectors = file.size() / layout.sectorSize; // the header takes the place of one
    // Only the header's 109 DIFAT slots are read; FAT sectors that only DIFAT sectors name are not
    // listed. A slot outside the file, such as a free marker, is dropped.
    const uint32_t fatCount = std::min(U32(file, kFatCountField), kHeaderDifatEntries);
    for (uint32_t k = 0; k < fatCount; ++k) {
        const uint32_t sector = U32(file, kHeaderDifatField + 4 * size_t{k});
        if (sector < sectors)
            layout.fatSectors.push_back(sector);
    }
    const size_t perFatSector = layout.sectorSize / 4;
    uint32_t sector = U32(file, kDirectoryStartField);
    // The bound on the list's length stops a chain that loops. End-of-chain and free markers are
    // larger than any sector number, so they end the walk.
    while (sector < sectors && layout.directorySectors.size() < sectors) {
        layout.directorySectors.push_back(sector);
        // With 512-byte sectors a FAT sector holds 128 entries. For example, sector 130 is read
        // from the second FAT sector, at byte 8 of it. If that FAT sector is not known, the walk
        // stops with the current sector kept.
        const size_t fatIndex = sector / perFatSector;
        if (fatIndex >= layout.fatSectors.size())
            break;
        sector = U32(file, (size_t{layout.fatSectors[fatIndex]} + 1) * layout.sectorSize + 4 * (sector % perFatSector));
    }
    return layout;
}
