#include "CSaveProcessManagerExcel.h"

#include "BiffPalette.h"
#include "CExcelCelRange.h"
#include "CExcelData.h"
#include "CExcelWorkBook.h"
#include "CNumberFormatCache.h"
#include "CXLEzAutomation.h"
#include "ExcelSheetName.h"
#include "Guid.h"
#include "SaveState.h"
#include "Sinks.h"
#include "TempFolder.h"
#include "TempWorkbookName.h"
#include "Text.h"
#include "TextFormatPlan.h"
#include "XlFormatValues.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

namespace {

// The server's limits: rows 1-65536, columns 1-256.
constexpr int kLastRow = 65536;
constexpr int kLastColumn = 256;
// LABELSST and BLANK cells beyond this 0-based column are not written.
constexpr uint16_t kLastTextColumn = 255;
// The most UTF-16 units a cell's text holds.
constexpr size_t kMostCellCharacters = 32767;
constexpr uint8_t kTokenExp = 0x01;
constexpr size_t kTokenStart = 2; // after the 16-bit token length

void AddProgress(int32_t count = 1)
{
    g_nSaveProgress.fetch_add(count, std::memory_order_relaxed);
}

// The common frame of a write step: the stop test, then one more record in
// the progress, before each record of list.
template <typename Record, typename Handle>
int ForEachRecord(Record* head, Handle handle)
{
    for (Record* record = head; record; record = record->m_pNext) {
        if (SaveStopRequested())
            return 1;
        AddProgress();
        handle(*record);
    }
    return 0;
}

uint32_t CellKey(uint32_t row, uint32_t column)
{
    return (row << 16) | (column & 0xFFFF);
}

// Adds the cell of every record of a list to keys.
template <typename Record>
void AddCellKeys(std::vector<uint32_t>& keys, const Record* head)
{
    for (; head; head = head->m_pNext)
        keys.push_back(CellKey(head->GetRow(), head->GetColumn()));
}

// The number of rows or columns from first to last, inclusive.
uint64_t Span(uint32_t first, uint32_t last)
{
    return last >= first ? uint64_t{last} - first + 1 : 0;
}

// The first cell that a member of a shared or array formula refers to
// (tExp: row, column), if the formula is one.
std::optional<uint32_t> ExpAnchor(const CExcelRecordFormula& formula)
{
    const std::vector<uint8_t> tokens = formula.GetTokens();
    if (tokens.size() < kTokenStart + 5 || tokens[kTokenStart] != kTokenExp)
        return std::nullopt;
    const uint32_t row = tokens[kTokenStart + 1] | (uint32_t{tokens[kTokenStart + 2]} << 8);
    const uint32_t column = tokens[kTokenStart + 3] | (uint32_t{tokens[kTokenStart + 4]} << 8);
    return CellKey(row, column);
}

// Whether a member lies inside the range of the shared formula whose first
// cell is first.
bool InSharedRange(const CExcelRecordFormula& first, const CExcelRecordFormula& member)
{
    return member.GetRow() >= first.GetSharedFirstRow() && member.GetRow() <= first.GetSharedLastRow() &&
           member.GetColumn() >= first.GetSharedFirstColumn() && member.GetColumn() <= first.GetSharedLastColumn();
}

// Whether every cell of a shared formula's range holds one of its members.
bool MembersCoverRange(const CExcelRecordFormula& first, const std::vector<CExcelRecordFormula*>& members)
{
    const uint32_t r1 = first.GetSharedFirstRow();
    const uint32_t r2 = first.GetSharedLastRow();
    const uint32_t c1 = first.GetSharedFirstColumn();
    const uint32_t c2 = first.GetSharedLastColumn();
    const uint64_t cells = Span(r1, r2) * Span(c1, c2);
    if (cells == 0 || cells > members.size())
        return false;
    std::vector<uint32_t> covered;
    for (const CExcelRecordFormula* member : members)
        if (InSharedRange(first, *member))
            covered.push_back(CellKey(member->GetRow(), member->GetColumn()));
    std::sort(covered.begin(), covered.end());
    return uint64_t(std::unique(covered.begin(), covered.end()) - covered.begin()) == cells;
}

// The part of a cell format key that names the XF, the bit of a cell whose
// number format goes with the rest of its look, and the bit of a text.
constexpr uint32_t kXfOfKey = 0xFFFF;
constexpr uint32_t kNumberFormatKey = 0x10000;
constexpr uint32_t kTextKey = 0x20000;
// The cell formats the server's table holds, as an .xls file does.
constexpr size_t kServerCellFormats = 4000;

// Whether every recovered workbook counts its dates from 1904 (the one the
// scan supplied for stray worksheets has no date system and is left out).
// Serial numbers are saved in their own system when all agree; with both
// systems among them the 1900 one is saved, where a 1904 date moved by
// 1462 days never goes negative.
bool AllDatesFrom1904(const CExcelData& data)
{
    bool any = false;
    for (const CExcelWorkBook* book = data.m_pWorkBookList->m_pHead; book; book = book->m_pNext) {
        if (book->m_bSupplied)
            continue;
        if (!book->m_bDate1904)
            return false;
        any = true;
    }
    return any;
}

std::u16string FormatOrGeneral(std::u16string format)
{
    return format.empty() ? u"General" : format;
}

// Makes the data written through fd reach the disk.
bool SyncFile(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    return (::close(fd) == 0) && ok;
}

bool CopyFileTo(const std::filesystem::path& from, int out)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    std::vector<char> buffer(1 << 16);
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        if (!WriteAll(out, buffer.data(), static_cast<size_t>(got))) {
            ok = false;
            break;
        }
    }
    struct stat st {};
    // The copy keeps the permissions the server gave the workbook.
    ok = ok && ::fstat(in, &st) == 0 && ::fchmod(out, st.st_mode & 0777) == 0;
    ::close(in);
    return ok;
}

} // namespace

CSaveProcessManagerExcel::~CSaveProcessManagerExcel()
{
    delete m_pAutomation;
}

std::u16string CSaveProcessManagerExcel::MakeTempFileName() const
{
    return MakeTempWorkbookName();
}

std::u16string CSaveProcessManagerExcel::NotWrittenLine(int64_t count)
{
    return u"\r\nCells not written: " + FromUtf8(std::to_string(count));
}

int CSaveProcessManagerExcel::Save(CDataContainer* data)
{
    auto* excelData = dynamic_cast<CExcelData*>(data);
    if (!excelData)
        return 2;
    m_pData = excelData;
    delete m_pAutomation;
    m_pAutomation = new CXLEzAutomation(false);
    m_nNotWritten = 0;
    m_nFormatsNotKept = 0;
    m_nRangeFormatsNotKept = 0;
    m_bTextsTakeOwnFormat = TextFormatsOverflow(*m_pData, kServerCellFormats);
    InitProgress();
    if (AddWorksheets() == kSheetRefused) {
        // Writing on would put the later sheets over the last one the
        // server took.
        g_strSaveLog.Append(u"\r\nA worksheet could not be added");
        QuitServer();
        ShowSaveFailure(TooManySheetsCause());
        return 1;
    }
    WriteWorksheets();
    if (m_nFormatsNotKept > 0)
        g_strSaveLog.Append(u"\r\nCells whose format was not kept (too many different formats): " +
                            FromUtf8(std::to_string(m_nFormatsNotKept)));
    if (m_nRangeFormatsNotKept > 0)
        g_strSaveLog.Append(u"\r\nColumns and rows whose format was not kept (too many different formats): " +
                            FromUtf8(std::to_string(m_nRangeFormatsNotKept)));
    g_strSaveLog.Append(NotWrittenLine(m_nNotWritten));
    if (SaveWorkbook())
        return 1;
    delete m_pAutomation;
    m_pAutomation = nullptr;
    return 0;
}

bool CSaveProcessManagerExcel::InitProgress()
{
    int64_t total = 0;
    for (CExcelWorkBook* book = m_pData->m_pWorkBookList->m_pHead; book; book = book->m_pNext) {
        ++total;
        for (CExcelWorkSheet* sheet = book->m_SheetList.m_pHead; sheet; sheet = sheet->m_pNext) {
            total += sheet->m_NumberList.GetCount() + sheet->m_RKList.GetCount();
            for (int32_t count : {sheet->m_FormulaList.m_nCount, sheet->m_BlankList.m_nCount,
                                  sheet->m_MulBlankList.m_nCount, sheet->m_BoolErrList.m_nCount,
                                  sheet->m_ColInfoList.m_nCount, sheet->m_RowList.m_nCount,
                                  sheet->m_QuickTipList.m_nCount, sheet->m_MergedCellsList.m_nCount,
                                  sheet->m_LabelSSTList.m_nCount})
                total += count;
        }
    }
    SendProgressRange(m_pData->m_pSaveProgress, 0, total);
    SendProgressPos(m_pData->m_pSaveProgress, 1);
    g_nSaveProgress.store(1, std::memory_order_relaxed);
    return true;
}

int CSaveProcessManagerExcel::AddWorksheets()
{
    g_strSaveLog.Replace(u"Saving recovered file");
    m_SheetNameNumbers.clear();
    g_strSaveLog.Append(u"\r\nAdding worksheets");
    int32_t n = 0;
    for (CExcelWorkBook* book = m_pData->m_pWorkBookList->m_pHead; book; book = book->m_pNext) {
        for (CExcelWorkSheet* sheet = book->m_SheetList.m_pHead; sheet; sheet = sheet->m_pNext) {
            ++n;
            const std::u16string name = sheet->GetName();
            g_strSaveLog.Append(u"\r\n  Adding " + name);
            g_nSaveProgress.store(n, std::memory_order_relaxed);
            if (n == 1)
                m_pAutomation->CreateWorkbook();
            else if (m_pAutomation->AddWorksheet() < 1)
                return kSheetRefused;
            m_pAutomation->SelectWorksheet(1);
            NameWorksheet(name, n);
            if (SaveStopRequested())
                return 1;
        }
    }
    if (n == 0) {
        g_nSaveProgress.store(1, std::memory_order_relaxed);
        m_pAutomation->CreateWorkbook();
        m_pAutomation->SelectWorksheet(1);
        m_pAutomation->SetSheetName(u"Unnamed1");
    }
    return 0;
}

void CSaveProcessManagerExcel::NameWorksheet(const std::u16string& name, int32_t sheets)
{
    const std::u16string valid = ExcelSheetName(name);
    std::u16string saved = valid;
    // The server refuses a name another sheet has; of the numbers up to
    // the count of sheets, one is free. Each name's numbers go on from the
    // last one taken, so many sheets of one name are named in one pass.
    bool named = m_pAutomation->SetSheetName(saved);
    int& number = m_SheetNameNumbers.try_emplace(valid, 1).first->second;
    while (!named && number <= sheets) {
        saved = NumberedSheetName(valid, ++number);
        named = m_pAutomation->SetSheetName(saved);
    }
    if (named && saved != name)
        g_strSaveLog.Append(u"\r\n  Saved as " + saved);
}

int CSaveProcessManagerExcel::WriteWorksheets()
{
    // The steps in the order they run, each under its save option bit.
    struct SStep {
        uint32_t option;
        int (CSaveProcessManagerExcel::*write)();
    };
    static constexpr SStep kSteps[] = {
        {CSaveOption::Formatting, &CSaveProcessManagerExcel::CountMulBlankRecords},
        {CSaveOption::ColumnInfo, &CSaveProcessManagerExcel::WriteColumnInfo},
        {CSaveOption::RowInfo, &CSaveProcessManagerExcel::WriteRowInfo},
        {CSaveOption::Numbers, &CSaveProcessManagerExcel::WriteNumberCells},
        {CSaveOption::Numbers, &CSaveProcessManagerExcel::WriteRkCells},
        {CSaveOption::Formulas, &CSaveProcessManagerExcel::WriteFormulaCells},
        {CSaveOption::BoolErrors, &CSaveProcessManagerExcel::WriteBoolErrCells},
        {CSaveOption::Text, &CSaveProcessManagerExcel::WriteTextCells},
        {CSaveOption::Formatting, &CSaveProcessManagerExcel::FormatBlankCells},
        {CSaveOption::MergedCells, &CSaveProcessManagerExcel::WriteMergedCells},
    };
    g_strSaveLog.Append(u"\r\nWriting data to worksheet");
    SetWorkbookDefaults();
    const CSaveOption& options = m_pData->m_SaveOption;
    int written = 0;
    for (CExcelWorkBook* book = m_pData->m_pWorkBookList->m_pHead; book; book = book->m_pNext) {
        m_pWorkBook = book;
        m_NumberFormats.clear();
        const int count = m_pAutomation->GetWorksheetsCount();
        for (CExcelWorkSheet* sheet = book->m_SheetList.m_pHead; sheet; sheet = sheet->m_pNext) {
            g_strSaveLog.Append(u"\r\n  Writing data to " + sheet->GetName());
            m_pWorkSheet = sheet;
            m_FilledSharedFormulas.clear();
            m_CellFormats.Reset();
            m_bColumnFormats = false;
            m_TextColumns.reset();
            m_RowsShowText.clear();
            m_UnkeptColumns.reset();
            m_UnkeptRows.clear();
            m_NumberCells.reset();
            m_SharedFormulas.reset();
            ++written;
            m_pAutomation->SelectWorksheet(count - written + 1);
            for (const SStep& step : kSteps) {
                if (options.IsSet(step.option))
                    (this->*step.write)();
            }
            m_pAutomation->SelectCell(1, 1);
            if (SaveStopRequested())
                return 1;
        }
        if (SaveStopRequested())
            return 1;
    }
    m_pAutomation->SelectWorksheet(m_pAutomation->GetWorksheetsCount());
    return 0;
}

bool CSaveProcessManagerExcel::SaveWorkbook()
{
    const std::u16string temp = MakeTempFileName();
    errno = 0;
    const bool written = m_pAutomation->SaveAs(temp, CXLEzAutomation::kXlWorkbookNormal, u"", u"", false, false);
    int reason = written ? 0 : errno;
    QuitServer();
    std::error_code ec;
    const std::filesystem::path tempPath = PathFromText(temp);
    if (SaveStopRequested()) {
        if (!temp.empty())
            std::filesystem::remove(tempPath, ec);
        return true;
    }
    bool placed = false;
    if (written && !temp.empty() && std::filesystem::is_regular_file(tempPath, ec)) {
        placed = ReplaceFile(temp, m_pData->m_strDestinationPath);
        reason = placed ? 0 : errno;
    }
    if (!placed) {
        // A workbook that cannot reach its destination is of no use in the
        // private folder, which nobody looks into.
        if (!temp.empty())
            std::filesystem::remove(tempPath, ec);
        ShowSaveFailure(SystemReasonSuffix(reason));
        return true;
    }
    return false;
}

void CSaveProcessManagerExcel::QuitServer()
{
    m_pAutomation->ReleaseExcel();
    delete m_pAutomation;
    m_pAutomation = nullptr;
}

void CSaveProcessManagerExcel::ShowSaveFailure(const std::u16string& cause) const
{
    ShowMessage(u"Fail to save the file " + m_pData->m_strDestinationPath +
                u". Please try to save the file with different name." + cause);
}

std::u16string CSaveProcessManagerExcel::TooManySheetsCause() const
{
    size_t count = 0;
    for (CExcelWorkBook* book = m_pData->m_pWorkBookList->m_pHead; book; book = book->m_pNext)
        for (CExcelWorkSheet* sheet = book->m_SheetList.m_pHead; sheet; sheet = sheet->m_pNext)
            ++count;
    if (count <= kMostSheets)
        return {};
    return u" (" + FromUtf8(std::to_string(count)) + u" sheets; a workbook holds at most 32,767)";
}

bool CSaveProcessManagerExcel::ReplaceFile(const std::u16string& from, const std::u16string& to)
{
    const std::filesystem::path source = PathFromText(from);
    const std::filesystem::path target = PathFromText(to);
    if (to.empty() || !SyncFile(source))
        return false;
    if (::rename(source.c_str(), target.c_str()) == 0)
        return true;
    return errno == EXDEV && CopyAndReplaceFile(from, to);
}

bool CSaveProcessManagerExcel::CopyAndReplaceFile(const std::u16string& from, const std::u16string& to)
{
    const std::filesystem::path source = PathFromText(from);
    const std::filesystem::path target = PathFromText(to);
    if (to.empty() || target.filename().empty())
        return false;
    // A hidden name beside the destination, on its file system, so that the
    // final step is a rename.
    const std::filesystem::path staged =
        target.parent_path() / ("." + target.filename().string() + "." + GuidText(NewGuid()) + ".tmp");
    const int fd = CreateExclusiveFile(staged);
    if (fd < 0)
        return false;
    bool ok = CopyFileTo(source, fd) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(staged.c_str(), target.c_str()) == 0;
    std::error_code ec;
    if (!ok) {
        // The caller tells the user why the copy failed.
        const int reason = errno;
        std::filesystem::remove(staged, ec);
        errno = reason;
        return false;
    }
    std::filesystem::remove(source, ec);
    return true;
}

int CSaveProcessManagerExcel::CountMulBlankRecords()
{
    if (SaveStopRequested())
        return 1;
    AddProgress(m_pWorkSheet->m_MulBlankList.m_nCount);
    return 0;
}

int CSaveProcessManagerExcel::WriteColumnInfo()
{
    return ForEachRecord(m_pWorkSheet->m_ColInfoList.m_pHead, [this](const CExcelRecordCOLINFO& record) {
        WriteColumnInfoRecord(uint32_t{record.GetFirstColumn()} + 1, uint32_t{record.GetLastColumn()} + 1,
                              record.GetXF(), record);
    });
}

int CSaveProcessManagerExcel::WriteColumnInfoRecord(uint32_t first, uint32_t last, uint16_t xfIndex,
                                                    const CExcelRecordCOLINFO& record)
{
    // Columns beyond the sheet's last do not exist; a damaged range stops
    // there.
    if (last > kLastColumn)
        last = kLastColumn;
    if (first > last)
        return 0;
    // The width as the source has it: the server keeps it unchanged.
    const double width = record.GetWidthCharacters();
    for (uint32_t k = first; k <= last; ++k)
        m_pAutomation->SetColumnWidth(static_cast<int>(k), width);
    const CExcelRecordWBXF* xf = m_pWorkBook->GetXF(xfIndex);
    if (!xf)
        return 0;
    m_CellFormats.MarkColumns(first - 1, last - 1);
    const int64_t refusals = m_pAutomation->FullFormatTableRefusals();
    const SXlInterior interior = InteriorOf(*xf, m_Palette);
    const bool filled = !IsNewWorkbookInterior(interior);
    for (uint32_t k = first; filled && k <= last; ++k)
        m_pAutomation->SetColumnInterior(static_cast<int>(k), interior.colorIndex, interior.pattern,
                                         interior.patternColorIndex);
    const bool formatted = ApplyRangeFormat(static_cast<int>(first), 1, static_cast<int>(last), kLastRow, xfIndex, false);
    if (m_pAutomation->FullFormatTableRefusals() != refusals)
        for (uint32_t k = first; k <= last; ++k)
            if (!m_UnkeptColumns.test(k - 1)) {
                m_UnkeptColumns.set(k - 1);
                ++m_nRangeFormatsNotKept;
            }
    m_bColumnFormats = m_bColumnFormats || filled || formatted;
    const bool text = NumberFormatOf(xfIndex) == kXlTextNumberFormat;
    for (uint32_t k = first; k <= last; ++k)
        m_TextColumns[k - 1] = text;
    return 0;
}

int CSaveProcessManagerExcel::WriteRowInfo()
{
    return ForEachRecord(m_pWorkSheet->m_RowList.m_pHead, [this](const CExcelRecordROW& record) {
        const int row = record.GetRow() + 1;
        if (record.HasCustomHeight())
            m_pAutomation->SetRowHeight(row, record.GetSizePoints());
        if (record.HasFormat())
            ApplyRowFormat(row, record.GetXF());
    });
}

int CSaveProcessManagerExcel::ApplyRowFormat(int row, uint16_t xfIndex)
{
    const CExcelRecordWBXF* xf = m_pWorkBook->GetXF(xfIndex);
    if (!xf)
        return 1;
    m_CellFormats.MarkRow(static_cast<uint32_t>(row - 1));
    // Where the row crosses formatted columns, the server gives the crossing
    // cells the column's format changed by each part the row is sent. The
    // row is sent whole there, so that they show the row's format, as a
    // reader shows a cell without a record.
    const bool whole = m_bColumnFormats;
    const int64_t refusals = m_pAutomation->FullFormatTableRefusals();
    if (const SXlInterior interior = InteriorOf(*xf, m_Palette); whole || !IsNewWorkbookInterior(interior))
        m_pAutomation->SetRowInterior(row, interior.colorIndex, interior.pattern, interior.patternColorIndex);
    ApplyRangeFormat(1, row, kLastColumn, row, xfIndex, whole);
    if (m_pAutomation->FullFormatTableRefusals() != refusals && m_UnkeptRows.insert(static_cast<uint32_t>(row)).second)
        ++m_nRangeFormatsNotKept;
    m_RowsShowText[static_cast<uint32_t>(row)] = NumberFormatOf(xfIndex) == kXlTextNumberFormat;
    return 0;
}

bool CSaveProcessManagerExcel::ShowsTextFormat(int row, int column) const
{
    const auto formattedRow = m_RowsShowText.find(static_cast<uint32_t>(row));
    if (formattedRow != m_RowsShowText.end())
        return formattedRow->second;
    return column >= 1 && column <= kLastColumn && m_TextColumns[static_cast<size_t>(column - 1)];
}

bool CSaveProcessManagerExcel::ApplyRangeFormat(int c1, int r1, int c2, int r2, uint16_t xfIndex, bool whole)
{
    const CExcelRecordWBXF& xf = *m_pWorkBook->GetXF(xfIndex);
    // The columns and rows are formatted before any cell: what the new
    // workbook's cells have already need not be sent, unless the range is
    // sent whole.
    SXlRangeFormat format;
    if (const std::u16string& code = NumberFormatOf(xfIndex); whole || code != u"General")
        format.numberFormat = code;
    if (const CExcelRecordWBFONT* font = m_pWorkBook->GetCellFont(xf)) {
        SXlFontValues values = FontValuesOf(*font, m_Palette);
        if (whole || values != m_StandardFontValues)
            format.font = std::move(values);
    }
    // Whole columns (whole rows) take the edges along their length as
    // every cell's sides; between the columns of a range go the lines
    // inside it, or where its two sides differ each column takes its own.
    const bool wholeRows = c1 == 1 && c2 == kLastColumn;
    const uint32_t across = wholeRows ? 1 : uint32_t(c2 - c1 + 1);
    if (!AddSidePair(format, kBorderLeft, LeftOf(xf, m_Palette), kBorderRight, RightOf(xf, m_Palette),
                     kBorderInsideVertical, across, !whole)) {
        bool sent = false;
        for (int c = c1; c <= c2; ++c)
            sent = ApplyRangeFormat(c, r1, c, r2, xfIndex, whole) || sent;
        return sent;
    }
    AddSidePair(format, kBorderTop, TopOf(xf, m_Palette), kBorderBottom, BottomOf(xf, m_Palette),
                kBorderInsideHorizontal, 1, !whole);
    if (whole)
        AddBothDiagonals(format, xf, m_Palette);
    else
        AddDiagonals(format, xf, true, m_Palette);
    if (format.IsEmpty())
        return false;
    m_pAutomation->SetRangeFormat(c1, r1, c2, r2, format);
    return true;
}

bool CSaveProcessManagerExcel::WriteNumber(int row, int column, double value, const std::u16string& format)
{
    const std::u16string code = FormatOrGeneral(format);
    if (m_pAutomation->SetCellNumber(column, row, value, code))
        return true;
    return code != u"General" && m_pAutomation->SetCellNumber(column, row, value, u"General");
}

double CSaveProcessManagerExcel::SavedNumber(double value, uint16_t xf)
{
    // Only a 1904 workbook saved in the 1900 system has dates to move. A
    // number shown as a time of day alone still holds its day when it is a
    // day or more: formulas that read it count from that day, and a move by
    // whole days leaves the time shown as it was. Below a day it is a time
    // of day, or a negative time difference (which 1904 workbooks are
    // chosen to show): the same in both systems, and a move would turn its
    // sign.
    if (!m_pWorkBook->m_bDate1904 || m_bDate1904)
        return value;
    const auto format = CNumberFormatCache::Instance().Get(NumberFormatOf(xf));
    if (!format->ShowsDateOrTime(value))
        return value;
    const bool timeOfDayOnly = format->ShowsTimeOfDayOnly(value) && value < 1;
    return timeOfDayOnly ? value : value + kDate1904Offset;
}

const std::u16string& CSaveProcessManagerExcel::CutToCell(std::u16string& text, int row, int column) const
{
    if (text.size() <= kMostCellCharacters)
        return text;
    text.resize(Utf16Prefix(text, kMostCellCharacters).size());
    g_strSaveLog.Append(u"\r\n  Text cut to " + FromUtf8(std::to_string(text.size())) + u" characters at " +
                        m_pWorkSheet->GetName() + u"!" + CExcelCelRange::CellText(row - 1, column - 1));
    return text;
}

int CSaveProcessManagerExcel::EndStep(int stopped)
{
    if (stopped)
        m_CellFormats.Drop();
    else
        SendCellFormats();
    return stopped;
}

const std::u16string& CSaveProcessManagerExcel::NumberFormatOf(uint16_t xf)
{
    auto found = m_NumberFormats.find(xf);
    if (found == m_NumberFormats.end())
        found = m_NumberFormats.emplace(xf, FormatOrGeneral(m_pWorkBook->GetNumberFormat(xf))).first;
    return found->second;
}

template <typename Record>
void CSaveProcessManagerExcel::WriteNumberCell(const Record& record)
{
    const int row = record.GetRow() + 1;
    const int column = record.GetColumn() + 1;
    const double value = SavedNumber(record.GetValue(), record.GetXF());
    const int64_t refusals = m_pAutomation->FullFormatTableRefusals();
    if (!WriteNumber(row, column, value, NumberFormatOf(record.GetXF())))
        NotWritten();
    ApplyCellFormat(row, column, record.GetXF(), ValueLook(refusals));
}

int CSaveProcessManagerExcel::WriteNumberCells()
{
    return EndStep(ForEachRecord(m_pWorkSheet->m_NumberList.m_pHead,
                                 [this](const CExcelRecordNUMBER& record) { WriteNumberCell(record); }));
}

int CSaveProcessManagerExcel::WriteRkCells()
{
    return EndStep(ForEachRecord(m_pWorkSheet->m_RKList.m_pHead,
                                 [this](const CExcelRecordRKVALUE& record) { WriteNumberCell(record); }));
}

bool CSaveProcessManagerExcel::WriteFormulaResult(CExcelRecordFormula& formula, int row, int column)
{
    // A cell that shows "@" from its column or row keeps a text put into it
    // as typed, apostrophe and all, and a formula as its text: it shows
    // General until its own number format follows its formula.
    if (ShowsTextFormat(row, column))
        m_pAutomation->SetCellNumberFormat(column, row, u"General");
    switch (formula.GetResultKind()) {
    case CExcelRecordFormula::Number:
        return m_pAutomation->SetCellValue(column, row, SavedNumber(formula.GetNumber(), formula.GetXF()));
    case CExcelRecordFormula::String:
    case CExcelRecordFormula::EmptyString: {
        std::u16string text = formula.GetString();
        return m_pAutomation->SetCellString(column, row, CutToCell(text, row, column));
    }
    case CExcelRecordFormula::Boolean:
        return m_pAutomation->SetCellBoolean(column, row, formula.GetValueText(nullptr) == u"TRUE");
    case CExcelRecordFormula::Error: {
        const std::u16string text = formula.GetValueText(nullptr);
        uint8_t code = 0;
        if (ErrorCodeOfText(text, code) && m_pAutomation->SetCellError(column, row, ErrorValueCode(code)))
            return true;
        return text.empty() || m_pAutomation->SetCellString(column, row, text);
    }
    default:
        return true;
    }
}

const CExcelRecordFormula* CSaveProcessManagerExcel::SharedFirstCellOf(const CExcelRecordFormula& member)
{
    // A member of a shared formula holds only a reference to the formula's
    // first cell.
    const std::optional<uint32_t> anchor = ExpAnchor(member);
    if (!anchor)
        return nullptr;
    const auto& firstCells = SharedFormulas().firstCells;
    const auto found = firstCells.find(*anchor);
    if (found == firstCells.end())
        return nullptr;
    return InSharedRange(*found->second, member) ? found->second : nullptr;
}

const CSaveProcessManagerExcel::SSharedFormulas& CSaveProcessManagerExcel::SharedFormulas()
{
    if (!m_SharedFormulas) {
        SSharedFormulas& shared = m_SharedFormulas.emplace();
        for (CExcelRecordFormula* f = m_pWorkSheet->m_FormulaList.m_pHead; f; f = f->m_pNext) {
            if (const std::optional<uint32_t> anchor = ExpAnchor(*f))
                shared.members[*anchor].push_back(f);
            if (f->GetSharedFormula())
                shared.firstCells.emplace(CellKey(f->GetRow(), f->GetColumn()), f);
        }
    }
    return *m_SharedFormulas;
}

const std::vector<CExcelRecordFormula*>& CSaveProcessManagerExcel::Members(uint32_t key)
{
    static const std::vector<CExcelRecordFormula*> kNone;
    const auto& members = SharedFormulas().members;
    const auto found = members.find(key);
    return found == members.end() ? kNone : found->second;
}

bool CSaveProcessManagerExcel::HasNumberCellIn(uint32_t r1, uint32_t r2, uint32_t c1, uint32_t c2)
{
    if (!m_pData->m_SaveOption.IsSet(CSaveOption::Numbers))
        return false;
    if (!m_NumberCells) {
        std::vector<uint32_t>& cells = m_NumberCells.emplace();
        AddCellKeys(cells, m_pWorkSheet->m_NumberList.m_pHead);
        AddCellKeys(cells, m_pWorkSheet->m_RKList.m_pHead);
        std::sort(cells.begin(), cells.end());
    }
    const std::vector<uint32_t>& cells = *m_NumberCells;
    for (uint32_t r = r1; r <= r2; ++r) {
        const auto found = std::lower_bound(cells.begin(), cells.end(), CellKey(r, c1));
        if (found != cells.end() && *found <= CellKey(r, c2))
            return true;
    }
    return false;
}

bool CSaveProcessManagerExcel::FillSharedFormula(const CExcelRecordFormula& formula, int row, int column,
                                                 const SRelativeReach& reach)
{
    // The range is what the file claims: a damaged record may claim the
    // whole sheet for a handful of members. A fill puts a formula on every
    // cell of the range, so it is made only where each of them holds a
    // member, and only from a first cell met before its members: one met
    // earlier was written with its own format and result, which the fill
    // would replace. A reference the fill moves past the sheet's edge
    // becomes #REF!, where the member's own formula wraps round the sheet,
    // and a fill moves a relative reference that names the same cell in
    // every member's own formula.
    const std::vector<CExcelRecordFormula*>& members = Members(CellKey(formula.GetRow(), formula.GetColumn()));
    if (members.empty() || members.front() != &formula ||
        !reach.FillsAsRendered(formula.GetSharedFirstRow(), formula.GetSharedLastRow(),
                               formula.GetSharedFirstColumn(), formula.GetSharedLastColumn()) ||
        !MembersCoverRange(formula, members))
        return false;
    // A number written at a member's cell as well keeps its value: a fill
    // would replace it, so the members keep their cached values instead.
    if (HasNumberCellIn(formula.GetSharedFirstRow(), formula.GetSharedLastRow(), formula.GetSharedFirstColumn(),
                        formula.GetSharedLastColumn()))
        return false;
    // Each member's own result goes in first, to stay as the last result of
    // the formula the fill gives it.
    for (CExcelRecordFormula* member : members)
        if (member != &formula)
            WriteFormulaResult(*member, member->GetRow() + 1, member->GetColumn() + 1);
    const int r1 = formula.GetSharedFirstRow() + 1;
    const int r2 = formula.GetSharedLastRow() + 1;
    const int c1 = formula.GetSharedFirstColumn() + 1;
    const int c2 = formula.GetSharedLastColumn() + 1;
    // A fill copies the first cell's format as it stands onto the range, so
    // the formats of the cells met before go first, and the range's cells
    // no longer look as new ones.
    SendCellFormats();
    m_CellFormats.MarkArea(r1 - 1, c1 - 1, r2 - 1, c2 - 1);
    // The first cell is filled as it stands: its formula is never put again
    // once its own number format is on it.
    if (r1 == r2 || c1 == c2)
        return m_pAutomation->AutoFill(column, row, c1, r1, c2, r2);
    if (!m_pAutomation->AutoFill(column, row, c1, r1, c1, r2))
        return false;
    // Each row is filled across from its first cell, which the fill down
    // has given the formula moved to that row.
    bool filled = true;
    for (int r = r1; r <= r2; ++r)
        filled = m_pAutomation->AutoFill(c1, r, c1, r, c2, r) && filled;
    return filled;
}

bool CSaveProcessManagerExcel::WriteFormula(const CExcelRecordFormula& formula, int row, int column,
                                            const std::u16string& text, const std::u16string& format)
{
    // An array formula goes on the record's own cell; either way the cell's
    // number format follows its formula.
    if (!formula.GetArray())
        return m_pAutomation->SetCellFormula(column, row, text, format);
    if (!m_pAutomation->SetFormulaArray(column, row, text))
        return false;
    m_pAutomation->SetCellNumberFormat(column, row, format);
    return true;
}

CExcelRecordFormula::SRenderedText CSaveProcessManagerExcel::SavedFormulaText(const CExcelRecordFormula& record,
                                                                             bool& filledMember)
{
    CExcelRecordFormula::SRenderedText rendered = record.RenderFormulaText(m_pData, m_pWorkBook, m_pWorkSheet);
    // A member of a shared formula renders only with its first cell. In a
    // text cell the formula would not stay one.
    const CExcelRecordFormula* first = rendered.text.empty() ? SharedFirstCellOf(record) : nullptr;
    filledMember = first && m_FilledSharedFormulas.count(CellKey(first->GetRow(), first->GetColumn())) != 0;
    if (first && !filledMember && NumberFormatOf(record.GetXF()) != kXlTextNumberFormat)
        rendered = record.RenderMemberText(*first, m_pData, m_pWorkBook, m_pWorkSheet);
    return rendered;
}

int CSaveProcessManagerExcel::WriteFormulaCells()
{
    return EndStep(ForEachRecord(m_pWorkSheet->m_FormulaList.m_pHead, [this](CExcelRecordFormula& record) {
        const int row = record.GetRow() + 1;
        const int column = record.GetColumn() + 1;
        const std::u16string& format = NumberFormatOf(record.GetXF());
        const int64_t refusals = m_pAutomation->FullFormatTableRefusals();
        bool filledMember = false;
        const auto [text, isFormula, reach] = SavedFormulaText(record, filledMember);
        // The cached result goes in first: the formula put after it keeps
        // it as its last result, and where no formula can be written it is
        // the cell's value. Members of a filled shared formula were given
        // theirs, and their formula, by the fill.
        const bool hasValue = filledMember || WriteFormulaResult(record, row, column);
        // A formula that names another sheet may name one this workbook
        // does not have, one without text cannot be written, and text that
        // only shows what is known of a formula would make another one.
        const bool asFormula =
            !text.empty() && text.find(u'!') == std::u16string::npos && isFormula;
        if (asFormula && WriteFormula(record, row, column, u"=" + text, format)) {
            if (record.GetSharedFormula() && FillSharedFormula(record, row, column, reach))
                m_FilledSharedFormulas.insert(CellKey(record.GetRow(), record.GetColumn()));
        } else {
            if (!hasValue)
                NotWritten();
            m_pAutomation->SetCellNumberFormat(column, row, format);
        }
        ApplyCellFormat(row, column, record.GetXF(), ValueLook(refusals));
    }));
}

int CSaveProcessManagerExcel::WriteBoolErrCells()
{
    return EndStep(ForEachRecord(m_pWorkSheet->m_BoolErrList.m_pHead, [this](const CExcelRecordBOOLERR& record) {
        const std::u16string text = record.GetText();
        if (text.empty())
            return;
        const int row = record.GetRow() + 1;
        const int column = record.GetColumn() + 1;
        const bool written = record.IsError()
                                 ? m_pAutomation->SetCellError(column, row, ErrorValueCode(record.GetValue()))
                                 : m_pAutomation->SetCellBoolean(column, row, record.GetValue() != 0);
        // An error code the server does not know keeps at least its text.
        if (!written && !m_pAutomation->SetCellText(column, row, text))
            NotWritten();
        ApplyCellFormat(row, column, record.GetXF(), written ? ECellLook::kWithNumberFormat : ECellLook::kText);
    }));
}

int CSaveProcessManagerExcel::WriteTextCells()
{
    return EndStep(ForEachRecord(m_pWorkSheet->m_LabelSSTList.m_pHead, [this](const CExcelRecordLABELSST& record) {
        bool found = false;
        std::u16string text = m_pWorkBook->GetSSTString(record.GetSSTIndex(), found);
        if (!found || record.GetColumn() > kLastTextColumn) {
            NotWritten();
            return;
        }
        const int row = record.GetRow() + 1;
        const int column = record.GetColumn() + 1;
        if (!text.empty() && !m_pAutomation->SetCellText(column, row, CutToCell(text, row, column)))
            NotWritten();
        ApplyCellFormat(row, column, record.GetXF(), text.empty() ? ECellLook::kValue : ECellLook::kText);
    }));
}

int CSaveProcessManagerExcel::FormatBlankCells()
{
    // A blank at a cell that holds a value (report generators write the
    // blank first) does not format it: the value's own format stays.
    std::vector<uint32_t> values;
    if (m_pWorkSheet->m_BlankList.m_pHead || m_pWorkSheet->m_MulBlankList.m_pHead) {
        AddCellKeys(values, m_pWorkSheet->m_NumberList.m_pHead);
        AddCellKeys(values, m_pWorkSheet->m_RKList.m_pHead);
        AddCellKeys(values, m_pWorkSheet->m_FormulaList.m_pHead);
        AddCellKeys(values, m_pWorkSheet->m_BoolErrList.m_pHead);
        AddCellKeys(values, m_pWorkSheet->m_LabelSSTList.m_pHead);
        std::sort(values.begin(), values.end());
    }
    auto formatBlank = [&](uint16_t row, uint32_t column, uint16_t xf) {
        if (column <= kLastTextColumn && !std::binary_search(values.begin(), values.end(), CellKey(row, column)))
            ApplyCellFormat(row + 1, static_cast<int>(column + 1), xf, ECellLook::kWithNumberFormat);
    };
    if (ForEachRecord(m_pWorkSheet->m_BlankList.m_pHead, [&](const CExcelRecordBLANK& record) {
            formatBlank(record.GetRow(), record.GetColumn(), record.GetXF());
        }))
        return EndStep(1);
    // Runs of formatted empty cells are mostly stored as MULBLANK records;
    // their cells get their formats like single blanks. They were counted
    // into the progress already.
    for (const CExcelRecordMULBLANK* record = m_pWorkSheet->m_MulBlankList.m_pHead; record;
         record = record->m_pNext) {
        if (SaveStopRequested())
            return EndStep(1);
        const uint32_t count = record->GetCellCount();
        for (uint32_t k = 0; k < count && record->GetFirstColumn() + k <= kLastTextColumn; ++k)
            formatBlank(record->GetRow(), record->GetFirstColumn() + k, record->GetXF(k));
    }
    return EndStep(0);
}

int CSaveProcessManagerExcel::WriteMergedCells()
{
    for (CExcelRecordMERGEDCELLS* record = m_pWorkSheet->m_MergedCellsList.m_pHead; record;
         record = record->m_pNext) {
        if (SaveStopRequested())
            return 1;
        AddProgress();
        for (uint16_t i = 0; i < record->GetRangeCount(); ++i) {
            if (SaveStopRequested())
                return 1;
            CExcelCelRange8 range;
            if (record->GetRange(i, range))
                m_pAutomation->MergeCells(range.GetFirstColumn() + 1, range.GetFirstRow() + 1,
                                          range.GetLastColumn() + 1, range.GetLastRow() + 1);
        }
    }
    return 0;
}

int CSaveProcessManagerExcel::ApplyCellFormat(int row, int column, uint16_t xfIndex, ECellLook look)
{
    if (!m_pWorkBook->GetXF(xfIndex))
        return 1;
    const uint32_t kind = look == ECellLook::kWithNumberFormat ? kNumberFormatKey
                          : look == ECellLook::kText           ? kTextKey
                                                               : 0;
    // A cell beyond the sheet takes no format.
    if (row >= 1 && row <= kLastRow && column >= 1 && column <= kLastColumn)
        m_CellFormats.Add(static_cast<uint16_t>(row - 1), static_cast<uint16_t>(column - 1), xfIndex | kind);
    return 0;
}

CSaveProcessManagerExcel::ECellLook CSaveProcessManagerExcel::ValueLook(int64_t refusals) const
{
    // The number format the full table refused is tried again with the
    // look, once formats the cells only passed through have been let go.
    return m_pAutomation->FullFormatTableRefusals() != refusals ? ECellLook::kWithNumberFormat : ECellLook::kValue;
}

void CSaveProcessManagerExcel::SendCellFormats()
{
    m_CellFormats.Send([this](const CCellFormatBlocks::SBlock& block) { SendBlockFormat(block); });
}

void CSaveProcessManagerExcel::SendBlockFormat(const CCellFormatBlocks::SBlock& block)
{
    // A text's "@" makes a format of its own beside those of the other cells
    // of its XF. Where the table cannot hold it, the look goes with the XF's
    // own number format, which those cells share; the text stays text. A
    // text shows alike under either, so its look is kept with the other one
    // when the table refuses the one tried first.
    const bool text = (block.format & kTextKey) != 0;
    const bool ownNumberFormat = text && m_bTextsTakeOwnFormat;
    if (SendLook(block, ownNumberFormat) || (text && SendLook(block, !ownNumberFormat)))
        return;
    m_nFormatsNotKept += int64_t{block.lastRow - block.firstRow + 1} * (block.lastColumn - block.firstColumn + 1);
}

bool CSaveProcessManagerExcel::SendLook(const CCellFormatBlocks::SBlock& block, bool ownNumberFormat)
{
    int64_t refusals = m_pAutomation->FullFormatTableRefusals();
    const uint16_t xfIndex = static_cast<uint16_t>(block.format & kXfOfKey);
    const CExcelRecordWBXF& xf = *m_pWorkBook->GetXF(xfIndex);
    const bool fresh = block.fresh;
    // A cell XF's own fill, font and lines are what the cell shows, whatever
    // its used-attribute bits say.
    SXlRangeFormat format;
    // An empty cell keeps its number format for the value typed into it.
    if ((block.format & kNumberFormatKey) != 0 || ownNumberFormat) {
        const std::u16string& code = NumberFormatOf(xfIndex);
        if (ownNumberFormat || !(fresh && code == u"General"))
            format.numberFormat = code;
    }
    if (const SXlInterior interior = InteriorOf(xf, m_Palette); !(fresh && IsNewWorkbookInterior(interior)))
        format.interior = interior;
    const CExcelRecordWBFONT* font = m_pWorkBook->GetCellFont(xf);
    const bool hasFont = font && !font->GetName().empty();
    if (hasFont) {
        SXlFontValues values = FontValuesOf(*font, m_Palette);
        if (!(fresh && values == m_StandardFontValues))
            format.font = std::move(values);
    }
    const int c1 = block.firstColumn + 1;
    const int c2 = block.lastColumn + 1;
    const int r1 = block.firstRow + 1;
    const int r2 = block.lastRow + 1;
    // Every cell takes all its sides: where a pair of sides differs, each
    // column or row of the block takes its own.
    const bool columnByColumn =
        !AddSidePair(format, kBorderLeft, LeftOf(xf, m_Palette), kBorderRight, RightOf(xf, m_Palette),
                     kBorderInsideVertical, uint32_t(c2 - c1 + 1), fresh);
    const bool rowByRow = !AddSidePair(format, kBorderTop, TopOf(xf, m_Palette), kBorderBottom, BottomOf(xf, m_Palette),
                                       kBorderInsideHorizontal, uint32_t(r2 - r1 + 1), fresh);
    AddDiagonals(format, xf, fresh, m_Palette);
    // A format makes the cells it goes to, empty ones included, even where
    // it changes nothing: fresh cells are given the interior they have,
    // which they show whether the server takes it or not.
    const bool onlyMakesCells = format.IsEmpty();
    if (onlyMakesCells)
        format.interior = kNewWorkbookInterior;
    m_pAutomation->SetRangeFormat(c1, r1, c2, r2, format);
    if (onlyMakesCells)
        refusals = m_pAutomation->FullFormatTableRefusals();
    for (int c = c1; columnByColumn && c <= c2; ++c) {
        SXlRangeFormat sides;
        AddSidePair(sides, kBorderLeft, LeftOf(xf, m_Palette), kBorderRight, RightOf(xf, m_Palette),
                    kBorderInsideVertical, 1, fresh);
        m_pAutomation->SetRangeFormat(c, r1, c, r2, sides);
    }
    for (int r = r1; rowByRow && r <= r2; ++r) {
        SXlRangeFormat sides;
        AddSidePair(sides, kBorderTop, TopOf(xf, m_Palette), kBorderBottom, BottomOf(xf, m_Palette),
                    kBorderInsideHorizontal, 1, fresh);
        m_pAutomation->SetRangeFormat(c1, r, c2, r, sides);
    }
    return m_pAutomation->FullFormatTableRefusals() == refusals;
}

void CSaveProcessManagerExcel::SetWorkbookDefaults()
{
    m_bDate1904 = AllDatesFrom1904(*m_pData);
    m_pAutomation->SetDate1904(m_bDate1904);
    const CExcelWorkBook* book = m_pData->DefaultsWorkBook();
    if (!book)
        return;
    SetPalette(*book);
    const CExcelRecordWBXF* normal = book->GetXF(0);
    const CExcelRecordWBFONT* standard = normal ? book->GetCellFont(*normal) : nullptr;
    m_StandardFontValues.reset();
    if (!standard || standard->GetName().empty())
        return;
    const SXlFontValues values = FontValuesOf(*standard, m_Palette);
    if (m_pAutomation->SetNormalStyleFont(values.name, values.bold, values.italic, values.underline,
                                          values.colorIndex, values.size))
        m_StandardFontValues = values;
}

void CSaveProcessManagerExcel::SetPalette(const CExcelWorkBook& book)
{
    // The source's own colours, before any cell is formatted: a colour
    // index then shows the same colour in the new workbook.
    const XlPalette standard = DefaultXlPalette();
    m_Palette = standard;
    for (size_t i = 0; i < m_Palette.size(); ++i) {
        bool found = false;
        const COLORREF colour = book.GetPaletteColor(static_cast<uint16_t>(kFirstPaletteEntry + i), &found);
        if (found && colour != standard[i] && m_pAutomation->SetPaletteColor(static_cast<int>(i) + 1, colour))
            m_Palette[i] = colour;
    }
}
