/*
 * Runs the BOF scan on byte buffers written to a scratch file and checks the substream entries it
 * lists, the sheet counter, whether a real BOF was met, the progress it reports, the failure
 * message and the stop and pause flags. BiffBof, BiffEof and BiffRecord build records. Noise fills
 * the gaps with bytes that hold no 0x09. Put and Concat place the pieces. Scan writes the buffer
 * and calls ScanBOFRecords, and Entries reads the resulting list back as Found values. The fixture
 * clears the global flags and counters before and after each test, so no state passes from one
 * test to the next.
 */
#include "ByteBuilder.h"
#include "CExcelBOFRecord.h"
#include "CExcelData.h"
#include "CExcelProcessData.h"
#include "CExcelWorkBook.h"
#include "CExcelScanFile.h"
#include "ParseState.h"
#include "Sinks.h"
#include "TestFiles.h"
#include "Text.h"
#include "WorkerThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

// One entry of the scanned BOF list as its name plus the half-open byte range [start, end),
// compared field by field so whole lists can be matched with EXPECT_EQ.
struct Found {
    std::u16string name;
    uint64_t start;
    uint64_t end;
    bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Found& f)
{
    // Prints any name other than Worksheet as Globals, so two entries whose names differ but are
    // neither Worksheet print alike.
    return out << (f.name == u"Worksheet" ? "Worksheet" : "Globals") << "[" << f.start << ","
               << f.end << ")";
}

std::vector<Found> Entries(const CExcelData& data)
{
    std::vector<Found> out;
    // Follows m_pNext from the head until null, so the vector keeps the list's order.
    for (auto* e = data.m_pBOFList->m_pHead; e; e = e->m_pNext)
        out.push_back({e->m_strName, e->m_nStart, e->m_nEnd});
    return out;
}

// Fills n bytes from a linear congruential generator seeded by seed, so the same n and seed always
// give the same bytes.
std::vector<uint8_t> Noise(size_t n, uint8_t seed = 7)
{
    std::vector<uint8_t> bytes(n);
    uint32_t state = seed;
    for (auto& b : bytes) {
        state = state * 1103515245u + 12345u;
        // Takes bits 16 to 23 of the 32-bit state as the byte.
        b = static_cast<uint8_t>(state >> 16);
        if (b == 0x09) // keep the noise free of record type bytes
            b = 0x0A;
    }
    return bytes;
}

// Places bytes at offset inside a copy of base (which grows as needed).
std::vector<uint8_t> Put(std::vector<uint8_t> base, size_t offset, const std::vector<uint8_t>& bytes)
{
    // Zero-fills any gap between the old end and offset. For example, Put(Noise(length - 20),
    // length - 20, bof) grows the buffer by exactly the 20 bytes of the BOF.
    if (base.size() < offset + bytes.size())
        base.resize(offset + bytes.size(), 0);
    std::copy(bytes.begin(), bytes.end(), base.begin() + static_cast<long>(offset));
    return base;
}

class ScanFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The stop flag, the pause event and the parse counters are globals shared by every scan,
        // so each test starts them cleared.
        g_bSkipParse = 0;
        g_bPauseParse.Clear();
        ResetParseCounters();
    }
    // Tearing down repeats SetUp, so a test that set the stop or pause flag leaves none of it
    // behind.
    void TearDown() override { SetUp(); }

    // Writes the bytes to work.bin, so each call replaces the file of the last call. The scan
    // reports progress to the fixture's sink through data. When foundBof is given, it receives
    // whether a real BOF was met rather than one the scan supplied.
    bool Scan(const std::vector<uint8_t>& bytes, CExcelData& data, bool* foundBof = nullptr)
    {
        auto path = dir.Write("work.bin", bytes);
        CExcelScanFile scan;
        scan.SetFileName(TextFromPath(path));
        data.m_pParseProgress = &progress;
        const bool scanned = scan.ScanBOFRecords(&data);
        if (foundBof)
            *foundBof = scan.FoundAnyBof();
        return scanned;
    }

    ScratchDir dir;
    CRecordingProgressSink progress;
    CRecordingMessageSink messages;
    // Declared after messages, so the sink it installs is built before it and outlives the
    // installation for the whole test.
    CScopedMessageSink installed{messages};
};

// The entry names the scan gives a globals substream and a worksheet substream.
const std::u16string G = u"Workbook globals";
const std::u16string W = u"Worksheet";

} // namespace

TEST_F(ScanFile, FindsSubstreamsInDamagedBytes)
{
    // By the expected offsets below, a long BOF takes 20 bytes, an EOF 4 and a short BOF 12. For
    // instance, the sound stream's globals entry ends at 20 + 100 + 4 = 124.
    const auto globals = BiffBof(0x0005);
    const auto sheet = BiffBof(0x0010);
    const auto chart = BiffBof(0x0020);
    // The short form of the BOF: version, substream type, build and year.
    const auto shortBof = [](uint16_t version, uint16_t substream) {
        return BiffRecord(0x0809, ByteBuilder{}.u16(version).u16(substream).u16(0).u16(0));
    };
    // Version 0x0500 gives the older short form, which the cases below refuse as a BOF.
    const auto oldBof = shortBof(0x0500, 0x0010);
    const auto shortGlobals = shortBof(0x0600, 0x0005);
    const auto shortSheet = shortBof(0x0600, 0x0010);
    // Offsets: globals at 0, sheet at 124, chart at 204 (124 + 20 + 60) and the second sheet at
    // 272 (204 + 20 + 40 + 4 + 4). The chart adds no entry, and its bytes stay in the first
    // sheet's range.
    const auto stream = Concat({globals, Noise(100), BiffEof(), sheet, Noise(60), chart, Noise(40),
                                BiffEof(), BiffEof(), sheet, Noise(30), BiffEof()});
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<Found> expected;
        int sheets;
        bool foundBof; // false: the globals entry is the one the scan supplies
    };
    // With no BOF found, the scan still lists one globals entry over the whole file, even an empty
    // one ({G, 0, 0}). A BOF short by one byte counts as no BOF (700 + 19 = 719). A BOF in another
    // record's body counts, at 4 + 9 = 13.
    const std::vector<Case> cases = {
        {"empty file", {}, {{G, 0, 0}}, 0, false},
        {"19 bytes", Noise(19), {{G, 0, 19}}, 0, false},
        {"513 bytes of noise", Noise(513), {{G, 0, 513}}, 0, false},
        {"a sound stream; the chart extends the sheet before it", stream,
         {{G, 0, 124}, {W, 124, 272}, {W, 272, stream.size()}}, 2, true},
        {"first BOF is a worksheet at 5000", Put(Noise(5100), 5000, sheet),
         {{G, 0, 5000}, {W, 5000, 5100}}, 1, true},
        {"a short BOF of an older version is not a BOF", Concat({Noise(600), oldBof, Noise(600)}), {{G, 0, 1212}}, 0,
         false},
        {"short BIFF8 BOFs",
         Concat({shortGlobals, Noise(100), BiffEof(), shortSheet, Noise(60), BiffEof(), shortSheet, Noise(30)}),
         {{G, 0, 116}, {W, 116, 192}, {W, 192, 234}}, 2, true},
        {"a short worksheet BOF behind a long globals BOF", Concat({globals, Noise(50), shortSheet, Noise(500)}),
         {{G, 0, 70}, {W, 70, 582}}, 1, true},
        {"short worksheet BOFs behind an Excel 95 globals BOF",
         Concat({shortBof(0x0500, 0x0005), Noise(100), BiffEof(), shortSheet, Noise(60), BiffEof(), shortSheet,
                 Noise(400)}),
         {{G, 0, 604}}, 0, false},
        {"a short worksheet BOF behind no globals BOF", Concat({Noise(100), shortSheet, Noise(500)}), {{G, 0, 612}},
         0, false},
        {"a BOF that ends the file is found", Concat({Noise(700), sheet}),
         {{G, 0, 700}, {W, 700, 720}}, 1, true},
        {"a BOF cut short by the end is not", Concat({Noise(700), std::vector<uint8_t>(sheet.begin(), sheet.end() - 1)}),
         {{G, 0, 719}}, 0, false},
        {"two globals, each with its sheets",
         Concat({globals, Noise(50), sheet, Noise(50), globals, Noise(10), sheet, Noise(5)}),
         {{G, 0, 70}, {W, 70, 140}, {G, 140, 170}, {W, 170, 195}}, 2, true},
        {"BOF inside another record's body", Concat({BiffRecord(0x00FC, Concat({Noise(9), sheet})), Noise(600)}),
         {{G, 0, 13}, {W, 13, 633}}, 1, true},
        {"BOF across a read-block boundary", Put(Noise((1 << 20) + 100), (1 << 20) - 3, sheet),
         {{G, 0, (1 << 20) - 3}, {W, (1 << 20) - 3, (1 << 20) + 100}}, 1, true},
    };
    for (const auto& c : cases) {
        // Reset per case so g_nSheets counts only this case's scan.
        ResetParseCounters();
        CExcelData data;
        bool foundBof = false;
        // A failed scan stops the loop, since the later checks would read an unfilled list.
        ASSERT_TRUE(Scan(c.bytes, data, &foundBof)) << c.name;
        EXPECT_EQ(Entries(data), c.expected) << c.name;
        EXPECT_EQ(g_nSheets.load(), c.sheets) << c.name;
        EXPECT_EQ(foundBof, c.foundBof) << c.name;
    }
}

// A worksheet BOF met before any globals BOF makes the scan supply a globals
// entry: it is marked, and so is the workbook built from it, which never
// gives the saved workbook its defaults.
TEST_F(ScanFile, TheGlobalsEntryTheScanSuppliesIsMarked)
{
    CExcelData data;
    ASSERT_TRUE(Scan(Concat({Noise(600), BiffBof(0x0010), Noise(300), BiffBof(0x0005), Noise(50), BiffBof(0x0010),
                             Noise(600)}),
                     data));
    std::vector<bool> supplied;
    for (auto* e = data.m_pBOFList->m_pHead; e; e = e->m_pNext)
        supplied.push_back(e->m_bSupplied);
    // Only the first entry is supplied: the globals the scan put in front of the worksheet met at
    // 600.
    EXPECT_EQ(supplied, (std::vector<bool>{true, false, false, false}));
    CExcelProcessData().BuildWorkBooks(&data);
    ASSERT_EQ(data.m_pWorkBookList->m_nCount, 2);
    EXPECT_TRUE(data.m_pWorkBookList->m_pHead->m_bSupplied);
    EXPECT_FALSE(data.m_pWorkBookList->m_pHead->m_pNext->m_bSupplied);
    // The defaults come from the workbook of the real globals BOF at 920 (600 + 20 + 300), not
    // from the supplied first one.
    EXPECT_EQ(data.DefaultsWorkBook(), data.m_pWorkBookList->m_pHead->m_pNext);

    CExcelData none;
    ASSERT_TRUE(Scan(Noise(600), none));
    // Even a file of pure noise yields a supplied globals entry.
    ASSERT_TRUE(none.m_pBOFList->m_pHead);
    EXPECT_TRUE(none.m_pBOFList->m_pHead->m_bSupplied);
    CExcelProcessData().BuildWorkBooks(&none);
    // With no globals BOF at all, the one workbook there is gives them.
    EXPECT_EQ(none.DefaultsWorkBook(), none.m_pWorkBookList->m_pHead);
}

TEST_F(ScanFile, EveryOddLengthFindsTheClosingBof)
{
    // Noise lengths 0 to 59 put the closing BOF at every offset in that span, with nothing after
    // it.
    for (size_t length = 20; length < 80; ++length) {
        CExcelData data;
        ASSERT_TRUE(Scan(Put(Noise(length - 20), length - 20, BiffBof(0x0010)), data));
        auto entries = Entries(data);
        ASSERT_EQ(entries.size(), 2u) << length;
        EXPECT_EQ(entries[1], (Found{W, length - 20, length}));
    }
}

TEST_F(ScanFile, ReportsProgressOverHalfTheLength)
{
    CExcelData data;
    const auto bytes = Concat({Noise(999), BiffBof(0x0005), Noise(1001)});
    ASSERT_TRUE(Scan(bytes, data));
    auto positions = progress.Positions();
    ASSERT_GE(positions.size(), 2u);
    // The first position reported is 1, not 0.
    EXPECT_EQ(positions.front(), 1);
    // bytes.size() is 999 + 20 + 1001 = 2020, so 1010 must be among the positions.
    EXPECT_NE(std::find(positions.begin(), positions.end(), int64_t(bytes.size() / 2)), positions.end());
    // The end-offset step reports over the span from the first entry.
    EXPECT_EQ(progress.Upper(), int64_t(bytes.size() - 999));
}

// The message says why the system refused the source.
TEST_F(ScanFile, MissingFileFailsWithTheMessage)
{
    // A regular file used as a directory in a path makes the open fail with Not a directory.
    const auto plain = dir.Write("plain.txt", {1});
    const struct {
        std::filesystem::path source;
        std::u16string cause;
    } cases[] = {
        {dir.path() / "absent.xls", u" (No such file or directory)"},
        {dir.path(), u" (Is a directory)"},
        {plain / "book.xls", u" (Not a directory)"},
    };
    for (const auto& [source, cause] : cases) {
        SCOPED_TRACE(source.string());
        CExcelData data;
        CExcelScanFile scan;
        scan.SetFileName(TextFromPath(source));
        // Counting from the current size means each case must add exactly one message.
        const size_t before = messages.Texts().size();
        EXPECT_FALSE(scan.ScanBOFRecords(&data));
        ASSERT_EQ(messages.Texts().size(), before + 1);
        EXPECT_EQ(messages.Texts().back(), u"error code 0x01 : Fail to open source file" + cause);
        // A failed open leaves the BOF list empty, unlike a scan of an empty file, which lists a
        // supplied globals entry.
        EXPECT_EQ(data.m_pBOFList->m_nCount, 0);
    }
}

TEST_F(ScanFile, StopFlagEndsTheScanWithFalse)
{
    // Set before the scan starts, so ScanBOFRecords returns false even though the file opens with
    // a sound globals BOF.
    g_bSkipParse = 1;
    CExcelData data;
    EXPECT_FALSE(Scan(Concat({BiffBof(0x0005), Noise(2000)}), data));
}

TEST_F(ScanFile, PauseHoldsTheScanUntilResumed)
{
    // Over 3 MiB of noise after the BOF, so the scan has a long way to read while paused.
    auto path = dir.Write("big.bin", Concat({BiffBof(0x0005), Noise(3 << 20)}));
    // Set before the worker is resumed, so the scan meets the pause however early it checks it.
    g_bPauseParse.Set();
    std::atomic<int> result{-1};
    CExcelData data;
    CWorkerThread worker;
    ASSERT_TRUE(worker.CreateSuspended([&] {
        CExcelScanFile scan;
        scan.SetFileName(TextFromPath(path));
        result = scan.ScanBOFRecords(&data) ? 1 : 0;
    }));
    worker.Resume();
    // The 50 ms wait only shows that the scan has not finished within that time. result stays -1
    // until the lambda assigns it.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(result, -1);
    g_bPauseParse.Clear();
    // Join waits for the scan to end after the pause is cleared, and 1 means ScanBOFRecords
    // returned true.
    worker.Join();
    EXPECT_EQ(result, 1);
}
