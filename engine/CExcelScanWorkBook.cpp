#include "CExcelScanWorkBook.h"

#include "CBlockReader.h"
#include "CExcelContinueRecordOffset.h"
#include "CExcelData.h"
#include "CExcelRawRecordData.h"
#include "CExcelWorkBook.h"
#include "ParseState.h"
#include "Sinks.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint16_t kEofType = 0x000A;
constexpr uint16_t kContinueType = 0x003C;
constexpr uint32_t kHeaderSize = CExcelRawRecordData::kHeaderSize;
// A merged record never grows past this, so damaged CONTINUE chains cannot
// take the memory; real shared-string tables stay far below it.
constexpr uint64_t kMaxMergedSize = 512ull << 20;

using Builder = void (*)(CExcelRawRecordData&, CExcelWorkBook&, const CExcelContinueRecordOffsetList&);

// The records the walk builds from. A CONTINUE of a record that ends in a
// string starts with that string's option byte, which the merge holds back;
// in other records it is plain data and stays.
struct CRecordKind {
    uint16_t type;
    bool holdsBackFirstByte;
    Builder build;
};

constexpr CRecordKind kRecordKinds[] = {
    {0x0017, false, [](CExcelRawRecordData& r, CExcelWorkBook& w, const CExcelContinueRecordOffsetList&) { r.BuildExternSheet(w); }},
    {0x0018, false, [](CExcelRawRecordData& r, CExcelWorkBook& w, const CExcelContinueRecordOffsetList&) { r.BuildName(w); }},
    {0x0022, false, [](CExcelRawRecordData& r, CExcelWorkBook& w, const CExcelContinueRecordOffsetList&) { r.BuildDateMode(w); }},
    {0x0031, true, [](CExcelRawRecordData& r, CExcelWorkBook& w, const CExcelContinueRecordOffsetList&) { r.BuildFont(w); }},
    {0x0085, true, [](CExcelRawRecordData& r, CExcelWorkBook& w, const CExcelContinueRecordOffsetList&) { r.BuildBoundSheet(w); }},
    {0x0092, false, [](CExcelRawRecordData& r, CExcelWorkBook& w, const CExcelContinueRecordOffsetList&) { r.BuildPalette(w); }},
    {0x00E0, false, [](CExcelRawRecordData& r, CExcelWorkBook& w, const CExcelContinueRecordOffsetList&) { r.BuildXF(w); }},
    {0x00FC, true, [](CExcelRawRecordData& r, CExcelWorkBook& w, const CExcelContinueRecordOffsetList& c) { r.BuildSST(w.m_SSTList, c); }},
    {0x01AE, false, [](CExcelRawRecordData& r, CExcelWorkBook& w, const CExcelContinueRecordOffsetList&) { r.BuildSupBook(w); }},
    {0x0293, true, [](CExcelRawRecordData& r, CExcelWorkBook& w, const CExcelContinueRecordOffsetList&) { r.BuildStyle(w); }},
    {0x041E, true, [](CExcelRawRecordData& r, CExcelWorkBook& w, const CExcelContinueRecordOffsetList&) { r.BuildFormat(w); }},
};

const CRecordKind* FindKind(uint16_t type)
{
    const auto* kind = std::find_if(std::begin(kRecordKinds), std::end(kRecordKinds),
                                    [type](const CRecordKind& k) { return k.type == type; });
    return kind != std::end(kRecordKinds) ? kind : nullptr;
}

// The body length a record header claims, 0 when it is beyond any record.
uint16_t BodyLength(uint16_t claimed)
{
    return claimed > CExcelScanWorkBook::kMaxBodyLength ? 0 : claimed;
}

} // namespace

CExcelScanWorkBook::~CExcelScanWorkBook()
{
    DropCurrent();
}

void CExcelScanWorkBook::DropCurrent()
{
    delete m_pContinueOffsets;
    m_pContinueOffsets = nullptr;
    delete m_pCurrent;
    m_pCurrent = nullptr;
}

bool CExcelScanWorkBook::Scan(uint64_t start, uint64_t end, CBlockReader& file, CExcelData* data,
                              CExcelWorkBook* workbook)
{
    m_nStart = start;
    m_nEnd = end;
    m_pData = data;
    m_pWorkBook = workbook;
    return ScanRecords(file);
}

bool CExcelScanWorkBook::ScanRecords(CBlockReader& file)
{
    if (!m_pData || !m_pWorkBook)
        return true;
    IProgressSink* progress = m_pData->m_pParseProgress;
    SendProgressRange(progress, 0, static_cast<int64_t>(m_nEnd));
    SendProgressPos(progress, 1);

    bool stopped = false;
    uint64_t position = m_nStart;
    while (position < m_nEnd) {
        if (ParseStopRequested()) {
            stopped = true;
            break;
        }
        g_nParseProgress.store(static_cast<int64_t>(position), std::memory_order_relaxed);
        if (!ReadRecord(file, position) || m_nCurrentType == kEofType)
            break;
        const CRecordKind* kind = FindKind(m_nCurrentType);
        if (kind && m_pCurrent) {
            kind->build(*m_pCurrent, *m_pWorkBook, *m_pContinueOffsets);
            if (!m_pCurrent->IsWritten()) {
                m_bLostRecord = true;
                break;
            }
        }
    }
    DropCurrent();
    g_nParseProgress.store(static_cast<int64_t>(m_nEnd), std::memory_order_relaxed);
    SendProgressPos(progress, static_cast<int64_t>(m_nEnd));
    return !stopped && !m_bLostRecord;
}

bool CExcelScanWorkBook::ReadRecord(CBlockReader& file, uint64_t& position)
{
    DropCurrent();
    m_pContinueOffsets = new CExcelContinueRecordOffsetList;
    m_nCurrentType = 0;
    uint8_t header[kHeaderSize];
    if (file.Read(position, header, kHeaderSize) != kHeaderSize)
        return false;
    m_nCurrentType = static_cast<uint16_t>(header[0] | (header[1] << 8));
    const uint16_t length = BodyLength(static_cast<uint16_t>(header[2] | (header[3] << 8)));
    const CRecordKind* kind = FindKind(m_nCurrentType);
    if (!kind) {
        // Nothing is built from it: its header is all the walk needs.
        position += kHeaderSize + length;
        return true;
    }
    std::vector<uint8_t> bytes(kHeaderSize + length);
    const size_t got = file.Read(position, bytes.data(), bytes.size());
    m_pCurrent = new CExcelRawRecordData(bytes.data(), static_cast<uint32_t>(got));
    position += kHeaderSize + length;
    MergeContinues(file, position, kind->holdsBackFirstByte);
    return true;
}

void CExcelScanWorkBook::MergeContinues(CBlockReader& file, uint64_t& position, bool holdsBackFirstByte)
{
    std::vector<uint8_t> body;
    uint16_t type = 0;
    uint16_t claimed = 0;
    while (file.ReadWord(position, type) && type == kContinueType && file.ReadWord(position + 2, claimed)) {
        const uint16_t length = BodyLength(claimed);
        if (length == 0) {
            position += kHeaderSize; // nothing to merge; stay in step with the records
            continue;
        }
        if (m_pCurrent->GetSize() + uint64_t{length} > kMaxMergedSize)
            return; // the rest of the chain is stepped over record by record
        body.resize(length);
        body.resize(file.Read(position + kHeaderSize, body.data(), length));
        position += kHeaderSize + length;
        if (body.empty())
            return;
        const size_t skip = holdsBackFirstByte ? 1 : 0;
        if (holdsBackFirstByte)
            m_pContinueOffsets->Add(new CExcelContinueRecordOffset(m_pCurrent->GetSize(), body[0]));
        if (body.size() > skip) {
            const CExcelRawRecordData part(body.data() + skip, static_cast<uint32_t>(body.size() - skip));
            m_pCurrent->Append(part);
        }
    }
}
