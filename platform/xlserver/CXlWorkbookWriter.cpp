/*
 * Serialises a CXlBook into a BIFF8 Workbook stream in two buffers. Write first builds lookup
 * tables: which cell formats, fonts and shared strings are in use, with their BIFF indexes. It
 * then writes the globals substream into one buffer, leaving each BOUNDSHEET offset as zero. The
 * sheets go into a second buffer whose positions start where the globals end, and each offset is
 * patched in as its sheet begins. The sheet buffer is handed to the sink whenever it holds a
 * megabyte or more. Flush failures set m_sinkFailed, which stops the sheet loops early.
 */
#include "CXlWorkbookWriter.h"

#include "CXlRecordWriter.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

// Record type numbers for every record this writer emits.
enum : uint16_t {
    kBof = 0x0809,
    kEof = 0x000A,
    kCodepage = 0x0042,
    kWindow1 = 0x003D,
    kDateMode = 0x0022,
    kFont = 0x0031,
    kFormat = 0x041E,
    kXf = 0x00E0,
    kStyle = 0x0293,
    kPalette = 0x0092,
    kBoundSheet = 0x0085,
    kSupBook = 0x01AE,
    kExternSheet = 0x0017,
    kSst = 0x00FC,
    kDefaultRowHeight = 0x0225,
    kDefColWidth = 0x0055,
    kColInfo = 0x007D,
    kDimensions = 0x0200,
    kRow = 0x0208,
    kBlank = 0x0201,
    kMulBlank = 0x00BE,
    kNumber = 0x0203,
    kLabelSst = 0x00FD,
    kBoolErr = 0x0205,
    kFormula = 0x0006,
    kArray = 0x0221,
    kString = 0x0207,
    kWindow2 = 0x023E,
    kSelection = 0x001D,
    kMergedCells = 0x00E5,
};

constexpr uint16_t kBiffVersion = 0x0600;
constexpr uint16_t kGlobalsSubstream = 0x0005;
constexpr uint16_t kWorksheetSubstream = 0x0010;
constexpr uint16_t kUtf16Codepage = 1200;
constexpr uint16_t kDefaultRowTwips = 255;
constexpr uint16_t kDefaultColumnWidth = 2340;
constexpr uint16_t kStyleXfCount = 15;
// Formulas are marked to be calculated when the file is opened; their
// stored result is the last one they were given (0 when none).
constexpr uint16_t kFormulaAlwaysCalc = 0x0003;
// Each merged range takes 8 bytes, so a full MERGEDCELLS body is 2 + 8 * 1026 = 8210 bytes.
constexpr size_t kMergesPerRecord = 1026;
// Rows are written in groups of this many: first the ROW records of the group, then its cells.
constexpr uint32_t kRowsPerBlock = 32;
// How much of the stream is held before it goes to the file.
constexpr size_t kFlushBytes = size_t(1) << 20;

// Every substream opens with a 16-byte BOF that names its kind, globals or worksheet; the other
// fields are always the same.
void Bof(CXlRecordWriter& w, uint16_t substream)
{
    w.Begin(kBof, 16);
    w.U16(kBiffVersion);
    w.U16(substream);
    w.U16(0x0DBB);
    w.U16(0x07CC);
    w.U32(0x000040C1);
    w.U32(0x00000106);
    w.End();
}

void Eof(CXlRecordWriter& w)
{
    w.Begin(kEof, 0);
    w.End();
}

void U16Record(CXlRecordWriter& w, uint16_t type, uint16_t value)
{
    w.Begin(type, 2);
    w.U16(value);
    w.End();
}

void FontRecord(CXlRecordWriter& w, const SXlFont& font)
{
    // The fixed part is 14 bytes, followed by the name as a short string. Bold also sets the
    // weight field to 700, otherwise 400, and underline is repeated in its own byte.
    w.Begin(kFont, 14 + CXlRecordWriter::ShortStringSize(font.name));
    w.U16(font.heightTwips);
    // Bits 0 and 2 repeat bold and underline for readers of older BIFF.
    uint16_t options = 0;
    if (font.bold)
        options |= 0x0001;
    if (font.italic)
        options |= 0x0002;
    if (font.underline)
        options |= 0x0004;
    if (font.strike)
        options |= 0x0008;
    w.U16(options);
    w.U16(font.color);
    w.U16(font.bold ? 700 : 400);
    w.U16(0);
    w.U8(font.underline);
    w.U8(0);
    w.U8(0);
    w.U8(0);
    w.ShortString(font.name);
    w.End();
}

// The eight result bytes of a FORMULA record: a number, or a kind byte
// (0 text in a STRING record that follows, 1 Boolean, 2 error, 3 empty text)
// with its value byte, marked by FF FF in the last two bytes.
void FormulaResult(CXlRecordWriter& w, const SXlFormulaResult& result)
{
    // Writes the kind byte, its value byte and padding, and ends with FF FF, which tells these
    // bytes apart from a number.
    auto typed = [&w](uint8_t kind, uint8_t value) {
        w.U8(kind);
        w.U8(0);
        w.U8(value);
        w.U8(0);
        w.U16(0);
        w.U16(0xFFFF);
    };
    switch (result.kind) {
    case EXlCellKind::Text:
        // Empty text gets kind 3, so WriteFormula writes no STRING record for it.
        typed(result.text.empty() ? 3 : 0, 0);
        break;
    case EXlCellKind::Boolean:
        typed(1, result.code);
        break;
    case EXlCellKind::Error:
        typed(2, result.code);
        break;
    default:
        // Any kind other than Text, Boolean or Error is written as a number; only Number keeps its
        // value, and the others store 0.
        w.F64(result.kind == EXlCellKind::Number ? result.number : 0);
        break;
    }
}

// The body of an XF record before packing; colors starts as automatic foreground and background, 7
// bits each.
struct SXfBody {
    uint16_t font = 0;
    uint16_t format = 0;
    uint16_t protection = 0;
    uint8_t used = 0;
    uint32_t border1 = 0;
    uint32_t border2 = 0;
    uint16_t colors = kIcvAutoForeground | (kIcvAutoBackground << 7);
};

void XfRecord(CXlRecordWriter& w, const SXfBody& xf)
{
    w.Begin(kXf, 20);
    w.U16(xf.font);
    w.U16(xf.format);
    w.U16(xf.protection);
    w.U8(0x20); // bottom-aligned, general horizontal alignment
    w.U8(0);
    w.U8(0);
    w.U8(xf.used);
    w.U32(xf.border1);
    w.U32(xf.border2);
    w.U16(xf.colors);
    w.End();
}

// Builds a cell XF from a model format. The used bits are set only for the parts that differ from
// a default-constructed SXlCellFormat: 0x04 number format, 0x08 font, 0x20 borders, 0x40 fill.
SXfBody CellXfBody(const SXlCellFormat& f, uint16_t biffFont)
{
    const SXlCellFormat plain;
    SXfBody xf;
    xf.font = biffFont;
    xf.format = f.numberFormat;
    xf.protection = 0x0001; // locked, parent style 0
    if (f.numberFormat != plain.numberFormat)
        xf.used |= 0x04;
    if (f.font != plain.font)
        xf.used |= 0x08;
    const bool borders = !std::equal(std::begin(f.lineStyle), std::end(f.lineStyle), std::begin(plain.lineStyle));
    if (borders)
        xf.used |= 0x20;
    if (f.fillPattern != 0)
        xf.used |= 0x40;
    // Layout: line styles 4 bits each (left 0-3, right 4-7, top 8-11, bottom 12-15), left and
    // right colours 7 bits at 16 and 23, diagonal flags in bits 30 and 31.
    xf.border1 = uint32_t(f.lineStyle[kBorderLeft] & 0x0F) | uint32_t(f.lineStyle[kBorderRight] & 0x0F) << 4 |
                 uint32_t(f.lineStyle[kBorderTop] & 0x0F) << 8 | uint32_t(f.lineStyle[kBorderBottom] & 0x0F) << 12 |
                 uint32_t(f.lineColor[kBorderLeft] & 0x7F) << 16 | uint32_t(f.lineColor[kBorderRight] & 0x7F) << 23 |
                 uint32_t(f.diagonalDown) << 30 | uint32_t(f.diagonalUp) << 31;
    // Top, bottom and diagonal colours at bits 0, 7 and 14, diagonal style at 21, fill pattern in
    // bits 26-31.
    xf.border2 = uint32_t(f.lineColor[kBorderTop] & 0x7F) | uint32_t(f.lineColor[kBorderBottom] & 0x7F) << 7 |
                 uint32_t(f.lineColor[kBorderDiagonal] & 0x7F) << 14 |
                 uint32_t(f.lineStyle[kBorderDiagonal] & 0x0F) << 21 | uint32_t(f.fillPattern & 0x3F) << 26;
    // A solid fill shows the foreground; a pattern draws its lines in the
    // foreground over the background.
    uint16_t fore = kIcvAutoForeground;
    uint16_t back = kIcvAutoBackground;
    // For example, a solid fill (pattern 1) with interior colour 10 stores 10 as the foreground; a
    // pattern of 2 or more stores the pattern colour as the foreground and the interior as the
    // background.
    if (f.fillPattern == 1) {
        fore = f.interiorColor;
        back = f.patternColor;
    } else if (f.fillPattern > 1) {
        fore = f.patternColor;
        back = f.interiorColor;
    }
    xf.colors = static_cast<uint16_t>((fore & 0x7F) | (back & 0x7F) << 7);
    return xf;
}

} // namespace

// Must run before WriteXfs and before any BiffXfIndex call. Used formats get consecutive XF
// indexes after the 15 style XFs: if formats 0 and 3 are in use, they map to 15 and 16. Every
// other slot keeps 15.
void CXlWorkbookWriter::IndexStyles()
{
    const CXlStyleTable& styles = m_book.Styles();
    const std::vector<bool> used = m_book.UsedFormats();
    std::vector<bool> fontUsed(styles.FontSlots(), false);
    m_usedFormats.clear();
    m_xfIndex.assign(styles.FormatSlots(), kStyleXfCount);
    for (size_t i = 0; i < used.size(); ++i) {
        if (!used[i])
            continue;
        m_xfIndex[i] = static_cast<uint16_t>(kStyleXfCount + m_usedFormats.size());
        m_usedFormats.push_back(static_cast<uint16_t>(i));
        fontUsed[styles.Format(static_cast<uint16_t>(i)).font] = true;
    }
    m_usedFonts.clear();
    m_fontIndex.assign(styles.FontSlots(), 0);
    // Starts at 1 because font 0 is always written. With fonts 2 and 7 in use, m_fontIndex maps
    // them to 5 and 6, and font 0 stays at 0.
    for (size_t i = 1; i < fontUsed.size(); ++i) {
        if (!fontUsed[i])
            continue;
        m_usedFonts.push_back(static_cast<uint16_t>(i));
        m_fontIndex[i] = static_cast<uint16_t>(m_usedFonts.size() + 4);
    }
}

void CXlWorkbookWriter::WriteFonts(CXlRecordWriter& w)
{
    const CXlStyleTable& styles = m_book.Styles();
    // Four copies of font 0 fill BIFF indexes 0-3, so the first used font written after them takes
    // index 5, as IndexStyles assigned.
    for (int i = 0; i < 4; ++i)
        FontRecord(w, styles.Font(0));
    for (uint16_t font : m_usedFonts)
        FontRecord(w, styles.Font(font));
}

void CXlWorkbookWriter::WriteXfs(CXlRecordWriter& w)
{
    // The 15 style XFs come first; the first of them differs from the other fourteen only in its
    // used bits.
    for (uint16_t i = 0; i < kStyleXfCount; ++i) {
        SXfBody style;
        style.protection = 0xFFF5; // locked style format without parent
        style.used = i == 0 ? 0x00 : 0xF4;
        XfRecord(w, style);
    }
    const CXlStyleTable& styles = m_book.Styles();
    // Cell XFs in m_usedFormats order, which gives them the indexes IndexStyles put in m_xfIndex.
    for (uint16_t format : m_usedFormats) {
        const SXlCellFormat& f = styles.Format(format);
        XfRecord(w, CellXfBody(f, BiffFontIndex(f.font)));
    }
    w.Begin(kStyle, 4);
    w.U16(0x8000); // built-in style on style format 0
    w.U8(0);       // Normal
    w.U8(0xFF);
    w.End();
}

void CXlWorkbookWriter::WritePalette(CXlRecordWriter& w)
{
    // A workbook with the default colours needs no PALETTE.
    if (!m_book.HasOwnPalette())
        return;
    w.Begin(kPalette, 2 + 4 * CXlBook::kPaletteColors);
    w.U16(static_cast<uint16_t>(CXlBook::kPaletteColors));
    // Palette indexes run from 1; each colour is written as its low, middle and high bytes, then a
    // zero byte.
    for (int32_t index = 1; index <= CXlBook::kPaletteColors; ++index) {
        const uint32_t color = m_book.Color(index);
        w.U8(static_cast<uint8_t>(color & 0xFF));
        w.U8(static_cast<uint8_t>((color >> 8) & 0xFF));
        w.U8(static_cast<uint8_t>((color >> 16) & 0xFF));
        w.U8(0);
    }
    w.End();
}

void CXlWorkbookWriter::WriteSst(CXlRecordWriter& w)
{
    // A continued record, because the string table can exceed one record. m_sstTotal counts every
    // text cell, while the second count is the number of distinct strings.
    w.BeginContinued(kSst);
    w.ContinuedU32(m_sstTotal);
    w.ContinuedU32(static_cast<uint32_t>(m_sstUsed.size()));
    for (uint32_t poolIndex : m_sstUsed)
        w.ContinuedString(m_book.Strings().At(poolIndex));
    w.EndContinued();
}

void CXlWorkbookWriter::WriteGlobals(CXlRecordWriter& w, std::vector<size_t>& sheetOffsetFields)
{
    Bof(w, kGlobalsSubstream);
    U16Record(w, kCodepage, kUtf16Codepage);
    w.Begin(kWindow1, 18);
    w.U16(360);
    w.U16(270);
    w.U16(14940);
    w.U16(9150);
    w.U16(0x0038);
    // The active sheet's position among the sheets.
    w.U16(static_cast<uint16_t>(m_book.IndexOf(m_book.ActiveSheet())));
    w.U16(0);
    w.U16(1);
    w.U16(600);
    w.End();
    // 1 when the workbook uses the 1904 date system.
    U16Record(w, kDateMode, m_book.Date1904() ? 1 : 0);
    WriteFonts(w);
    const CXlStyleTable& styles = m_book.Styles();
    // User number formats are numbered from kFirstUserNumberFormat in list order.
    for (size_t i = 0; i < styles.UserNumberFormats().size(); ++i) {
        const std::u16string& text = styles.UserNumberFormats()[i];
        w.Begin(kFormat, 2 + CXlRecordWriter::StringSize(text));
        w.U16(static_cast<uint16_t>(CXlStyleTable::kFirstUserNumberFormat + i));
        w.String(text);
        w.End();
    }
    WriteXfs(w);
    WritePalette(w);
    for (size_t i = 0; i < m_book.SheetCount(); ++i) {
        const std::u16string& name = m_book.Sheet(i)->Name();
        w.Begin(kBoundSheet, 6 + CXlRecordWriter::ShortStringSize(name));
        // The position of the sheet's offset field is kept so Write can patch it once the sheet's
        // start is known.
        sheetOffsetFields.push_back(w.Position());
        w.U32(0);
        w.U16(0); // visible worksheet
        w.ShortString(name);
        w.End();
    }
    const auto& externSheets = m_book.ExternSheets();
    // SUPBOOK and EXTERNSHEET are written only when some reference needs them; each entry points
    // at that SUPBOOK (index 0) and gives the first and last sheet positions.
    if (!externSheets.empty()) {
        w.Begin(kSupBook, 4);
        w.U16(static_cast<uint16_t>(m_book.SheetCount()));
        w.U16(0x0401); // this workbook's own sheets
        w.End();
        w.Begin(kExternSheet, 2 + 6 * externSheets.size());
        w.U16(static_cast<uint16_t>(externSheets.size()));
        for (const SXlExternSheet& entry : externSheets) {
            w.U16(0);
            w.U16(static_cast<uint16_t>(m_book.IndexOf(entry.first)));
            w.U16(static_cast<uint16_t>(m_book.IndexOf(entry.last)));
        }
        w.End();
    }
    WriteSst(w);
    Eof(w);
}

void CXlWorkbookWriter::WriteColumns(CXlRecordWriter& w, const CXlSheet& sheet)
{
    const auto& columns = sheet.Columns();
    // A column without a custom width compares as the default width, so differing stored widths do
    // not split a run unless kCustomWidth is set.
    auto width = [](const SXlColumn& c) {
        return (c.flags & SXlColumn::kCustomWidth) ? c.width : kDefaultColumnWidth;
    };
    auto same = [&](const SXlColumn& a, const SXlColumn& b) {
        return width(a) == width(b) && a.flags == b.flags && a.xf == b.xf;
    };
    // Walks runs of adjacent columns that match in width, flags and xf, and writes one COLINFO per
    // run. For example, columns 0-2 with the same custom width followed by a plain column 3 give
    // one record for 0..2. Runs that are neither custom-width nor formatted write nothing.
    for (uint32_t c = 0; c < kXlColumnCount;) {
        const SXlColumn& column = columns[c];
        uint32_t last = c;
        while (last + 1 < kXlColumnCount && same(columns[last + 1], column))
            ++last;
        if (column.flags & (SXlColumn::kCustomWidth | SXlColumn::kFormatted)) {
            w.Begin(kColInfo, 12);
            w.U16(static_cast<uint16_t>(c));
            w.U16(static_cast<uint16_t>(last));
            w.U16(width(column));
            w.U16(BiffXfIndex((column.flags & SXlColumn::kFormatted) ? column.xf : 0));
            uint16_t options = 0;
            if (column.flags & SXlColumn::kHidden)
                options |= 0x0001;
            if (column.flags & SXlColumn::kCustomWidth)
                options |= 0x0002;
            w.U16(options);
            w.U16(0);
            w.End();
        }
        c = last + 1;
    }
}

void CXlWorkbookWriter::WriteFormula(CXlRecordWriter& w, const CXlSheet& sheet, uint32_t row, const SXlCell& cell)
{
    // A formula cell with no stored formula writes nothing at all.
    const CXlStoredFormula* formula = sheet.FormulaOf(cell);
    if (!formula)
        return;
    // A cell of an array formula points at the array's top-left cell.
    const SXlArea array = formula->ArrayArea();
    // Five token bytes: a leading token, the array's top-left row (low byte first), then its
    // column.
    const std::array<uint8_t, 5> arrayTokens{0x01, static_cast<uint8_t>(array.firstRow),
                                             static_cast<uint8_t>(array.firstRow >> 8),
                                             static_cast<uint8_t>(array.firstCol), 0};
    const bool viaArray = formula->IsArray() || formula->IsArrayMember();
    const std::span<const uint8_t> tokens = viaArray ? std::span<const uint8_t>(arrayTokens) : formula->Tokens();
    const std::span<const uint8_t> extra = viaArray ? std::span<const uint8_t>() : formula->Extra();
    const SXlFormulaResult result = formula->Result();
    // The fixed part is 22 bytes: 6 of row, column and XF, 8 of result, 2 of flags, 4 reserved and
    // 2 of token length.
    w.Begin(kFormula, 22 + tokens.size() + extra.size());
    w.U16(static_cast<uint16_t>(row));
    w.U16(cell.first);
    w.U16(BiffXfIndex(cell.xf));
    FormulaResult(w, result);
    w.U16(kFormulaAlwaysCalc);
    w.U32(0);
    w.U16(static_cast<uint16_t>(tokens.size()));
    w.Bytes(tokens);
    w.Bytes(extra);
    w.End();
    // Only the array's owning cell adds the ARRAY record holding the real tokens. Its 14 fixed
    // bytes are the area (2+2+1+1), flags, 4 reserved and the token length.
    if (formula->IsArray()) {
        w.Begin(kArray, 14 + formula->Tokens().size() + formula->Extra().size());
        w.U16(static_cast<uint16_t>(array.firstRow));
        w.U16(static_cast<uint16_t>(array.lastRow));
        w.U8(static_cast<uint8_t>(array.firstCol));
        w.U8(static_cast<uint8_t>(array.lastCol));
        w.U16(kFormulaAlwaysCalc);
        w.U32(0);
        w.U16(static_cast<uint16_t>(formula->Tokens().size()));
        w.Bytes(formula->Tokens());
        w.Bytes(formula->Extra());
        w.End();
    }
    // A text result follows in its own record, continued when it is long.
    if (result.kind == EXlCellKind::Text && !result.text.empty()) {
        w.BeginContinued(kString);
        w.ContinuedString(result.text);
        w.EndContinued();
    }
}

void CXlWorkbookWriter::WriteCell(CXlRecordWriter& w, const CXlSheet& sheet, uint32_t row, const SXlCell& cell)
{
    // Needs IndexStyles and IndexStrings to have run, for the XF and SST tables.
    const uint16_t xf = BiffXfIndex(cell.xf);
    auto head = [&](uint16_t type, size_t size) {
        w.Begin(type, size);
        w.U16(static_cast<uint16_t>(row));
        w.U16(cell.first);
        w.U16(xf);
    };
    switch (cell.kind) {
    case EXlCellKind::Blank:
        if (cell.first == cell.last) {
            head(kBlank, 6);
        } else {
            // A blank run becomes MULBLANK: row, first column, one XF per cell, last column. For
            // first 2 and last 5 that is 4 XFs and 6 + 8 = 14 bytes.
            const size_t count = size_t(cell.last) - cell.first + 1;
            w.Begin(kMulBlank, 6 + 2 * count);
            w.U16(static_cast<uint16_t>(row));
            w.U16(cell.first);
            for (size_t i = 0; i < count; ++i)
                w.U16(xf);
            w.U16(cell.last);
        }
        break;
    case EXlCellKind::Number:
        head(kNumber, 14);
        w.F64(cell.number);
        break;
    case EXlCellKind::Text:
        head(kLabelSst, 10);
        // The cell's pool index is turned into its SST index from IndexStrings.
        w.U32(m_sstIndex[cell.index]);
        break;
    case EXlCellKind::Boolean:
    case EXlCellKind::Error:
        head(kBoolErr, 8);
        // The value byte, then 1 for an error or 0 for a Boolean.
        w.U8(cell.code);
        w.U8(cell.kind == EXlCellKind::Error ? 1 : 0);
        break;
    case EXlCellKind::Formula:
        WriteFormula(w, sheet, row, cell);
        // WriteFormula closes its own records, so the shared End below must be skipped.
        return;
    }
    w.End();
}

void CXlWorkbookWriter::WriteRowBlock(CXlRecordWriter& w, const CXlSheet& sheet, uint32_t firstRow, uint32_t endRow)
{
    const auto& rows = sheet.Rows();
    for (uint32_t r = firstRow; r < endRow; ++r) {
        const SXlRow& row = rows[r];
        // Rows with no cells and no flags get no ROW record.
        if (row.cells.empty() && !row.flags)
            continue;
        w.Begin(kRow, 16);
        w.U16(static_cast<uint16_t>(r));
        w.U16(row.cells.empty() ? 0 : row.cells.front().first);
        // The column range ends one past the last cell's last column.
        w.U16(row.cells.empty() ? 0 : static_cast<uint16_t>(row.cells.back().last + 1));
        const bool custom = row.flags & SXlRow::kCustomHeight;
        w.U16(custom ? row.heightTwips : static_cast<uint16_t>(0x8000 | kDefaultRowTwips));
        w.U16(0);
        w.U16(0);
        // The XF index in the high word is 15, the first cell XF, unless the row is formatted and
        // carries its own.
        uint32_t options = 0x0100;
        if (row.flags & SXlRow::kHidden)
            options |= 0x0020;
        if (custom)
            options |= 0x0040;
        if (row.flags & SXlRow::kFormatted)
            options |= 0x0080 | uint32_t(BiffXfIndex(row.xf) & 0x0FFF) << 16;
        else
            options |= uint32_t(kStyleXfCount) << 16;
        w.U32(options);
        w.End();
    }
    // All ROW records of the block come before any of its cells.
    for (uint32_t r = firstRow; r < endRow; ++r) {
        for (const SXlCell& cell : rows[r].cells)
            WriteCell(w, sheet, r, cell);
    }
}

void CXlWorkbookWriter::WriteSheet(CXlRecordWriter& w, const CXlSheet& sheet, bool active)
{
    Bof(w, kWorksheetSubstream);
    w.Begin(kDefaultRowHeight, 4);
    w.U16(0);
    w.U16(kDefaultRowTwips);
    w.End();
    U16Record(w, kDefColWidth, 8);
    WriteColumns(w, sheet);
    const auto used = sheet.UsedCells();
    w.Begin(kDimensions, 14);
    // Row and column ends are one past the last used cell; a sheet with no used cells writes
    // zeros.
    w.U32(used ? used->firstRow : 0);
    w.U32(used ? used->lastRow + 1 : 0);
    w.U16(static_cast<uint16_t>(used ? used->firstCol : 0));
    w.U16(static_cast<uint16_t>(used ? used->lastCol + 1 : 0));
    w.U16(0);
    w.End();
    const auto rowCount = static_cast<uint32_t>(sheet.Rows().size());
    // Each block is followed by a flush check, so the held bytes stay near a megabyte plus one
    // block. Once the sink has failed, no more blocks are written.
    for (uint32_t block = 0; block < rowCount && !m_sinkFailed; block += kRowsPerBlock) {
        WriteRowBlock(w, sheet, block, std::min(rowCount, block + kRowsPerBlock));
        FlushWhenFull(w);
    }
    w.Begin(kWindow2, 18);
    // The active sheet's WINDOW2 flags differ from the others'.
    w.U16(active ? 0x06B6 : 0x00B6);
    w.U16(0);
    w.U16(0);
    w.U32(64);
    w.U16(0);
    w.U16(0);
    w.U32(0);
    w.End();
    const SXlArea& sel = sheet.Selection();
    w.Begin(kSelection, 15);
    w.U8(3);
    w.U16(static_cast<uint16_t>(sheet.ActiveRow()));
    w.U16(static_cast<uint16_t>(sheet.ActiveCol()));
    w.U16(0);
    w.U16(1);
    w.U16(static_cast<uint16_t>(sel.firstRow));
    w.U16(static_cast<uint16_t>(sel.lastRow));
    w.U8(static_cast<uint8_t>(sel.firstCol));
    w.U8(static_cast<uint8_t>(sel.lastCol));
    w.End();
    const auto& merges = sheet.Merges();
    // For example, 2500 merges go out as records of 1026, 1026 and 448.
    for (size_t start = 0; start < merges.size(); start += kMergesPerRecord) {
        const size_t count = std::min(kMergesPerRecord, merges.size() - start);
        w.Begin(kMergedCells, 2 + 8 * count);
        w.U16(static_cast<uint16_t>(count));
        for (size_t i = start; i < start + count; ++i) {
            w.U16(static_cast<uint16_t>(merges[i].firstRow));
            w.U16(static_cast<uint16_t>(merges[i].lastRow));
            w.U16(static_cast<uint16_t>(merges[i].firstCol));
            w.U16(static_cast<uint16_t>(merges[i].lastCol));
        }
        w.End();
    }
    Eof(w);
}

void CXlWorkbookWriter::IndexStrings()
{
    // Only strings that some cell still shows go into the SST.
    const CXlStringPool& pool = m_book.Strings();
    // UINT32_MAX marks a pool string that no cell has used yet.
    m_sstIndex.assign(pool.Count(), UINT32_MAX);
    m_sstUsed.clear();
    m_sstTotal = 0;
    // SST indexes follow first appearance across sheets, rows and cells. Cells using pool strings
    // 7, 3, 7 give 7 -> 0 and 3 -> 1, with a total of 3 and 2 distinct strings. Indexes past the
    // pool are skipped.
    for (size_t s = 0; s < m_book.SheetCount(); ++s) {
        for (const SXlRow& row : m_book.Sheet(s)->Rows()) {
            for (const SXlCell& cell : row.cells) {
                if (cell.kind != EXlCellKind::Text || cell.index >= pool.Count())
                    continue;
                ++m_sstTotal;
                if (m_sstIndex[cell.index] == UINT32_MAX) {
                    m_sstIndex[cell.index] = static_cast<uint32_t>(m_sstUsed.size());
                    m_sstUsed.push_back(cell.index);
                }
            }
        }
    }
}

void CXlWorkbookWriter::FlushWhenFull(CXlRecordWriter& w)
{
    // A failed flush is only recorded; the loops in Write and WriteSheet check m_sinkFailed to
    // stop.
    if (w.Held() >= kFlushBytes && !w.Flush(*m_sink))
        m_sinkFailed = true;
}

bool CXlWorkbookWriter::Write(const XlStreamSink& sink, size_t& streamSize)
{
    // Both index passes must come before any record is written, since the globals and cells read
    // their tables.
    IndexStyles();
    IndexStrings();
    m_sink = &sink;
    m_sinkFailed = false;
    // The globals are held until the sheets are written: their BOUNDSHEET
    // records take the sheets' offsets.
    std::vector<uint8_t> globals;
    CXlRecordWriter g(globals);
    std::vector<size_t> offsetFields;
    WriteGlobals(g, offsetFields);
    std::vector<uint8_t> sheets;
    sheets.reserve(2 * kFlushBytes);
    // Sheet positions start at the size of the globals, so the patched offsets and the final
    // streamSize count from the start of the stream.
    CXlRecordWriter w(sheets, g.Position());
    for (size_t s = 0; s < m_book.SheetCount() && !m_sinkFailed; ++s) {
        g.PatchU32(offsetFields[s], static_cast<uint32_t>(w.Position()));
        WriteSheet(w, *m_book.Sheet(s), m_book.Sheet(s) == m_book.ActiveSheet());
    }
    // The sheets' remaining bytes and then the held globals are handed to the sink; a failure of
    // either one gives false.
    const bool written = !m_sinkFailed && w.Flush(sink) && g.Flush(sink);
    // Set even when writing failed.
    streamSize = w.Position();
    m_sink = nullptr;
    // The string tables are released after each call; the style tables stay until the next Write
    // rebuilds them.
    m_sstIndex = {};
    m_sstUsed = {};
    return written && g.Ok() && w.Ok();
}
