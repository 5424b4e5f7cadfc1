// The eleven header checks, each failing alone on a header with that one
// field wrong. Limits follow from the format: a sector number k lies in a
// file of size bytes only if 512 + (k + 1) * sector size <= size, i.e.
// k <= n - 2 with n = size / sector size; a count of sectors is at most n - 1.
#include "CDataContainerOle.h"
#include "CFileReaderOle.h"
#include "CHeaderCheckOle.h"
#include "OleTestFiles.h"

#include <gtest/gtest.h>

namespace {

// A sound file of about 62 KB: FAT at sector 0, directory at 1, mini FAT at
// 2, mini stream at 3, then the Workbook stream. Large enough that with
// 4096-byte sectors (shift 12) its sector numbers still fit.
CfbFile BaseFile()
{
    return WorkbookFile(PatternBytes(60000)).Build();
}

uint32_t Sectors(const CfbFile& file)
{
    return static_cast<uint32_t>(file.bytes.size() / 512);
}

struct Field {
    const char* what;
    size_t offset;
    int width; // 2 or 4 bytes
    uint32_t (*value)(const CfbFile&);
    uint32_t failedChecks;
    friend void PrintTo(const Field& c, std::ostream* os) { *os << c.what; }
};

uint32_t FailedChecksOf(const std::vector<uint8_t>& bytes)
{
    ScratchDir dir;
    CDataContainerOle container(TextFromPath(dir.Write("h.xls", bytes)));
    CFileReaderOle reader(&container);
    EXPECT_EQ(reader.Open(), 0u);
    EXPECT_EQ(reader.ReadHeader(), 0u);
    CHeaderCheckOle check(&container);
    check.RunChecks();
    EXPECT_EQ(check.IsStructureValid(), check.FailedChecks() == 0);
    return check.FailedChecks();
}

class HeaderField : public ::testing::TestWithParam<Field> {};

TEST_P(HeaderField, FailsOnlyItsOwnCheck)
{
    const Field& f = GetParam();
    CfbFile file = BaseFile();
    ASSERT_EQ(file.directorySectors.front(), 1u);
    const uint32_t value = f.value(file);
    if (f.width == 2)
        file.PutU16(f.offset, static_cast<uint16_t>(value));
    else
        file.PutU32(f.offset, value);
    EXPECT_EQ(FailedChecksOf(file.bytes), f.failedChecks);

    ScratchDir dir;
    CInterfaceOle ole;
    EXPECT_EQ(ParseOle(ole, dir.Write("h.xls", file.bytes)).structure, f.failedChecks == 0 ? 1 : 0);
}

#define VALUE(expr) [](const CfbFile& file) -> uint32_t { (void)file; return (expr); }

INSTANTIATE_TEST_SUITE_P(
    Table, HeaderField,
    ::testing::Values(
        // Fields that pass.
        Field{"sound", cfb::kByteOrder, 2, VALUE(0xFFFE), 0},
        Field{"byte order FEFF", cfb::kByteOrder, 2, VALUE(0xFEFF), 0},
        Field{"shift 7", cfb::kSectorShift, 2, VALUE(7), 0},
        Field{"no mini FAT", cfb::kFirstMiniFatSector, 4, VALUE(cfb::kEndOfChain), 0},
        Field{"FAT count n-1", cfb::kFatSectorCount, 4, VALUE(Sectors(file) - 1), 0},
        Field{"directory at n-2", cfb::kFirstDirectorySector, 4, VALUE(Sectors(file) - 2), 0},
        Field{"mini FAT at n-2", cfb::kFirstMiniFatSector, 4, VALUE(Sectors(file) - 2), 0},
        Field{"mini FAT count n-1", cfb::kMiniFatSectorCount, 4, VALUE(Sectors(file) - 1), 0},
        Field{"DIFAT at n-2", cfb::kFirstDifatSector, 4, VALUE(Sectors(file) - 2), 0},
        Field{"DIFAT count n-1", cfb::kDifatSectorCount, 4, VALUE(Sectors(file) - 1), 0},
        // One check each.
        Field{"signature", cfb::kSignature + 7, 2, VALUE(0x00E0), 0x001},
        Field{"byte order", cfb::kByteOrder, 2, VALUE(0x1234), 0x002},
        Field{"shift 6", cfb::kSectorShift, 2, VALUE(6), 0x004},
        Field{"shift 12", cfb::kSectorShift, 2, VALUE(12), 0x004},
        Field{"mini shift 7", cfb::kMiniSectorShift, 2, VALUE(7), 0x008},
        Field{"FAT count n", cfb::kFatSectorCount, 4, VALUE(Sectors(file)), 0x010},
        Field{"directory end of chain", cfb::kFirstDirectorySector, 4, VALUE(cfb::kEndOfChain), 0x020},
        Field{"directory at n-1", cfb::kFirstDirectorySector, 4, VALUE(Sectors(file) - 1), 0x020},
        Field{"cutoff 4095", cfb::kMiniStreamCutoff, 4, VALUE(4095), 0x040},
        Field{"mini FAT at n-1", cfb::kFirstMiniFatSector, 4, VALUE(Sectors(file) - 1), 0x080},
        Field{"mini FAT count n", cfb::kMiniFatSectorCount, 4, VALUE(Sectors(file)), 0x100},
        Field{"DIFAT at n-1", cfb::kFirstDifatSector, 4, VALUE(Sectors(file) - 1), 0x200},
        Field{"DIFAT count n", cfb::kDifatSectorCount, 4, VALUE(Sectors(file)), 0x400},
        // A shift beyond 31 leaves no sector size: every limit drops to
        // "nothing fits" (counts 0, sector numbers below 0).
        Field{"shift 32", cfb::kSectorShift, 2, VALUE(32), 0x004 | 0x010 | 0x020 | 0x080 | 0x100}),
    CaseName{});

#undef VALUE

TEST(HeaderCheck, FileShorterThanTheHeader)
{
    ScratchDir dir;
    CDataContainerOle container(TextFromPath(dir.Write("short.xls", std::vector<uint8_t>(511, 0xD0))));
    CFileReaderOle reader(&container);
    ASSERT_EQ(reader.Open(), 0u);
    EXPECT_EQ(container.m_nFileSize, 511u);
    EXPECT_EQ(reader.ReadHeader(), 8u);
    EXPECT_EQ(container.m_difat.m_nCount, 0);
    CHeaderCheckOle check(&container);
    check.RunChecks();
    EXPECT_FALSE(check.IsStructureValid());
}

} // namespace
