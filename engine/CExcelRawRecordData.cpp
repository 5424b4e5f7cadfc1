/*
 * Keeps each globals record in a temporary file named from a process-wide sequence number: the
 * constructor writes the bytes, the copy constructor copies the other file, Append concatenates
 * files, and the destructor deletes the file. Every method checks m_bWritten, and any failed
 * write, copy, append or shared-string rebuild clears it for good, after which reads yield
 * nothing. Each builder loads the whole file through LoadBytes, hands the body after the 4-byte
 * header to a record constructor via WithBody, then empties the bytes. Reads that may run short go
 * through CRecordView, which answers 0 past the end.
 */
#include "CExcelRawRecordData.h"

#include "CDataReader.h"
#include "CExcelContinueRecordOffset.h"
#include "CExcelWorkBook.h"
#include "CFileIO.h"
#include "CFileNameManager.h"
#include "CUnicode.h"
#include "ParseState.h"

#include <algorithm>
#include <climits>

// Shared by all instances and threads; fetch_add keeps every number distinct, and relaxed order is
// enough since nothing else is ordered by it.
std::atomic<int32_t> g_nRawRecordSeq{0};

namespace {

int32_t NextSequence()
{
    // fetch_add returns the old value, so the first record gets 1 and the next gets 2.
    return g_nRawRecordSeq.fetch_add(1, std::memory_order_relaxed) + 1;
}

// BOUNDSHEET body fields.
constexpr uint32_t kSheetPositionOffset = 0;
constexpr uint32_t kSheetVisibilityOffset = 4;
constexpr uint32_t kSheetTypeOffset = 5;
constexpr uint32_t kSheetNameLengthOffset = 6;
constexpr uint32_t kSheetNameFlagsOffset = 7;
constexpr uint32_t kSheetNameOffset = 8;

// Shared-string record fields, counted from the record header.
constexpr uint32_t kSstTotalOffset = 4;
constexpr uint32_t kSstUniqueOffset = 8;
constexpr uint32_t kSstStringsOffset = 12;
constexpr uint8_t kPhoneticFlag = 0x04;
constexpr uint8_t kRichFlag = 0x08;

// A bounded view of the record bytes: reads beyond the end give 0.
class CRecordView {
public:
    CRecordView(const uint8_t* bytes, uint64_t length) : m_pBytes(bytes), m_nLength(length) {}

    // Checks at first so that m_nLength - at cannot wrap; e.g. length 10, at 8, count 4 gives 4 >
    // 2, so false, without computing at + count.
    bool Holds(uint64_t at, uint64_t count) const { return at <= m_nLength && count <= m_nLength - at; }
    uint8_t Byte(uint64_t at) const { return Holds(at, 1) ? m_pBytes[at] : 0; }
    uint16_t Word(uint64_t at) const { return Holds(at, 2) ? CDataReader().ReadWord(m_pBytes + at) : 0; }
    uint32_t DWord(uint64_t at) const { return Holds(at, 4) ? CDataReader().ReadDWord(m_pBytes + at) : 0; }
    // How many of count bytes from at are there.
    uint64_t Available(uint64_t at, uint64_t count) const
    {
        // Clamps to what is left: length 10, at 8, count 4 gives 2, and an at of 10 or more gives
        // 0.
        return at >= m_nLength ? 0 : std::min(count, m_nLength - at);
    }
    // Unchecked; each use in this file follows a Holds or Available bound.
    const uint8_t* At(uint64_t at) const { return m_pBytes + at; }

private:
    const uint8_t* m_pBytes;
    uint64_t m_nLength;
};

// The sheet name of a BOUNDSHEET body, cut at the body's end.
std::u16string BoundSheetName(const CRecordView& body)
{
    const uint32_t count = body.Byte(kSheetNameLengthOffset);
    const uint8_t flags = body.Byte(kSheetNameFlagsOffset);
    // Bit 0 of the option byte marks two-byte characters.
    const bool wide = (flags & 0x01) != 0;
    uint64_t at = kSheetNameOffset;
    // When flagged, the rich-text run count (2 bytes) and phonetic size (4 bytes) come before the
    // characters: flags 0x0D start them at offset 14.
    if (flags & kRichFlag)
        at += 2;
    if (flags & kPhoneticFlag)
        at += 4;
    std::u16string name;
    for (uint32_t i = 0; i < count; ++i, at += wide ? 2 : 1) {
        // A name cut short by the body's end keeps the characters read so far.
        if (!body.Holds(at, wide ? 2 : 1))
            break;
        name += static_cast<char16_t>(wide ? body.Word(at) : body.Byte(at));
    }
    return name;
}

} // namespace

CExcelRawRecordData::CExcelRawRecordData(const uint8_t* bytes, uint32_t size)
    : m_nSequence(NextSequence()),
      m_nSize(size),
      m_strFileName(CFileNameManager().GetTempRecordName(m_nSequence))
{
    // An empty temp name or a failed write leaves the record unwritten, so every later read
    // returns empty.
    m_bWritten = !m_strFileName.empty() && CFileIO().WriteFile(bytes, m_strFileName, size);
}

CExcelRawRecordData::CExcelRawRecordData(const CExcelRawRecordData& other)
    : m_nSequence(NextSequence()),
      m_nSize(other.m_nSize),
      m_strFileName(CFileNameManager().GetTempRecordName(m_nSequence))
{
    // The copy gets its own sequence number and file, so the two destructors delete different
    // files; copying an unwritten record yields an unwritten one.
    m_bWritten = !m_strFileName.empty() && other.m_bWritten &&
                 CFileIO().CopyFile(other.m_strFileName, m_strFileName);
}

CExcelRawRecordData::~CExcelRawRecordData()
{
    if (!m_strFileName.empty())
        CFileIO().DeleteFile(m_strFileName);
}

bool CExcelRawRecordData::Append(const CExcelRawRecordData& other)
{
    // Once unwritten, a record never becomes written again.
    if (!m_bWritten)
        return false;
    if (!other.m_bWritten || !CFileIO().AppendFile(other.m_strFileName, m_strFileName)) {
        // The data is missing, or part of it may have gone in: the record is
        // no longer whole.
        m_bWritten = false;
        return false;
    }
    m_nSize += other.m_nSize;
    return true;
}

uint16_t CExcelRawRecordData::GetType() const
{
    uint8_t type[2] = {0, 0};
    if (!m_bWritten || !CFileIO().ReadAt(type, m_strFileName, sizeof type, 0))
        return 0;
    return CDataReader().ReadWord(type);
}

bool CExcelRawRecordData::LoadBytes()
{
    // Requiring the full header keeps BodyLength from wrapping below zero.
    if (!m_bWritten || !CFileIO().ReadAll(m_Bytes, m_strFileName) || m_Bytes.size() < kHeaderSize) {
        m_Bytes.clear();
        return false;
    }
    return true;
}

template <typename Build>
void CExcelRawRecordData::WithBody(Build build)
{
    // build runs only on a loaded file; the bytes are emptied either way.
    if (LoadBytes())
        build(Body(), BodyLength());
    m_Bytes = {};
}

void CExcelRawRecordData::BuildExternSheet(CExcelWorkBook& workbook)
{
    WithBody([&](const uint8_t* body, uint32_t length) {
        workbook.m_ExternSheetList.Add(new CExcelRecordGWBEXTERNSHEET(body, length));
    });
}

void CExcelRawRecordData::BuildFont(CExcelWorkBook& workbook)
{
    WithBody([&](const uint8_t* body, uint32_t length) { workbook.AddFont(new CExcelRecordWBFONT(body, length)); });
}

void CExcelRawRecordData::BuildBoundSheet(CExcelWorkBook& workbook)
{
    WithBody([&](const uint8_t* bytes, uint32_t length) {
        const CRecordView body(bytes, length);
        const std::u16string name = BoundSheetName(body);
        // 3-D references count every sheet, charts and modules too.
        workbook.m_BoundSheetNames.push_back(name);
        const uint8_t type = body.Byte(kSheetTypeOffset);
        // Only worksheets and macro sheets become sheet entries; the name was pushed before this,
        // so name indexes still follow BOUNDSHEET order.
        if (type != CExcelWorkSheet::kWorksheetType && type != CExcelWorkSheet::kMacroSheetType)
            return;
        CExcelWorkSheet sheet;
        sheet.SetName(name);
        sheet.m_nSheetType = type;
        sheet.m_nStart = body.DWord(kSheetPositionOffset);
        sheet.m_nVisibility = body.Byte(kSheetVisibilityOffset);
        workbook.m_SheetList.AddCopy(sheet);
    });
}

void CExcelRawRecordData::BuildPalette(CExcelWorkBook& workbook)
{
    WithBody([&](const uint8_t* body, uint32_t length) {
        workbook.m_PaletteList.Add(new CExcelRecordPALETTE(body, length));
    });
}

void CExcelRawRecordData::BuildDateMode(CExcelWorkBook& workbook)
{
    WithBody([&](const uint8_t* body, uint32_t length) {
        // Either nonzero byte selects the 1904 date system; a body under 2 bytes sets it false.
        workbook.m_bDate1904 = length >= 2 && (body[0] | body[1]) != 0;
    });
}

void CExcelRawRecordData::BuildXF(CExcelWorkBook& workbook)
{
    WithBody([&](const uint8_t* body, uint32_t length) {
        // An XF body of any other length is dropped without a record.
        if (length == CExcelRecordWBXF::kBodyLength)
            workbook.AddXF(new CExcelRecordWBXF(body));
    });
}

void CExcelRawRecordData::BuildSupBook(CExcelWorkBook& workbook)
{
    WithBody([&](const uint8_t* body, uint32_t length) {
        workbook.m_SupBookList.Add(new CExcelRecordGWBSUPBOOK(body, length));
    });
}

void CExcelRawRecordData::BuildStyle(CExcelWorkBook& workbook)
{
    WithBody([&](const uint8_t* body, uint32_t length) { workbook.m_StyleList.Add(new CExcelRecordSTYLE(body, length)); });
}

void CExcelRawRecordData::BuildFormat(CExcelWorkBook& workbook)
{
    WithBody([&](const uint8_t* body, uint32_t length) { workbook.AddFormat(new CExcelRecordWBFORMAT(body, length)); });
}

void CExcelRawRecordData::BuildName(CExcelWorkBook& workbook)
{
    WithBody([&](const uint8_t* body, uint32_t length) { workbook.AddName(new CExcelRecordNAME(body, length)); });
}

void CExcelRawRecordData::BuildSST(CExcelSSTDataList& sstList, const CExcelContinueRecordOffsetList& continueOffsets)
{
    if (!m_bWritten)
        return;
    // CUnicode rewrites the file from the CONTINUE offsets before parsing; on failure the record
    // is marked unwritten, so later reads return empty.
    if (!CUnicode().BuildSstSegments(m_strFileName, continueOffsets)) {
        m_bWritten = false; // the rebuilt record could not be kept
        return;
    }
    if (!LoadBytes())
        return;
    // The size follows the rebuilt file, capped at 32 bits.
    m_nSize = static_cast<uint32_t>(std::min<size_t>(m_Bytes.size(), UINT32_MAX));
    const CRecordView record(m_Bytes.data(), m_Bytes.size());
    const uint32_t total = record.DWord(kSstTotalOffset);
    // The total is clamped so the cast to int32_t cannot go negative.
    g_nTextCells.fetch_add(static_cast<int32_t>(std::min<uint32_t>(total, INT32_MAX)), std::memory_order_relaxed);

    const uint32_t unique = record.DWord(kSstUniqueOffset);
    // Every string takes 3 bytes at least, which bounds a count that lies.
    sstList.Reserve(static_cast<uint32_t>(std::min<uint64_t>(unique, m_Bytes.size() / 3)));
    uint64_t at = kSstStringsOffset;
    // Stops at the claimed count or when fewer than 3 bytes (count and flags) are left.
    for (uint32_t done = 0; done < unique && record.Holds(at, 3); ++done) {
        const uint16_t count = record.Word(at);
        const uint8_t flags = record.Byte(at + 2);
        uint64_t chars = at + 3;
        uint32_t runs = 0;
        uint32_t phonetic = 0;
        if (flags & kRichFlag) {
            runs = record.Word(chars);
            chars += 2;
        }
        if (flags & kPhoneticFlag) {
            phonetic = record.DWord(chars);
            chars += 4;
        }
        // The rebuilt record holds UTF-16 characters only, whatever the flags say.
        const uint64_t charBytes = record.Available(chars, 2ull * count);
        // Runs are placed after the claimed characters, not the available ones, so in a short
        // record this lies past the end, and the run and next-string reads then find nothing.
        const uint64_t runsAt = chars + 2ull * count;
        const uint64_t runBytes = record.Available(runsAt, uint64_t{CFormatingRuns::kRunSize} * runs);
        CTList<CFormatingRuns> runList;
        // Only whole runs that lie inside the record are added.
        for (uint64_t r = 0; r + CFormatingRuns::kRunSize <= runBytes; r += CFormatingRuns::kRunSize)
            runList.Add(new CFormatingRuns(record.At(runsAt + r)));
        const uint64_t end = runsAt + uint64_t{CFormatingRuns::kRunSize} * runs;
        sstList.Add(CExcelSSTData(static_cast<uint32_t>(std::min<uint64_t>(end, UINT32_MAX)),
                                  static_cast<uint32_t>(charBytes), charBytes ? record.At(chars) : nullptr, true,
                                  (flags & kPhoneticFlag) != 0, (flags & kRichFlag) != 0, &runList));
        // E.g. at 12, count 3, rich with 2 runs: characters start at 17, runs at 23, and the next
        // string at 23 + 2 × kRunSize plus any phonetic bytes.
        at = end + phonetic;
    }
    m_Bytes = {};
}
