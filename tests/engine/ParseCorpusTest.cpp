/*
 * Checks the full parse against an independent reading of the same file. Each corpus file is
 * parsed on the worker through CFileParsingManager, waiting on g_hParseDoneEvent. For sound BIFF8
 * files, the Workbook stream is copied out with CInterfaceOle and decoded record by record, and
 * its numeric cells, shared-string labels and formula count are compared with the parsed model. A
 * second test picks the BIFF5 files and expects each parse to fail with one fixed message. Parse
 * counters are process-wide and are reset before each parse and at the end of each test.
 */
#include "CExcelData.h"
#include "CExcelWorkBook.h"
#include "CFileParsingManager.h"
#include "CInterfaceOle.h"
#include "ParseState.h"
#include "Sinks.h"
#include "TestFiles.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <tuple>

using namespace std::chrono_literals;

namespace {

using Cell = std::tuple<uint16_t, uint16_t, double>;

struct Cells {
    std::vector<Cell> numbers; // NUMBER, RK and MULRK cells
    // Row, column and SST index of each label cell.
    std::vector<std::tuple<uint16_t, uint16_t, uint32_t>> labels;
    size_t formulas = 0;
};

uint16_t U16(const std::vector<uint8_t>& b, size_t at)
{
    // Little-endian read; the caller keeps at + 1 inside the buffer, which Decode ensures by
    // checking each body against the stream size.
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    return U16(b, at) | (uint32_t{U16(b, at + 2)} << 16);
}

// The RK encoding of the BIFF8 documentation: 30 value bits, integer flag
// in bit 1, "divide by 100" in bit 0.
double Rk(uint32_t rk)
{
    // For rk = 403 both low bits are set: 403 >> 2 gives the integer 100, and dividing by 100
    // gives 1.0. Without bit 1, the upper 30 bits become the top of a double whose low 32 bits are
    // zero.
    const double value = (rk & 2) ? static_cast<double>(static_cast<int32_t>(rk) >> 2)
                                  : std::bit_cast<double>(uint64_t{rk & 0xFFFFFFFCu} << 32);
    return (rk & 1) ? value / 100 : value;
}

// Walks a sound Workbook stream on its own and lists the cells of its
// worksheets (not those of embedded charts).
Cells Decode(const std::vector<uint8_t>& s)
{
    Cells cells;
    // depth counts open substreams. Cells are taken only at depth 1, so records inside a BOF
    // nested in a worksheet are skipped.
    int depth = 0;
    for (size_t at = 0; at + 4 <= s.size();) {
        const uint16_t type = U16(s, at);
        const uint16_t length = U16(s, at + 2);
        const size_t body = at + 4;
        // A record whose body runs past the end of the stream stops the walk.
        if (body + length > s.size())
            break;
        const bool inSheet = depth == 1;
        if (type == 0x0809 && length >= 4) {
            // At depth 0 only a BOF of kind 0x0010 opens a level, so globals are never read for
            // cells; inside a sheet, any BOF nests.
            if (depth > 0 || U16(s, body + 2) == 0x0010)
                ++depth;
        } else if (type == 0x000A) {
            // Floored at 0, so the EOF of a globals substream, which opened no level, cannot drive
            // depth negative.
            depth = std::max(0, depth - 1);
        } else if (inSheet && type == 0x0203 && length == 14) {
            double value;
            std::memcpy(&value, &s[body + 6], 8);
            cells.numbers.emplace_back(U16(s, body), U16(s, body + 2), value);
        } else if (inSheet && type == 0x027E && length == 10) {
            cells.numbers.emplace_back(U16(s, body), U16(s, body + 2), Rk(U32(s, body + 6)));
        } else if (inSheet && type == 0x00BD && length >= 12) {
            // After row and first column come 6-byte entries and a trailing 2-byte field. Length
            // 18 gives (18 - 6) / 6 = 2 cells, in consecutive columns.
            const size_t count = (length - 6u) / 6;
            for (size_t k = 0; k < count; ++k)
                cells.numbers.emplace_back(U16(s, body), static_cast<uint16_t>(U16(s, body + 2) + k),
                                           Rk(U32(s, body + 6 + 6 * k)));
        } else if (inSheet && type == 0x00FD && length == 10) {
            cells.labels.emplace_back(U16(s, body), U16(s, body + 2), U32(s, body + 6));
        } else if (inSheet && type == 0x0006 && length >= 20) {
            ++cells.formulas;
        }
        // Advancing by the declared length also steps over every record not handled above.
        at = body + length;
    }
    return cells;
}

// Flattens the parsed model over all workbooks and sheets. The number and RK lists both feed
// numbers, matching the three number branches of Decode.
Cells Model(const CExcelData& data)
{
    Cells cells;
    for (const CExcelWorkBook* book = data.m_pWorkBookList->m_pHead; book; book = book->m_pNext)
        for (const CExcelWorkSheet* sheet = book->m_SheetList.m_pHead; sheet; sheet = sheet->m_pNext) {
            for (auto* r = sheet->m_NumberList.m_pHead; r; r = r->m_pNext)
                cells.numbers.emplace_back(r->GetRow(), r->GetColumn(), r->GetValue());
            for (auto* r = sheet->m_RKList.m_pHead; r; r = r->m_pNext)
                cells.numbers.emplace_back(r->GetRow(), r->GetColumn(), r->GetValue());
            for (auto* r = sheet->m_LabelSSTList.m_pHead; r; r = r->m_pNext)
                cells.labels.emplace_back(r->GetRow(), r->GetColumn(), r->GetSSTIndex());
            for (auto* r = sheet->m_FormulaList.m_pHead; r; r = r->m_pNext)
                ++cells.formulas;
        }
    return cells;
}

// The workbook stream of a sound compound file, or nothing.
std::vector<uint8_t> CopiedStream(const std::filesystem::path& file, const ScratchDir& dir)
{
    CInterfaceOle ole;
    ole.SetFileNameSrc(TextFromPath(file));
    ole.ParseFile();
    const auto copy = dir.path() / "stream.bin";
    // The copy made for the previous file is removed first, so each call starts with no copy.
    std::filesystem::remove(copy);
    // Any OLE parse error, a structure result other than 1, or a failed copy gives an empty
    // stream.
    if (ole.GetParseError() != 0 || ole.AnalizeFileStructureOle() != 1 || ole.CopyWorkbook(TextFromPath(copy)) != 0)
        return {};
    return ReadAllBytes(copy);
}

// The Workbook stream of a sound BIFF8 file, or nothing.
std::vector<uint8_t> SoundStream(const std::filesystem::path& file, const ScratchDir& dir)
{
    auto bytes = CopiedStream(file, dir);
    // BIFF8 is recognised by a first record of type 0x0809 whose version field at offset 4 is
    // 0x0600.
    const bool biff8 = bytes.size() >= 8 && U16(bytes, 0) == 0x0809 && U16(bytes, 4) == 0x0600;
    return biff8 ? bytes : std::vector<uint8_t>{};
}

// Parses file on the worker; false when the parse did not start, or did not
// end within 10 s.
bool ParseOnWorker(CExcelData& data, const std::filesystem::path& file)
{
    // Counters are reset so g_bParseSucceeded reflects this parse only.
    ResetParseCounters();
    data.SetFileName(TextFromPath(file));
    CFileParsingManager manager;
    if (!manager.StartParsing(&data))
        return false;
    const auto started = std::chrono::steady_clock::now();
    const bool ended = g_hParseDoneEvent.WaitFor(10s);
    // The elapsed time is checked separately, so a wait that ends late also fails.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    return ended;
}

} // namespace

TEST(ParseCorpus, EveryFileParsesOnTheWorkerInTime)
{
    const auto files = CorpusFiles();
    if (files.empty())
        GTEST_SKIP() << "no corpus";
    ScratchDir dir;
    size_t compared = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        CExcelData data;
        ASSERT_TRUE(ParseOnWorker(data, file)) << "parse not ended after 10 s";
        const auto stream = SoundStream(file, dir);
        // Files that are not sound BIFF8, or whose parse failed, are parsed for timing only and
        // not compared.
        if (stream.empty() || !g_bParseSucceeded.load())
            continue;
        Cells want = Decode(stream);
        Cells got = Model(data);
        // Both sides are sorted because the model groups cells by list kind while the decoded
        // stream keeps file order.
        std::sort(want.numbers.begin(), want.numbers.end());
        std::sort(got.numbers.begin(), got.numbers.end());
        std::sort(want.labels.begin(), want.labels.end());
        std::sort(got.labels.begin(), got.labels.end());
        EXPECT_EQ(got.numbers, want.numbers);
        EXPECT_EQ(got.labels, want.labels);
        EXPECT_EQ(got.formulas, want.formulas);
        ++compared;
    }
    RecordProperty("compared", static_cast<int>(compared));
    // At least three files must have been compared, so a corpus without usable BIFF8 files fails.
    EXPECT_GE(compared, 3u);
    ResetParseCounters();
}

// Excel 5 and 95 workbooks (BIFF5) are not read: their parse fails with the
// message, however their worksheet BOFs look.
TEST(ParseCorpus, EveryBiff5WorkbookIsRefused)
{
    const auto files = CorpusFiles();
    if (files.empty())
        GTEST_SKIP() << "no corpus";
    ScratchDir dir;
    int refused = 0;
    for (const auto& file : files) {
        const auto stream = CopiedStream(file, dir);
        // Only streams whose first record is a BOF with version 0x0500 are checked.
        if (stream.size() < 8 || U16(stream, 0) != 0x0809 || U16(stream, 4) != 0x0500)
            continue;
        SCOPED_TRACE(file.filename().string());
        CRecordingMessageSink messages;
        // Messages raised during the parse go to the recording sink while scoped lives.
        CScopedMessageSink scoped(messages);
        CExcelData data;
        ASSERT_TRUE(ParseOnWorker(data, file));
        EXPECT_FALSE(g_bParseSucceeded.load());
        // Exactly one message is expected, and it is the same for every BIFF5 file.
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::u16string>{u"error code 0x04 : No Excel 97-2003 workbook data found in source file"});
        ++refused;
    }
    // The corpus must hold at least seven such workbooks.
    EXPECT_GE(refused, 7);
    ResetParseCounters();
}
