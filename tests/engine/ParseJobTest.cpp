/*
 * Exercises the workbook parse job end to end. Most tests build a BIFF stream from SheetRecords,
 * may wrap it in a compound file with CfbBuilder, write it to the fixture's scratch folder, start
 * the worker through CFileParsingManager and wait on g_hParseDoneEvent. Results come back through
 * Recovered, which walks the workbook and sheet lists. They are compared with Expected, which
 * recomputes every cell from the same row formulas. The engine globals the worker shares (parse
 * counters, g_bSkipParse, g_bParseRunning, g_bParseSucceeded, g_bPauseParse) are reset around each
 * fixture test, while progress sinks run code on the worker to pause or stop it and message sinks
 * capture error texts.
 */
#include "CExcelData.h"
#include "CExcelRawRecordData.h"
#include "CExcelWorkBook.h"
#include "CFileNameManager.h"
#include "CFileParsingManager.h"
#include "CFilePaser.h"
#include "TempWorkbookName.h"
#include "CfbBuilder.h"
#include "ParseState.h"
#include "Sinks.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "Text.h"
#include "WorkbookFixture.h"
#include "WorkerThread.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Bounds every wait on the done event, so a worker that never finishes fails the test instead of
// hanging it.
constexpr auto kParseTimeout = 10s;

// The shared strings given to WorkbookStream; label cells refer to them by index row % 3, which is
// why Expected maps a row to kStrings[row % 3].
const std::vector<std::string> kStrings = {"alpha", "beta", "gamma"};

// rows cells per column: A number, B text, C RK integer, D formula.
std::vector<uint8_t> SheetRecords(uint16_t rows, double base)
{
    std::vector<uint8_t> records;
    for (uint16_t row = 0; row < rows; ++row) {
        // Cells go in row by row, A to D within a row. Row 3 with base 100 gives the number 101.5,
        // the label at index 0 ("alpha"), the RK value (3 << 2) | 2 = 14, where set bit 1 marks an
        // integer and clear bit 0 means no division by 100, so it decodes to 3, and a formula
        // whose cached number is 4.
        const auto cells = Concat({NumberRecord(row, 0, base + row * 0.5), LabelRecord(row, 1, row % 3),
                                   RkRecord(row, 2, (uint32_t{row} << 2) | 2), FormulaRecord(row, 3, row + 1.0)});
        records.insert(records.end(), cells.begin(), cells.end());
    }
    return records;
}

// Both sheets have the same row count but different bases, so a cell that lands on the wrong sheet
// shows up as a value off by 100.
std::vector<uint8_t> TwoSheetStream(uint16_t rows = 50)
{
    return WorkbookStream(kStrings, {{"First", SheetRecords(rows, 100)}, {"Second", SheetRecords(rows, 200)}});
}

// What the parse recovered of one sheet.
struct SheetCells {
    std::u16string name;
    // Each vector keeps its record list's order, so the comparisons also check that cells come
    // back in row order.
    std::vector<double> numbers;
    std::vector<std::u16string> texts;
    std::vector<double> rks;
    std::vector<double> formulas;
};

// Flattens every sheet of every workbook in list order into one vector. Texts are resolved through
// the owning book's shared-string table; the found flag is not consulted, so only the comparison
// with Expected shows a bad index. Numbers come from NUMBER records only, with RK values and
// cached formula results kept apart.
std::vector<SheetCells> Recovered(const CExcelData& data)
{
    std::vector<SheetCells> sheets;
    for (const CExcelWorkBook* book = data.m_pWorkBookList->m_pHead; book; book = book->m_pNext)
        for (const CExcelWorkSheet* sheet = book->m_SheetList.m_pHead; sheet; sheet = sheet->m_pNext) {
            SheetCells cells{sheet->GetName(), {}, {}, {}, {}};
            for (auto* r = sheet->m_NumberList.m_pHead; r; r = r->m_pNext)
                cells.numbers.push_back(r->GetValue());
            for (auto* r = sheet->m_LabelSSTList.m_pHead; r; r = r->m_pNext) {
                bool found = false;
                cells.texts.push_back(book->GetSSTString(r->GetSSTIndex(), found));
            }
            for (auto* r = sheet->m_RKList.m_pHead; r; r = r->m_pNext)
                cells.rks.push_back(r->GetValue());
            for (auto* r = sheet->m_FormulaList.m_pHead; r; r = r->m_pNext)
                cells.formulas.push_back(r->GetNumber());
            sheets.push_back(cells);
        }
    return sheets;
}

// Mirrors SheetRecords row for row; the RK column expects the plain row number because each RK was
// encoded as an integer.
SheetCells Expected(const std::u16string& name, uint16_t rows, double base)
{
    SheetCells cells{name, {}, {}, {}, {}};
    for (uint16_t row = 0; row < rows; ++row) {
        cells.numbers.push_back(base + row * 0.5);
        cells.texts.push_back(FromUtf8(kStrings[row % 3]));
        cells.rks.push_back(row);
        cells.formulas.push_back(row + 1.0);
    }
    return cells;
}

// Compares field by field with EXPECT, so every mismatching kind of cell is reported rather than
// only the first.
void ExpectSheet(const SheetCells& got, const SheetCells& want)
{
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.numbers, want.numbers);
    EXPECT_EQ(got.texts, want.texts);
    EXPECT_EQ(got.rks, want.rks);
    EXPECT_EQ(got.formulas, want.formulas);
}

// Fixture for tests that run a real parse. The counters are reset before and after each test so
// counts never include another test's parse, and TearDown also clears g_bPauseParse so a pause
// left behind cannot hold the next worker.
class ParseJob : public ::testing::Test {
protected:
    void SetUp() override { ResetParseCounters(); }
    void TearDown() override
    {
        ResetParseCounters();
        g_bPauseParse.Clear();
    }

    // Parses path on the worker and waits for its end.
    bool Parse(CExcelData& data, const std::filesystem::path& path)
    {
        // The name must be set before StartParsing; with none, the worker reports an invalid path.
        // The manager is local to the call, while m_progress outlives it as a fixture member.
        data.SetFileName(TextFromPath(path));
        data.m_pParseProgress = &m_progress;
        CFileParsingManager manager;
        EXPECT_TRUE(manager.StartParsing(&data));
        EXPECT_TRUE(g_hParseDoneEvent.WaitFor(kParseTimeout)) << path;
        // Once done is signalled the worker must have dropped its running flag and consumed any
        // stop request; only then is g_bParseSucceeded read as the result.
        EXPECT_EQ(g_bParseRunning.load(), 0);
        EXPECT_EQ(g_bSkipParse.load(), 0);
        return g_bParseSucceeded.load() != 0;
    }

    // Holds the source files a test writes; m_progress records the positions the worker reports.
    ScratchDir m_dir;
    CRecordingProgressSink m_progress;
};

// True when path lies directly in the private temp folder and its file name is a lowercase
// 8-4-4-16 hex name ending in .tmp.
bool IsStreamCopyName(const std::u16string& path)
{
    // Appending an empty component adds a trailing separator, so the prefix test cannot match a
    // sibling folder whose name merely starts the same way.
    const std::string folder = (PrivateTempFolder() / "").string();
    const std::string text = ToUtf8(path);
    static const std::regex name("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{16}\\.tmp");
    // rfind from position 0 can only match at the start, which makes it a prefix test.
    return text.rfind(folder, 0) == 0 && std::regex_match(text.substr(folder.size()), name);
}

} // namespace

// Two successive names must differ, lie in the private folder, use uppercase hex with .xls, and
// not yet exist on disk, so making a name never creates its file.
TEST(TempNames, GuidNamesInThePrivateFolder)
{
    const std::u16string first = MakeTempWorkbookName();
    const std::u16string second = MakeTempWorkbookName();
    EXPECT_NE(first, second);
    const std::string folder = (PrivateTempFolder() / "").string();
    static const std::regex name("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{16}\\.xls");
    for (const std::u16string& path : {first, second}) {
        const std::string text = ToUtf8(path);
        ASSERT_EQ(text.rfind(folder, 0), 0u) << text;
        EXPECT_TRUE(std::regex_match(text.substr(folder.size()), name)) << text;
        EXPECT_FALSE(std::filesystem::exists(PathFromText(path)));
    }
}

TEST(TempNames, StreamCopyNameLowerCasesTheFileNameOnly)
{
    struct Case {
        const char16_t* workbook;
        const char16_t* copy;
    };
    // The first case keeps the folder "Priv.XLS" in its own case while the final name is lowered
    // and its extension becomes .tmp; the last case has no folder at all.
    const Case cases[] = {
        {u"/tmp/Priv.XLS/0A1B2C3D-4E5F-6A7B-8C9D0E1F2A3B4C5D.xls", u"/tmp/Priv.XLS/0a1b2c3d-4e5f-6a7b-8c9d0e1f2a3b4c5d.tmp"},
        {u"/T/ABC.xls", u"/T/abc.tmp"},
        {u"NAME.XLS", u"name.tmp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFilePaser::WorkingCopyName(c.workbook), c.copy);
    // Ties the two naming rules together: a fresh workbook name, turned into its copy name, must
    // pass the pattern IsStreamCopyName checks.
    const std::u16string made = MakeTempWorkbookName();
    const std::u16string copy = CFilePaser::WorkingCopyName(made);
    EXPECT_TRUE(IsStreamCopyName(copy)) << ToUtf8(copy);
}

TEST_F(ParseJob, SoundCompoundFileIsParsedFromItsStreamCopy)
{
    const auto stream = TwoSheetStream();
    // The default builder stores the stream in one piece, under the name Workbook.
    const auto source = m_dir.Write("Sound.xls", CfbBuilder{}.Stream(u"Workbook", stream).Build().bytes);
    const auto before = PrivateTempFiles();
    std::u16string working;
    {
        CExcelData data;
        ASSERT_TRUE(Parse(data, source));
        working = data.GetWorkingFileName();
        EXPECT_TRUE(IsStreamCopyName(working)) << ToUtf8(working);
        // The working copy holds exactly the extracted stream bytes, not the container around
        // them.
        EXPECT_EQ(ReadAllBytes(PathFromText(working)), stream);
        const auto sheets = Recovered(data);
        ASSERT_EQ(sheets.size(), 2u);
        ExpectSheet(sheets[0], Expected(u"First", 50, 100));
        ExpectSheet(sheets[1], Expected(u"Second", 50, 200));
        // Two sheets of 50 rows hold a NUMBER and an RK cell per row, 2 × 50 × 2 = 200, and one
        // formula per row, 100. The text count, 3, equals the size of kStrings rather than the 100
        // label cells.
        EXPECT_EQ(g_nNumericCells.load(), 200);
        EXPECT_EQ(g_nFormulaCells.load(), 100);
        EXPECT_EQ(g_nTextCells.load(), 3);
        EXPECT_EQ(g_nSheets.load(), 2);
        EXPECT_FALSE(m_progress.Positions().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(PathFromText(working)));
    EXPECT_TRUE(std::filesystem::exists(source));
    // Comparing the private folder's listing with its state before the parse shows no record file
    // or copy is left behind.
    EXPECT_EQ(PrivateTempFiles(), before);
}

TEST_F(ParseJob, FragmentedStreamIsFoundWhateverTheCaseOfItsName)
{
    // Out of order in the file, the stream's bytes would lose most cells to
    // the fallback on the file's own bytes. Some writers keep the older
    // stream name "Book", and some leave the root entry unnamed.
    const auto stream = TwoSheetStream(200);
    const struct {
        const char16_t* name;
        bool unnamedRoot;
    } cases[] = {{u"Workbook", false}, {u"WORKBOOK", false}, {u"workbook", false},
                 {u"Book", false},     {u"BOOK", false},     {u"Workbook", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.name) + (c.unnamedRoot ? " under an unnamed root" : ""));
        // Fragmented has the builder scatter the stream's sectors; 200 rows per sheet make the
        // stream span many of them.
        CfbFile file = CfbBuilder{}.Fragmented().Stream(c.name, stream).Build();
        // In the unnamed-root case the root directory entry's first kEntryNameLength + 2 bytes are
        // zeroed, erasing its name.
        for (size_t i = 0; c.unnamedRoot && i < cfb::kEntryNameLength + 2; ++i)
            file.PutU8(file.EntryOffset(0) + i, 0);
        const auto source = m_dir.Write("book.xls", file.bytes);
        CExcelData data;
        ASSERT_TRUE(Parse(data, source));
        // A stream-copy name shows the stream was found inside the container, not recovered by the
        // fallback on the file's bytes.
        EXPECT_TRUE(IsStreamCopyName(data.GetWorkingFileName()));
        const auto sheets = Recovered(data);
        ASSERT_EQ(sheets.size(), 2u);
        ExpectSheet(sheets[0], Expected(u"First", 200, 100));
        ExpectSheet(sheets[1], Expected(u"Second", 200, 200));
    }
}

TEST_F(ParseJob, SheetsWhosePositionsMissTheirBofAreFoundByTheScan)
{
    // Bytes inserted before the first worksheet shift every sheet away from
    // the position its BOUNDSHEET record gives.
    auto stream = TwoSheetStream();
    // 0x0010 is the worksheet substream type of a BIFF8 BOF, so this finds the first worksheet's
    // start after the globals.
    const auto sheetBof = BiffBof(0x0010);
    const auto at = std::search(stream.begin(), stream.end(), sheetBof.begin(), sheetBof.end());
    ASSERT_NE(at, stream.end());
    // 300 filler bytes before that BOF push both sheets 300 bytes past the offsets their
    // BOUNDSHEET records give, so only the scan for BOFs can find them.
    stream.insert(at, 300, 0xFF);
    const auto source = m_dir.Write("Shifted.xls", CfbBuilder{}.Stream(u"Workbook", stream).Build().bytes);
    CExcelData data;
    ASSERT_TRUE(Parse(data, source));
    const auto sheets = Recovered(data);
    ASSERT_EQ(sheets.size(), 2u);
    ExpectSheet(sheets[0], Expected(u"First", 50, 100));
    ExpectSheet(sheets[1], Expected(u"Second", 50, 200));
}

TEST_F(ParseJob, AMacroSheetNeverTakesAWorksheetsCells)
{
    // A worksheet, a macro sheet (whose BOF the scan does not list) and a
    // worksheet no BOUNDSHEET names, one number each.
    const auto substream = [](uint16_t kind, double value) {
        // Each substream is a BOF of the given kind, one number at A1 and an EOF; the values 1, 2
        // and 3 tell which substream a cell came from.
        return Concat({BiffBof(kind), NumberRecord(0, 0, value), BiffEof()});
    };
    const auto sheet = substream(0x0010, 1);
    // 0x0040 is the macro-sheet substream type.
    const auto macro = substream(0x0040, 2);
    const auto orphan = substream(0x0010, 3);
    // BOUNDSHEET offsets are fixed-width, so the globals size can be measured with placeholder
    // offsets of 0 and then used for the real ones: Sheet1 starts right after the globals, Macro1
    // right after Sheet1, and the orphan follows with no BOUNDSHEET.
    const size_t globalsSize = BiffBof(0x0005).size() + BoundSheetRecord(0, "Sheet1").size() +
                               BoundSheetRecord(0, "Macro1", 1).size() + BiffEof().size();
    const auto stream = Concat({BiffBof(0x0005), BoundSheetRecord(static_cast<uint32_t>(globalsSize), "Sheet1"),
                                BoundSheetRecord(static_cast<uint32_t>(globalsSize + sheet.size()), "Macro1", 1),
                                BiffEof(), sheet, macro, orphan});
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        std::vector<double> macroCells; // on the file's own bytes a position means nothing
    };
    // The same stream is parsed from a compound file, where Macro1's offset is honoured and gives
    // it the value 2, and as bare bytes, where it gets no cells.
    const Case cases[] = {{"stream copy", CfbBuilder{}.Stream(u"Workbook", stream).Build().bytes, {2}},
                          {"bare stream", stream, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CExcelData data;
        ASSERT_TRUE(Parse(data, m_dir.Write("macro.xls", c.file)));
        const auto sheets = Recovered(data);
        ASSERT_EQ(sheets.size(), 3u);
        EXPECT_EQ(sheets[0].name, u"Sheet1");
        EXPECT_EQ(sheets[0].numbers, std::vector<double>{1});
        EXPECT_EQ(sheets[1].name, u"Macro1");
        EXPECT_EQ(sheets[1].numbers, c.macroCells);
        // The sheet found only by the scan gets the generated name unknown1 and keeps its own
        // number 3.
        EXPECT_EQ(sheets[2].name, u"unknown1");
        EXPECT_EQ(sheets[2].numbers, std::vector<double>{3});
    }
}

TEST_F(ParseJob, DamagedContainersFallBackToTheFileBytes)
{
    struct Case {
        const char* what;
        void (*damage)(CfbFile&);
    };
    // Each case breaks a different part of the container: the 512-byte header, only the signature
    // field, every FAT sector filled with 0xFF, or every directory sector zeroed.
    const Case cases[] = {
        {"header zeroed", [](CfbFile& f) { std::fill(f.bytes.begin(), f.bytes.begin() + 512, 0); }},
        {"signature broken", [](CfbFile& f) { f.PutU32(cfb::kSignature, 0x12345678); }},
        {"FAT overwritten",
         [](CfbFile& f) {
             for (uint32_t sector : f.fatSectors)
                 std::fill_n(f.bytes.begin() + static_cast<long>(CfbFile::SectorOffset(sector)), 512, 0xFF);
         }},
        {"directory overwritten",
         [](CfbFile& f) {
             for (uint32_t sector : f.directorySectors)
                 std::fill_n(f.bytes.begin() + static_cast<long>(CfbFile::SectorOffset(sector)), 512, 0x00);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh container per case, since each damage function writes into it.
        CfbFile file = CfbBuilder{}.Stream(u"Workbook", TwoSheetStream()).Build();
        c.damage(file);
        const auto source = m_dir.Write("damaged.xls", file.bytes);
        CExcelData data;
        EXPECT_TRUE(Parse(data, source));
        // The working file is the source itself, showing the parse fell back on the file's own
        // bytes, yet both sheets still come back whole.
        EXPECT_EQ(data.GetWorkingFileName(), TextFromPath(source));
        const auto sheets = Recovered(data);
        ASSERT_EQ(sheets.size(), 2u);
        ExpectSheet(sheets[0], Expected(u"First", 50, 100));
        ExpectSheet(sheets[1], Expected(u"Second", 50, 200));
    }
}

TEST_F(ParseJob, TruncatedFileKeepsWhatItHolds)
{
    const auto stream = TwoSheetStream(200);
    CfbFile file = CfbBuilder{}.Stream(u"Workbook", stream).Build();
    // Cut inside the second sheet: its BOF survives, its last rows do not.
    const size_t streamStart = CfbFile::SectorOffset(file.Stream(u"Workbook").sectors.front());
    file.bytes.resize(streamStart + stream.size() * 3 / 4);
    const auto source = m_dir.Write("cut.xls", file.bytes);
    CExcelData data;
    EXPECT_TRUE(Parse(data, source));
    const auto sheets = Recovered(data);
    ASSERT_EQ(sheets.size(), 2u);
    ExpectSheet(sheets[0], Expected(u"First", 200, 100));
    // More than 50 and fewer than 200 numbers means the second sheet lost its tail but kept many
    // rows; each kept number must be its row's, 200 + i × 0.5, so rows come back in order without
    // gaps.
    EXPECT_GT(sheets[1].numbers.size(), 50u);
    EXPECT_LT(sheets[1].numbers.size(), 200u);
    for (size_t i = 0; i < sheets[1].numbers.size(); ++i)
        EXPECT_EQ(sheets[1].numbers[i], 200 + i * 0.5);
}

TEST_F(ParseJob, BareBiffStreamIsParsedAsItStands)
{
    // The file is the BIFF stream with no container around it.
    const auto source = m_dir.Write("bare.xls", TwoSheetStream());
    const auto before = PrivateTempFiles();
    CExcelData data;
    EXPECT_TRUE(Parse(data, source));
    // No copy is made: the source is the working file and the private folder gains no files.
    EXPECT_EQ(data.GetWorkingFileName(), TextFromPath(source));
    EXPECT_EQ(PrivateTempFiles(), before);
    const auto sheets = Recovered(data);
    ASSERT_EQ(sheets.size(), 2u);
    ExpectSheet(sheets[1], Expected(u"Second", 50, 200));
}

// Bytes without a single BOF hold no workbook: the parse fails and says so.
// A workbook that is found but holds no cells still parses.
TEST_F(ParseJob, AFileWithoutAnyBofFailsWithAMessage)
{
    struct SCase {
        const char* name;
        std::vector<uint8_t> bytes;
        bool parses;
    };
    // A plain-text file with no BOF record anywhere in it, padded with 600 more bytes.
    const std::string text = "Name,Amount\nrent,1200\n" + std::string(600, 'x');
    // The globals-only case has a BOF and an EOF but no sheet, so it must parse into one workbook
    // with no sheets and no message.
    const SCase cases[] = {
        {"empty.xls", {}, false},
        {"notes.xls", std::vector<uint8_t>(text.begin(), text.end()), false},
        {"bare.xls", Concat({BiffBof(0x0005), BiffEof()}), true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingMessageSink messages;
        CScopedMessageSink scoped(messages);
        CExcelData data;
        EXPECT_EQ(Parse(data, m_dir.Write(c.name, c.bytes)), c.parses);
        if (c.parses) {
            EXPECT_TRUE(messages.Texts().empty());
            EXPECT_EQ(data.m_pWorkBookList->m_nCount, 1);
            EXPECT_EQ(data.m_pWorkBookList->m_pHead->m_SheetList.m_nCount, 0);
        } else {
            // Each failing case must produce this single message; a fresh sink per case keeps the
            // counts apart.
            const std::u16string refused = u"error code 0x04 : No Excel 97-2003 workbook data found in source file";
            EXPECT_EQ(messages.Texts(), std::vector<std::u16string>{refused});
        }
    }
}

// Some writers give BIFF8 substreams the short BOF record (body length 8);
// Excel 95 puts such worksheet BOFs behind its own globals BOF, and its
// workbooks stay refused.
std::vector<uint8_t> ShortBiff8Bof(uint16_t substream)
{
    // A BOF record, type 0x0809, whose body is only four 16-bit fields: version 0x0600 (BIFF8),
    // the substream type and two zeros.
    return BiffRecord(0x0809, ByteBuilder{}.u16(0x0600).u16(substream).u16(0).u16(0));
}

std::vector<uint8_t> Excel95Bof(uint16_t substream)
{
    // Only the globals BOF carries the BIFF5 version 0x0500; sheet BOFs keep 0x0600.
    return BiffRecord(0x0809, ByteBuilder{}.u16(substream == 0x0005 ? 0x0500 : 0x0600).u16(substream).u16(0).u16(0));
}

TEST_F(ParseJob, ShortBiff8BofsAreReadAndExcel95WorkbooksRefused)
{
    const std::vector<FixtureSheet> sheets = {{"First", SheetRecords(20, 100)}, {"Second", SheetRecords(20, 200)}};
    for (const char16_t* name : {u"Workbook", u"Book"}) {
        SCOPED_TRACE(ToUtf8(name));
        CRecordingMessageSink messages;
        CScopedMessageSink scoped(messages);
        // Both stream names, Workbook and Book, are tried with sheets built on the short BOFs.
        const auto biff8 = CfbBuilder{}.Stream(name, WorkbookStream(kStrings, sheets, ShortBiff8Bof)).Build();
        CExcelData data;
        ASSERT_TRUE(Parse(data, m_dir.Write("short.xls", biff8.bytes)));
        const auto recovered = Recovered(data);
        ASSERT_EQ(recovered.size(), 2u);
        ExpectSheet(recovered[0], Expected(u"First", 20, 100));
        ExpectSheet(recovered[1], Expected(u"Second", 20, 200));

        const auto excel95 = CfbBuilder{}.Stream(name, WorkbookStream(kStrings, sheets, Excel95Bof)).Build();
        CExcelData old;
        EXPECT_FALSE(Parse(old, m_dir.Write("excel95.xls", excel95.bytes)));
        // One sink spans both parses of an iteration, so a single message also shows the BIFF8
        // parse reported nothing.
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::u16string>{u"error code 0x04 : No Excel 97-2003 workbook data found in source file"});
    }
}

// Files saved for Excel 97 and 5.0/95 at once keep an Excel 95 book beside
// the workbook. Read as bare bytes, the older book follows the last sheet:
// its records (texts without their option byte, cells at the sheet's own
// places) must never become that sheet's cells.
std::vector<uint8_t> Excel95Book()
{
    // A LABEL record, type 0x0204, at row 1, column 0, XF index 15, with a 7-character string
    // stored without the option byte BIFF8 text has.
    const auto label = BiffRecord(0x0204, ByteBuilder{}.u16(1).u16(0).u16(15).u16(7).ascii("Header1"));
    // The two NUMBER records, type 0x0203, sit at rows 0 and 5 of column 0; the row-0 one takes
    // the same place as the Data sheet's own first cell.
    return Concat({Excel95Bof(0x0005), BiffEof(), Excel95Bof(0x0010), label,
                   BiffRecord(0x0203, ByteBuilder{}.u16(0).u16(0).u16(15).f64(99)),
                   BiffRecord(0x0203, ByteBuilder{}.u16(5).u16(0).u16(15).f64(98)), BiffEof()});
}

TEST_F(ParseJob, AnExcel95BookAfterTheWorkbookGivesItsLastSheetNoCells)
{
    // The Data sheet holds 1.5 at A1 and, in row 1, the shared string at index 2, "gamma".
    const auto cells = Concat({NumberRecord(0, 0, 1.5), LabelRecord(1, 0, 2)});
    // BOF type 0x0020 opens a chart substream; the record after it leaves the chart open, and no
    // EOF closes it.
    const auto chart = Concat({BiffBof(0x0020), BiffRecord(0x1002, ByteBuilder{}.fill(16, 0))});
    // The stream without its last record, the sheet's EOF.
    const auto withoutEof = [](std::vector<uint8_t> stream) {
        // Dropping exactly one EOF's length leaves the sheet open, so the appended Excel 95 book
        // follows directly after its last record.
        stream.resize(stream.size() - BiffEof().size());
        return stream;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> workbook;
    } cases[] = {
        {"the sheet ends with its EOF", WorkbookStream(kStrings, {{"Data", cells}})},
        {"the sheet lost its EOF", withoutEof(WorkbookStream(kStrings, {{"Data", cells}}))},
        {"a chart is open", withoutEof(WorkbookStream(kStrings, {{"Data", Concat({cells, chart})}}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingMessageSink messages;
        CScopedMessageSink scoped(messages);
        CExcelData data;
        // The Excel 95 book is appended to the raw stream with no container, so it is read as the
        // bytes that follow the workbook.
        ASSERT_TRUE(Parse(data, m_dir.Write("dual.xls", Concat({c.workbook, Excel95Book()}))));
        const auto sheets = Recovered(data);
        ASSERT_EQ(sheets.size(), 1u);
        // Only the Data sheet's own cells may appear, with no 99, 98 or Header1, and no message
        // either.
        ExpectSheet(sheets[0], SheetCells{u"Data", {1.5}, {u"gamma"}, {}, {}});
        EXPECT_TRUE(messages.Texts().empty());
    }
}

TEST_F(ParseJob, EmptySourcePathIsReportedOnce)
{
    CRecordingMessageSink messages;
    CScopedMessageSink scoped(messages);
    // No file name is set at all: StartParsing still returns true, and the failure comes from the
    // worker with this text, only once.
    CExcelData data;
    CFileParsingManager manager;
    ASSERT_TRUE(manager.StartParsing(&data));
    ASSERT_TRUE(g_hParseDoneEvent.WaitFor(kParseTimeout));
    EXPECT_EQ(g_bParseSucceeded.load(), 0);
    EXPECT_EQ(messages.Texts(), std::vector<std::u16string>{u"Invalid source file path"});
}

TEST_F(ParseJob, MissingSourceFailsWithAMessage)
{
    CRecordingMessageSink messages;
    CScopedMessageSink scoped(messages);
    CExcelData data;
    // A path to a file that does not exist: the parse fails with exactly one message, whatever its
    // text.
    EXPECT_FALSE(Parse(data, m_dir.path() / "absent.xls"));
    EXPECT_EQ(messages.Texts().size(), 1u);
}

TEST_F(ParseJob, DoneEventIsSetExactlyOncePerParse)
{
    const auto source = m_dir.Write("bare.xls", TwoSheetStream(5));
    // One manager is reused for three parses in turn.
    CFileParsingManager manager;
    // The constructor leaves the event signalled, and a successful WaitFor consumes the signal.
    EXPECT_TRUE(g_hParseDoneEvent.WaitFor(0ms)); // the constructor's signal
    for (int parse = 0; parse < 3; ++parse) {
        CExcelData data;
        data.SetFileName(TextFromPath(source));
        ASSERT_TRUE(manager.StartParsing(&data));
        ASSERT_TRUE(g_hParseDoneEvent.WaitFor(kParseTimeout));
        // A second wait must time out: the worker signalled once for this parse and the first wait
        // consumed it.
        EXPECT_FALSE(g_hParseDoneEvent.WaitFor(50ms));
        EXPECT_EQ(g_bParseSucceeded.load(), 1);
        EXPECT_EQ(g_bParseRunning.load(), 0);
    }
}

TEST_F(ParseJob, AGlobalsRecordThatCannotBeKeptIsReportedAndFailsTheParse)
{
    // The walk keeps its records in files named by a sequence number; the
    // names it takes next are made to exist already, so its writes fail.
    struct Case {
        const char* what;
        std::u16string suffix; // of the names taken
    };
    // The empty suffix blocks the names of the record files themselves; "Temp" blocks the names
    // with that suffix, used for rebuilt shared strings.
    const Case cases[] = {{"record files", u""}, {"rebuilt shared strings", u"Temp"}};
    const auto source = m_dir.Write("bare.xls", TwoSheetStream(5));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::filesystem::path> taken;
        // The parse takes numbers after the current g_nRawRecordSeq, so pre-creating the 20 names
        // that follow makes its first writes meet existing files, which it must not write through.
        const int32_t next = g_nRawRecordSeq.load() + 1;
        for (int32_t n = next; n < next + 20; ++n) {
            taken.push_back(PathFromText(CFileNameManager().GetTempRecordName(n) + c.suffix));
            const int fd = CreateExclusiveFile(taken.back());
            ASSERT_GE(fd, 0);
            ::close(fd);
        }
        CRecordingMessageSink messages;
        CScopedMessageSink scoped(messages);
        CExcelData data;
        // The parse must fail with the single write-failure message; the blocking files are
        // removed afterwards so they cannot affect later tests.
        EXPECT_FALSE(Parse(data, source));
        EXPECT_EQ(messages.Texts(), std::vector<std::u16string>{u"error code 0x03 : Fail to write temporary file"});
        for (const auto& path : taken)
            std::filesystem::remove(path);
    }
}

TEST(ParseJobTempFolder, AnUnusableTmpdirFallsBackToTmpAndTheParseKeepsItsStrings)
{
    // The private folder is made once per process: each case runs in a new one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto check = [](const std::string& tmpdir) {
        ScratchDir dir;
        const auto source = dir.Write("bare.xls", TwoSheetStream(5));
        // The "file" case puts a regular file where TMPDIR points; the "missing" case points at a
        // path that does not exist.
        if (tmpdir == "file")
            dir.Write("file", {1});
        ::setenv("TMPDIR", (dir.path() / tmpdir).c_str(), 1);
        // A private folder whose parent is /tmp shows the unusable TMPDIR was passed over.
        bool kept = PrivateTempFolder().parent_path() == "/tmp";
        {
            CRecordingMessageSink messages;
            CScopedMessageSink scoped(messages);
            CExcelData data;
            data.SetFileName(TextFromPath(source));
            // ParseSourceFile runs the parse on this thread, without the manager or the done
            // event; it must succeed with no message and read the shared strings from the fallback
            // folder.
            kept = kept && ParseSourceFile(&data) && messages.Texts().empty();
            const auto sheets = Recovered(data);
            kept = kept && sheets.size() == 2 && sheets[0].texts == Expected(u"First", 5, 100).texts;
        }
        // std::exit runs no destructors of local objects, so dir is removed by hand; data's block
        // has already closed.
        std::filesystem::remove_all(dir.path());
        // The exit code carries the result to the parent: 0 only when every check held.
        std::exit(kept ? 0 : 1);
    };
    for (const char* tmpdir : {"missing", "file"})
        EXPECT_EXIT(check(tmpdir), ::testing::ExitedWithCode(0), "") << tmpdir;
}

namespace {

// Runs action once, from the worker, at the first progress report.
class HookProgress : public IProgressSink {
public:
    explicit HookProgress(std::function<void()> action) : m_action(std::move(action)) {}
    void SetRange(int64_t, int64_t) override {}
    void SetPos(int64_t) override
    {
        // exchange returns the old flag, so only the first SetPos runs the action although the
        // worker keeps reporting.
        if (!m_done.exchange(true))
            m_action();
    }

private:
    std::function<void()> m_action;
    std::atomic<bool> m_done{false};
};

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User plus system CPU time of the whole process, in seconds: 1 s of user time and 250000 µs
    // of system time give 1.25.
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

TEST_F(ParseJob, StopEndsTheParseAtTheNextTest)
{
    // 2000 rows per sheet leave the worker plenty of work after its first report.
    const auto source = m_dir.Write("bare.xls", TwoSheetStream(2000));
    // The stop is requested from the worker itself, at its first progress report.
    HookProgress stop([] { g_bSkipParse.store(1); });
    CExcelData data;
    data.SetFileName(TextFromPath(source));
    data.m_pParseProgress = &stop;
    CFileParsingManager manager;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(manager.StartParsing(&data));
    ASSERT_TRUE(g_hParseDoneEvent.WaitFor(kParseTimeout));
    // The parse must end well within the timeout, not after reading every row; the worker must
    // also reset the stop flag and count no numeric cell.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    EXPECT_EQ(g_bParseSucceeded.load(), 0);
    EXPECT_EQ(g_bSkipParse.load(), 0);
    EXPECT_EQ(g_bParseRunning.load(), 0);
    EXPECT_EQ(g_nNumericCells.load(), 0);
}

namespace {

// Requests a stop, from the worker, when a phase reports that it reached
// the end of the range [0, target].
class StopAtRangeEnd : public IProgressSink {
public:
    explicit StopAtRangeEnd(int64_t target) : m_target(target) {}
    // m_upper starts at -1, so no position can trigger a stop before a range is set.
    void SetRange(int64_t, int64_t upper) override { m_upper = upper; }
    void SetPos(int64_t position) override
    {
        // Stops only when the range's upper bound and the position both equal target: with target
        // 40, a range [0, 40] reaching 40 stops, while [0, 80] passing 40 does not.
        if (m_upper == m_target && position == m_target)
            g_bSkipParse.store(1);
    }

private:
    const int64_t m_target;
    int64_t m_upper = -1;
};

} // namespace

TEST_F(ParseJob, AStopAsTheSheetPhasesBeginEndsTheParseBeforeThem)
{
    // The globals name one sheet; the scan finds three. The stop comes with
    // the globals walk's last report, so no further sheet is listed.
    const auto sheet = Concat({BiffBof(0x0010), NumberRecord(0, 0, 1), BiffEof()});
    const size_t globalsSize = BiffBof(0x0005).size() + BoundSheetRecord(0, "Named").size() + BiffEof().size();
    const auto bytes = Concat({BiffBof(0x0005), BoundSheetRecord(static_cast<uint32_t>(globalsSize), "Named"),
                               BiffEof(), sheet, sheet, sheet});
    // If bytes.size() / 2 equalled globalsSize, the stop could match a report from the scan; this
    // assertion rules that out.
    ASSERT_NE(bytes.size() / 2, globalsSize); // the scan's own last report differs
    // The target is the globals' byte size, the end of the globals walk's range.
    StopAtRangeEnd stop(static_cast<int64_t>(globalsSize));
    CExcelData data;
    data.SetFileName(TextFromPath(m_dir.Write("three.xls", bytes)));
    data.m_pParseProgress = &stop;
    CFileParsingManager manager;
    ASSERT_TRUE(manager.StartParsing(&data));
    ASSERT_TRUE(g_hParseDoneEvent.WaitFor(kParseTimeout));
    EXPECT_EQ(g_bParseSucceeded.load(), 0);
    EXPECT_EQ(g_bSkipParse.load(), 0);
    ASSERT_EQ(data.m_pWorkBookList->m_nCount, 1);
    // Only the sheet named in the globals is listed, and no cell is read.
    EXPECT_EQ(data.m_pWorkBookList->m_pHead->m_SheetList.m_nCount, 1);
    EXPECT_EQ(g_nNumericCells.load(), 0);
}

TEST_F(ParseJob, PauseHoldsTheWorkerWithoutCpuUntilResumed)
{
    const auto source = m_dir.Write("bare.xls", TwoSheetStream(500));
    CFileParsingManager manager;
    // The manager is suspended from inside the worker at its first progress report, so the pause
    // begins mid-parse.
    HookProgress pause([&manager] { manager.SuspendParsing(); });
    CExcelData data;
    data.SetFileName(TextFromPath(source));
    data.m_pParseProgress = &pause;
    ASSERT_TRUE(manager.StartParsing(&data));
    // Gives the worker time to reach the pause before measuring.
    std::this_thread::sleep_for(100ms);
    const double cpuBefore = ProcessCpuSeconds();
    const int64_t progress = g_nParseProgress.load();
    EXPECT_FALSE(g_hParseDoneEvent.WaitFor(300ms));
    // Over the 300 ms wait the process may use under 0.1 s of CPU and the progress value must not
    // move, so the worker waits rather than spins.
    EXPECT_LT(ProcessCpuSeconds() - cpuBefore, 0.1);
    EXPECT_EQ(g_nParseProgress.load(), progress);
    EXPECT_EQ(g_bParseRunning.load(), 1);
    manager.ResumeParsing();
    ASSERT_TRUE(g_hParseDoneEvent.WaitFor(kParseTimeout));
    EXPECT_EQ(g_bParseSucceeded.load(), 1);
    // After resuming every cell is counted: 500 rows × 2 sheets × a NUMBER and an RK each gives
    // 2000.
    EXPECT_EQ(g_nNumericCells.load(), 2000);
}

TEST_F(ParseJob, StopWhilePausedEndsTheParsePromptly)
{
    const auto source = m_dir.Write("bare.xls", TwoSheetStream(500));
    CFileParsingManager manager;
    HookProgress pause([&manager] { manager.SuspendParsing(); });
    CExcelData data;
    data.SetFileName(TextFromPath(source));
    data.m_pParseProgress = &pause;
    ASSERT_TRUE(manager.StartParsing(&data));
    // The done event stays unset while the worker is paused.
    EXPECT_FALSE(g_hParseDoneEvent.WaitFor(100ms));
    // The stop is stored before resuming, so the worker meets it as soon as it wakes and ends
    // within 1 s without success.
    g_bSkipParse.store(1);
    manager.ResumeParsing();
    ASSERT_TRUE(g_hParseDoneEvent.WaitFor(1s));
    EXPECT_EQ(g_bParseSucceeded.load(), 0);
}

namespace {

class NoThreadManager : public CFileParsingManager {
protected:
    // Always reports that no worker thread could be made.
    bool CreateWorker(CWorkerThread&, CExcelData*) override { return false; }
};

} // namespace

TEST_F(ParseJob, StartThatCannotMakeAThreadRollsBack)
{
    NoThreadManager manager;
    // Consumes the constructor's signal, so the check at the end shows the failed start set the
    // event again.
    ASSERT_TRUE(g_hParseDoneEvent.WaitFor(0ms));
    CExcelData data;
    data.SetFileName(u"/nonexistent");
    // The start must fail and undo its state: not running, not succeeded, and the done event set
    // so a waiter does not block.
    EXPECT_FALSE(manager.StartParsing(&data));
    EXPECT_EQ(g_bParseRunning.load(), 0);
    EXPECT_EQ(g_bParseSucceeded.load(), 0);
    EXPECT_TRUE(g_hParseDoneEvent.WaitFor(0ms));
}
