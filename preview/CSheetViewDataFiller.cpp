/*
 * Copies one worksheet's records into its grid one chunk of 100 admission rows at a time, on the
 * fill worker. Fill advances the chunk counter and runs FillNextChunk until the chunk's top
 * reaches the highest admission row seen so far. Each chunk first lays column and row formats,
 * then walks the five cell lists through FillCells. FillCells takes the chunk's records from a
 * per-list index sorted by position and writes them in list order through WriteCell, which asks
 * the view's GrowToCell for admission before each write. m_nHighestRow, raised by
 * IsRowInCurrentChunk, is the shared state that decides how many chunks run.
 */
#include "CSheetViewDataFiller.h"

#include "CExcelWorkBook.h"
#include "CExcelWorkSheet.h"
#include "CFormatNumberApiFormating.h"
#include "CSheetView.h"
#include "PreviewFillState.h"

#include <algorithm>

namespace {

// Return codes as the header lists them; kMissing and kNoXF share the value 1 but come from
// different methods, Fill and ApplyCellFormat.
constexpr int kDone = 0;
constexpr int kNoXF = 1;
constexpr int kStopped = 2;
constexpr int kMissing = 1;

// Every border the preview draws: all four edges, solid, two pixels.
constexpr int32_t kBorderAllSides = 4;
constexpr int32_t kBorderSolid = 0;
constexpr int32_t kBorderWidth = 2;
constexpr size_t kFaceNameChars = 31;

QString ToQString(const std::u16string& text) { return QString::fromStdU16String(text); }

// What a record shows: its text and, for a number, the value and whether
// its format is General (the grid may shorten such a number to fit).
struct SCellContent {
    std::u16string text;
    bool number = false;
    bool general = false;
    double value = 0;
};

// The general flag is set only for the General code, so WriteCell hands the raw value to the grid
// for those numbers alone.
SCellContent NumberContent(const CSheetViewDataFiller& filler, double value, const std::u16string& code)
{
    return {filler.NumberText(value, code), true, CFormatNumberApiFormating::IsGeneral(code), value};
}

// The cell lists the filler shows, one description each: where a record's
// admission position lies (record row and column + 3 or + 4), whether its
// text is looked up only once it is admitted (shared strings: an empty text
// is still written), and what the record shows. Numbers are right-aligned,
// formula results among them.
struct SNumberCells {
    using Record = CExcelRecordNUMBER;
    static constexpr uint32_t kAdmission = 3;
    static constexpr bool kTextAfterAdmission = false;
    static const Record* Head(const CExcelWorkSheet& sheet) { return sheet.m_NumberList.m_pHead; }
    static SCellContent Content(const CSheetViewDataFiller& filler, const Record& record)
    {
        return NumberContent(filler, record.GetValue(), record.GetNumberFormat(filler.GetWorkbook()));
    }
};

struct SRkCells {
    using Record = CExcelRecordRKVALUE;
    static constexpr uint32_t kAdmission = 4;
    static constexpr bool kTextAfterAdmission = false;
    static const Record* Head(const CExcelWorkSheet& sheet) { return sheet.m_RKList.m_pHead; }
    static SCellContent Content(const CSheetViewDataFiller& filler, const Record& record)
    {
        return NumberContent(filler, record.GetValue(), record.GetNumberFormat(filler.GetWorkbook()));
    }
};

struct SFormulaCells {
    using Record = CExcelRecordFormula;
    static constexpr uint32_t kAdmission = 4;
    static constexpr bool kTextAfterAdmission = false;
    static const Record* Head(const CExcelWorkSheet& sheet) { return sheet.m_FormulaList.m_pHead; }
    static SCellContent Content(const CSheetViewDataFiller& filler, const Record& record)
    {
        if (record.GetResultKind() == CExcelRecordFormula::Number)
            return NumberContent(filler, record.GetNumber(), record.GetNumberFormat(filler.GetWorkbook()));
        return {record.GetValueText(filler.GetWorkbook())};
    }
};

struct SBoolErrCells {
    using Record = CExcelRecordBOOLERR;
    static constexpr uint32_t kAdmission = 3;
    static constexpr bool kTextAfterAdmission = false;
    static const Record* Head(const CExcelWorkSheet& sheet) { return sheet.m_BoolErrList.m_pHead; }
    static SCellContent Content(const CSheetViewDataFiller&, const Record& record) { return {record.GetText()}; }
};

struct SStringCells {
    using Record = CExcelRecordLABELSST;
    static constexpr uint32_t kAdmission = 3;
    static constexpr bool kTextAfterAdmission = true;
    static const Record* Head(const CExcelWorkSheet& sheet) { return sheet.m_LabelSSTList.m_pHead; }
    static SCellContent Content(const CSheetViewDataFiller& filler, const Record& record)
    {
        bool found = false;
        std::u16string text = filler.GetWorkbook()->GetSSTString(record.GetSSTIndex(), found);
        // An SST index the workbook cannot resolve shows as "Lost string" instead of its text.
        return {found ? text : u"Lost string"};
    }
};

// Comparators that take a bare position: PositionBefore serves lower_bound and PositionAfter
// serves upper_bound, over entries sorted by position.
bool PositionBefore(const CSheetViewDataFiller::SIndexEntry& entry, uint32_t position)
{
    return entry.position < position;
}

bool PositionAfter(uint32_t position, const CSheetViewDataFiller::SIndexEntry& entry)
{
    return position < entry.position;
}

} // namespace

CSheetViewDataFiller::CSheetViewDataFiller() = default;

CSheetViewDataFiller::~CSheetViewDataFiller() { delete m_pFormatter; }

int CSheetViewDataFiller::Init(CExcelWorkSheet* sheet, CExcelWorkBook* workbook, CSheetView* view)
{
    m_pSheet = sheet;
    m_pWorkbook = workbook;
    m_pView = view;
    return 0;
}

int CSheetViewDataFiller::Fill()
{
    if (!m_pView || !m_pWorkbook || !m_pSheet)
        return kMissing;
    if (PreviewFillStopRequested())
        return kStopped;
    // The formatter lives only for this fill; NumberText falls back to a temporary one when called
    // outside it.
    m_pFormatter = new CFormatNumberApiFormating;
    // The loop runs until chunk size × chunk reaches the highest admission row, which the chunks
    // themselves raise: with highest row 250, chunks 1 (0..100), 2 (100..200) and 3 (200..300)
    // run, and 3 × 100 = 300 ends it. Unless a stop is pending, at least one chunk runs.
    do {
        if (PreviewFillStopRequested())
            break;
        ++m_nChunk;
        FillNextChunk();
    } while (m_nChunkSize * m_nChunk < m_nHighestRow);
    delete m_pFormatter;
    m_pFormatter = nullptr;
    return kDone;
}

int CSheetViewDataFiller::FillNextChunk()
{
    // Formats go first: column formats, then row formats, then each cell's own XF from WriteCell,
    // each later ApplyCellFormat laying its colours and font over the earlier ones.
    ApplyColumnInfo();
    ApplyRowInfo();
    FillStringCells();
    FillFormulaCells();
    FillBoolErrCells();
    m_pView->Invalidate();
    FillNumberCells();
    m_pView->Invalidate();
    FillRkCells();
    m_pView->Invalidate();
    return kDone;
}

bool CSheetViewDataFiller::IsRowInCurrentChunk(uint32_t row)
{
    // Positions above the row limit are refused without raising m_nHighestRow, so they never add
    // chunks.
    if (row > CSheetView::kRowLimit)
        return false;
    m_nHighestRow = std::max(m_nHighestRow, row);
    // Chunk k takes positions 100·(k−1) through 100·k, both ends inclusive: chunk 2 admits
    // 100..200.
    return m_nChunkSize * (m_nChunk - 1) <= row && row <= m_nChunkSize * m_nChunk;
}

std::u16string CSheetViewDataFiller::NumberText(double value, const std::u16string& code) const
{
    // Workbooks flagged 1904 format dates from 1904, all others from 1900.
    const EDateSystem system = m_pWorkbook && m_pWorkbook->m_bDate1904 ? EDateSystem::Jan1904 : EDateSystem::Jan1900;
    // During Fill the shared formatter is used; otherwise a temporary one is made for each call.
    return m_pFormatter ? m_pFormatter->Format(code, value, system)
                        : CFormatNumberApiFormating().Format(code, value, system);
}

int32_t CSheetViewDataFiller::RowHeightPixels(uint16_t twips)
{
    // twips / 20 points, 4 pixels per 3 points: twips / 15, rounded half up.
    const int32_t pixels = (int32_t{twips & 0x7FFF} * 2 + 15) / 30;
    // Worked: 23 twips gives (46 + 15) / 30 = 2 (23/15 ≈ 1.53); 7 twips gives 0, which is raised
    // to 1.
    return std::max(pixels, 1);
}

int CSheetViewDataFiller::FillStringCells() { return FillCells<SStringCells>(m_StringIndex); }
int CSheetViewDataFiller::FillFormulaCells() { return FillCells<SFormulaCells>(m_FormulaIndex); }
int CSheetViewDataFiller::FillBoolErrCells() { return FillCells<SBoolErrCells>(m_BoolErrIndex); }
int CSheetViewDataFiller::FillNumberCells() { return FillCells<SNumberCells>(m_NumberIndex); }
int CSheetViewDataFiller::FillRkCells() { return FillCells<SRkCells>(m_RkIndex); }

template <typename Kind>
void CSheetViewDataFiller::BuildIndex(SCellIndex& index) const
{
    // Each entry keeps its place in the list as order, so FillCells can restore file order within
    // a chunk.
    uint32_t order = 0;
    for (const typename Kind::Record* record = Kind::Head(*m_pSheet); record; record = record->m_pNext)
        index.entries.push_back({uint32_t{record->GetRow()} + Kind::kAdmission, order++, record});
    const auto byPosition = [](const SIndexEntry& a, const SIndexEntry& b) { return a.position < b.position; };
    // Files list their cells row by row; such a list is in order already.
    if (!std::is_sorted(index.entries.begin(), index.entries.end(), byPosition))
        std::stable_sort(index.entries.begin(), index.entries.end(), byPosition);
    // The list is read into the index only once, at the first chunk that walks it.
    index.built = true;
}

// A walk of the whole list would run the admission test for every record
// whose text is not empty; outside the chunk the test only raises the
// highest admission row. The first walk of a list does that raise at once;
// later walks meet the same positions and cannot raise it further.
template <typename Kind>
void CSheetViewDataFiller::RaiseHighestFromOutside(SCellIndex& index, uint32_t low, uint32_t high)
{
    // Marked first, so the raise runs once per list whatever it finds.
    index.raised = true;
    // Entries above the row limit are cut off, since IsRowInCurrentChunk would refuse them without
    // raising anything; the walk then goes down from the highest remaining position.
    auto it = std::upper_bound(index.entries.begin(), index.entries.end(), CSheetView::kRowLimit, PositionAfter);
    while (it != index.entries.begin()) {
        const SIndexEntry& entry = *--it;
        // Every entry further down has a position no higher than this one, so nothing more can be
        // raised.
        if (entry.position <= m_nHighestRow)
            return;
        // Positions inside the chunk were already submitted by WriteCell.
        if (entry.position >= low && entry.position <= high)
            continue;
        const auto& record = *static_cast<const typename Kind::Record*>(entry.record);
        // Only records the full walk would submit count: shared strings always, the others when
        // their text is not empty. The first such record from the top is the highest; for example
        // chunk 1 over positions 5, 40, 180 and an empty-text 260 raises the highest row to 180,
        // while the call itself is refused as outside the chunk.
        if (Kind::kTextAfterAdmission || !Kind::Content(*this, record).text.empty()) {
            IsRowInCurrentChunk(entry.position);
            return;
        }
    }
}

template <typename Kind>
int CSheetViewDataFiller::FillCells(SCellIndex& index)
{
    if (PreviewFillStopRequested())
        return kStopped;
    if (!index.built)
        BuildIndex<Kind>(index);
    // Before the first chunk (m_nChunk 0) low wraps to a huge unsigned value above high, and the
    // window stays empty.
    const uint32_t low = m_nChunkSize * (m_nChunk - 1);
    const uint32_t high = m_nChunkSize * m_nChunk;
    m_Window.clear();
    if (low <= high) {
        // The window holds entries with low ≤ position ≤ high: chunk 2 over positions 99, 100, 150
        // and 201 takes 100 and 150.
        const auto first = std::lower_bound(index.entries.begin(), index.entries.end(), low, PositionBefore);
        const auto last = std::upper_bound(first, index.entries.end(), high, PositionAfter);
        m_Window.assign(first, last);
        // Sorting by order restores the list order, so where two records share a cell the later
        // one is written last, as a walk of the whole list would do.
        std::sort(m_Window.begin(), m_Window.end(),
                  [](const SIndexEntry& a, const SIndexEntry& b) { return a.order < b.order; });
    }
    for (const SIndexEntry& entry : m_Window) {
        if (PreviewFillStopRequested())
            return kStopped;
        WriteCell<Kind>(*static_cast<const typename Kind::Record*>(entry.record));
    }
    // The raise runs after this chunk's writes, which have already raised m_nHighestRow for
    // positions inside the chunk.
    if (!index.raised)
        RaiseHighestFromOutside<Kind>(index, low, high);
    return kDone;
}

template <typename Kind>
void CSheetViewDataFiller::WriteCell(const typename Kind::Record& record)
{
    const uint32_t row = record.GetRow();
    const uint32_t col = record.GetColumn();
    SCellContent content;
    // Computing the text before admission lets empty ones skip the admission test entirely, so
    // they neither write nor raise the highest row.
    if (!Kind::kTextAfterAdmission) {
        content = Kind::Content(*this, record);
        if (content.text.empty())
            return;
    }
    // Admission is at record row and column plus the kind's offset; a refused position writes
    // nothing, its format included.
    if (!m_pView->GrowToCell(row + Kind::kAdmission, col + Kind::kAdmission))
        return;
    // Shared strings are looked up only once admitted; their text may be empty and is still
    // written.
    if (Kind::kTextAfterAdmission)
        content = Kind::Content(*this, record);
    // Grid row and column 0 are the headers, so record cell (0, 0) lands on grid cell (1, 1).
    const auto gridRow = static_cast<int32_t>(row + 1);
    const auto gridCol = static_cast<int32_t>(col + 1);
    const QString text = ToQString(content.text);
    // General numbers carry their value so the grid can shorten them; other numbers are set as
    // numbers, and everything else as text.
    if (content.general)
        m_pView->SetItemGeneralNumber(gridRow, gridCol, text, content.value);
    else if (content.number)
        m_pView->SetItemNumber(gridRow, gridCol, text);
    else
        m_pView->SetItemText(gridRow, gridCol, text);
    if (content.number)
        m_pView->SetItemFormat(gridRow, gridCol, DT_RIGHT);
    // Grid coordinates go to ApplyCellFormat, so its own admission lies at record row and column +
    // 4.
    ApplyCellFormat(row + 1, col + 1, record.GetXF());
}

int CSheetViewDataFiller::ApplyCellFormat(uint32_t row, uint32_t col, uint16_t xf)
{
    if (PreviewFillStopRequested())
        return kStopped;
    // For WriteCell's calls, grid row + 3 here equals record row + 4: record row 10 is tested at
    // position 14.
    if (!m_pView->GrowToCell(row + 3, col + 3))
        return kStopped;
    const CExcelRecordWBXF* format = m_pWorkbook->GetXF(xf);
    if (!format)
        return kNoXF;
    const auto gridRow = static_cast<int32_t>(row);
    const auto gridCol = static_cast<int32_t>(col);
    bool found = false;
    // A palette index the workbook cannot resolve leaves the background untouched; the font colour
    // and the border follow the same rule.
    const COLORREF background = m_pWorkbook->GetPaletteColor(format->GetPatternColor(), &found);
    if (found)
        m_pView->SetItemBkColour(gridRow, gridCol, background);
    // The XF's own font, fill and lines, whatever its used-attribute bits
    // say, as in the saved workbook.
    if (const CExcelRecordWBFONT* font = m_pWorkbook->GetCellFont(*format))
        ApplyCellFont(row, col, *font, format->GetRotation());
    if (format->HasSideLine()) {
        // The preview draws one solid box in the right line's colour; line
        // styles and the other colours are not shown.
        const COLORREF line = m_pWorkbook->GetPaletteColor(format->GetRightLineColor(), &found);
        if (found)
            m_pView->SetCellBorder(gridRow, gridCol, gridRow, gridCol, kBorderAllSides, kBorderSolid, kBorderWidth,
                                   line);
    }
    return kDone;
}

int CSheetViewDataFiller::ApplyCellFont(uint32_t row, uint32_t col, const CExcelRecordWBFONT& font, uint8_t rotation)
{
    LOGFONT logFont;
    // Halving is done in integers first: 11 gives 5 × 3 = 15, 12 gives 18.
    logFont.lfHeight = (font.GetHeightPoints() / 2) * 3;
    logFont.lfEscapement = font.GetEscapement();
    logFont.lfOrientation = rotation;
    logFont.lfWeight = font.GetWeight();
    logFont.lfItalic = font.IsItalic() ? 1 : 0;
    logFont.lfUnderline = font.IsUnderline() ? 1 : 0;
    logFont.lfStrikeOut = font.IsStrikeOut() ? 1 : 0;
    logFont.lfCharSet = font.GetCharSet();
    const std::u16string name = font.GetName();
    // At most 31 characters of the name are copied into the face name.
    std::copy_n(name.begin(), std::min(name.size(), kFaceNameChars), logFont.lfFaceName);
    const auto gridRow = static_cast<int32_t>(row);
    const auto gridCol = static_cast<int32_t>(col);
    m_pView->SetItemFont(gridRow, gridCol, logFont);
    bool found = false;
    const COLORREF colour = m_pWorkbook->GetPaletteColor(font.GetColorIndex(), &found);
    if (found)
        m_pView->SetItemFgColour(gridRow, gridCol, colour);
    return kDone;
}

int CSheetViewDataFiller::ApplyColumnInfo()
{
    if (PreviewFillStopRequested())
        return kStopped;
    // Column formats reach only the rows of the first chunk: after it their
    // admission at row position 0 always fails.
    if (m_nChunk > 1)
        return kDone;
    // Record columns become grid columns by + 1, past the header column.
    for (const CExcelRecordCOLINFO* record = m_pSheet->m_ColInfoList.m_pHead; record; record = record->m_pNext) {
        if (PreviewFillStopRequested())
            return kStopped;
        ApplyColumnInfoRecord(uint32_t{record->GetFirstColumn()} + 1, uint32_t{record->GetLastColumn()} + 1,
                              record->GetXF(), *record);
    }
    return kDone;
}

int CSheetViewDataFiller::ApplyColumnInfoRecord(uint32_t firstCol, uint32_t lastCol, uint16_t xf,
                                                const CExcelRecordCOLINFO& record)
{
    if (firstCol > lastCol)
        return kDone;
    // The column count is read again on each pass, so growth made by an admission widens the walk;
    // with the initial 27 columns and no growth, grid columns up to 24 are reached.
    for (uint32_t col = firstCol; col + 3 <= m_pView->GetSheetColumnCountWide() && col <= lastCol; ++col) {
        if (PreviewFillStopRequested())
            return kStopped;
        // Row position 0 is admitted only in chunk 1 (0 ≤ 0 ≤ 100); a refused column gets neither
        // its width nor its formats.
        if (!m_pView->GrowToCell(0, col + 3))
            continue;
        m_pView->SetColumnWidth(static_cast<int32_t>(col), static_cast<int32_t>(record.GetWidthPixels()));
        // Rows count from grid row 1 and each is formatted only when row + 3 is admitted; with 100
        // rows in chunk 1 that covers grid rows 1 to 97 (positions 4..100).
        for (uint32_t row = 0; row < CSheetView::kRowLimit && row + 3 < m_pView->GetSheetRowCount();) {
            if (PreviewFillStopRequested())
                return kStopped;
            ++row;
            if (m_pView->GrowToCell(row + 3, col + 3))
                ApplyCellFormat(row, col, xf);
        }
    }
    return kDone;
}

int CSheetViewDataFiller::ApplyRowInfo()
{
    // The column count is taken once, before the walk, and serves every row format below.
    const uint8_t columns = m_pView->GetSheetColumnCount();
    if (PreviewFillStopRequested())
        return kStopped;
    for (const CExcelRecordROW* record = m_pSheet->m_RowList.m_pHead; record; record = record->m_pNext) {
        if (PreviewFillStopRequested())
            return kStopped;
        const uint32_t row = record->GetRow();
        // The first record at or beyond the view's row count ends the whole walk, not just this
        // record: with 100 rows, record row 97 (97 + 3 = 100) stops it.
        if (row + 3 >= m_pView->GetSheetRowCount())
            return kDone;
        if (record->HasCustomHeight()) {
            // A refused height admission skips the row whole, its format included.
            if (!m_pView->GrowToCell(row + 3, 1))
                continue;
            // Record row r is grid row r + 1.
            m_pView->SetRowHeight(static_cast<int32_t>(row + 1), RowHeightPixels(record->GetHeightWord()));
        }
        // A row format needs admission at one column past the counted columns (count + 3).
        if (!record->HasFormat() || !m_pView->GrowToCell(row + 3, uint32_t{columns} + 3))
            continue;
        // Grid columns 1 through count − 1 get the row's XF: with 27 columns, A through Z.
        for (uint32_t col = 1; col < columns; ++col) {
            if (PreviewFillStopRequested())
                return kStopped;
            ApplyCellFormat(row + 1, col, record->GetXF());
        }
    }
    return kDone;
}
