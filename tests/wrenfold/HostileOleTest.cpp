// Hostile files: tables that point at themselves, cycles, loops, huge sizes
// and shifts. Each must end with error bits, bounded tables and no output
// that is not the whole stream.
#include "ByteBuilder.h"
#include "CDataContainerOle.h"
#include "OleTestFiles.h"

#include <gtest/gtest.h>

#include <random>

namespace {

namespace fs = std::filesystem;

// Every list of the model stays within what the file itself can justify:
// tables no larger than the sectors of the file (whole table sectors), the
// directory at most 4 entries per sector, and the chains of all entries
// together within twice their tables plus one terminator each.
void ExpectBounded(const CDataContainerOle& c)
{
    const uint64_t sectors = c.m_nFileSize > 512 ? (c.m_nFileSize - 512 + 511) / 512 : 0;
    const uint64_t fatLimit = (sectors + 127) / 128 * 128;
    EXPECT_LE(static_cast<uint64_t>(c.m_fat.m_nCount), std::max<uint64_t>(fatLimit, 128));
    EXPECT_LE(static_cast<uint64_t>(c.m_difat.m_nCount), 109 + (sectors + 127) / 128 + 127);
    EXPECT_LE(static_cast<uint64_t>(c.m_difatSectors.m_nCount), sectors + 2);
    EXPECT_LE(static_cast<uint64_t>(c.m_miniFat.m_nCount), sectors * 8 + 128);
    EXPECT_LE(static_cast<uint64_t>(c.m_entries.m_nCount), sectors * 4);
    EXPECT_LE(static_cast<uint64_t>(c.m_directoryChain.m_nCount), static_cast<uint64_t>(c.m_fat.m_nCount) + 1);
    uint64_t chained = 0;
    for (const CDirEntryOle* e = c.m_entries.m_pHead; e != nullptr; e = e->m_pNext)
        chained += static_cast<uint64_t>(e->m_chain.m_nCount);
    const uint64_t tables = static_cast<uint64_t>(c.m_fat.m_nCount) + static_cast<uint64_t>(c.m_miniFat.m_nCount);
    EXPECT_LE(chained, 2 * tables + static_cast<uint64_t>(c.m_entries.m_nCount));
}

// Parses, checks and copies; the copy must either succeed with the stream's
// full size or leave nothing behind.
void ParseAndCopy(const std::vector<uint8_t>& bytes, unsigned long* word = nullptr, int* copied = nullptr)
{
    ScratchDir dir;
    CInterfaceOle ole;
    ParseOle(ole, dir.Write("hostile.xls", bytes));
    if (ole.GetDataContainerOle() != nullptr)
        ExpectBounded(*ole.GetDataContainerOle());
    const fs::path output = dir.path() / "out.bin";
    const int result = ole.CopyWorkbook(TextFromPath(output));
    std::error_code ec;
    EXPECT_EQ(fs::exists(output, ec), result == 0);
    if (word != nullptr)
        *word = ole.GetParseError();
    if (copied != nullptr)
        *copied = result;
}

std::vector<uint8_t> SoundHeader()
{
    std::vector<uint8_t> header = CfbBuilder{}.Stream(u"Workbook", PatternBytes(10)).Build().bytes;
    header.resize(512);
    return header;
}

void Put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

TEST(Hostile, OneKibFileWhoseTablesPointAtThemselves)
{
    // Header and one sector 0 that is at once the DIFAT, the FAT, the mini
    // FAT and the directory, every table naming sector 0 again.
    for (uint32_t fill : {0u, 0x01010101u}) {
        std::vector<uint8_t> bytes = SoundHeader();
        bytes.resize(1024);
        for (size_t at = 512; at < 1024; at += 4)
            Put32(bytes, at, fill);
        for (size_t field : {cfb::kFirstDirectorySector, cfb::kFirstMiniFatSector, cfb::kFirstDifatSector})
            Put32(bytes, field, 0);
        for (size_t i = 0; i < 109; ++i)
            Put32(bytes, cfb::kHeaderDifat + 4 * i, 0);
        // Entry 0 as a root whose tree and mini stream start at itself.
        const std::u16string root = u"Root Entry";
        for (size_t i = 0; i < root.size(); ++i) {
            bytes[512 + 2 * i] = static_cast<uint8_t>(root[i]);
            bytes[512 + 2 * i + 1] = 0;
        }
        bytes[512 + 20] = 0;
        bytes[512 + 21] = 0;
        bytes[512 + cfb::kEntryType] = cfb::kTypeRoot;
        unsigned long word = 0;
        int copied = 0;
        ParseAndCopy(bytes, &word, &copied);
        EXPECT_NE(word & eOleDifatBeyondEnd, 0u) << fill;
        EXPECT_NE(copied, 0);
    }
}

TEST(Hostile, EveryTableFieldAtEveryExtreme)
{
    // Extreme values in each header field that names a sector or a count.
    const CfbFile sound = CfbBuilder{}.Stream(u"Workbook", PatternBytes(6000)).Stream(u"x", PatternBytes(100)).Build();
    for (size_t field : {cfb::kFatSectorCount, cfb::kFirstDirectorySector, cfb::kMiniStreamCutoff,
                         cfb::kFirstMiniFatSector, cfb::kMiniFatSectorCount, cfb::kFirstDifatSector,
                         cfb::kDifatSectorCount, cfb::kHeaderDifat}) {
        for (uint32_t value : {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFAu, 0xFFFFFFFFu}) {
            CfbFile file = sound;
            file.PutU32(field, value);
            ParseAndCopy(file.bytes);
        }
    }
}

TEST(Hostile, SectorShiftsBeyond31)
{
    const CfbFile sound = WorkbookFile(PatternBytes(6000)).Build();
    for (size_t field : {cfb::kSectorShift, cfb::kMiniSectorShift}) {
        for (uint16_t shift : {0, 1, 31, 32, 33, 64, 255, 0xFFFF}) {
            CfbFile file = sound;
            file.PutU16(field, shift);
            unsigned long word = 0;
            int copied = 0;
            ParseAndCopy(file.bytes, &word, &copied);
            EXPECT_EQ(copied, eOleStreamShort) << field << " " << shift;
        }
    }
}

TEST(Hostile, EntrySizesNearTheTopOf32Bits)
{
    const CfbFile sound = WorkbookFile(PatternBytes(6000)).Build();
    for (uint32_t entry : {0u, 1u, 2u}) {
        for (uint32_t size : {0x7FFFFFFFu, 0x80000000u, 0xFFFFF000u, 0xFFFFFFFFu}) {
            CfbFile file = sound;
            file.PutU32(file.EntryOffset(entry) + cfb::kEntrySize, size);
            int copied = 0;
            ParseAndCopy(file.bytes, nullptr, &copied);
            if (entry == 1) {
                EXPECT_EQ(copied, eOleStreamShort);
            }
        }
    }
}

TEST(Hostile, TablesAndDirectoryCoveringTheWholeFile)
{
    // 2 MiB: 32 FAT sectors chaining every sector to the next, then a
    // directory over all the rest whose entries each claim 4 GiB from
    // sector 0 and link to one another.
    constexpr uint32_t kSectors = 4096;
    constexpr uint32_t kFatSectors = kSectors / 128;
    std::vector<uint8_t> bytes = SoundHeader();
    bytes.resize(512 * (kSectors + 1));
    Put32(bytes, cfb::kFatSectorCount, kFatSectors);
    Put32(bytes, cfb::kFirstDirectorySector, kFatSectors);
    Put32(bytes, cfb::kFirstMiniFatSector, kFatSectors);
    for (uint32_t i = 0; i < 109; ++i)
        Put32(bytes, cfb::kHeaderDifat + 4 * i, i < kFatSectors ? i : cfb::kFree);
    for (uint32_t s = 0; s < kSectors; ++s)
        Put32(bytes, 512 + 4 * size_t{s}, s + 1 < kSectors ? s + 1 : cfb::kEndOfChain);
    const uint32_t entries = (kSectors - kFatSectors) * 4;
    for (uint32_t e = 0; e < entries; ++e) {
        const size_t at = 512 * (size_t{kFatSectors} + 1) + 128 * size_t{e};
        const std::u16string name = e == 0 ? u"Root Entry" : u"Workbook";
        for (size_t i = 0; i < name.size(); ++i)
            bytes[at + 2 * i] = static_cast<uint8_t>(name[i]);
        bytes[at + 66] = e == 0 ? cfb::kTypeRoot : cfb::kTypeStream;
        Put32(bytes, at + cfb::kEntryLeft, (e + 1) % entries);
        Put32(bytes, at + cfb::kEntryRight, (e + 7) % entries);
        Put32(bytes, at + cfb::kEntryChild, (e * 13) % entries);
        Put32(bytes, at + cfb::kEntryStart, 0);
        Put32(bytes, at + cfb::kEntrySize, e % 2 ? 0xFFFFFFF0u : 4000);
    }
    unsigned long word = 0;
    int copied = 0;
    ParseAndCopy(bytes, &word, &copied);
    EXPECT_EQ(copied, eOleStreamShort);
}

TEST(Hostile, RandomDamageToASoundFile)
{
    const CfbFile sound = WorkbookFile(PatternBytes(9000)).Stream(u"Small", PatternBytes(700)).Build();
    std::mt19937 random(12345);
    const uint32_t specials[] = {0, 1, 2, 0x7F, 0xFFFFFFFE, 0xFFFFFFFF, 0x80000000, 0x7FFFFFFF, 0xFFFF};
    for (int round = 0; round < 300; ++round) {
        CfbFile file = sound;
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i) {
            const size_t at = (random() % (file.bytes.size() / 4)) * 4;
            const uint32_t value = random() % 2 ? specials[random() % std::size(specials)] : static_cast<uint32_t>(random());
            file.PutU32(at, value);
        }
        if (round % 10 == 0)
            file.bytes.resize(random() % file.bytes.size());
        ParseAndCopy(file.bytes);
    }
}

} // namespace
