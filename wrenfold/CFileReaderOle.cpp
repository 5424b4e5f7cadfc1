#include "CFileReaderOle.h"

#include "CDataContainerOle.h"
#include "CInterfaceOle.h"
#include "CStreamCopyOle.h"
#include "OleLayout.h"
#include "Text.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace {

constexpr uint32_t kDifatValuesPerSector = kOleValuesPerTableSector - 1;

uint64_t CeilDiv(uint64_t value, uint64_t unit)
{
    return (value + unit - 1) / unit;
}

int32_t ValueAt(const uint8_t* sector, uint32_t index)
{
    return static_cast<int32_t>(LoadLe32(sector + 4 * index));
}

// Copies the entry's stream in chunks of unit bytes, one per chain element,
// until the stream size is reached. locate gives a chain element's file
// offset, or false when it has none. Only a whole stream is kept as output:
// a chunk outside the file fails the copy (256), and so does a chain that
// ends before the stream is complete (4096), since the engine is better
// served by the source's own bytes than by a stream with holes.
template <typename Locate>
uint32_t CopyChain(const CReadFile& file, uint64_t fileSize, const CDirEntryOle& entry,
                   const std::u16string& outputPath, uint32_t unit, Locate locate)
{
    CStreamCopyOle output(file);
    if (!output.Create(PathFromText(outputPath)))
        return eOleCannotCreateOutput;
    const uint32_t size = entry.StreamSize();
    uint32_t written = 0;
    for (const CSectorNodeOle* node = entry.m_chain.m_pHead; node != nullptr && node->m_nValue >= 0 && written < size;
         node = node->m_pNext) {
        const uint32_t chunk = std::min(unit, size - written);
        uint64_t offset = 0;
        if (!locate(node->m_nValue, offset) || offset + chunk > fileSize)
            return eOleStreamBeyondEnd;
        if (const uint32_t error = output.Append(offset, chunk))
            return error;
        written += chunk;
    }
    if (written < size)
        return eOleStreamShort;
    return output.Commit();
}

} // namespace

uint32_t CFileReaderOle::Open()
{
    if (!m_file.Open(PathFromText(m_pContainer->m_strSourcePath)))
        return eOleCannotOpenSource;
    m_pContainer->m_nFileSize = m_file.Size();
    return 0;
}

void CFileReaderOle::Close()
{
    m_file.Close();
}

uint64_t CFileReaderOle::SectorsInFile() const
{
    const uint64_t size = m_pContainer->m_nFileSize;
    return size > kOleHeaderSize ? CeilDiv(size - kOleHeaderSize, kOleTableSectorSize) : 0;
}

bool CFileReaderOle::IsReadable(int32_t sector) const
{
    if (sector < 0)
        return false;
    const uint64_t end = kOleHeaderSize + (static_cast<uint64_t>(sector) + 1) * kOleTableSectorSize;
    return end <= m_pContainer->m_nFileSize;
}

bool CFileReaderOle::ReadTableSector(int32_t sector, uint8_t* buffer) const
{
    const uint64_t offset = kOleHeaderSize + static_cast<uint64_t>(sector) * kOleTableSectorSize;
    return IsReadable(sector) && m_file.ReadAt(offset, buffer, kOleTableSectorSize) == kOleTableSectorSize;
}

uint32_t CFileReaderOle::ReadHeader()
{
    if (m_pContainer->m_nFileSize < kOleHeaderSize
        || m_file.ReadAt(0, m_pContainer->m_header.Data(), kOleHeaderSize) != kOleHeaderSize)
        return eOleFileTooShort;
    for (uint32_t i = 0; i < CHeaderOle::kDifatEntries; ++i)
        AppendValue(m_pContainer->m_difat, m_pContainer->m_header.DifatEntry(i));
    return 0;
}

uint32_t CFileReaderOle::ReadDifat()
{
    // The DIFAT only has to name enough FAT sectors to describe every sector
    // of the file; beyond that the chain is still walked for its damage but
    // its values are not kept, so a hostile chain cannot grow memory. Each
    // DIFAT sector is read once at most: coming back to one is a loop.
    const uint64_t needed = CeilDiv(SectorsInFile(), kOleValuesPerTableSector);
    CDataContainerOle& c = *m_pContainer;
    std::unordered_set<int32_t> seen;
    int32_t sector = c.m_header.FirstDifatSector();
    AppendValue(c.m_difatSectors, sector);
    seen.insert(sector);
    std::array<uint8_t, kOleTableSectorSize> buffer{};
    while (sector >= 0) {
        if (!ReadTableSector(sector, buffer.data()))
            return eOleDifatBeyondEnd;
        if (static_cast<uint64_t>(c.m_difat.m_nCount) < needed)
            for (uint32_t i = 0; i < kDifatValuesPerSector; ++i)
                AppendValue(c.m_difat, ValueAt(buffer.data(), i));
        const int32_t next = ValueAt(buffer.data(), kDifatValuesPerSector);
        if (!seen.insert(next).second)
            return eOleDifatBeyondEnd;
        AppendValue(c.m_difatSectors, next);
        sector = next;
    }
    return 0;
}

uint32_t CFileReaderOle::AppendTableSectors(const CSectorListOle& sectors, CSectorListOle& table, uint64_t limit,
                                            uint32_t errorBit) const
{
    uint32_t result = 0;
    std::array<uint8_t, kOleTableSectorSize> buffer{};
    for (const CSectorNodeOle* node = sectors.m_pHead; node != nullptr && node->m_nValue >= 0; node = node->m_pNext) {
        // Once the table is complete the rest of the walk only looks for
        // sectors beyond the end, without reading them.
        const bool complete = static_cast<uint64_t>(table.m_nCount) >= limit;
        if (complete ? !IsReadable(node->m_nValue) : !ReadTableSector(node->m_nValue, buffer.data())) {
            result = errorBit;
            continue;
        }
        if (!complete)
            for (uint32_t i = 0; i < kOleValuesPerTableSector; ++i)
                AppendValue(table, ValueAt(buffer.data(), i));
    }
    return result;
}

uint32_t CFileReaderOle::ReadFat()
{
    // Position i of the FAT describes sector i: entries past the file's last
    // sector describe nothing that can be read.
    return AppendTableSectors(m_pContainer->m_difat, m_pContainer->m_fat, SectorsInFile(), eOleFatBeyondEnd);
}

uint32_t CFileReaderOle::ReadMiniFat()
{
    // The mini stream lies inside the file, so it holds at most this many
    // mini sectors.
    constexpr uint64_t kMiniPerSector = kOleTableSectorSize / kOleMiniSectorSize;
    return AppendTableSectors(m_pContainer->m_miniFatChain, m_pContainer->m_miniFat,
                              SectorsInFile() * kMiniPerSector, eOleMiniFatBeyondEnd);
}

uint32_t CFileReaderOle::ReadDirectory()
{
    CDataContainerOle& c = *m_pContainer;
    uint32_t result = 0;
    std::unordered_set<int32_t> read;
    std::array<uint8_t, kOleTableSectorSize> buffer{};
    for (const CSectorNodeOle* node = c.m_directoryChain.m_pHead; node != nullptr && node->m_nValue >= 0;
         node = node->m_pNext) {
        // A chain that comes back to a directory sector would repeat entries.
        if (!read.insert(node->m_nValue).second)
            break;
        if (!ReadTableSector(node->m_nValue, buffer.data())) {
            result = eOleDirectoryBeyondEnd;
            continue;
        }
        for (uint32_t i = 0; i < kOleEntriesPerSector; ++i)
            c.m_entries.Add(new CDirEntryOle(buffer.data() + i * kOleDirEntrySize));
    }
    return result;
}

uint32_t CFileReaderOle::CopyStream(int32_t index, const std::u16string& outputPath)
{
    const CDirEntryOle* entry = m_pContainer->m_entries.m_pHead;
    for (int32_t i = 0; i < index && entry != nullptr; ++i)
        entry = entry->m_pNext;
    if (index < 0 || entry == nullptr)
        return eOleEntryIndexBeyondList;
    if (entry->StreamSize() < m_pContainer->m_header.MiniStreamCutoff())
        return CopyMiniStream(*entry, outputPath);
    return CopyRegularStream(*entry, outputPath);
}

uint32_t CFileReaderOle::CheckCopyable(const CDirEntryOle& entry) const
{
    // Only the sector sizes of version 3 files are copied; other sizes would
    // place the stream where the tables (read in 512-byte sectors) do not.
    const CHeaderOle& header = m_pContainer->m_header;
    if (header.SectorSize() != kOleTableSectorSize || header.MiniSectorSize() != kOleMiniSectorSize)
        return eOleStreamShort;
    // A stream larger than the whole file cannot be copied whole.
    if (entry.StreamSize() > m_pContainer->m_nFileSize)
        return eOleStreamShort;
    return 0;
}

uint32_t CFileReaderOle::CopyRegularStream(const CDirEntryOle& entry, const std::u16string& outputPath)
{
    if (const uint32_t refused = CheckCopyable(entry))
        return refused;
    const uint32_t sectorSize = m_pContainer->m_header.SectorSize();
    const auto locate = [sectorSize](int32_t sector, uint64_t& offset) {
        offset = kOleHeaderSize + static_cast<uint64_t>(sector) * sectorSize;
        return true;
    };
    return CopyChain(m_file, m_pContainer->m_nFileSize, entry, outputPath, sectorSize, locate);
}

uint32_t CFileReaderOle::CopyMiniStream(const CDirEntryOle& entry, const std::u16string& outputPath)
{
    if (const uint32_t refused = CheckCopyable(entry))
        return refused;
    // The mini stream is the chain of the root, directory entry 0.
    const CDirEntryOle* root = m_pContainer->m_entries.m_pHead;
    const std::vector<int32_t> rootSectors = root != nullptr ? ValuesOf(root->m_chain) : std::vector<int32_t>{};
    const uint32_t sectorSize = m_pContainer->m_header.SectorSize();
    const uint32_t miniSize = m_pContainer->m_header.MiniSectorSize();
    const auto locate = [&rootSectors, sectorSize, miniSize](int32_t miniSector, uint64_t& offset) {
        const uint64_t position = static_cast<uint64_t>(miniSector) * miniSize;
        const uint64_t element = position / sectorSize;
        // A mini sector past the root chain, or past the point where it
        // ended, has no place in the file.
        if (element >= rootSectors.size() || rootSectors[element] < 0)
            return false;
        offset = kOleHeaderSize + static_cast<uint64_t>(rootSectors[element]) * sectorSize + position % sectorSize;
        return true;
    };
    return CopyChain(m_file, m_pContainer->m_nFileSize, entry, outputPath, miniSize, locate);
}
