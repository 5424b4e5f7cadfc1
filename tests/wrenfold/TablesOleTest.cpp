// Allocation tables, directory, chains and the directory-tree search.
#include "CDataContainerOle.h"
#include "CFileReaderOle.h"
#include "CSectorChainOle.h"
#include "OleTestFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// Runs the reading steps of a parse on bytes, in the parse's order.
struct Parsed {
    // Owns the directory the file is written into. Declared before container, so it is built first
    // and destroyed last, and the file outlives the container that reads it.
    ScratchDir dir;
    std::unique_ptr<CDataContainerOle> container;
    // Return values of the read steps, kept so tests can check each one. A well-formed file gives
    // 0 from every step.
    uint32_t difat = 0, fat = 0, miniFat = 0, directory = 0, root = 0;

    // Runs the steps in the parse's order. Each chain is built after the DIFAT and FAT it is
    // walked through and just before the read that follows it, so a test that edits the bytes
    // reaches the step it aims at the same way a parse would.
    explicit Parsed(const std::vector<uint8_t>& bytes)
    {
        container = std::make_unique<CDataContainerOle>(TextFromPath(dir.Write("t.xls", bytes)));
        CFileReaderOle reader(container.get());
        // EXPECT rather than ASSERT: a failed open is reported, but the later steps still run.
        EXPECT_EQ(reader.Open(), 0u);
        reader.ReadHeader();
        difat = reader.ReadDifat();
        fat = reader.ReadFat();
        CSectorChainOle chains(container.get());
        chains.BuildMiniFatChain();
        miniFat = reader.ReadMiniFat();
        chains.BuildDirectoryChain();
        directory = reader.ReadDirectory();
        root = chains.BuildRootChain();
        chains.BuildEntryChains();
    }

    // Walks the entry list from its head, index steps. So index must be below m_entries.m_nCount.
    // Indices match directory entry numbers, with 0 being the root.
    const CDirEntryOle& Entry(uint32_t index) const
    {
        const CDirEntryOle* entry = container->m_entries.m_pHead;
        for (uint32_t i = 0; i < index; ++i)
            entry = entry->m_pNext;
        return *entry;
    }
};

// Turns the builder's sector list into the chain a read should produce: the same sectors as signed
// values, closed by -2.
std::vector<int32_t> WithEnd(const std::vector<uint32_t>& sectors)
{
    std::vector<int32_t> chain(sectors.begin(), sectors.end());
    chain.push_back(-2);
    return chain;
}

// A 5000-byte Workbook needs ten 512-byte sectors, which fit in one FAT sector. So the DIFAT holds
// only the header's 109 slots, and its sector list is just the closing -2. The FAT has 128 entries
// (512 / 4). The two property streams are small and go mini, so the root's chain is the mini
// stream's sectors. The four entries are the root and three streams.
TEST(Tables, OneFatSectorAndNoDifatSectors)
{
    const CfbFile file = WorkbookFile(PatternBytes(5000)).Build();
    Parsed p(file.bytes);
    // The OR of all five results is 0 only if each step returned 0.
    EXPECT_EQ(p.difat | p.fat | p.miniFat | p.directory | p.root, 0u);
    EXPECT_EQ(p.container->m_difat.m_nCount, 109);
    EXPECT_EQ(ValuesOf(p.container->m_difatSectors), std::vector<int32_t>{-2});
    EXPECT_EQ(p.container->m_fat.m_nCount, 128);
    EXPECT_EQ(ValuesOf(p.container->m_directoryChain), WithEnd(file.directorySectors));
    EXPECT_EQ(ValuesOf(p.container->m_miniFatChain), WithEnd(file.miniFatSectors));
    EXPECT_EQ(p.container->m_miniFat.m_nCount, 128);
    EXPECT_EQ(p.container->m_entries.m_nCount, 4);
    EXPECT_EQ(p.Entry(0).GetName(), u"Root Entry");
    EXPECT_EQ(ValuesOf(p.Entry(0).m_chain), WithEnd(file.miniStreamSectors));
}

// 4095 bytes is one below the 4096 cutoff and goes mini, while exactly 4096 is regular. An empty
// stream has no sectors, so its chain is just -2.
TEST(Tables, StreamsBelowTheCutoffGetMiniChains)
{
    const CfbFile file =
        CfbBuilder{}.Stream(u"A", PatternBytes(4095)).Stream(u"B", PatternBytes(4096)).Stream(u"C", {}).Build();
    Parsed p(file.bytes);
    ASSERT_EQ(p.root, 0u);
    const auto& a = file.Stream(u"A");
    const auto& b = file.Stream(u"B");
    EXPECT_TRUE(a.mini);
    EXPECT_FALSE(b.mini);
    EXPECT_EQ(ValuesOf(p.Entry(a.entry).m_chain), WithEnd(a.sectors)); // 64 mini sectors
    EXPECT_EQ(ValuesOf(p.Entry(b.entry).m_chain), WithEnd(b.sectors)); // 8 regular sectors
    EXPECT_EQ(ValuesOf(p.Entry(file.Stream(u"C").entry).m_chain), std::vector<int32_t>{-2});
}

// The reader follows the cutoff written in the header. With it raised to 8192, 6000 bytes (regular
// under 4096) is read as a mini chain. Entry 1 is the only stream after the root.
TEST(Tables, TheHeaderCutoffDecidesBetweenMiniAndRegular)
{
    const CfbFile file = CfbBuilder{}.MiniStreamCutoff(8192).Stream(u"Workbook", PatternBytes(6000)).Build();
    ASSERT_TRUE(file.Stream(u"Workbook").mini);
    Parsed p(file.bytes);
    EXPECT_EQ(ValuesOf(p.Entry(1).m_chain), WithEnd(file.Stream(u"Workbook").sectors));
}

TEST(Tables, DifatSectorPointingToItselfIsReadOnce)
{
    CfbFile file = WorkbookFile(PatternBytes(5000)).Build();
    // Use the free sector after the last one as a DIFAT sector that links to itself.
    const uint32_t self = static_cast<uint32_t>(file.bytes.size() / 512 - 1);
    // Appends one sector of 0xFF bytes so that sector self exists in the file.
    file.bytes.resize(file.bytes.size() + 512, 0xFF);
    file.PutU32(cfb::kFirstDifatSector, self);
    // The last four bytes of a DIFAT sector (offset 508) name the next DIFAT sector. Here that is
    // the sector itself.
    file.PutU32(CfbFile::SectorOffset(self) + 508, self);
    Parsed p(file.bytes);
    // The loop shows as 16 from ReadDifat, and the sector is listed once. The FAT and root chain
    // still read with 0.
    EXPECT_EQ(p.difat, 16u);
    EXPECT_EQ(ValuesOf(p.container->m_difatSectors), std::vector<int32_t>{static_cast<int32_t>(self)});
    EXPECT_EQ(p.fat, 0u);
    EXPECT_EQ(p.root, 0u);
}

TEST(Tables, DifatChainComingBackIsALoop)
{
    // Two DIFAT sectors linking to each other.
    CfbFile file = WorkbookFile(PatternBytes(5000)).Build();
    // first is the index of the first sector past the current end. Appending 1024 bytes of 0xFF
    // creates it and the sector after it.
    const uint32_t first = static_cast<uint32_t>(file.bytes.size() / 512 - 1);
    file.bytes.resize(file.bytes.size() + 1024, 0xFF);
    file.PutU32(cfb::kFirstDifatSector, first);
    file.PutU32(CfbFile::SectorOffset(first) + 508, first + 1);
    file.PutU32(CfbFile::SectorOffset(first + 1) + 508, first);
    Parsed p(file.bytes);
    // Each of the two sectors is listed once, and ReadDifat gives the same 16 as for the self
    // link.
    EXPECT_EQ(p.difat, 16u);
    EXPECT_EQ(ValuesOf(p.container->m_difatSectors),
              (std::vector<int32_t>{static_cast<int32_t>(first), static_cast<int32_t>(first + 1)}));
}

TEST(Tables, FatCycleEndsTheChain)
{
    CfbFile file = CfbBuilder{}.Stream(u"Workbook", PatternBytes(20 * 512)).Build();
    const auto& s = file.Stream(u"Workbook").sectors;
    // Sector 5 of the stream names sector 7, and 7 names 5.
    file.PutU32(file.FatEntryOffset(s[5]), s[7]);
    file.PutU32(file.FatEntryOffset(s[7]), s[5]);
    Parsed p(file.bytes);
    const std::vector<int32_t> chain = ValuesOf(p.Entry(1).m_chain);
    const std::vector<int32_t> expected{static_cast<int32_t>(s[0]), static_cast<int32_t>(s[1]),
                                        static_cast<int32_t>(s[2]), static_cast<int32_t>(s[3]),
                                        static_cast<int32_t>(s[4]), static_cast<int32_t>(s[5]),
                                        static_cast<int32_t>(s[7]), -2};
    // With s[5] → s[7] and s[7] → s[5], the walk goes s[0] to s[5], then s[7], then meets s[5]
    // again and closes with -2. s[6] and every sector after s[7] are dropped.
    EXPECT_EQ(chain, expected);
}

TEST(Tables, ChainsStopAtTheStepLimit)
{
    CfbFile file = CfbBuilder{}.Stream(u"Workbook", PatternBytes(20 * 512)).Build();
    Parsed p(file.bytes);
    CSectorChainOle chains(p.container.get());
    CSectorListOle chain;
    const int32_t start = static_cast<int32_t>(file.Stream(u"Workbook").sectors[0]);
    // Limit 3 takes three steps, each to the next sector as the builder laid the stream out. No -2
    // follows, because the walk stopped at the limit rather than ended.
    chains.BuildFatChain(chain, start, 3);
    // Three steps, then the value the walk stopped at.
    EXPECT_EQ(ValuesOf(chain), (std::vector<int32_t>{start, start + 1, start + 2, start + 3}));
    // Limit 0 takes no step and leaves only the start. The four values from before are replaced,
    // not added to.
    chains.BuildFatChain(chain, start, 0);
    EXPECT_EQ(ValuesOf(chain), std::vector<int32_t>{start});
}

TEST(Tables, LookupsOutsideTheTablesEndChains)
{
    const CfbFile file = WorkbookFile(PatternBytes(5000)).Build();
    Parsed p(file.bytes);
    CSectorChainOle chains(p.container.get());
    // -1 and 128 fall outside the single FAT sector's 128 entries and give -2. Entry 0 holds
    // kFatSect, the mark on the FAT's own sector.
    EXPECT_EQ(chains.NextFatSector(-1), -2);
    EXPECT_EQ(chains.NextFatSector(128), -2);
    EXPECT_EQ(chains.NextFatSector(0), static_cast<int32_t>(cfb::kFatSect));
    // The mini FAT checks both bounds the same way. Mini sector 0 links to 1 because the first
    // mini stream's sectors are consecutive.
    EXPECT_EQ(chains.NextMiniSector(-5), -2);
    EXPECT_EQ(chains.NextMiniSector(1 << 30), -2);
    EXPECT_EQ(chains.NextMiniSector(0), 1);
}

TEST(Tables, DirectorySectorBeyondTheEndIsSkipped)
{
    // Six streams and the root: two directory sectors. The chain passes
    // through sector 100 (named by the FAT but beyond the file).
    CfbBuilder builder;
    // Six one-letter streams, A to F. With the root, that is seven 128-byte entries, which need
    // two 512-byte directory sectors.
    for (char16_t c = u'A'; c < u'G'; ++c)
        builder.Stream(std::u16string(1, c), PatternBytes(100));
    CfbFile file = builder.Build();
    ASSERT_EQ(file.directorySectors.size(), 2u);
    // Reroutes the directory chain: first directory sector → 100 → second directory sector. 100
    // lies within the FAT's 128 entries but past the file's end.
    file.PutU32(file.FatEntryOffset(file.directorySectors[0]), 100);
    file.PutU32(file.FatEntryOffset(100), file.directorySectors[1]);
    Parsed p(file.bytes);
    // The skip shows as 64 from ReadDirectory, yet both real sectors are read. That gives eight
    // entries (two sectors of four, one slot unused), and entry 4, the first of the second sector,
    // is D.
    EXPECT_EQ(p.directory, 64u);
    EXPECT_EQ(p.container->m_entries.m_nCount, 8);
    EXPECT_EQ(p.Entry(4).GetName(), u"D");
}

TEST(Tables, DirectoryChainLoopReadsEachSectorOnce)
{
    CfbBuilder builder;
    for (char16_t c = u'A'; c < u'G'; ++c)
        builder.Stream(std::u16string(1, c), PatternBytes(100));
    CfbFile file = builder.Build();
    // The second directory sector links back to the first, closing a loop. The read still returns
    // 0 and yields eight entries, with no sector repeated.
    file.PutU32(file.FatEntryOffset(file.directorySectors[1]), file.directorySectors[0]);
    Parsed p(file.bytes);
    EXPECT_EQ(p.directory, 0u);
    EXPECT_EQ(p.container->m_entries.m_nCount, 8);
}

// The search walks left sibling, right sibling, child; loops end it.
struct TreeCase {
    const char* what;
    void (*shape)(CfbFile&);
    // The index FindEntry should return: 4 for the Workbook entry, or -1 when the search ends
    // without finding it.
    int32_t found;
    // Lets gtest print a case by its what text.
    friend void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.what; }
};

// Overwrites one link field (left, right or child) of directory entry entry with target.
void Link(CfbFile& f, uint32_t entry, size_t field, uint32_t target)
{
    f.PutU32(f.EntryOffset(entry) + field, target);
}

// Entries: 0 root, 1 "A", 2 "B", 3 "C", 4 "Workbook".
CfbFile TreeFile()
{
    // Four tiny streams, so entry 4 is Workbook. Every link of all five entries is then set to
    // kNoStream, so each case starts with no tree and adds only the links it tests.
    CfbFile file = CfbBuilder{}
                       .Stream(u"A", PatternBytes(10))
                       .Stream(u"B", PatternBytes(10))
                       .Stream(u"C", PatternBytes(10))
                       .Stream(u"Workbook", PatternBytes(10))
                       .Build();
    for (uint32_t e = 0; e < 5; ++e)
        for (size_t field : {cfb::kEntryLeft, cfb::kEntryRight, cfb::kEntryChild})
            Link(file, e, field, cfb::kNoStream);
    return file;
}

class Tree : public ::testing::TestWithParam<TreeCase> {};

TEST_P(Tree, SearchFindsWorkbookOrEnds)
{
    CfbFile file = TreeFile();
    // shape edits the bytes before parsing, so the reader sees the tree the case builds.
    GetParam().shape(file);
    Parsed p(file.bytes);
    CSectorChainOle chains(p.container.get());
    // The search starts at the root's child, as a parse would, and looks names up in the parsed
    // entry list.
    EXPECT_EQ(chains.FindEntry(p.Entry(0).Child(), u"Workbook", p.container->m_entries), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Tree,
    ::testing::Values(
        TreeCase{"deep child", [](CfbFile& f) {
                     // The path 0 → child 1 → right 2 → child 3 → left 4 uses every kind of link
                     // to reach Workbook.
                     Link(f, 0, cfb::kEntryChild, 1);
                     Link(f, 1, cfb::kEntryRight, 2);
                     Link(f, 2, cfb::kEntryChild, 3);
                     Link(f, 3, cfb::kEntryLeft, 4);
                 }, 4},
        TreeCase{"sibling loop without workbook", [](CfbFile& f) {
                     // 1 left 2, 2 right 3, 3 left 1 form a three-entry loop without Workbook. The
                     // walk must stop when it comes back to 1.
                     Link(f, 0, cfb::kEntryChild, 1);
                     Link(f, 1, cfb::kEntryLeft, 2);
                     Link(f, 2, cfb::kEntryRight, 3);
                     Link(f, 3, cfb::kEntryLeft, 1);
                 }, -1},
        TreeCase{"self loop", [](CfbFile& f) {
                     // Entry 1 names itself on both sides, and the visited marks end the walk
                     // there.
                     Link(f, 0, cfb::kEntryChild, 1);
                     Link(f, 1, cfb::kEntryLeft, 1);
                     Link(f, 1, cfb::kEntryRight, 1);
                 }, -1},
        TreeCase{"loop back to the root", [](CfbFile& f) {
                     // Entry 1's child is the root again. Its right link still leads to 4, and the
                     // already-visited root does not start the walk over.
                     Link(f, 0, cfb::kEntryChild, 1);
                     Link(f, 1, cfb::kEntryChild, 0);
                     Link(f, 1, cfb::kEntryRight, 4);
                 }, 4},
        TreeCase{"links beyond the directory", [](CfbFile& f) {
                     // 1000 and 0x7FFFFFFF are beyond the five entries and are passed over. The
                     // child link still leads to 4.
                     Link(f, 0, cfb::kEntryChild, 1);
                     Link(f, 1, cfb::kEntryLeft, 1000);
                     Link(f, 1, cfb::kEntryRight, 0x7FFFFFFF);
                     Link(f, 1, cfb::kEntryChild, 4);
                 }, 4},
        TreeCase{"unreachable workbook", [](CfbFile& f) { Link(f, 0, cfb::kEntryChild, 2); }, -1},
        TreeCase{"no child", [](CfbFile&) {}, -1}),
    CaseName{});

TEST(Tables, SearchVisitsEveryIndexOnce)
{
    // Every entry links to every other: the walk still ends.
    CfbFile file = TreeFile();
    // Entry e links left to e+1, right to e+2 and child to e+3, each mod 4. For e = 1 that gives
    // 2, 3 and 0. No link names 4, so Workbook cannot be found.
    for (uint32_t e = 0; e < 4; ++e) {
        Link(file, e, cfb::kEntryLeft, (e + 1) % 4);
        Link(file, e, cfb::kEntryRight, (e + 2) % 4);
        Link(file, e, cfb::kEntryChild, (e + 3) % 4);
    }
    Parsed p(file.bytes);
    CSectorChainOle chains(p.container.get());
    // Starting from 1, the walk marks all four linked entries, ends once every target is marked,
    // and returns -1.
    EXPECT_EQ(chains.FindEntry(1, u"Workbook", p.container->m_entries), -1);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(chains.IsVisited(i)) << i;
    // 4 is never reached, so it stays unmarked. The marks record visits, not the table's size.
    EXPECT_FALSE(chains.IsVisited(4));
}

} // namespace
