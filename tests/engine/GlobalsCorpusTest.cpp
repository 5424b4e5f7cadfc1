/*
 * Runs the engine over each corpus file and checks its first workbook's globals against a separate
 * byte-level walk. The engine steps go in order: scan the BOF records into a CExcelData, build the
 * workbooks, then scan them, which must succeed and leave no private temp files. Sheet names and
 * the first SST string are compared only where both readings find the same substream start.
 */
#include "CExcelData.h"
#include "CExcelProcessData.h"
#include "CExcelScanFile.h"
#include "CExcelWorkBook.h"
#include "TestFiles.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

// Little-endian: bytes 0x85 0x00 give 0x0085.
uint16_t Word(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// What a plain reading of the first globals substream of a file finds: the
// sheet names of its BOUNDSHEET records and the first string of its SST
// when that string lies in the SST record itself. Written apart from the
// engine, from the record layouts alone.
struct PlainGlobals {
    size_t start = 0;
    std::vector<std::u16string> sheetNames;
    std::optional<std::u16string> firstString;
};

std::u16string Chars(const std::vector<uint8_t>& b, size_t at, size_t count, bool wide)
{
    std::u16string text;
    for (size_t i = 0; i < count; ++i)
        text += wide ? static_cast<char16_t>(Word(b, at + 2 * i)) : static_cast<char16_t>(b[at + i]);
    return text;
}

std::optional<PlainGlobals> ReadPlainGlobals(const std::vector<uint8_t>& b)
{
    // The first match of these eight bytes anywhere in the file is taken as the substream start.
    const uint8_t bof[] = {0x09, 0x08, 0x10, 0x00, 0x00, 0x06, 0x05, 0x00};
    const auto found = std::search(b.begin(), b.end(), std::begin(bof), std::end(bof));
    if (found == b.end())
        return std::nullopt;
    PlainGlobals globals;
    globals.start = static_cast<size_t>(found - b.begin());
    size_t at = globals.start;
    while (at + 4 <= b.size()) {
        const uint16_t type = Word(b, at);
        const uint16_t length = Word(b, at + 2);
        // A length over 8224 or one running past the file end ends the walk with no result.
        if (length > 8224 || at + 4 + length > b.size())
            return std::nullopt; // not a sound substream: nothing to compare
        const size_t body = at + 4;
        if (type == 0x000A)
            return globals;
        // The count is at offset 6, bit 0 of offset 7 picks 16-bit characters, and the name starts
        // at offset 8, so five wide characters need a length of at least 18.
        if (type == 0x0085 && length >= 8) {
            const size_t count = b[body + 6];
            const bool wide = b[body + 7] & 1;
            if (8 + count * (wide ? 2 : 1) > length)
                return std::nullopt;
            globals.sheetNames.push_back(Chars(b, body + 8, count, wide));
        }
        // A string is kept only once, and only when the second 4-byte count is non-zero. Flag bits
        // 8 and 4 skip 2- and 4-byte fields, so flags 0x09 with count 3 put the characters at body
        // + 13 and need 6 bytes. A string running past the record stays unset.
        if (type == 0x00FC && length >= 11 && !globals.firstString && b[body + 4] | b[body + 5] | b[body + 6] | b[body + 7]) {
            const size_t count = Word(b, body + 8);
            const uint8_t flags = b[body + 10];
            size_t chars = body + 11 + ((flags & 8) ? 2 : 0) + ((flags & 4) ? 4 : 0);
            const size_t bytes = count * ((flags & 1) ? 2 : 1);
            if (chars + bytes <= body + length)
                globals.firstString = Chars(b, chars, count, flags & 1);
        }
        at = body + length;
    }
    return std::nullopt;
}

} // namespace

TEST(GlobalsCorpus, EveryFileWalksAndSoundFilesGiveTheirSheetsAndStrings)
{
    if (CorpusDir().empty())
        GTEST_SKIP() << "no corpus";
    int compared = 0;
    for (const auto& file : CorpusFiles()) {
        CExcelData data;
        data.SetFileName(TextFromPath(file));
        CExcelScanFile scan;
        scan.SetFileName(TextFromPath(file));
        scan.ScanBOFRecords(&data);
        CExcelProcessData().BuildWorkBooks(&data);
        EXPECT_TRUE(scan.ScanWorkBooks(&data)) << file;
        EXPECT_TRUE(PrivateTempFiles().empty()) << file;

        const auto plain = ReadPlainGlobals(ReadAllBytes(file));
        const CExcelWorkBook* book = data.m_pWorkBookList->m_pHead;
        // Files without a comparable reading are skipped, not failed.
        if (!plain || !book || book->m_nStart != plain->start || plain->sheetNames.empty())
            continue;
        ++compared;
        EXPECT_EQ(book->m_BoundSheetNames, plain->sheetNames) << file;
        if (plain->firstString) {
            bool found = false;
            EXPECT_EQ(book->GetSSTString(0, found), *plain->firstString) << file;
            EXPECT_TRUE(found) << file;
        }
    }
    EXPECT_GT(compared, 5);
}
