/*
 * Checks how the SST of a globals substream comes out when CONTINUE records cut it at any point.
 * WalkSst writes BOF, the SST, its CONTINUEs and EOF to a file and runs the full parse. Strings
 * then reads the texts of the one workbook's table. The later tests call CUnicode::Rebuild
 * directly on a merged SST record, together with the offsets where CONTINUE data began, each
 * holding the option byte that CONTINUE started with.
 */
#include "ByteBuilder.h"
#include "CExcelContinueRecordOffset.h"
#include "CExcelData.h"
#include "CExcelWorkBook.h"
#include "CFilePaser.h"
#include "CUnicode.h"
#include "TestFiles.h"
#include "Text.h"

#include <gtest/gtest.h>

namespace {

// Record ids of SST and CONTINUE.
constexpr uint16_t kSst = 0x00FC;
constexpr uint16_t kContinue = 0x003C;

// The SST body's first eight bytes: the total string count, then the unique count. The cases show
// that the unique count bounds how many strings are read.
ByteBuilder Counts(uint32_t total, uint32_t unique)
{
    ByteBuilder b;
    b.u32(total).u32(unique);
    return b;
}

// One SST layout and the texts it must give, in table order.
struct Case {
    const char* what;
    std::vector<std::vector<uint8_t>> bodies; // the SST body, then each CONTINUE body
    std::vector<std::u16string> strings;
};

// The workbook a globals substream of BOF, SST, its CONTINUEs and EOF gives.
std::unique_ptr<CExcelData> WalkSst(const ScratchDir& dir, const std::vector<std::vector<uint8_t>>& bodies)
{
    // Each bodies[i] becomes a whole record, the first under the SST id and the rest under
    // CONTINUE, between a globals BOF and an EOF.
    std::vector<uint8_t> bytes = BiffBof(0x0005);
    for (size_t i = 0; i < bodies.size(); ++i) {
        const auto record = BiffRecord(i == 0 ? kSst : kContinue, bodies[i]);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    const auto eof = BiffEof();
    bytes.insert(bytes.end(), eof.begin(), eof.end());
    const auto path = TextFromPath(dir.Write("sst.bin", bytes));
    auto data = std::make_unique<CExcelData>();
    data->SetFileName(path);
    CFilePaser parser;
    parser.SetData(data.get());
    // ScanFile runs the whole parse, so the workbook list is built from the file.
    parser.ScanFile();
    return data;
}

std::vector<std::u16string> Strings(const CExcelWorkBook& book)
{
    std::vector<std::u16string> out;
    for (const CExcelSSTData* s = book.m_SSTList.m_pHead; s; s = s->m_pNext)
        out.push_back(s->GetText());
    return out;
}

} // namespace

TEST(SstRebuild, StringsComeOutWholeWhereverContinueCutsThem)
{
    // The text of the 0x0105 case. There the CONTINUE's first byte, 0x05, is the low byte of the
    // next string's count of 261, not an option byte, because the previous string ended inside the
    // SST body.
    const std::u16string q261(261, u'q');
    // A string header is a 16-bit character count and an option byte (0x01 16-bit, 0x04 phonetic
    // block with a 32-bit size, 0x08 rich with a 16-bit run count). A CONTINUE that cuts
    // characters begins with its own option byte, and one that cuts anything else does not. In the
    // header case, count 2 is split as 0x02 before the cut and 0x00 after it.
    const Case cases[] = {
        {"8-bit and 16-bit strings, no CONTINUE",
         {Counts(2, 2).u16(3).u8(0).ascii("abc").u16(2).u8(1).utf16(u"\u00E9\u00DF")},
         {u"abc", u"\u00E9\u00DF"}},
        {"8-bit string cut after 4 characters, goes on in 16-bit",
         {Counts(1, 1).u16(10).u8(0).ascii("abcd"), ByteBuilder{}.u8(1).utf16(u"efghij")},
         {u"abcdefghij"}},
        {"16-bit string cut after 3 characters, goes on in 8-bit",
         {Counts(1, 1).u16(10).u8(1).utf16(u"ABC"), ByteBuilder{}.u8(0).ascii("DEFGHIJ")},
         {u"ABCDEFGHIJ"}},
        {"CONTINUE starts with a string whose count is 0x0105",
         {Counts(2, 2).u16(1).u8(0).ascii("x"), ByteBuilder{}.u16(0x0105).u8(0).ascii(std::string(261, 'q'))},
         {u"x", q261}},
        {"CONTINUE starts at a string's first character",
         {Counts(1, 1).u16(3).u8(0), ByteBuilder{}.u8(1).utf16(u"abc")},
         {u"abc"}},
        {"two CONTINUEs switch the width twice",
         {Counts(1, 1).u16(9).u8(0).ascii("abc"), ByteBuilder{}.u8(1).utf16(u"DEF"), ByteBuilder{}.u8(0).ascii("ghi")},
         {u"abcDEFghi"}},
        {"CONTINUE cuts the formatting runs",
         {Counts(2, 2).u16(2).u8(0x08).u16(2).ascii("ab").u16(0).u16(5).u16(1),
          ByteBuilder{}.u16(6).u16(2).u8(0).ascii("cd")},
         {u"ab", u"cd"}},
        {"CONTINUE cuts the phonetic block",
         {Counts(2, 2).u16(2).u8(0x04).u32(10).ascii("ab").fill(3, 0xEE),
          ByteBuilder{}.fill(7, 0xEE).u16(2).u8(0).ascii("cd")},
         {u"ab", u"cd"}},
        {"CONTINUE cuts a string's header",
         {Counts(2, 2).u16(1).u8(0).ascii("a").u8(2), ByteBuilder{}.u8(0).u8(0).ascii("bc")},
         {u"a", u"bc"}},
        {"rich phonetic 16-bit string cut in its characters",
         {Counts(2, 2).u16(4).u8(0x0D).u16(1).u32(4).utf16(u"WX"),
          ByteBuilder{}.u8(1).utf16(u"YZ").u16(0).u16(1).fill(4, 0xAB).u16(1).u8(0).ascii("n")},
         {u"WXYZ", u"n"}},
        {"unique count says more strings than there are",
         {Counts(5, 5).u16(1).u8(0).ascii("a").u16(1).u8(0).ascii("b")},
         {u"a", u"b"}},
        {"unique count says fewer strings than there are",
         {Counts(2, 1).u16(1).u8(0).ascii("a").u16(1).u8(0).ascii("b")},
         {u"a"}},
        {"string cut by the end of the data keeps its characters",
         {Counts(1, 1).u16(10).u8(0).ascii("abc")},
         {u"abc"}},
        {"runs cut by the end of the data",
         {Counts(1, 1).u16(2).u8(0x08).u16(3).ascii("ab").u16(0)},
         {u"ab"}},
        {"unique count 0",
         {Counts(0, 0).u16(1).u8(0).ascii("a")},
         {}},
        {"body too short for its counts",
         {ByteBuilder{}.u32(1).u16(1)},
         {}},
    };
    // Each case gets a fresh scratch directory, so no file carries over.
    for (const Case& c : cases) {
        ScratchDir dir;
        const auto data = WalkSst(dir, c.bodies);
        ASSERT_EQ(data->m_pWorkBookList->m_nCount, 1) << c.what;
        EXPECT_EQ(Strings(*data->m_pWorkBookList->m_pHead), c.strings) << c.what;
        // No private temporary file may remain after a walk, whatever the case.
        EXPECT_TRUE(PrivateTempFiles().empty()) << c.what;
    }
}

TEST(SstRebuild, RunsComeThroughWhereverTheyWereCut)
{
    ScratchDir dir;
    // The runs are split: the SST holds run 1 (character 0, font 5) and run 2's first character 1.
    // Its font index 6 opens the CONTINUE.
    const auto data = WalkSst(dir, {Counts(1, 1).u16(2).u8(0x08).u16(2).ascii("ab").u16(0).u16(5).u16(1),
                                    ByteBuilder{}.u16(6)});
    const CExcelSSTData* entry = data->m_pWorkBookList->m_pHead->m_SSTList.GetAt(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->IsRich());
    ASSERT_EQ(entry->GetRuns().m_nCount, 2);
    EXPECT_EQ(entry->GetRuns().m_pHead->GetFontIndex(), 5);
    // Run 2 comes out whole, with character 1 and font 6 joined across the cut.
    EXPECT_EQ(entry->GetRuns().m_pTail->GetFirstChar(), 1);
    EXPECT_EQ(entry->GetRuns().m_pTail->GetFontIndex(), 6);
}

TEST(SstRebuild, RebuiltRecordHasFullCountsAndUtf16Characters)
{
    // Header, counts, an 8-bit string of 10 characters cut after 4 by a
    // CONTINUE whose held-back byte (0x01) says 16-bit.
    const std::vector<uint8_t> merged =
        ByteBuilder{}.u16(kSst).u16(15).u32(1).u32(1).u16(10).u8(0).ascii("abcd").utf16(u"efghij");
    CExcelContinueRecordOffsetList offsets;
    // Offset 19 is where the CONTINUE data began in the merged buffer: 4 header + 8 counts + 2
    // count + 1 option + 4 characters. 0x01 is that CONTINUE's option byte.
    offsets.Add(new CExcelContinueRecordOffset(19, 0x01));
    // All ten characters come out as UTF-16, while the string's option byte stays 0 and the length
    // field 15 is copied as it was.
    const std::vector<uint8_t> expected =
        ByteBuilder{}.u16(kSst).u16(15).u32(1).u32(1).u16(10).u8(0).utf16(u"abcdefghij");
    EXPECT_EQ(CUnicode().Rebuild(merged, offsets), expected);

    // Without CONTINUE records 8-bit strings are widened, 16-bit ones kept.
    const std::vector<uint8_t> plain =
        ByteBuilder{}.u16(kSst).u16(0).u32(2).u32(2).u16(2).u8(0).ascii("ab").u16(1).u8(1).utf16(u"Z");
    // The length field 0 is kept too; only the 8-bit characters grow.
    const std::vector<uint8_t> widened =
        ByteBuilder{}.u16(kSst).u16(0).u32(2).u32(2).u16(2).u8(0).utf16(u"ab").u16(1).u8(1).utf16(u"Z");
    EXPECT_EQ(CUnicode().Rebuild(plain, CExcelContinueRecordOffsetList()), widened);

    // A unique count of 0 leaves the record as it is.
    const std::vector<uint8_t> none = ByteBuilder{}.u16(kSst).u16(0).u32(0).u32(0).u16(1).u8(0).ascii("a");
    EXPECT_EQ(CUnicode().Rebuild(none, CExcelContinueRecordOffsetList()), none);
}

TEST(SstRebuild, OffsetsBeyondTheDataAreIgnored)
{
    // The merged buffer is 18 bytes, so offset 1000 points past its end.
    const std::vector<uint8_t> merged = ByteBuilder{}.u16(kSst).u16(0).u32(1).u32(1).u16(3).u8(0).ascii("abc");
    CExcelContinueRecordOffsetList offsets;
    offsets.Add(new CExcelContinueRecordOffset(1000, 0x01));
    const std::vector<uint8_t> expected = ByteBuilder{}.u16(kSst).u16(0).u32(1).u32(1).u16(3).u8(0).utf16(u"abc");
    // The string is still widened, as if no CONTINUE had been met.
    EXPECT_EQ(CUnicode().Rebuild(merged, offsets), expected);
}
