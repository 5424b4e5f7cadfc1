/*
 * Lays out a version-3 compound file in memory, sector by sector, from the streams given to the
 * builder. Build first sizes every region. It then hands out consecutive sector numbers, in order:
 * the FAT, DIFAT, directory, mini FAT and mini stream, then the large streams. Next it fills the
 * FAT and mini FAT chains, copies the data and writes the tables, DIFAT, directory tree and
 * header. The CfbFile it answers records where each region and stream went, so that tests can find
 * or corrupt exact bytes through its bounds-checked offset and Put/Get helpers.
 */
#include "CfbBuilder.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace {

constexpr size_t kValuesPerSector = cfb::kSectorSize / 4;
constexpr size_t kHeaderDifatEntries = 109;
// Each DIFAT sector gives its last value to the link to the next DIFAT sector.
constexpr size_t kDifatValuesPerSector = kValuesPerSector - 1;

size_t CeilDiv(size_t value, size_t unit)
{
    return (value + unit - 1) / unit;
}

// Directory order of names: shorter first, then by upper-case code units.
bool NameLess(const std::u16string& a, const std::u16string& b)
{
    // Only ASCII a–z are upper-cased. Equal names compare false, so the stable sort keeps their
    // call order.
    if (a.size() != b.size())
        return a.size() < b.size();
    const auto upper = [](char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return upper(a[i]) < upper(b[i]);
    return false;
}

// Links sorted[first, last) into a balanced binary search tree through the
// entries' left and right sibling fields; answers the subtree's top entry.
uint32_t LinkTree(CfbFile& file, const std::vector<uint32_t>& sorted, size_t first, size_t last)
{
    if (first >= last)
        return cfb::kNoStream;
    // The lower middle is taken: for 4 sorted entries the top is index 2, with [0, 2) on its left
    // and [3, 4) on its right.
    const size_t middle = first + (last - first) / 2;
    const uint32_t top = sorted[middle];
    file.PutU32(file.EntryOffset(top) + cfb::kEntryLeft, LinkTree(file, sorted, first, middle));
    file.PutU32(file.EntryOffset(top) + cfb::kEntryRight, LinkTree(file, sorted, middle + 1, last));
    return top;
}

void WriteEntry(CfbFile& file, uint32_t index, const std::u16string& name, uint8_t type, uint32_t start, uint32_t size)
{
    // Longer names throw instead of being written.
    if (name.size() > 31)
        throw std::invalid_argument("compound-file names have at most 31 characters");
    const size_t at = file.EntryOffset(index);
    for (size_t i = 0; i < name.size(); ++i)
        file.PutU16(at + cfb::kEntryName + 2 * i, name[i]);
    // The length counts bytes and includes the terminator: "Workbook" gives 18. The terminator is
    // already zero because the buffer starts zero-filled.
    file.PutU16(at + cfb::kEntryNameLength, static_cast<uint16_t>(2 * (name.size() + 1)));
    file.PutU8(at + cfb::kEntryType, type);
    file.PutU8(at + cfb::kEntryColour, 1); // black
    file.PutU32(at + cfb::kEntryLeft, cfb::kNoStream);
    file.PutU32(at + cfb::kEntryRight, cfb::kNoStream);
    file.PutU32(at + cfb::kEntryChild, cfb::kNoStream);
    file.PutU32(at + cfb::kEntryStart, start);
    file.PutU32(at + cfb::kEntrySize, size);
}

// Consecutive sector numbers from first.
std::vector<uint32_t> Run(uint32_t& next, size_t count)
{
    // next is advanced past the run, so successive calls hand out disjoint ranges of sector
    // numbers.
    std::vector<uint32_t> sectors(count);
    std::iota(sectors.begin(), sectors.end(), next);
    next += static_cast<uint32_t>(count);
    return sectors;
}

// Writes a chain into a table: each element names the next, the last ends it.
void Chain(std::vector<uint32_t>& table, const std::vector<uint32_t>& sectors)
{
    // The table is indexed by sector number, so it must already be large enough for every sector
    // in the chain.
    for (size_t i = 0; i < sectors.size(); ++i)
        table[sectors[i]] = i + 1 < sectors.size() ? sectors[i + 1] : cfb::kEndOfChain;
}

void WriteTable(CfbFile& file, const std::vector<uint32_t>& table, const std::vector<uint32_t>& sectors)
{
    // Entry i goes into sectors[i / 128] at byte 4 * (i % 128) (with 512-byte sectors). The table
    // is sized to exactly fill the sectors given.
    for (size_t i = 0; i < table.size(); ++i)
        file.PutU32(CfbFile::SectorOffset(sectors[i / kValuesPerSector]) + 4 * (i % kValuesPerSector), table[i]);
}

} // namespace

const CfbStreamInfo& CfbFile::Stream(const std::u16string& name) const
{
    // With duplicate names, the first stream added is found. A missing name throws.
    for (const auto& stream : streams)
        if (stream.name == name)
            return stream;
    throw std::out_of_range("no such stream in the fixture");
}

size_t CfbFile::EntryOffset(uint32_t index) const
{
    // Four directory entries share each directory sector. at() throws for an entry beyond the
    // directory.
    return SectorOffset(directorySectors.at(index / 4)) + cfb::kEntryBytes * (index % 4);
}

size_t CfbFile::FatEntryOffset(uint32_t sector) const
{
    return SectorOffset(fatSectors.at(sector / kValuesPerSector)) + 4 * (sector % kValuesPerSector);
}

size_t CfbFile::MiniFatEntryOffset(uint32_t miniSector) const
{
    return SectorOffset(miniFatSectors.at(miniSector / kValuesPerSector)) + 4 * (miniSector % kValuesPerSector);
}

void CfbFile::PutU8(size_t offset, uint8_t value)
{
    // at() makes a write past the buffer throw instead of growing the file.
    bytes.at(offset) = value;
}

void CfbFile::PutU16(size_t offset, uint16_t value)
{
    PutU8(offset, static_cast<uint8_t>(value));
    PutU8(offset + 1, static_cast<uint8_t>(value >> 8));
}

void CfbFile::PutU32(size_t offset, uint32_t value)
{
    PutU16(offset, static_cast<uint16_t>(value));
    PutU16(offset + 2, static_cast<uint16_t>(value >> 16));
}

uint32_t CfbFile::GetU32(size_t offset) const
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(bytes.at(offset + i)) << (8 * i);
    return value;
}

CfbBuilder& CfbBuilder::Stream(const std::u16string& name, std::vector<uint8_t> data)
{
    // Call order sets the directory entry number: the first stream is entry 1, after the root.
    m_streams.push_back({name, std::move(data)});
    return *this;
}

CfbBuilder& CfbBuilder::MiniStreamCutoff(uint32_t cutoff)
{
    m_nCutoff = cutoff;
    return *this;
}

CfbBuilder& CfbBuilder::Fragmented()
{
    m_bFragmented = true;
    return *this;
}

CfbFile CfbBuilder::Build() const
{
    CfbFile file;
    // Sizes first: mini stream, directory, regular streams.
    size_t miniSectors = 0;
    size_t regularSectors = 0;
    for (const auto& stream : m_streams) {
        // A stream goes to the mini stream when its size is below the cutoff. An empty stream
        // under a nonzero cutoff takes no mini sectors.
        if (stream.data.size() < m_nCutoff)
            miniSectors += CeilDiv(stream.data.size(), cfb::kMiniSectorSize);
        else
            regularSectors += CeilDiv(stream.data.size(), cfb::kSectorSize);
    }
    const size_t miniStreamBytes = miniSectors * cfb::kMiniSectorSize;
    const size_t miniStreamSectorCount = CeilDiv(miniStreamBytes, cfb::kSectorSize);
    const size_t miniFatSectorCount = CeilDiv(miniSectors, kValuesPerSector);
    // The count adds one entry for the root: one stream makes 2 entries, which fit in 1 sector.
    const size_t directorySectorCount = CeilDiv(m_streams.size() + 1, 4);
    const size_t rest = directorySectorCount + miniFatSectorCount + miniStreamSectorCount + regularSectors;
    // The FAT describes every sector, its own and the DIFAT's included.
    size_t fatCount = 1;
    size_t difatCount = 0;
    for (;;) {
        difatCount = fatCount > kHeaderDifatEntries ? CeilDiv(fatCount - kHeaderDifatEntries, kDifatValuesPerSector) : 0;
        // The FAT grows one sector at a time until its entries cover every sector, including its
        // own and the DIFAT's. For example, one stream of 40 regular sectors with a 1-sector
        // directory gives rest = 41, and a single FAT sector of 128 entries suffices.
        if (fatCount * kValuesPerSector >= fatCount + difatCount + rest)
            break;
        ++fatCount;
    }
    const size_t totalSectors = fatCount + difatCount + rest;
    // The extra sector is the header, so sector n starts at byte (n + 1) * sector size.
    file.bytes.assign(cfb::kSectorSize * (totalSectors + 1), 0);

    uint32_t next = 0;
    // The FAT comes first, so sector 0 is always a FAT sector.
    file.fatSectors = Run(next, fatCount);
    file.difatSectors = Run(next, difatCount);
    file.directorySectors = Run(next, directorySectorCount);
    file.miniFatSectors = Run(next, miniFatSectorCount);
    file.miniStreamSectors = Run(next, miniStreamSectorCount);

    // Every entry starts free, so slots beyond the last used sector read as free.
    std::vector<uint32_t> fat(fatCount * kValuesPerSector, cfb::kFree);
    std::vector<uint32_t> miniFat(miniFatSectorCount * kValuesPerSector, cfb::kFree);
    for (uint32_t sector : file.fatSectors)
        fat[sector] = cfb::kFatSect;
    for (uint32_t sector : file.difatSectors)
        fat[sector] = cfb::kDifatSect;
    Chain(fat, file.directorySectors);
    Chain(fat, file.miniFatSectors);
    Chain(fat, file.miniStreamSectors);

    // Stream data and chains.
    uint32_t nextMini = 0;
    for (size_t i = 0; i < m_streams.size(); ++i) {
        const auto& input = m_streams[i];
        CfbStreamInfo info;
        info.name = input.name;
        info.entry = static_cast<uint32_t>(i + 1);
        info.size = static_cast<uint32_t>(input.data.size());
        info.mini = input.data.size() < m_nCutoff;
        if (info.mini) {
            info.sectors = Run(nextMini, CeilDiv(input.data.size(), cfb::kMiniSectorSize));
            Chain(miniFat, info.sectors);
            for (size_t at = 0; at < input.data.size(); ++at) {
                // Mini sectors are numbered across all mini streams. With 64-byte mini sectors,
                // byte 5 of mini sector 9 is mini-stream position 581, which lands in the mini
                // stream's second sector at byte 69.
                const size_t position = size_t{info.sectors[at / cfb::kMiniSectorSize]} * cfb::kMiniSectorSize
                    + at % cfb::kMiniSectorSize;
                file.bytes[CfbFile::SectorOffset(file.miniStreamSectors[position / cfb::kSectorSize])
                           + position % cfb::kSectorSize] = input.data[at];
            }
        } else {
            // Large streams take their sectors after all the fixed regions, in the order the
            // streams were added.
            info.sectors = Run(next, CeilDiv(input.data.size(), cfb::kSectorSize));
            // Reversing makes each chain run backwards through descending sector numbers. The data
            // is still written in chain order, so a reader must follow the FAT to read it.
            if (m_bFragmented)
                std::reverse(info.sectors.begin(), info.sectors.end());
            Chain(fat, info.sectors);
            for (size_t at = 0; at < input.data.size(); at += cfb::kSectorSize) {
                // The last chunk may be partial; the rest of that sector stays zero.
                const size_t chunk = std::min(cfb::kSectorSize, input.data.size() - at);
                std::copy_n(input.data.begin() + static_cast<long>(at), chunk,
                            file.bytes.begin() + static_cast<long>(CfbFile::SectorOffset(info.sectors[at / cfb::kSectorSize])));
            }
        }
        file.streams.push_back(std::move(info));
    }
    // The tables are written only after the stream loop, because the loop adds the stream chains
    // to them.
    WriteTable(file, fat, file.fatSectors);
    WriteTable(file, miniFat, file.miniFatSectors);

    // DIFAT: the header's 109 entries, then 127 per DIFAT sector and a link.
    for (size_t i = 0; i < kHeaderDifatEntries; ++i)
        file.PutU32(cfb::kHeaderDifat + 4 * i, i < fatCount ? file.fatSectors[i] : cfb::kFree);
    // Each DIFAT sector continues the list of FAT sectors where the header's 109 slots stop. Its
    // last value names the next DIFAT sector, or ends the chain.
    for (size_t d = 0; d < difatCount; ++d) {
        const size_t base = CfbFile::SectorOffset(file.difatSectors[d]);
        for (size_t i = 0; i < kDifatValuesPerSector; ++i) {
            const size_t fatIndex = kHeaderDifatEntries + d * kDifatValuesPerSector + i;
            file.PutU32(base + 4 * i, fatIndex < fatCount ? file.fatSectors[fatIndex] : cfb::kFree);
        }
        file.PutU32(base + 4 * kDifatValuesPerSector, d + 1 < difatCount ? file.difatSectors[d + 1] : cfb::kEndOfChain);
    }

    // Directory: the root, then one entry per stream; unused entries stay
    // empty apart from their "no sibling" links.
    for (uint32_t index = 0; index < directorySectorCount * 4; ++index)
        for (size_t field : {cfb::kEntryLeft, cfb::kEntryRight, cfb::kEntryChild})
            file.PutU32(file.EntryOffset(index) + field, cfb::kNoStream);
    // The root's stream is the mini stream, sized in whole mini sectors. Without mini streams it
    // starts at end-of-chain.
    WriteEntry(file, 0, u"Root Entry", cfb::kTypeRoot,
               miniStreamSectorCount ? file.miniStreamSectors.front() : cfb::kEndOfChain,
               static_cast<uint32_t>(miniStreamBytes));
    std::vector<uint32_t> sorted;
    for (const auto& info : file.streams) {
        const uint32_t start = info.sectors.empty() ? cfb::kEndOfChain : info.sectors.front();
        WriteEntry(file, info.entry, info.name, cfb::kTypeStream, start, info.size);
        sorted.push_back(info.entry);
    }
    // Entry numbers map back to streams by subtracting one. The tree's top becomes the root's
    // child.
    std::stable_sort(sorted.begin(), sorted.end(), [&](uint32_t a, uint32_t b) {
        return NameLess(file.streams[a - 1].name, file.streams[b - 1].name);
    });
    file.PutU32(file.EntryOffset(0) + cfb::kEntryChild, LinkTree(file, sorted, 0, sorted.size()));

    // Header.
    const uint8_t signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    // The file starts with the fixed signature bytes.
    std::copy(std::begin(signature), std::end(signature), file.bytes.begin());
    file.PutU16(24, 0x003E);   // minor version
    file.PutU16(26, 0x0003);   // major version 3
    file.PutU16(cfb::kByteOrder, 0xFFFE);
    // Shift 9 gives 512-byte sectors, and shift 6 gives 64-byte mini sectors.
    file.PutU16(cfb::kSectorShift, 9);
    file.PutU16(cfb::kMiniSectorShift, 6);
    file.PutU32(cfb::kFatSectorCount, static_cast<uint32_t>(fatCount));
    file.PutU32(cfb::kFirstDirectorySector, file.directorySectors.front());
    file.PutU32(cfb::kMiniStreamCutoff, m_nCutoff);
    file.PutU32(cfb::kFirstMiniFatSector, miniFatSectorCount ? file.miniFatSectors.front() : cfb::kEndOfChain);
    file.PutU32(cfb::kMiniFatSectorCount, static_cast<uint32_t>(miniFatSectorCount));
    file.PutU32(cfb::kFirstDifatSector, difatCount ? file.difatSectors.front() : cfb::kEndOfChain);
    file.PutU32(cfb::kDifatSectorCount, static_cast<uint32_t>(difatCount));
    return file;
}

std::vector<uint8_t> PatternBytes(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    // Each byte is the top byte of a linear congruential state. The same size and seed always give
    // the same bytes.
    uint32_t state = seed * 2654435761u + 1;
    for (auto& b : bytes) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}
