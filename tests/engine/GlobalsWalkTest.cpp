/*
 * Builds BIFF8 byte streams from small record helpers, writes them to a scratch file and walks
 * them as a parse does. ScanBOFRecords finds the substreams, BuildWorkBooks makes the workbooks,
 * and ScanWorkBooks reads each globals substream into the workbook's lists and sheet list, in that
 * order. The tests then inspect the resulting CExcelData through the Walked holder and the
 * counting helpers. Some tests touch process-wide state (g_nTextCells, g_nRawRecordSeq,
 * g_bSkipParse, g_bPauseParse); flags are cleared again after use, and counters are reset or
 * compared before and after. Most tests also check that no private temporary files remain after
 * the walk.
 */
#include "ByteBuilder.h"
#include "CBlockReader.h"
#include "CExcelBOFRecord.h"
#include "CExcelContinueRecordOffset.h"
#include "CExcelData.h"
#include "CExcelProcessData.h"
#include "CExcelRawRecordData.h"
#include "CExcelScanFile.h"
#include "CExcelScanWorkBook.h"
#include "CExcelWorkBook.h"
#include "ParseState.h"
#include "TestFiles.h"
#include "Text.h"
#include "WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

constexpr uint16_t kContinue = 0x003C;
// BOF substream kinds passed to BiffBof: each globals BOF starts a workbook and each worksheet BOF
// a sheet substream.
constexpr uint16_t kGlobals = 0x0005;
constexpr uint16_t kWorksheet = 0x0010;

// The body holds the stream position, then visibility, sheet type, a one-byte name length and a
// zero flags byte. Visibility defaults to 0; tests pass 1 or 2 to see it carried onto the sheet.
std::vector<uint8_t> Boundsheet(uint32_t position, uint8_t type, const std::string& name, uint8_t visibility = 0)
{
    return BiffRecord(0x0085, ByteBuilder{}
                                  .u32(position)
                                  .u8(visibility)
                                  .u8(type)
                                  .u8(static_cast<uint8_t>(name.size()))
                                  .u8(0) // 8-bit characters
                                  .ascii(name));
}

std::vector<uint8_t> Font(uint16_t twips, const std::string& name)
{
    return BiffRecord(0x0031, ByteBuilder{}
                                  .u16(twips)
                                  .u16(0)
                                  .u16(8)
                                  .u16(400)
                                  .u16(0)
                                  .u8(0)
                                  .u8(0)
                                  .u8(0)
                                  .u8(0)
                                  .u8(static_cast<uint8_t>(name.size()))
                                  .u8(0)
                                  .ascii(name));
}

std::vector<uint8_t> Format(uint16_t index, const std::string& code)
{
    return BiffRecord(0x041E, ByteBuilder{}.u16(index).u16(static_cast<uint16_t>(code.size())).u8(0).ascii(code));
}

// The body starts with the font and format indexes and is then zero-padded or cut to length. 20
// gives a full body, and the tests pass 18 to get one the walk must skip.
std::vector<uint8_t> XF(uint16_t font, uint16_t format, size_t length = 20)
{
    std::vector<uint8_t> body = ByteBuilder{}.u16(font).u16(format);
    body.resize(length, 0);
    return BiffRecord(0x00E0, body);
}

// The name length sits in the fourth byte and the formula length is zero, so the name's
// characters, after a zero flags byte, end the body.
std::vector<uint8_t> Name(const std::string& name)
{
    return BiffRecord(0x0018, ByteBuilder{}
                                  .u16(0)
                                  .u8(0)
                                  .u8(static_cast<uint8_t>(name.size()))
                                  .u16(0) // no formula
                                  .fill(8, 0)
                                  .u8(0)
                                  .ascii(name));
}

// An SST body with 8-bit strings.
std::vector<uint8_t> SstBody(uint32_t total, const std::vector<std::string>& strings, uint32_t unique = UINT32_MAX)
{
    ByteBuilder b;
    // unique falls back to the number of strings given; passing another value lets a header
    // disagree with its body.
    b.u32(total).u32(unique == UINT32_MAX ? static_cast<uint32_t>(strings.size()) : unique);
    for (const auto& s : strings)
        b.u16(static_cast<uint16_t>(s.size())).u8(0).ascii(s);
    return b;
}

// Owns the scratch directory holding the walked file and the CExcelData built from it. dir is
// declared first, so it is destroyed after data.
struct Walked {
    ScratchDir dir;
    std::unique_ptr<CExcelData> data = std::make_unique<CExcelData>();

    // Follows m_pNext n times from the head with no end check, so n must be below Books().
    const CExcelWorkBook& Book(int n = 0) const
    {
        const CExcelWorkBook* book = data->m_pWorkBookList->m_pHead;
        while (n-- > 0)
            book = book->m_pNext;
        return *book;
    }
    int Books() const { return data->m_pWorkBookList->m_nCount; }
};

// Writes the bytes as the working file, finds the substreams and walks the
// globals, as a parse does.
std::unique_ptr<Walked> Walk(const std::vector<uint8_t>& bytes, bool copiedStream = false, bool* completed = nullptr)
{
    auto walked = std::make_unique<Walked>();
    const auto path = TextFromPath(walked->dir.Write("book.bin", bytes));
    // With copiedStream, the file name points at a source.xls that is never written, while the
    // working file name carries the written bytes.
    walked->data->SetFileName(copiedStream ? TextFromPath(walked->dir.path() / "source.xls") : path);
    if (copiedStream)
        walked->data->SetWorkingFileName(path);
    // The scanner reads the same written path; its three steps must run in this order, since each
    // needs the lists the one before filled.
    CExcelScanFile scan;
    scan.SetFileName(path);
    scan.ScanBOFRecords(walked->data.get());
    CExcelProcessData().BuildWorkBooks(walked->data.get());
    const bool done = scan.ScanWorkBooks(walked->data.get());
    // completed reports what ScanWorkBooks returned; the walked data is returned either way.
    if (completed)
        *completed = done;
    return walked;
}

std::vector<std::u16string> SheetNames(const CExcelWorkBook& book)
{
    std::vector<std::u16string> names;
    for (const CExcelWorkSheet* s = book.m_SheetList.m_pHead; s; s = s->m_pNext)
        names.push_back(s->GetName());
    return names;
}

std::vector<std::u16string> Strings(const CExcelWorkBook& book)
{
    std::vector<std::u16string> out;
    bool found = true;
    // Indices are asked for from 0 upward, and the first one GetSSTString reports as not found
    // ends the list.
    for (uint32_t i = 0; found; ++i) {
        std::u16string text = book.GetSSTString(i, found);
        if (found)
            out.push_back(text);
    }
    return out;
}

template <typename T>
int Count(const CTList<T>& list)
{
    // Counts by following m_pNext from the head rather than reading m_nCount, so the links
    // themselves are checked.
    int n = 0;
    for (const T* r = list.m_pHead; r; r = r->m_pNext)
        ++n;
    return n;
}

} // namespace

TEST(GlobalsWalk, BuildsEveryGlobalsListInFileOrder)
{
    // The FONT after the EOF lies outside the globals substream and must not be read, which keeps
    // the font count at 2.
    const auto globals = Concat({
        BiffBof(kGlobals),
        Font(200, "Arial"),
        Font(240, "Courier"),
        Format(164, "0.000"),
        XF(1, 164),
        XF(0, 0, 18), // not an XF body: skipped
        XF(0, 14),
        BiffRecord(0x0293, ByteBuilder{}.u16(0x8000).u8(0).u8(0xFF)),
        BiffRecord(0x0092, ByteBuilder{}.u16(1).u32(0x00112233)),
        Boundsheet(0, 0, "Data", 1),
        Boundsheet(0, 2, "Chart1"),
        Boundsheet(0, 1, "Macro"),
        BiffRecord(0x01AE, ByteBuilder{}.u16(2).u16(0x0401)),
        BiffRecord(0x0017, ByteBuilder{}.u16(1).u16(0).u16(1).u16(1)),
        Name("Rates"),
        BiffRecord(0x00FC, SstBody(7, {"alpha", "beta"})),
        BiffEof(),
        Font(300, "After EOF"),
    });
    // Two worksheet substreams follow the globals, which name three BOUNDSHEETs, one of them a
    // chart.
    const auto walked = Walk(Concat({globals, BiffBof(kWorksheet), BiffEof(), BiffBof(kWorksheet), BiffEof()}));
    ASSERT_EQ(walked->Books(), 1);
    const CExcelWorkBook& book = walked->Book();
    ASSERT_EQ(Count(book.m_FontList), 2);
    EXPECT_EQ(book.GetFont(1)->GetName(), u"Courier");
    // Three XF records were written and the 18-byte one is dropped, so index 1 is the third, with
    // format 14.
    ASSERT_EQ(Count(book.m_XFList), 2);
    EXPECT_EQ(book.GetXF(1)->GetFormatIndex(), 14);
    EXPECT_EQ(book.GetNumberFormat(0), u"0.000");
    EXPECT_EQ(Count(book.m_FormatList), 1);
    EXPECT_EQ(Count(book.m_StyleList), 1);
    EXPECT_EQ(Count(book.m_PaletteList), 1);
    EXPECT_EQ(Count(book.m_SupBookList), 1);
    ASSERT_EQ(Count(book.m_ExternSheetList), 1);
    // The single reference names sheet index 1. It resolves through the bound-sheet names, charts
    // included, so it yields Chart1 even though the chart gets no sheet.
    EXPECT_EQ(book.m_ExternSheetList.m_pHead->GetSheetName(0, &book), u"Chart1");
    // Defined names are looked up here from index 1; the only NAME is Rates.
    EXPECT_EQ(book.GetDefinedName(1), u"Rates");
    // The SST total of 7 does not add strings; only the two in the body are found.
    EXPECT_EQ(Strings(book), (std::vector<std::u16string>{u"alpha", u"beta"}));
    EXPECT_EQ(book.m_BoundSheetNames, (std::vector<std::u16string>{u"Data", u"Chart1", u"Macro"}));
    // Charts get no sheet. The first worksheet BOF is the worksheet's; a
    // macro sheet's own BOF is of another kind, so the second is unnamed.
    EXPECT_EQ(SheetNames(book), (std::vector<std::u16string>{u"Data", u"Macro", u"unknown1"}));
    EXPECT_EQ(book.m_SheetList.m_pHead->m_nVisibility, 1);
    // The first sheet starts where the globals end, at the first worksheet BOF; the zero positions
    // in the BOUNDSHEETs do not place it.
    EXPECT_EQ(book.m_SheetList.m_pHead->m_nStart, globals.size());
    EXPECT_TRUE(PrivateTempFiles().empty());
}

// DATEMODE says which date system the workbook's serial numbers count in.
TEST(GlobalsWalk, ReadsTheDateSystem)
{
    const auto datemode = [](uint16_t value) { return BiffRecord(0x0022, ByteBuilder{}.u16(value)); };
    // Three globals substreams give three workbooks: one with DATEMODE 1, one with DATEMODE 0 and
    // one with none, which must leave m_bDate1904 false.
    const auto walked = Walk(Concat({BiffBof(kGlobals), datemode(1), BiffEof(), BiffBof(kGlobals), datemode(0),
                                     BiffEof(), BiffBof(kGlobals), BiffEof()}));
    ASSERT_EQ(walked->Books(), 3);
    std::vector<bool> systems;
    for (const CExcelWorkBook* book = walked->data->m_pWorkBookList->m_pHead; book; book = book->m_pNext)
        systems.push_back(book->m_bDate1904);
    EXPECT_EQ(systems, (std::vector<bool>{true, false, false}));
}

TEST(GlobalsWalk, SharedStringTotalCountsAsTextCells)
{
    // The text-cell counter is process-wide, so it is reset before and after.
    ResetParseCounters();
    Walk(Concat({BiffBof(kGlobals), BiffRecord(0x00FC, SstBody(9, {"a", "b"})), BiffEof()}));
    // The counter takes the SST's total field, 9, not the two strings its body holds.
    EXPECT_EQ(g_nTextCells.load(), 9);
    ResetParseCounters();
}

TEST(GlobalsWalk, ContinueMergeKeepsOffsetsAndHeldBackBytes)
{
    ScratchDir dir;
    const std::vector<uint8_t> format = Format(164, "0.0");
    std::vector<uint8_t> first(10, 0xA1);
    std::vector<uint8_t> second(20, 0xB2);
    first[0] = 0x01;
    second[0] = 0x00;
    // A FORMAT and two CONTINUEs of 10 and 20 body bytes with distinct first bytes. Then come a
    // record of type 0, an empty CONTINUE and a second FORMAT.
    const auto path = dir.Write("f", Concat({format, BiffRecord(kContinue, first), BiffRecord(kContinue, second),
                                             BiffRecord(0x0000, {}), // empty CONTINUE-less record
                                             BiffRecord(kContinue, {}), Format(165, "x")}));
    CBlockReader file;
    ASSERT_TRUE(file.Open(path));
    CExcelScanWorkBook walker;
    uint64_t position = 0;
    // One ReadRecord call takes the FORMAT and both CONTINUEs as a single record.
    ASSERT_TRUE(walker.ReadRecord(file, position));
    const uint32_t body = static_cast<uint32_t>(format.size() - 4);
    // The merged size is the 4-byte header plus the FORMAT body plus 9 and 19, because the first
    // byte of each CONTINUE is held back from the data and kept in its offset entry.
    EXPECT_EQ(walker.GetCurrentRecord()->GetSize(), 4 + body + 9 + 19);
    // The position still moves past both CONTINUEs whole: 4 + 10 and 4 + 20 bytes.
    EXPECT_EQ(position, format.size() + 14 + 24);
    const CExcelContinueRecordOffset* entry = walker.GetContinueOffsets()->m_pHead;
    ASSERT_NE(entry, nullptr);
    // Offsets count into the merged record, header included. The first CONTINUE's data starts
    // right after the FORMAT body, and the second starts 9 bytes later.
    EXPECT_EQ(entry->m_nOffset, 4 + body);
    EXPECT_EQ(entry->m_nFirstByte, 0x01u);
    ASSERT_NE(entry->m_pNext, nullptr);
    EXPECT_EQ(entry->m_pNext->m_nOffset, 4 + body + 9);
    EXPECT_EQ(entry->m_pNext->m_nFirstByte, 0x00u);

    // An unknown record is stepped over by its header: no file is made.
    const int32_t before = g_nRawRecordSeq.load();
    ASSERT_TRUE(walker.ReadRecord(file, position));
    EXPECT_EQ(walker.GetCurrentRecord(), nullptr);
    EXPECT_EQ(g_nRawRecordSeq.load(), before);
    // A CONTINUE of body length 0 moves the walk by its header alone.
    const uint64_t at = position;
    ASSERT_TRUE(walker.ReadRecord(file, position));
    EXPECT_EQ(position, at + 4);
    ASSERT_TRUE(walker.ReadRecord(file, position));
    EXPECT_EQ(walker.GetCurrentType(), 0x041E);
    // After the last FORMAT the file is exhausted, so the next ReadRecord returns false.
    EXPECT_FALSE(walker.ReadRecord(file, position));
}

TEST(GlobalsWalk, ExternSheetContinueDataStaysWhole)
{
    // Three references, the third carried over into a CONTINUE.
    const std::vector<uint8_t> head = ByteBuilder{}.u16(3).u16(0).u16(0).u16(0).u16(0).u16(1).u16(1);
    const std::vector<uint8_t> rest = ByteBuilder{}.u16(0).u16(2).u16(2);
    // The three BOUNDSHEETs give the names A, B and C for sheet indexes 0, 1 and 2.
    const auto walked = Walk(Concat({BiffBof(kGlobals), Boundsheet(0, 0, "A"), Boundsheet(0, 0, "B"),
                                     Boundsheet(0, 0, "C"), BiffRecord(0x01AE, ByteBuilder{}.u16(3).u16(0x0401)),
                                     BiffRecord(0x0017, head), BiffRecord(kContinue, rest), BiffEof()}));
    const CExcelWorkBook& book = walked->Book();
    ASSERT_EQ(Count(book.m_ExternSheetList), 1);
    // Index 2 resolves to C only if the third reference is read whole from the CONTINUE, its first
    // byte included.
    EXPECT_EQ(book.m_ExternSheetList.m_pHead->GetSheetName(2, &book), u"C");
}

TEST(GlobalsWalk, OverlongLengthTakesTheHeaderOnly)
{
    // A record claiming 9000 bytes: the walk goes on 4 bytes later, where a
    // FONT record lies inside what it claimed.
    const auto walked = Walk(Concat({BiffBof(kGlobals), ByteBuilder{}.u16(0x0031).u16(9000).data(),
                                     Font(200, "Inside"), BiffEof()}));
    // Two fonts result: one from the overlong header itself, and Inside at index 1.
    ASSERT_EQ(Count(walked->Book().m_FontList), 2);
    EXPECT_EQ(walked->Book().GetFont(1)->GetName(), u"Inside");
}

TEST(GlobalsWalk, BoundSheetNames)
{
    const auto walked = Walk(Concat({
        BiffBof(kGlobals),
        BiffRecord(0x0085, ByteBuilder{}.u32(0).u8(0).u8(0).u8(3).u8(0x01).utf16(u"\u0416ab")),
        BiffRecord(0x0085, ByteBuilder{}.u32(0).u8(2).u8(0).u8(0).u8(0)),
        BiffRecord(0x0085, ByteBuilder{}.u32(0).u8(0).u8(0).u8(9).u8(0).ascii("Cut")),
        BiffRecord(0x0085, ByteBuilder{}.u32(0).u8(0).u8(6).u8(6).u8(0).ascii("Module")),
        BiffEof(),
    }));
    EXPECT_EQ(SheetNames(walked->Book()), (std::vector<std::u16string>{u"\u0416ab", u"unnamed", u"Cut"}));
    EXPECT_EQ(walked->Book().m_BoundSheetNames.back(), u"Module");
    EXPECT_EQ(walked->Book().m_SheetList.m_pHead->m_pNext->m_nVisibility, 2);
}

TEST(GlobalsWalk, SheetPlacementOnTheRawFileAndOnACopiedStream)
{
    // The positions 5000 and 6000 lie beyond the end of this stream, so no BOF is found there.
    const auto globals = Concat({BiffBof(kGlobals), Boundsheet(5000, 0, "Sheet1"), Boundsheet(6000, 0, "Sheet2"),
                                 BiffEof()});
    const auto sheet = Concat({BiffBof(kWorksheet), BiffEof()});
    // There are three worksheet substreams for two BOUNDSHEETs, so the third sheet is named
    // unknown2, after its place among the file's worksheet BOFs.
    const auto bytes = Concat({globals, sheet, sheet, sheet});
    const uint64_t s0 = globals.size();
    const uint64_t s1 = s0 + sheet.size();
    const uint64_t s2 = s1 + sheet.size();
    const std::vector<std::u16string> names = {u"Sheet1", u"Sheet2", u"unknown2"};

    // On the raw file, each sheet spans from its BOF to the next one, and the last ends at the end
    // of the file.
    const auto raw = Walk(bytes);
    EXPECT_EQ(SheetNames(raw->Book()), names);
    const CExcelWorkSheet* sheet1 = raw->Book().m_SheetList.m_pHead;
    EXPECT_EQ(sheet1->m_nStart, s0);
    EXPECT_EQ(sheet1->m_nEnd, s1);
    EXPECT_EQ(sheet1->m_pNext->m_nStart, s1);
    EXPECT_EQ(sheet1->m_pNext->m_pNext->m_nStart, s2);
    EXPECT_EQ(sheet1->m_pNext->m_pNext->m_nEnd, bytes.size());

    const auto copied = Walk(bytes, true);
    EXPECT_EQ(SheetNames(copied->Book()), names);
    const CExcelWorkSheet* named = copied->Book().m_SheetList.m_pHead;
    // Positions that lead to no worksheet BOF give way to the BOFs the scan
    // found, in order.
    EXPECT_EQ(named->m_nStart, s0);
    EXPECT_EQ(named->m_pNext->m_nStart, s1);
    EXPECT_EQ(named->m_pNext->m_pNext->m_nStart, s2);
    EXPECT_EQ(named->m_pNext->m_pNext->m_nEnd, bytes.size());
}

TEST(GlobalsWalk, NamedSheetWithoutABofOnTheRawFileStaysEmpty)
{
    const auto bytes = Concat({BiffBof(kGlobals), Boundsheet(0, 0, "Only"), Boundsheet(20, 0, "Ghost"), BiffEof(),
                               BiffBof(kWorksheet), BiffEof()});
    const auto walked = Walk(bytes);
    const CExcelWorkSheet* ghost = walked->Book().m_SheetList.m_pTail;
    EXPECT_EQ(ghost->GetName(), u"Ghost");
    // With one worksheet BOF for two names, Ghost gets an empty span at the end of the file.
    EXPECT_EQ(ghost->m_nStart, bytes.size());
    EXPECT_EQ(ghost->m_nEnd, bytes.size());
}

TEST(GlobalsWalk, TwoWorkbooksMatchTheirOwnSheets)
{
    const auto sheet = Concat({BiffBof(kWorksheet), BiffEof()});
    const auto first = Concat({BiffBof(kGlobals), Boundsheet(0, 0, "A"), BiffEof()});
    const auto second = Concat({BiffBof(kGlobals), Boundsheet(0, 0, "B"), BiffEof()});
    // The layout is globals A, one sheet, globals B, then two sheets.
    const auto walked = Walk(Concat({first, sheet, second, sheet, sheet}));
    ASSERT_EQ(walked->Books(), 2);
    EXPECT_EQ(walked->Book(0).m_nStart, 0u);
    EXPECT_EQ(SheetNames(walked->Book(0)), (std::vector<std::u16string>{u"A"}));
    // Each workbook takes only the worksheet BOFs after its own globals. B's second sheet is the
    // file's third worksheet, hence unknown2.
    EXPECT_EQ(SheetNames(walked->Book(1)), (std::vector<std::u16string>{u"B", u"unknown2"}));
    EXPECT_EQ(walked->Book(1).m_SheetList.m_pHead->m_nStart, first.size() + sheet.size() + second.size());
}

TEST(BofList, CreateWorkSheetCountsSheetsPerWorkbookAndNamesAcrossTheFile)
{
    // Seven BOF entries 100 bytes apart: globals at 0 and 300, and worksheets at 100, 200, 400,
    // 500 and 600.
    CExcelBOFRecordList list;
    const char16_t* kinds[] = {CExcelBOFRecord::kGlobalsName,   CExcelBOFRecord::kWorksheetName,
                               CExcelBOFRecord::kWorksheetName, CExcelBOFRecord::kGlobalsName,
                               CExcelBOFRecord::kWorksheetName, CExcelBOFRecord::kWorksheetName,
                               CExcelBOFRecord::kWorksheetName};
    uint64_t offset = 0;
    for (const char16_t* kind : kinds) {
        CExcelBOFRecord entry;
        entry.m_strName = kind;
        entry.m_nStart = offset;
        entry.m_nEnd = offset + 100;
        offset += 100;
        list.AddCopy(entry);
    }
    // Sheet 2 of workbook 1 is that workbook's third worksheet, the entry at 600. Its name counts
    // worksheets across the whole file, where it is the fifth, so index 4.
    std::unique_ptr<CExcelWorkSheet> sheet(list.CreateWorkSheet(2, 1));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetName(), u"unknown4");
    EXPECT_EQ(sheet->m_nStart, 600u);
    EXPECT_EQ(sheet->m_nEnd, 700u);
    // Workbook 1 has only three worksheets, so index 3 gives null.
    EXPECT_EQ(list.CreateWorkSheet(3, 1), nullptr);
    std::unique_ptr<CExcelWorkSheet> firstSheet(list.CreateWorkSheet(0, 0));
    EXPECT_EQ(firstSheet->GetName(), u"unknown0");
}

TEST(GlobalsWalk, DamagedGlobalsWalkToTheEndWithoutFiles)
{
    // Pseudo-random bytes from a fixed seed, so every run sees the same garbage.
    std::vector<uint8_t> garbage(70000);
    uint32_t state = 99;
    for (auto& b : garbage) {
        state = state * 1103515245u + 12345u;
        b = static_cast<uint8_t>(state >> 16);
        if (b == 0x09)
            b = 0x0A;
    }
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each case starts with a globals BOF and then breaks the stream: a long zero run, a FONT
    // claiming 40 bytes with 2 present, a 3-byte header, and a CONTINUE claiming 30 bytes with 1
    // present.
    const Case cases[] = {
        {"zero-filled", Concat({BiffBof(kGlobals), std::vector<uint8_t>(100000, 0)})},
        {"truncated font", Concat({BiffBof(kGlobals), ByteBuilder{}.u16(0x0031).u16(40).u16(200).data()})},
        {"truncated header", Concat({BiffBof(kGlobals), ByteBuilder{}.u16(0x00FC).u8(7).data()})},
        {"truncated continue", Concat({BiffBof(kGlobals), BiffRecord(0x00FC, SstBody(1, {"abc"})),
                                       ByteBuilder{}.u16(kContinue).u16(30).u8(1).data()})},
        {"garbage", Concat({BiffBof(kGlobals), garbage})},
    };
    // Every case must still finish the walk, give one workbook and leave no temporary files.
    for (const Case& c : cases) {
        bool completed = false;
        const auto walked = Walk(c.bytes, false, &completed);
        EXPECT_TRUE(completed) << c.what;
        EXPECT_EQ(walked->Books(), 1) << c.what;
        EXPECT_TRUE(PrivateTempFiles().empty()) << c.what;
    }
    // The zero-filled region costs no raw record file at all.
    const int32_t before = g_nRawRecordSeq.load();
    Walk(cases[0].bytes);
    EXPECT_EQ(g_nRawRecordSeq.load(), before);
}

TEST(GlobalsWalk, StopFlagEndsTheWalkAtOnce)
{
    // Had the flag been ignored, these 2000 FONTs would fill the font list. Zero fonts shows the
    // walk stopped before reading any of them.
    std::vector<std::vector<uint8_t>> parts = {BiffBof(kGlobals)};
    for (int i = 0; i < 2000; ++i)
        parts.push_back(Font(200, "F"));
    parts.push_back(BiffEof());
    std::vector<uint8_t> bytes;
    for (const auto& p : parts)
        bytes.insert(bytes.end(), p.begin(), p.end());
    auto walked = std::make_unique<Walked>();
    const auto path = TextFromPath(walked->dir.Write("book.bin", bytes));
    walked->data->SetFileName(path);
    CExcelScanFile scan;
    scan.SetFileName(path);
    ASSERT_TRUE(scan.ScanBOFRecords(walked->data.get()));
    CExcelProcessData().BuildWorkBooks(walked->data.get());
    // g_bSkipParse is process-wide. It is set only around ScanWorkBooks and cleared before the
    // checks, so later tests see it clear.
    g_bSkipParse.store(1);
    const bool completed = scan.ScanWorkBooks(walked->data.get());
    g_bSkipParse.store(0);
    EXPECT_FALSE(completed);
    EXPECT_EQ(Count(walked->Book().m_FontList), 0);
    EXPECT_TRUE(PrivateTempFiles().empty());
}

TEST(GlobalsWalk, MutatedGlobalsWalkWithoutCrashOrLeftoverFiles)
{
    // The SST declares three strings whose characters carry on into the two CONTINUE records
    // below.
    const std::vector<uint8_t> sst = ByteBuilder{}.u32(3).u32(3).u16(6).u8(0).ascii("abc");
    const auto sound = Concat({
        BiffBof(kGlobals), Font(200, "Arial"), Format(164, "0.0"), XF(0, 164), Boundsheet(0, 0, "S"),
        BiffRecord(0x01AE, ByteBuilder{}.u16(1).u16(0x0401)), BiffRecord(0x0017, ByteBuilder{}.u16(1).u16(0).u16(0).u16(0)),
        Name("N"), BiffRecord(0x00FC, sst), BiffRecord(kContinue, ByteBuilder{}.u8(1).utf16(u"def").u16(2).u8(0x0C).u16(1).u32(2).ascii("gh")),
        BiffRecord(kContinue, ByteBuilder{}.u16(0).u16(1).fill(2, 0).u16(1).u8(0).ascii("z")), BiffEof(),
        BiffBof(kWorksheet), BiffEof(),
    });
    // A fixed seed, so the 60 rounds make the same mutations on every run.
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    for (int round = 0; round < 60; ++round) {
        std::vector<uint8_t> bytes = sound;
        const int flips = 1 + static_cast<int>(next() % 6);
        // Only offsets from 20 on are overwritten, so the start of the stream stays intact.
        for (int f = 0; f < flips; ++f)
            bytes[20 + next() % (bytes.size() - 20)] = static_cast<uint8_t>(next());
        const auto walked = Walk(bytes);
        // Whatever the damage, the walk must give at least one workbook and leave no temporary
        // files.
        ASSERT_GE(walked->Books(), 1) << round;
        EXPECT_TRUE(PrivateTempFiles().empty()) << round;
    }
}

TEST(GlobalsWalk, PauseHoldsTheWalkUntilResumed)
{
    auto walked = std::make_unique<Walked>();
    const auto path = TextFromPath(walked->dir.Write("book.bin", Concat({BiffBof(kGlobals), Font(200, "A"), BiffEof()})));
    walked->data->SetFileName(path);
    CExcelScanFile scan;
    scan.SetFileName(path);
    ASSERT_TRUE(scan.ScanBOFRecords(walked->data.get()));
    CExcelProcessData().BuildWorkBooks(walked->data.get());
    // The pause flag is set before the worker starts, so the walk is held from its first step.
    g_bPauseParse.Set();
    std::atomic<int> result{-1};
    CWorkerThread worker;
    ASSERT_TRUE(worker.CreateSuspended([&] { result = scan.ScanWorkBooks(walked->data.get()) ? 1 : 0; }));
    worker.Resume();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // 50 ms later, the walk has neither returned nor added the font.
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Count(walked->Book().m_FontList), 0);
    // Clearing the flag lets the walk finish. Join waits for it, so the checks below see its final
    // state.
    g_bPauseParse.Clear();
    worker.Join();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Count(walked->Book().m_FontList), 1);
}
