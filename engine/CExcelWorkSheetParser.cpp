#include "CExcelWorkSheetParser.h"

#include "CDataReader.h"
#include "CExcelBOFRecord.h"
#include "CExcelData.h"
#include "CExcelUTF16LE.h"
#include "CExcelWorkBook.h"
#include "ParseState.h"
#include "Sinks.h"
#include "Text.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kBof = 0x0809;
constexpr uint16_t kArray = 0x0221;
constexpr uint16_t kSharedFormula = 0x04BC;
constexpr uint16_t kTable = 0x0236;
constexpr uint16_t kString = 0x0207;
constexpr uint16_t kContinue = 0x003C;
// A STRING body: character count, option byte (bit 0: 16-bit characters),
// characters.
constexpr uint32_t kStringHeaderSize = 3;
constexpr uint16_t kWorksheetSubstream = 0x0010;
constexpr uint16_t kGlobalsSubstream = 0x0005;
// Substreams made of worksheet records: a record only a worksheet holds
// says nothing about their end, only their own EOF does.
constexpr uint16_t kMacroSheetSubstream = 0x0040;
constexpr uint16_t kModuleSubstream = 0x0006;
constexpr uint16_t kWorkspaceSubstream = 0x0100;
// Longer lengths are damage: only the header is stepped over, so the walk
// looks for the next record inside the claimed body.
constexpr uint16_t kMaxRecordLength = 8224;
constexpr uint32_t kHeaderSize = 4;
constexpr uint16_t kAnyLength = 0xFFFF;
// Row, column and XF: the start of every cell record.
constexpr uint32_t kCellHeaderSize = 6;
// Some writers pad fixed-size cell records by a byte or two; more than that
// is damage, where a walk out of step would make cells of other data.
constexpr uint16_t kCellPadding = 2;
// A FORMULA body: row, column, XF, result, options, reserved, then the
// 16-bit token length at 20 and the tokens.
constexpr uint16_t kFormulaTokenLengthAt = 20;
constexpr uint16_t kFormulaTokensAt = 22;
// A text held in the cell record: its 2-byte count and its option byte at least.
constexpr uint16_t kMinTextCellLength = kCellHeaderSize + 3;

uint16_t Word(const uint8_t* p)
{
    return CDataReader().ReadWord(p);
}

// Whether a body holds a whole FORMULA: its token length and its tokens.
bool HasFormulaShape(const uint8_t* body, uint16_t length)
{
    return length >= kFormulaTokensAt && kFormulaTokensAt + Word(body + kFormulaTokenLengthAt) <= length;
}

bool EndsOnlyAtItsEof(uint16_t substream)
{
    return substream == kMacroSheetSubstream || substream == kModuleSubstream || substream == kWorkspaceSubstream;
}

// Appends the characters of bytes (size bytes, 16-bit ones when wide) to
// text until it holds count characters.
void AppendChars(std::u16string& text, const uint8_t* bytes, uint32_t size, bool wide, uint16_t count)
{
    const uint32_t width = wide ? 2 : 1;
    for (uint32_t at = 0; at + width <= size && text.size() < count; at += width)
        text.push_back(wide ? static_cast<char16_t>(Word(bytes + at)) : static_cast<char16_t>(bytes[at]));
}

// A record only a worksheet holds, met inside embedded substreams, shows
// that the charts among the innermost ones lost their EOF: they end here.
void EndChartsWithoutEof(std::vector<bool>& nested)
{
    while (!nested.empty() && !nested.back())
        nested.pop_back();
}

} // namespace

struct CExcelWorkSheetParser::Handler {
    uint16_t type;
    uint16_t minLength;
    uint16_t maxLength;
    void (CExcelWorkSheetParser::*handle)(CExcelWorkSheet*, uint16_t);
    // A record that only a worksheet holds (an embedded chart's data cache
    // holds NUMBER, LABEL, BOOLERR and BLANK records too): met inside an
    // embedded chart, it shows that the chart's EOF was lost.
    bool worksheetOnly;
    // What the body must hold beyond its length, or null.
    bool (*hasShape)(const uint8_t* body, uint16_t length) = nullptr;
};

using P = CExcelWorkSheetParser;

const P::Handler P::kHandlers[] = {
    {0x0203, 14, 14 + kCellPadding, &P::OnNumber, false},
    {0x027E, 10, 10 + kCellPadding, &P::OnRK, true},
    {0x00BD, 12, kAnyLength, &P::OnMulRK, true},
    {0x0006, 20, kAnyLength, &P::OnFormula, true},
    {kTable, 16, 16, &P::OnTable, true},
    {0x0201, 6, 6 + kCellPadding, &P::OnBlank, false},
    {0x00BE, 8, kAnyLength, &P::OnMulBlank, true},
    {0x0205, 8, 8 + kCellPadding, &P::OnBoolErr, false},
    {0x007D, 12, 12, &P::OnColInfo, true},
    {0x0208, 16, 16, &P::OnRow, true},
    {0x0800, 10, kAnyLength, &P::OnQuickTip, true},
    {0x00E5, 2, kAnyLength, &P::OnMergedCells, true},
    {0x00FD, 10, 10 + kCellPadding, &P::OnLabelSST, true},
    {0x0204, kMinTextCellLength, kAnyLength, &P::OnLabel, false},  // LABEL
    {0x00D6, kMinTextCellLength, kAnyLength, &P::OnLabel, true},   // RSTRING
    // The FORMULA ids of older versions, which some writers keep for the
    // same record; last, as the rarest.
    {0x0206, kFormulaTokensAt, kAnyLength, &P::OnFormula, true, HasFormulaShape},
    {0x0406, kFormulaTokensAt, kAnyLength, &P::OnFormula, true, HasFormulaShape},
};

const P::Handler* P::FindHandler(uint16_t type, uint16_t length)
{
    for (const Handler& handler : kHandlers)
        if (handler.type == type)
            return length >= handler.minLength && length <= handler.maxLength ? &handler : nullptr;
    return nullptr;
}

bool P::HasShape(const Handler& handler, uint16_t length)
{
    if (!handler.hasShape)
        return true;
    const uint8_t* body = Body(length);
    return body && handler.hasShape(body, length);
}

CExcelWorkSheetParser::CExcelWorkSheetParser() : m_pWindow(new uint8_t[kWindowSize]) {}

CExcelWorkSheetParser::~CExcelWorkSheetParser() = default;

bool CExcelWorkSheetParser::ParseAllSheets()
{
    if (ParseStopRequested() || !m_pData)
        return false;
    for (CExcelWorkBook* book = m_pData->m_pWorkBookList->m_pHead; book; book = book->m_pNext) {
        if (!book->m_SheetList.m_pHead)
            continue;
        m_pWorkBook = book;
        if (!m_file.IsOpen() && !m_file.Open(PathFromText(m_strPath)))
            return false;
        const uint64_t length = m_file.Size();
        IProgressSink* progress = m_pData->m_pParseProgress;
        SendProgressRange(progress, 0, static_cast<int64_t>(length));
        SendProgressPos(progress, 1);
        if (length == 0 || ParseStopRequested())
            return false;
        for (CExcelWorkSheet* sheet = book->m_SheetList.m_pHead; sheet; sheet = sheet->m_pNext) {
            if (ParseStopRequested())
                return false;
            m_nEnd = SheetEnd(sheet->m_nStart, length);
            m_nPosition = sheet->m_nStart;
            ParseSheet(sheet);
        }
        g_nParseProgress.store(static_cast<int64_t>(length), std::memory_order_relaxed);
        SendProgressPos(progress, static_cast<int64_t>(length));
    }
    return !ParseStopRequested();
}

uint64_t CExcelWorkSheetParser::SheetEnd(uint64_t start, uint64_t fileLength) const
{
    const uint64_t end = m_pData && m_pData->m_pBOFList ? m_pData->m_pBOFList->NextStartAfter(start, fileLength)
                                                        : fileLength;
    return std::min(end, fileLength);
}

bool CExcelWorkSheetParser::ParseSheet(CExcelWorkSheet* sheet)
{
    if (ParseStopRequested())
        return false;
    m_ValueOrder.Clear();
    const uint64_t sheetStart = m_nPosition;
    bool eofSeen = false;
    // The embedded substreams (charts and the like) being stepped over,
    // innermost last; true for one that only its own EOF ends.
    std::vector<bool> nested;
    do {
        if (ParseStopRequested())
            return false;
        uint16_t type = 0;
        uint16_t length = 0;
        ReadRecordHeader(type, length);
        g_nParseProgress.store(static_cast<int64_t>(m_nPosition), std::memory_order_relaxed);
        if (type == kEof && length == 0) {
            if (!nested.empty() && m_nPosition < m_nEnd)
                nested.pop_back();
            else
                eofSeen = true;
        } else if (type == kBof && m_nPosition != sheetStart) {
            const uint8_t* body = length >= 4 ? Body(length) : nullptr;
            const uint16_t substream = body ? Word(body + 2) : 0;
            // The sheet's range runs up to the next substream the scan
            // listed: a workbook or sheet it did not list (an older
            // version's book kept beside this one) ends the sheet, whatever
            // is open and whether or not the sheet's own EOF came.
            if (substream == kWorksheetSubstream || substream == kGlobalsSubstream)
                break;
            if (body)
                nested.push_back(EndsOnlyAtItsEof(substream));
        } else if (const Handler* handler = FindHandler(type, length); handler && HasShape(*handler, length)) {
            if (handler->worksheetOnly)
                EndChartsWithoutEof(nested);
            if (nested.empty())
                (this->*handler->handle)(sheet, length);
        }
        if (length > kMaxRecordLength)
            length = 0;
        m_nPosition += length + kHeaderSize;
    } while (m_nPosition < m_nEnd || !eofSeen);
    g_nParseProgress.store(static_cast<int64_t>(m_nPosition), std::memory_order_relaxed);
    m_ValueOrder.DropReplaced(*sheet);
    return true;
}

bool CExcelWorkSheetParser::LoadWindow(uint64_t offset, uint32_t need)
{
    // The window may reach past the sheet's end: the next sheet starts
    // there. ReadBytes never hands out bytes beyond the end.
    const uint64_t size = m_file.Size();
    const uint32_t length = static_cast<uint32_t>(offset < size ? std::min<uint64_t>(kWindowSize, size - offset) : 0);
    const size_t got = m_file.ReadAt(offset, m_pWindow.get(), length);
    m_nWindowStart = offset;
    m_nWindowLength = static_cast<uint32_t>(got);
    return got >= need;
}

void CExcelWorkSheetParser::ReadRecordHeader(uint16_t& type, uint16_t& length)
{
    type = kEof;
    length = 0;
    if (m_nPosition > m_nEnd)
        return;
    const uint8_t* header = ReadBytes(kHeaderSize, m_nPosition);
    if (!header)
        return;
    type = Word(header);
    length = Word(header + 2);
}

const uint8_t* CExcelWorkSheetParser::ReadBytes(uint32_t count, uint64_t offset)
{
    if (offset > m_nEnd || count > m_nEnd - offset || count > kWindowSize)
        return nullptr;
    const bool inside = offset >= m_nWindowStart && offset + count <= m_nWindowStart + m_nWindowLength;
    if (!inside && !LoadWindow(offset, count))
        return nullptr;
    return m_pWindow.get() + (offset - m_nWindowStart);
}

void CExcelWorkSheetParser::OnNumber(CExcelWorkSheet* sheet, uint16_t length)
{
    if (const uint8_t* body = Body(length)) {
        sheet->m_NumberList.Add(CExcelRecordNUMBER(body));
        m_ValueOrder.Met(CValueCellOrder::kNumber, Word(body), Word(body + 2));
    }
}

void CExcelWorkSheetParser::OnRK(CExcelWorkSheet* sheet, uint16_t length)
{
    if (const uint8_t* body = Body(length)) {
        sheet->m_RKList.Add(new CExcelRecordRKVALUE(body));
        m_ValueOrder.Met(CValueCellOrder::kRk, Word(body), Word(body + 2));
    }
}

void CExcelWorkSheetParser::OnMulRK(CExcelWorkSheet* sheet, uint16_t length)
{
    // Row, first column, then XF and RK value per cell, last column at the end.
    const uint8_t* body = Body(length);
    if (!body)
        return;
    constexpr uint32_t kCellSize = 6;
    const uint16_t row = Word(body);
    const uint16_t first = Word(body + 2);
    const uint16_t last = Word(body + length - 2);
    // A damaged last column never makes cells out of the bytes that follow.
    const uint32_t inBody = (length - 6u) / kCellSize;
    const uint32_t count = last >= first ? std::min<uint32_t>(inBody, last - first + 1u) : inBody;
    uint8_t cell[CExcelRecordRKVALUE::kBodyLength];
    for (uint32_t k = 0; k < count; ++k) {
        const uint16_t column = static_cast<uint16_t>(first + k);
        cell[0] = static_cast<uint8_t>(row);
        cell[1] = static_cast<uint8_t>(row >> 8);
        cell[2] = static_cast<uint8_t>(column);
        cell[3] = static_cast<uint8_t>(column >> 8);
        std::memcpy(cell + 4, body + 4 + kCellSize * k, kCellSize);
        sheet->m_RKList.Add(new CExcelRecordRKVALUE(cell));
        m_ValueOrder.Met(CValueCellOrder::kRk, row, column);
    }
}

void CExcelWorkSheetParser::OnFormula(CExcelWorkSheet* sheet, uint16_t length)
{
    const uint8_t* body = Body(length);
    if (!body)
        return;
    auto* formula = new CExcelRecordFormula(body, length);
    sheet->m_FormulaList.Add(formula);
    m_ValueOrder.Met(CValueCellOrder::kFormula, formula->GetRow(), formula->GetColumn());
    // The companions follow the formula; the record loop meets them next and
    // steps over them.
    const uint64_t next = m_nPosition + kHeaderSize + length;
    const uint8_t* header = ReadBytes(kHeaderSize, next);
    if (!header)
        return;
    uint64_t extra = 0;
    // A data table's first cell is followed by its TABLE record, which the
    // record loop reads on its own.
    const uint16_t companion = Word(header);
    if (companion == kArray || companion == kSharedFormula || companion == kTable) {
        const uint16_t companionLength = Word(header + 2);
        const uint8_t* companionBody = ReadBytes(companionLength, next + kHeaderSize);
        if (!companionBody)
            return;
        if (companion == kArray)
            formula->SetArray(companionBody, companionLength);
        else if (companion == kSharedFormula)
            formula->SetSharedFormula(companionBody, companionLength);
        extra = kHeaderSize + companionLength;
    }
    if (formula->GetResultKind() != CExcelRecordFormula::String)
        return;
    header = ReadBytes(kHeaderSize, next + extra);
    if (!header || Word(header) != kString)
        return;
    const std::vector<uint8_t> text = ReadStringResult(next + extra, Word(header + 2));
    if (!text.empty())
        formula->SetString(text.data(), static_cast<uint32_t>(text.size()));
}

std::vector<uint8_t> CExcelWorkSheetParser::ReadStringResult(uint64_t at, uint16_t length)
{
    const uint8_t* body = ReadBytes(length, at + kHeaderSize);
    if (!body)
        return {};
    std::vector<uint8_t> whole(body, body + length);
    if (length < kStringHeaderSize)
        return whole;
    const uint16_t count = Word(body);
    const bool wide = (body[2] & 0x01) != 0;
    // Mostly the record holds the whole text: nothing to join.
    if ((length - kStringHeaderSize) / (wide ? 2u : 1u) >= count)
        return whole;
    std::u16string text;
    AppendChars(text, body + kStringHeaderSize, length - kStringHeaderSize, wide, count);
    // The text runs on into CONTINUE records, each with its own option byte.
    // Every read moves on, and none reaches past the sheet's end.
    bool continued = false;
    at += kHeaderSize + length;
    while (text.size() < count) {
        const uint8_t* header = ReadBytes(kHeaderSize, at);
        const uint16_t pieceLength = header ? Word(header + 2) : 0;
        if (!header || Word(header) != kContinue || pieceLength == 0 || pieceLength > kMaxRecordLength)
            break;
        const uint8_t* piece = ReadBytes(pieceLength, at + kHeaderSize);
        if (!piece)
            break;
        AppendChars(text, piece + 1, pieceLength - 1u, (piece[0] & 0x01) != 0, count);
        continued = true;
        at += kHeaderSize + pieceLength;
    }
    if (!continued)
        return whole;
    // The whole text as one STRING body of 16-bit characters.
    whole.assign({static_cast<uint8_t>(text.size()), static_cast<uint8_t>(text.size() >> 8), 0x01});
    for (const char16_t ch : text) {
        whole.push_back(static_cast<uint8_t>(ch));
        whole.push_back(static_cast<uint8_t>(ch >> 8));
    }
    return whole;
}

void CExcelWorkSheetParser::OnTable(CExcelWorkSheet* sheet, uint16_t length)
{
    if (const uint8_t* body = Body(length))
        sheet->m_TableList.Add(new CExcelRecordMulOpTable(body));
}

void CExcelWorkSheetParser::OnBlank(CExcelWorkSheet* sheet, uint16_t length)
{
    if (const uint8_t* body = Body(length))
        sheet->m_BlankList.Add(new CExcelRecordBLANK(body));
}

void CExcelWorkSheetParser::OnMulBlank(CExcelWorkSheet* sheet, uint16_t length)
{
    if (const uint8_t* body = Body(length))
        sheet->m_MulBlankList.Add(new CExcelRecordMULBLANK(body, length));
}

void CExcelWorkSheetParser::OnBoolErr(CExcelWorkSheet* sheet, uint16_t length)
{
    if (const uint8_t* body = Body(length)) {
        sheet->m_BoolErrList.Add(new CExcelRecordBOOLERR(body));
        m_ValueOrder.Met(CValueCellOrder::kBoolErr, Word(body), Word(body + 2));
    }
}

void CExcelWorkSheetParser::OnColInfo(CExcelWorkSheet* sheet, uint16_t length)
{
    if (const uint8_t* body = Body(length))
        sheet->m_ColInfoList.Add(new CExcelRecordCOLINFO(body));
}

void CExcelWorkSheetParser::OnRow(CExcelWorkSheet* sheet, uint16_t length)
{
    if (const uint8_t* body = Body(length))
        sheet->m_RowList.Add(new CExcelRecordROW(body));
}

void CExcelWorkSheetParser::OnQuickTip(CExcelWorkSheet* sheet, uint16_t length)
{
    if (const uint8_t* body = Body(length))
        sheet->m_QuickTipList.Add(new CExcelRecordQUICKTIP(body, length));
}

void CExcelWorkSheetParser::OnMergedCells(CExcelWorkSheet* sheet, uint16_t length)
{
    if (const uint8_t* body = Body(length))
        sheet->m_MergedCellsList.Add(new CExcelRecordMERGEDCELLS(body, length));
}

void CExcelWorkSheetParser::OnLabelSST(CExcelWorkSheet* sheet, uint16_t length)
{
    if (const uint8_t* body = Body(length)) {
        sheet->m_LabelSSTList.Add(new CExcelRecordLABELSST(body));
        m_ValueOrder.Met(CValueCellOrder::kText, Word(body), Word(body + 2));
    }
}

void CExcelWorkSheetParser::OnLabel(CExcelWorkSheet* sheet, uint16_t length)
{
    // Row, column and XF, then the text as a BIFF8 string with a 2-byte
    // count (RSTRING's formatting runs after it are not kept). The cell
    // becomes a LABELSST cell whose text the workbook keeps.
    const uint8_t* body = Body(length);
    if (!body || !m_pWorkBook)
        return;
    const std::u16string text = CExcelUTF16LE(body + kCellHeaderSize, length - kCellHeaderSize, 2).GetText();
    const uint32_t index = m_pWorkBook->AddCellString(text);
    uint8_t cell[CExcelRecordLABELSST::kBodyLength];
    std::memcpy(cell, body, kCellHeaderSize);
    for (uint32_t i = 0; i < 4; ++i)
        cell[kCellHeaderSize + i] = static_cast<uint8_t>(index >> (8 * i));
    sheet->m_LabelSSTList.Add(new CExcelRecordLABELSST(cell));
    m_ValueOrder.Met(CValueCellOrder::kText, Word(body), Word(body + 2));
    g_nTextCells.fetch_add(1, std::memory_order_relaxed);
}
