#include "CExcelScanFile.h"

#include "CBlockReader.h"
#include "CExcelBOFRecord.h"
#include "CExcelData.h"
#include "CExcelScanWorkBook.h"
#include "CExcelWorkBook.h"
#include "ParseState.h"
#include "ReadFile.h"
#include "Sinks.h"
#include "Text.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

namespace {

constexpr uint16_t kBofType = 0x0809;
constexpr uint16_t kBofBodyLength = 16;
// Some writers give BIFF8 substreams the short BOF body of older versions;
// so does Excel 95 for its worksheets, behind a globals BOF of its own
// version.
constexpr uint16_t kShortBofBodyLength = 8;
constexpr uint16_t kBiff8Version = 0x0600;
constexpr uint16_t kGlobalsSubstream = 0x0005;
constexpr uint16_t kWorksheetSubstream = 0x0010;
// A whole BOF record: 4 header bytes and a 16-byte body.
constexpr uint64_t kBofRecordSize = 20;
// The bytes the test reads at a candidate: type, length, version, substream.
constexpr size_t kProbeSize = 8;
constexpr size_t kBlockSize = 1 << 20;

uint16_t Word(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

bool IsWorksheet(const CExcelWorkSheet& sheet)
{
    return sheet.m_nSheetType == CExcelWorkSheet::kWorksheetType;
}

// Appends the worksheet substreams of workbook number m beyond the ones its
// globals named as worksheets.
void AddUnnamedSheets(const CExcelBOFRecordList& bofList, CExcelWorkBook& workbook, uint32_t m)
{
    uint32_t named = 0;
    for (const CExcelWorkSheet* sheet = workbook.m_SheetList.m_pHead; sheet; sheet = sheet->m_pNext)
        named += IsWorksheet(*sheet) ? 1 : 0;
    for (uint32_t n = named;; ++n) {
        std::unique_ptr<CExcelWorkSheet> sheet(bofList.CreateWorkSheet(n, m));
        if (!sheet)
            return;
        workbook.m_SheetList.AddCopy(*sheet);
    }
}

// On the raw source file the k-th worksheet of a workbook is the k-th
// worksheet BOF found in its part of the file. A sheet with no such BOF, and
// a macro sheet (whose BOF the scan does not list), is left an empty range
// at the end of the file: its BOUNDSHEET position is a stream position,
// which means nothing as a file offset.
void PlaceSheetsAtTheirBofs(const CExcelBOFRecordList& bofList, CExcelWorkBook& workbook, uint32_t m,
                            uint64_t fileLength)
{
    uint32_t k = 0;
    for (CExcelWorkSheet* sheet = workbook.m_SheetList.m_pHead; sheet; sheet = sheet->m_pNext) {
        std::unique_ptr<CExcelWorkSheet> found(IsWorksheet(*sheet) ? bofList.CreateWorkSheet(k++, m) : nullptr);
        sheet->m_nStart = found ? found->m_nStart : fileLength;
        sheet->m_nEnd = found ? found->m_nEnd : fileLength;
    }
}

// With a stream copy a sheet's BOUNDSHEET position is an offset into the
// working file. A worksheet whose position does not lead to a worksheet BOF
// (a damaged record, or bytes lost or inserted before the sheet) would read
// whatever lies there and lose the sheet's cells: such a sheet takes the
// k-th worksheet BOF of its workbook instead (k counting the worksheets
// only), unless another sheet already starts there. A macro sheet keeps its
// position: its own BOF is never in the list.
void MendSheetPositions(const CExcelBOFRecordList& bofList, CExcelWorkBook& workbook, uint32_t m)
{
    std::unordered_set<uint64_t> claimed;
    for (const CExcelWorkSheet* sheet = workbook.m_SheetList.m_pHead; sheet; sheet = sheet->m_pNext)
        claimed.insert(sheet->m_nStart);
    uint32_t k = 0;
    for (CExcelWorkSheet* sheet = workbook.m_SheetList.m_pHead; sheet; sheet = sheet->m_pNext) {
        if (!IsWorksheet(*sheet))
            continue;
        const uint32_t position = k++;
        if (bofList.IsWorksheetStart(sheet->m_nStart))
            continue;
        std::unique_ptr<CExcelWorkSheet> found(bofList.CreateWorkSheet(position, m));
        if (!found || claimed.count(found->m_nStart))
            continue;
        sheet->m_nStart = found->m_nStart;
        sheet->m_nEnd = found->m_nEnd;
        claimed.insert(found->m_nStart);
    }
}

void AppendEntry(CExcelData* data, const char16_t* name, uint64_t start, bool supplied = false)
{
    CExcelBOFRecord entry;
    entry.m_strName = name;
    entry.m_nStart = start;
    entry.m_bSupplied = supplied;
    data->m_pBOFList->AddCopy(entry);
}

// The globals entry for worksheets that no globals BOF comes before.
void AppendSuppliedGlobals(CExcelData* data)
{
    AppendEntry(data, CExcelBOFRecord::kGlobalsName, 0, true);
}

// What the search has met so far.
struct SScanState {
    int globalsSeen = 0;
    // The last globals BOF met was a BIFF8 one: short BIFF8 worksheet BOFs
    // after it belong to its workbook, not to an Excel 95 one.
    bool biff8Workbook = false;
};

// Whether the BOF candidate at p opens a BIFF8 substream: a whole BOF, or a
// short one of version 0x0600 where the workbook it belongs to is BIFF8.
bool IsBiff8Bof(const uint8_t* p, const SScanState& state)
{
    const uint16_t length = Word(p + 2);
    if (length == kBofBodyLength)
        return true;
    if (length != kShortBofBodyLength || Word(p + 4) != kBiff8Version)
        return false;
    return Word(p + 6) == kGlobalsSubstream || state.biff8Workbook;
}

// Tests the candidates in block[0, testable) and appends the entries found.
void ScanBlock(CExcelData* data, const uint8_t* block, size_t testable, uint64_t base, SScanState& state)
{
    const uint8_t* p = block;
    const uint8_t* end = block + testable;
    while (p < end) {
        p = static_cast<const uint8_t*>(std::memchr(p, 0x09, static_cast<size_t>(end - p)));
        if (!p)
            break;
        const uint16_t length = Word(p + 2);
        if (Word(p) == kBofType && (length == kBofBodyLength || length == kShortBofBodyLength)) {
            const uint16_t substream = Word(p + 6);
            const uint64_t offset = base + static_cast<uint64_t>(p - block);
            const bool biff8 = IsBiff8Bof(p, state);
            if (substream == kGlobalsSubstream) {
                state.biff8Workbook = biff8;
                if (biff8) {
                    ++state.globalsSeen;
                    AppendEntry(data, CExcelBOFRecord::kGlobalsName, offset);
                }
            } else if (substream == kWorksheetSubstream && biff8) {
                if (state.globalsSeen == 0) {
                    AppendSuppliedGlobals(data);
                    state.globalsSeen = 1;
                }
                AppendEntry(data, CExcelBOFRecord::kWorksheetName, offset);
                g_nSheets.fetch_add(1, std::memory_order_relaxed);
            }
            g_nParseProgress.store(static_cast<int64_t>(offset / 2), std::memory_order_relaxed);
        }
        ++p;
    }
}

} // namespace

bool CExcelScanFile::ScanBOFRecords(CExcelData* data)
{
    m_bFoundBof = false;
    CReadFile file;
    if (!file.Open(PathFromText(m_strFileName))) {
        ShowMessage(u"error code 0x01 : Fail to open source file" + SystemReasonSuffix(errno));
        return false;
    }
    const uint64_t length = file.Size();
    m_nFileLength = length;
    IProgressSink* progress = data->m_pParseProgress;
    SendProgressRange(progress, 0, static_cast<int64_t>(length / 2));
    SendProgressPos(progress, 1);
    if (ParseStopRequested())
        return false;

    SScanState state;
    if (length >= kBofRecordSize) {
        // Every offset at which a whole BOF record fits is a candidate.
        const uint64_t candidates = length - kBofRecordSize + 1;
        // A small file needs no more than its own size of buffer.
        std::vector<uint8_t> buffer(static_cast<size_t>(std::min<uint64_t>(kBlockSize, candidates)) + kProbeSize);
        for (uint64_t base = 0; base < candidates; base += kBlockSize) {
            if (ParseStopRequested())
                return false;
            g_nParseProgress.store(static_cast<int64_t>(base / 2), std::memory_order_relaxed);
            const size_t testable = static_cast<size_t>(std::min<uint64_t>(kBlockSize, candidates - base));
            const size_t wanted = testable + kProbeSize - 1;
            const size_t got = file.ReadAt(base, buffer.data(), wanted);
            if (got < wanted) // the file shrank under us: test what was read
                std::memset(buffer.data() + got, 0, wanted - got);
            ScanBlock(data, buffer.data(), testable, base, state);
        }
    }
    // A worksheet BOF counts too: it supplies the globals entry before it.
    m_bFoundBof = state.globalsSeen != 0;
    if (!m_bFoundBof)
        AppendSuppliedGlobals(data);

    g_nParseProgress.store(static_cast<int64_t>(length / 2), std::memory_order_relaxed);
    SendProgressPos(progress, static_cast<int64_t>(length / 2));
    file.Close();

    ComputeEndOffsets(data);
    return !ParseStopRequested();
}

bool CExcelScanFile::ComputeEndOffsets(CExcelData* data)
{
    CExcelBOFRecordList* list = data->m_pBOFList;
    if (!list || !list->m_pHead)
        return false;
    const uint64_t first = list->m_pHead->m_nStart;
    const int64_t span = static_cast<int64_t>(m_nFileLength >= first ? m_nFileLength - first : 0);
    SendProgressRange(data->m_pParseProgress, 0, span);
    SendProgressPos(data->m_pParseProgress, 1);
    // Ends are set for every entry even when a stop is pending, so the list
    // never holds unset ends; the caller reports the stop.
    for (CExcelBOFRecord* entry = list->m_pHead; entry; entry = entry->m_pNext) {
        entry->m_nEnd = entry->m_pNext ? entry->m_pNext->m_nStart : m_nFileLength;
        g_nParseProgress.store(0, std::memory_order_relaxed);
    }
    g_nParseProgress.store(span, std::memory_order_relaxed);
    SendProgressPos(data->m_pParseProgress, span);
    return true;
}

bool CExcelScanFile::ScanWorkBooks(CExcelData* data)
{
    if (!data || !data->m_pBOFList || !data->m_pWorkBookList)
        return false;
    // One reader for every walk: the workbooks lie in file order, so the
    // walks share its blocks however many workbooks there are. Without the
    // file there is nothing to walk; the sheets are still matched.
    CBlockReader file;
    if (file.Open(PathFromText(data->GetWorkingFileName()))) {
        for (CExcelWorkBook* workbook = data->m_pWorkBookList->m_pHead; workbook; workbook = workbook->m_pNext) {
            CExcelScanWorkBook walker;
            if (!walker.Scan(workbook->m_nStart, workbook->m_nEnd, file, data, workbook)) {
                if (walker.LostRecord())
                    ShowMessage(u"error code 0x03 : Fail to write temporary file");
                return false;
            }
        }
    }
    const CExcelBOFRecordList& bofList = *data->m_pBOFList;
    const bool rawSource = data->GetWorkingFileName() == data->GetFileName();
    const uint64_t fileLength = rawSource ? file.Size() : 0;
    // Every phase of every workbook first makes the stop test.
    uint32_t m = 0;
    for (CExcelWorkBook* workbook = data->m_pWorkBookList->m_pHead; workbook; workbook = workbook->m_pNext, ++m) {
        if (!rawSource) {
            if (ParseStopRequested())
                return false;
            MendSheetPositions(bofList, *workbook, m);
        }
        if (ParseStopRequested())
            return false;
        AddUnnamedSheets(bofList, *workbook, m);
        if (rawSource) {
            if (ParseStopRequested())
                return false;
            PlaceSheetsAtTheirBofs(bofList, *workbook, m, fileLength);
        }
    }
    return true;
}
