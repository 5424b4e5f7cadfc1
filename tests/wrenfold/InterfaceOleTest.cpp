// The exported interface, driven as the engine's parse step drives it.
#include "ByteBuilder.h"
#include "OleTestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Examines the path itself through symlink_status instead of following it, so a dangling link
// counts as present where fs::exists would report false; the error_code overload keeps a failed
// lookup from throwing.
bool Exists(const fs::path& path)
{
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// Stream sizes around the mini stream cutoff (4096) and the chunk sizes:
// 3000 = 46 mini chunks + 56 bytes, 3008 = exactly 47 mini chunks,
// 8000 = 15 sectors + 320 bytes.
class SoundFile : public ::testing::TestWithParam<size_t> {};

// Each size is built into a one-stream file, parsed and copied; the copy must match the generated
// bytes exactly and leave the parse word at zero.
TEST_P(SoundFile, CopiesTheWorkbookStreamByteForByte)
{
    const auto workbook = PatternBytes(GetParam(), 3);
    const CfbFile file = WorkbookFile(workbook).Build();
    ScratchDir dir;
    CInterfaceOle ole;
    const OleOutcome outcome = ParseOle(ole, dir.Write("book.xls", file.bytes));
    EXPECT_EQ(outcome.parse, eOleNoError);
    EXPECT_EQ(outcome.word, 0u);
    EXPECT_EQ(outcome.structure, 1);

    const fs::path output = dir.path() / "workbook.bin";
    EXPECT_EQ(ole.CopyWorkbook(TextFromPath(output)), 0);
    EXPECT_EQ(ole.GetParseError(), 0u);
    EXPECT_EQ(ReadAllBytes(output), workbook);
    // Masking with 0777 drops the file-type bits of st_mode, so only the permission bits are
    // compared: the output must be readable and writable by its owner alone.
    struct stat info {};
    ASSERT_EQ(::stat(output.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// 0 and 1 are the empty and one-byte edge cases, 64 is exactly one mini chunk, 4095 is the last
// size held in the mini stream and 4096 the first held in regular sectors; 70000 is 136 whole
// sectors plus 368 bytes.
INSTANTIATE_TEST_SUITE_P(MiniAndRegular, SoundFile, ::testing::Values(0, 1, 64, 3000, 3008, 4095, 4096, 8000, 70000));

// 7,600,000 bytes need 14,844 sectors of 512 (14,843.75 rounded up); at 128 FAT entries per sector
// that is at least 116 FAT sectors, beyond the 109 the header lists, so the builder must add one
// DIFAT sector for the rest, which the assertion confirms before the parse.
TEST(InterfaceOle, CopiesAWorkbookWhoseFatNeedsDifatSectors)
{
    // More than 109 FAT sectors (109 * 128 sectors of 512 bytes, about 7 MB)
    // need a DIFAT sector.
    const auto workbook = PatternBytes(7600000, 4);
    const CfbFile file = WorkbookFile(workbook).Build();
    ASSERT_EQ(file.difatSectors.size(), 1u);
    ScratchDir dir;
    CInterfaceOle ole;
    const OleOutcome outcome = ParseOle(ole, dir.Write("big.xls", file.bytes));
    EXPECT_EQ(outcome.word, 0u);
    EXPECT_EQ(outcome.structure, 1);
    const fs::path output = dir.path() / "out.bin";
    EXPECT_EQ(ole.CopyWorkbook(TextFromPath(output)), 0);
    EXPECT_TRUE(ReadAllBytes(output) == workbook);
}

// Without a source path the parse stops at once: it returns eOleEmptySourcePath, sets word bit 2
// and builds no container.
TEST(InterfaceOle, EmptyPathAndMissingFile)
{
    CInterfaceOle empty;
    EXPECT_EQ(empty.ParseFile(), eOleEmptySourcePath);
    EXPECT_EQ(empty.GetParseError(), 2u);
    EXPECT_EQ(empty.GetDataContainerOle(), nullptr);

    ScratchDir dir;
    // A missing file and a directory both fail at open, giving eOleCannotOpenSource and word bit
    // 1.
    for (const fs::path& source : {dir.path() / "missing.xls", dir.path()}) {
        CInterfaceOle ole;
        const OleOutcome outcome = ParseOle(ole, source);
        EXPECT_EQ(outcome.parse, eOleCannotOpenSource) << source;
        EXPECT_EQ(outcome.word, 1u) << source;
    }
}

TEST(InterfaceOle, CallsOutOfOrderAnswerFailure)
{
    ScratchDir dir;
    const fs::path output = dir.path() / "out.bin";
    CInterfaceOle fresh;
    EXPECT_EQ(fresh.GetParseError(), 0u);
    EXPECT_EQ(fresh.GetDataContainerOle(), nullptr);
    // With no parse done, structure analysis answers 0 and the copy fails with
    // eOleNoWorkbookEntry, whose value 4 then appears in the word.
    EXPECT_EQ(fresh.AnalizeFileStructureOle(), 0);
    EXPECT_EQ(fresh.CopyWorkbook(TextFromPath(output)), eOleNoWorkbookEntry);
    EXPECT_EQ(fresh.GetParseError(), 4u);

    CInterfaceOle unopened;
    ParseOle(unopened, dir.path() / "missing.xls");
    EXPECT_EQ(unopened.AnalizeFileStructureOle(), 0);
    EXPECT_EQ(unopened.CopyWorkbook(TextFromPath(output)), eOleNoWorkbookEntry);
    // After a failed open the open bit 1 survives, the copy's bit 4 is added to it, and no output
    // file is left.
    EXPECT_EQ(unopened.GetParseError(), 1u | 4u);
    EXPECT_FALSE(Exists(output));
}

TEST(InterfaceOle, BareBiffRecordsHaveNoRootEntry)
{
    ByteBuilder body;
    body.u16(0x0600).u16(0x0005).u16(0x1234).u16(1997).u32(0).u32(6);
    // The file is bare BIFF records with no compound-file header: a BOF, one hundred NUMBER
    // records (type 0x0203: row i, column 0, format index 15, value i * 1.5) and an EOF; the
    // number records alone come to 1,800 bytes (18 each), so the file outruns a header yet carries
    // no signature.
    std::vector<uint8_t> records = BiffBof(0x0005);
    for (int i = 0; i < 100; ++i)
        records = Concat({records, BiffRecord(0x0203, ByteBuilder{}.u16(i).u16(0).u16(15).f64(i * 1.5))});
    records = Concat({records, BiffEof()});
    ScratchDir dir;
    CInterfaceOle ole;
    const OleOutcome outcome = ParseOle(ole, dir.Write("bare.xls", records));
    // With no root entry found, the parse's return code and its bit in the word are the same
    // value, the structure check reports 0, and the later copy has no stream to take.
    EXPECT_EQ(outcome.parse, eOleNoRootEntry);
    EXPECT_NE(outcome.word & eOleNoRootEntry, 0u);
    EXPECT_EQ(outcome.structure, 0);
    const fs::path output = dir.path() / "out.bin";
    EXPECT_EQ(ole.CopyWorkbook(TextFromPath(output)), eOleNoWorkbookEntry);
    EXPECT_FALSE(Exists(output));
}

// The stream named "Workbook" (in any case, as compound-file names compare)
// is copied, or without one a stream named "Book" (the older name some
// writers keep for BIFF8). The root is directory entry 0 of the root type,
// whatever its name.
struct NameCase {
    const char* what;
    std::u16string stream;
    std::u16string root;
    bool found; // the stream is the one taken
    uint8_t type;
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.what; }
};

class Names : public ::testing::TestWithParam<NameCase> {};

TEST_P(Names, OnlyTheWorkbookStreamIsFound)
{
    const NameCase& c = GetParam();
    CfbFile file = CfbBuilder{}.Stream(c.stream, PatternBytes(5000)).Stream(u"Other", PatternBytes(100)).Build();
    // The root's 64-byte name field is rewritten as 32 UTF-16 units, c.root padded with zeros; the
    // length counts bytes including the terminator, so "Root Entry" gives 2 * (10 + 1) = 22 and an
    // empty name gives 0.
    const size_t root = file.EntryOffset(0);
    for (size_t i = 0; i < 32; ++i)
        file.PutU16(root + 2 * i, i < c.root.size() ? c.root[i] : 0);
    file.PutU16(root + cfb::kEntryNameLength, static_cast<uint16_t>(c.root.empty() ? 0 : 2 * (c.root.size() + 1)));
    // Entry 1 gets the case's type, so the same names can be tried as a stream and as a storage.
    file.PutU8(file.EntryOffset(1) + cfb::kEntryType, c.type);
    ScratchDir dir;
    CInterfaceOle ole;
    EXPECT_EQ(ParseOle(ole, dir.Write("book.xls", file.bytes)).parse, eOleNoError);
    const fs::path output = dir.path() / "out.bin";
    const int copied = ole.CopyWorkbook(TextFromPath(output));
    // A name match alone is not enough: rows with found true but a storage type, such as "storage"
    // and "older name as a storage", expect the copy to fail with 4 and leave no file.
    const bool found = c.found && c.type == cfb::kTypeStream;
    EXPECT_EQ(copied, found ? 0 : 4);
    EXPECT_EQ(Exists(output), found);
    if (found) {
        EXPECT_EQ(ReadAllBytes(output), PatternBytes(5000));
    }
}

// "Workbooks" shows the name must match whole, not as a prefix; the root rows show that the root's
// name, in upper case or empty, does not matter.
INSTANTIATE_TEST_SUITE_P(
    Table, Names,
    ::testing::Values(NameCase{"sound", u"Workbook", u"Root Entry", true, cfb::kTypeStream},
                      NameCase{"upper case", u"WORKBOOK", u"Root Entry", true, cfb::kTypeStream},
                      NameCase{"lower case", u"workbook", u"Root Entry", true, cfb::kTypeStream},
                      NameCase{"mixed case", u"wORKbOOK", u"Root Entry", true, cfb::kTypeStream},
                      NameCase{"longer name", u"Workbooks", u"Root Entry", false, cfb::kTypeStream},
                      NameCase{"older name", u"Book", u"Root Entry", true, cfb::kTypeStream},
                      NameCase{"older name upper case", u"BOOK", u"Root Entry", true, cfb::kTypeStream},
                      NameCase{"older name as a storage", u"Book", u"Root Entry", true, cfb::kTypeStorage},
                      NameCase{"storage", u"Workbook", u"Root Entry", true, cfb::kTypeStorage},
                      NameCase{"root upper case", u"Workbook", u"ROOT ENTRY", true, cfb::kTypeStream},
                      NameCase{"root unnamed", u"Workbook", u"", true, cfb::kTypeStream}),
    CaseName{});

// The "Book" stream is taken only where no "Workbook" stream exists.
TEST(InterfaceOle, AWorkbookStreamIsTakenBeforeABookStream)
{
    // "Book" comes first in the directory, yet the 600-byte Workbook stream is the one copied; the
    // differing sizes alone tell the two apart.
    const CfbFile file = CfbBuilder{}.Stream(u"Book", PatternBytes(700, 1)).Stream(u"Workbook", PatternBytes(600, 2)).Build();
    ScratchDir dir;
    CInterfaceOle ole;
    ASSERT_EQ(ParseOle(ole, dir.Write("book.xls", file.bytes)).parse, eOleNoError);
    const fs::path output = dir.path() / "out.bin";
    EXPECT_EQ(ole.CopyWorkbook(TextFromPath(output)), 0);
    EXPECT_EQ(ReadAllBytes(output), PatternBytes(600, 2));
}

TEST(InterfaceOle, RootEntryOnlyCountsAsEntryZeroOfTheRootType)
{
    // "Root Entry" as the name of entry 1, with entry 0 a storage.
    CfbFile file = CfbBuilder{}.Stream(u"Root Entry", PatternBytes(100)).Stream(u"Workbook", PatternBytes(100)).Build();
    // Only entry 0's type changes: as a storage it is no root, even though entry 1 carries the
    // name "Root Entry", so the parse reports eOleNoRootEntry and the copy fails with 4.
    file.PutU8(file.EntryOffset(0) + cfb::kEntryType, cfb::kTypeStorage);
    ScratchDir dir;
    CInterfaceOle ole;
    EXPECT_EQ(ParseOle(ole, dir.Write("book.xls", file.bytes)).parse, eOleNoRootEntry);
    EXPECT_EQ(ole.CopyWorkbook(TextFromPath(dir.path() / "out.bin")), 4);
}

TEST(InterfaceOle, OutputIsCreatedExclusivelyAndNeverThroughALink)
{
    const CfbFile file = WorkbookFile(PatternBytes(5000)).Build();
    ScratchDir dir;
    const fs::path source = dir.Write("book.xls", file.bytes);
    const std::vector<uint8_t> before{1, 2, 3};
    const fs::path existing = dir.Write("existing.bin", before);
    const fs::path target = dir.Write("target.bin", before);
    const fs::path link = dir.path() / "link.bin";
    fs::create_symlink(target, link);
    const fs::path dangling = dir.path() / "dangling.bin";
    fs::create_symlink(dir.path() / "nowhere.bin", dangling);

    // Three refused targets: an existing regular file, a link to an existing file and a link to
    // nowhere. Each copy returns eOleCannotCreateOutput, and since the parse of this sound file
    // leaves the word at zero, the word is exactly that code, 1024.
    for (const fs::path& output : {existing, link, dangling}) {
        CInterfaceOle ole;
        ParseOle(ole, source);
        EXPECT_EQ(ole.CopyWorkbook(TextFromPath(output)), eOleCannotCreateOutput) << output;
        EXPECT_EQ(ole.GetParseError(), 1024u);
    }
    // Nothing was written through any path: both files keep their three bytes, the link is still a
    // link, and the dangling link's target was never created.
    EXPECT_EQ(ReadAllBytes(existing), before);
    EXPECT_EQ(ReadAllBytes(target), before);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_FALSE(Exists(dir.path() / "nowhere.bin"));
}

// Damage that makes the copy fail: each leaves no output and adds its bit.
struct CopyFailure {
    const char* what;
    size_t workbookSize;
    void (*damage)(CfbFile&);
    int result;
    friend void PrintTo(const CopyFailure& c, std::ostream* os) { *os << c.what; }
};

class FailedCopy : public ::testing::TestWithParam<CopyFailure> {};

TEST_P(FailedCopy, LeavesNoOutput)
{
    const CopyFailure& c = GetParam();
    CfbFile file = CfbBuilder{}.Stream(u"Other", PatternBytes(100)).Stream(u"Workbook", PatternBytes(c.workbookSize)).Build();
    c.damage(file);
    ScratchDir dir;
    CInterfaceOle ole;
    ParseOle(ole, dir.Write("book.xls", file.bytes));
    const unsigned long wordBefore = ole.GetParseError();
    const fs::path output = dir.path() / "out.bin";
    EXPECT_EQ(ole.CopyWorkbook(TextFromPath(output)), c.result);
    // The copy's result is OR-ed into the word on top of what the parse left, so each failure code
    // in the table is a single bit (4096 or 256).
    EXPECT_EQ(ole.GetParseError(), wordBefore | static_cast<unsigned long>(c.result));
    EXPECT_FALSE(Exists(output));
}

void SetWorkbookSize(CfbFile& file, uint32_t size)
{
    // Only the size field of the Workbook entry changes; its chain is untouched, so a larger size
    // asks for more sectors than the chain holds.
    file.PutU32(file.EntryOffset(file.Stream(u"Workbook").entry) + cfb::kEntrySize, size);
}

// Chain faults and sizes the file cannot hold answer 4096; sectors past the end of the file answer
// 256. For example, 8000 + 512 = 8512 bytes need 17 sectors where the chain has 16, and 3064 bytes
// need 48 mini chunks where it has 47.
INSTANTIATE_TEST_SUITE_P(
    Table, FailedCopy,
    ::testing::Values(
        // The chain ends (end of chain in the FAT) one sector before the size.
        CopyFailure{"regular chain ends early", 8000, [](CfbFile& f) { SetWorkbookSize(f, 8000 + 512); }, 4096},
        CopyFailure{"mini chain ends early", 3000, [](CfbFile& f) { SetWorkbookSize(f, 3000 + 64); }, 4096},
        // The FAT sends the chain back to its own start.
        CopyFailure{"regular chain loops",
                    8000,
                    [](CfbFile& f) {
                        const auto& s = f.Stream(u"Workbook").sectors;
                        // The FAT entry of the fourth sector points back to the first, so the
                        // 16-sector chain of 8000 bytes cycles before it reaches its end.
                        f.PutU32(f.FatEntryOffset(s[3]), s[0]);
                    },
                    4096},
        CopyFailure{"mini chain loops",
                    3000,
                    [](CfbFile& f) {
                        const auto& s = f.Stream(u"Workbook").sectors;
                        // The mini FAT entry of the eleventh chunk sends the chain back to the
                        // third, long before the 47 chunks of 3000 bytes are read.
                        f.PutU32(f.MiniFatEntryOffset(s[10]), s[2]);
                    },
                    4096},
        // The last sector of the stream is cut off the file.
        CopyFailure{"regular sector beyond the end", 8000, [](CfbFile& f) { f.bytes.resize(f.bytes.size() - 512); },
                    256},
        CopyFailure{"mini stream sector beyond the end", 3000,
                    [](CfbFile& f) {
                        const auto& s = f.miniStreamSectors;
                        // The mini stream's 47 chunks fill 6 sectors, so sending the link after
                        // its third sector to sector 100000 leaves part of the mini data outside
                        // the file.
                        f.PutU32(f.FatEntryOffset(s[2]), 100000);
                    },
                    256},
        // Version 3 sector sizes only: 256-byte sectors or 128-byte mini
        // sectors would place the stream elsewhere.
        CopyFailure{"sector shift 8", 8000, [](CfbFile& f) { f.PutU16(cfb::kSectorShift, 8); }, 4096},
        CopyFailure{"mini sector shift 7", 3000, [](CfbFile& f) { f.PutU16(cfb::kMiniSectorShift, 7); }, 4096},
        // A stream larger than the file cannot be copied whole.
        CopyFailure{"size near 4 GiB", 8000, [](CfbFile& f) { SetWorkbookSize(f, 0xFFFFFE00u); }, 4096}),
    CaseName{});

// Damage to the tables: the parse goes on and reports the bits in the word.
struct TableDamage {
    const char* what;
    void (*damage)(CfbFile&);
    EErrorCode parse;
    unsigned long word;
    friend void PrintTo(const TableDamage& c, std::ostream* os) { *os << c.what; }
};

class DamagedTables : public ::testing::TestWithParam<TableDamage> {};

void DifatBeyondEnd(CfbFile& f)
{
    // Sector 100000 lies far beyond this small file, so reading the DIFAT chain from there must
    // fail and set bit 16.
    f.PutU32(cfb::kFirstDifatSector, 100000);
}

void FatBeyondEnd(CfbFile& f)
{
    f.PutU32(cfb::kHeaderDifat + 4, 100000); // a second FAT sector, beyond the end
}

void MiniFatBeyondEnd(CfbFile& f)
{
    f.PutU32(f.FatEntryOffset(f.miniFatSectors.back()), 100); // FAT covers 128 sectors; 100 is beyond the file
}

void DirectoryBeyondEnd(CfbFile& f)
{
    // The directory chain's last link now continues to sector 101, past the file, which sets bit
    // 64.
    f.PutU32(f.FatEntryOffset(f.directorySectors.back()), 101);
}

void NoRoot(CfbFile& f)
{
    // Entry 0 as a storage leaves no root: bit 2048 and the eOleNoRootEntry return.
    f.PutU8(f.EntryOffset(0) + cfb::kEntryType, cfb::kTypeStorage);
}

TEST_P(DamagedTables, AddTheirBitsAndTheParseGoesOn)
{
    const TableDamage& c = GetParam();
    CfbFile file = WorkbookFile(PatternBytes(3000)).Build();
    c.damage(file);
    ScratchDir dir;
    CInterfaceOle ole;
    const OleOutcome outcome = ParseOle(ole, dir.Write("book.xls", file.bytes));
    EXPECT_EQ(outcome.parse, c.parse);
    EXPECT_EQ(outcome.word, c.word);
    // The bits stay: a copy adds its own result to them.
    const int copied = ole.CopyWorkbook(TextFromPath(dir.path() / "out.bin"));
    // The copy's result, zero or a failure code, is OR-ed onto the damage bits, which the copy
    // itself never clears.
    EXPECT_EQ(ole.GetParseError(), c.word | static_cast<unsigned long>(copied));
}

// In "all" each damage keeps its own bit and the return is that of the missing root; in "short" a
// 511-byte file adds bit 8 for the header while the later steps each report theirs.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedTables,
    ::testing::Values(
        TableDamage{"difat", DifatBeyondEnd, eOleNoError, 16}, TableDamage{"fat", FatBeyondEnd, eOleNoError, 32},
        TableDamage{"minifat", MiniFatBeyondEnd, eOleNoError, 128},
        TableDamage{"directory", DirectoryBeyondEnd, eOleNoError, 64},
        TableDamage{"root", NoRoot, eOleNoRootEntry, 2048},
        TableDamage{"all",
                    [](CfbFile& f) {
                        DifatBeyondEnd(f);
                        FatBeyondEnd(f);
                        MiniFatBeyondEnd(f);
                        DirectoryBeyondEnd(f);
                        NoRoot(f);
                    },
                    eOleNoRootEntry, 16 | 32 | 64 | 128 | 2048},
        // Shorter than a header: nothing can be read, every step reports it.
        TableDamage{"short", [](CfbFile& f) { f.bytes.resize(511); }, eOleNoRootEntry, 8 | 16 | 64 | 128 | 2048}),
    CaseName{});

TEST(InterfaceOle, ParseErrorWordIsNeverCleared)
{
    CfbFile file = WorkbookFile(PatternBytes(3000)).Build();
    DifatBeyondEnd(file);
    ScratchDir dir;
    CInterfaceOle ole;
    ParseOle(ole, dir.Write("book.xls", file.bytes));
    EXPECT_EQ(ole.CopyWorkbook(TextFromPath(dir.path() / "a.bin")), 0);
    // The second copy to a.bin is refused because the first created it, adding 1024 to the DIFAT
    // bit 16 the parse set.
    EXPECT_EQ(ole.CopyWorkbook(TextFromPath(dir.path() / "a.bin")), eOleCannotCreateOutput);
    EXPECT_EQ(ole.CopyWorkbook(TextFromPath(dir.path() / "b.bin")), 0);
    // The successful third copy clears neither bit, so the word stays 16 | 1024.
    EXPECT_EQ(ole.GetParseError(), 16u | 1024u);
    // Both successful copies hold identical bytes, so the refused attempt changed nothing in
    // a.bin.
    EXPECT_EQ(ReadAllBytes(dir.path() / "a.bin"), ReadAllBytes(dir.path() / "b.bin"));
}

} // namespace
