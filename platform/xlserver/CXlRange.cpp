/*
 * Serves the scripting Range object over one rectangular area of a sheet. Call switches on the ids
 * listed in kMembers, sending puts to the Put* handlers and reading values, formats, widths and
 * merges straight from the sheet and book. Writes run in two passes: every target cell is first
 * checked, and its typed text is turned into a number, boolean, error or compiled formula, before
 * any cell is stored. Reading never calculates; a formula's value is whatever result it was last
 * given. AutoFill repeats the source block across the destination and recompiles each copied
 * formula for its new place.
 */
#include "CXlRange.h"

#include "CXlFormulaCompiler.h"
#include "CXlRangeParts.h"
#include "XlConstants.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

namespace {

// Ids count up from 1 in declaration order; kMembers maps member names to them and Call switches
// on them, so both lists must change together.
enum : DISPID {
    kValue = 1,
    kValue2,
    kFormula,
    kFormulaArray,
    kNumberFormat,
    kInterior,
    kFont,
    kBorders,
    kMergeCells,
    kMerge,
    kUnMerge,
    kColumnWidth,
    kRowHeight,
    kSelect,
    kActivate,
    kAddress,
    kAutoFill,
    kRow,
    kColumn,
    kCount,
    kCells,
    kItem,
    kEntireRow,
    kEntireColumn,
    kClearContents,
};

// Each entry gives the member name, its id, whether it may be read or put, and the names of its
// named arguments in positional order. Methods such as Merge, Select and AutoFill are listed as
// gets and run when read.
const SXlMember kMembers[] = {
    {u"Value", kValue, kXlGet | kXlPut, {u"RangeValueDataType"}},
    {u"Value2", kValue2, kXlGet | kXlPut, {}},
    {u"Formula", kFormula, kXlGet | kXlPut, {}},
    {u"FormulaArray", kFormulaArray, kXlGet | kXlPut, {}},
    {u"NumberFormat", kNumberFormat, kXlGet | kXlPut, {}},
    {u"Interior", kInterior, kXlGet, {}},
    {u"Font", kFont, kXlGet, {}},
    {u"Borders", kBorders, kXlGet, {u"Index"}},
    {u"MergeCells", kMergeCells, kXlGet | kXlPut, {}},
    {u"Merge", kMerge, kXlGet, {u"Across"}},
    {u"UnMerge", kUnMerge, kXlGet, {}},
    {u"ColumnWidth", kColumnWidth, kXlGet | kXlPut, {}},
    {u"RowHeight", kRowHeight, kXlGet | kXlPut, {}},
    {u"Select", kSelect, kXlGet, {}},
    {u"Activate", kActivate, kXlGet, {}},
    {u"Address", kAddress, kXlGet, {u"RowAbsolute", u"ColumnAbsolute"}},
    {u"AutoFill", kAutoFill, kXlGet, {u"Destination", u"Type"}},
    {u"Row", kRow, kXlGet, {}},
    {u"Column", kColumn, kXlGet, {}},
    {u"Count", kCount, kXlGet, {}},
    {u"Cells", kCells, kXlGet, {u"RowIndex", u"ColumnIndex"}},
    {u"Item", kItem, kXlGet, {u"RowIndex", u"ColumnIndex"}},
    {u"EntireRow", kEntireRow, kXlGet, {}},
    {u"EntireColumn", kEntireColumn, kXlGet, {}},
    {u"ClearContents", kClearContents, kXlGet, {}},
};

// A text cell holds at most this many characters.
constexpr size_t kMaxCellText = 32767;
// Values are written cell by cell; a bigger range is refused.
constexpr uint64_t kMaxValueCells = uint64_t(1) << 20;
// When the number format of a cell's format record equals this code, PlanCell stores typed text as
// text and never reads it as a number, formula or constant.
constexpr uint16_t kTextNumberFormat = 49;
// Character width of the default font in pixels, and the padding Excel adds
// to every column (BIFF stores widths with the padding included).
// Column widths count 1/256 of a character.
constexpr double kWidthUnits = 256;

// Any non-ASCII character refuses at once, so full-width digits stay text. Only spaces are
// trimmed, so a tab fails the character filter. The filter also keeps strtod from reading hex,
// "inf" or "nan". Example: " 1.5e3 " gives 1500, while "1,000" is refused.
std::optional<double> ParseNumber(std::u16string_view text)
{
    std::string narrow;
    for (char16_t c : text) {
        if (c > 0x7F)
            return std::nullopt;
        narrow += static_cast<char>(c);
    }
    while (!narrow.empty() && narrow.front() == ' ')
        narrow.erase(narrow.begin());
    while (!narrow.empty() && narrow.back() == ' ')
        narrow.pop_back();
    if (narrow.empty() || narrow.find_first_not_of("0123456789+-.eE") != std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(narrow.c_str(), &end);
    // strtod must consume the whole string, so "1-2", which stops after the 1, is refused. "1e999"
    // overflows to infinity and is refused by the isfinite test.
    if (end != narrow.c_str() + narrow.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Gives the text a constant shows when read as Formula. Text and Blank cells give an empty string.
std::u16string ConstantText(const SXlCell& cell)
{
    switch (cell.kind) {
    case EXlCellKind::Number: {
        char buffer[32];
        // Fifteen significant digits hide binary noise: 0.1+0.2 is stored as 0.30000000000000004
        // but prints as "0.3", and 1e20 prints as "1e+20".
        std::snprintf(buffer, sizeof buffer, "%.15g", cell.number);
        return std::u16string(buffer, buffer + std::strlen(buffer));
    }
    case EXlCellKind::Boolean:
        return cell.code ? u"TRUE" : u"FALSE";
    case EXlCellKind::Error:
        return std::u16string(LiteralOfBiffError(cell.code));
    default:
        return u"";
    }
}

// The value a cell holds, kept as the last result of a formula put there;
// a formula's own last result when it holds one.
SXlFormulaResult LastValue(const CXlBook& book, const CXlSheet& sheet, uint32_t row, uint32_t col)
{
    // A missing cell gives an empty result. Text is fetched from the book's shared strings by its
    // index. A formula cell with no stored formula found also gives an empty result.
    const SXlCell* cell = sheet.Find(row, col);
    if (!cell)
        return {};
    switch (cell->kind) {
    case EXlCellKind::Number:
        return {EXlCellKind::Number, 0, cell->number, {}};
    case EXlCellKind::Text:
        return {EXlCellKind::Text, 0, 0, std::u16string(book.Strings().At(cell->index))};
    case EXlCellKind::Boolean:
    case EXlCellKind::Error:
        return {cell->kind, cell->code, 0, {}};
    case EXlCellKind::Formula: {
        const CXlStoredFormula* formula = sheet.FormulaOf(*cell);
        return formula ? formula->Result() : SXlFormulaResult{};
    }
    case EXlCellKind::Blank:
        break;
    }
    return {};
}

// Writes nothing into *result for Blank or any other kind, so an empty cell leaves the VARIANT as
// the caller set it.
void PutResult(VARIANT* result, const SXlFormulaResult& value)
{
    switch (value.kind) {
    case EXlCellKind::Number:
        *result = MakeR8Variant(value.number);
        break;
    case EXlCellKind::Text:
        *result = MakeBstrVariant(value.text);
        break;
    case EXlCellKind::Boolean:
        *result = MakeBoolVariant(value.code != 0);
        break;
    case EXlCellKind::Error:
        *result = MakeErrorVariant(ScodeOfBiffError(value.code));
        break;
    default:
        break;
    }
}

// What one cell is going to receive; text points into the call's argument.
struct SCellContent {
    // Kind stays Text after a formula compiles; StoreCell tests isFormula before kind. The text
    // view lives only as long as the call's BSTR.
    EXlCellKind kind = EXlCellKind::Blank;
    double number = 0;
    uint8_t code = 0;
    std::u16string_view text;
    bool isFormula = false;
};

// Each planned cell holds its own copy of the content, so trimming the apostrophe or compiling a
// formula in one cell does not touch the others. formula is filled only when the text compiles.
struct SPlannedCell {
    uint32_t row, col;
    SCellContent content;
    SXlFormula formula;
};

// Typed text becomes what it reads as, as in the formula bar. The reason
// for a refusal, else nothing.
std::optional<std::u16string_view> ReadTypedText(CXlBook& book, CXlSheet& sheet, const SXlArea& area,
                                                 SPlannedCell& p)
{
    // Order decides the reading. Empty text clears the cell. "=" followed by at least one more
    // character is a formula, so a lone "=" stays text. Then a number, then TRUE or FALSE compared
    // with SameSheetName, then an error literal. Anything else keeps the Text kind. The shift is
    // the cell's offset from the area's top-left. Putting "=A1" into B2:C3 gives C3 a shift of
    // (1,1), so C3 holds "=B2", as if the formula had been typed into B2 and filled.
    SCellContent& cc = p.content;
    if (cc.text.empty()) {
        cc.kind = EXlCellKind::Blank;
    } else if (cc.text.size() > 1 && cc.text[0] == u'=') {
        const SXlFormulaPlace place{&book,
                                    &sheet,
                                    p.row,
                                    p.col,
                                    static_cast<int32_t>(p.row - area.firstRow),
                                    static_cast<int32_t>(p.col - area.firstCol),
                                    false};
        if (!CompileFormula(cc.text, place, p.formula))
            return u"The formula contains an error.";
        cc.isFormula = true;
    } else if (const auto number = ParseNumber(cc.text)) {
        cc.kind = EXlCellKind::Number;
        cc.number = *number;
    } else if (SameSheetName(cc.text, u"TRUE")) {
        cc.kind = EXlCellKind::Boolean;
        cc.code = 1;
    } else if (SameSheetName(cc.text, u"FALSE")) {
        cc.kind = EXlCellKind::Boolean;
        cc.code = 0;
    } else if (const auto error = BiffErrorOfLiteral(cc.text)) {
        cc.kind = EXlCellKind::Error;
        cc.code = *error;
    }
    return std::nullopt;
}

// Works out what the planned cell takes. The reason for a refusal, else
// nothing.
std::optional<std::u16string_view> PlanCell(CXlBook& book, CXlSheet& sheet, const SXlArea& area, SPlannedCell& p)
{
    // Cells inside an array refuse any content, even a blank. Non-text content needs no further
    // work.
    if (sheet.IsInArray(p.row, p.col))
        return u"You cannot change part of an array.";
    SCellContent& cc = p.content;
    if (cc.kind != EXlCellKind::Text)
        return std::nullopt;
    // The format is looked up cell by cell, so in a range with mixed formats the same text can
    // become a number in one cell and stay text in another.
    const bool typed = book.Styles().Format(sheet.FormatAt(p.row, p.col)).numberFormat != kTextNumberFormat;
    // A leading apostrophe keeps the rest text; it is no part of the text.
    const bool quoted = typed && !cc.text.empty() && cc.text[0] == u'\'';
    if (quoted)
        cc.text.remove_prefix(1);
    if (cc.text.size() > kMaxCellText)
        return u"A cell holds at most 32767 characters.";
    // The length limit is checked after the apostrophe is dropped, so an apostrophe plus 32767
    // characters still fits. Quoted text, and any text in a text-formatted cell, keeps the Text
    // kind.
    return typed && !quoted ? ReadTypedText(book, sheet, area, p) : std::nullopt;
}

// Puts the planned cell in the sheet; false when the string pool is full.
bool StoreCell(CXlBook& book, CXlSheet& sheet, SPlannedCell& p)
{
    // A formula takes the cell's current value as its last result. That value must be read before
    // SetFormula replaces the cell, or it would be lost.
    const SCellContent& cc = p.content;
    if (cc.isFormula) {
        p.formula.result = LastValue(book, sheet, p.row, p.col);
        sheet.SetFormula(p.row, p.col, p.formula);
        return true;
    }
    switch (cc.kind) {
    case EXlCellKind::Blank:
        sheet.ClearValue(p.row, p.col);
        break;
    case EXlCellKind::Number:
        sheet.SetNumber(p.row, p.col, cc.number);
        break;
    case EXlCellKind::Boolean:
        sheet.SetBoolean(p.row, p.col, cc.code != 0);
        break;
    case EXlCellKind::Error:
        sheet.SetError(p.row, p.col, cc.code);
        break;
    case EXlCellKind::Text: {
        // Text goes into the book's shared string pool, and the cell stores only the index.
        const uint32_t index = book.Strings().Intern(cc.text);
        if (index == CXlStringPool::kNotFound)
            return false;
        sheet.SetText(p.row, p.col, index);
        break;
    }
    case EXlCellKind::Formula:
        break;
    }
    return true;
}

} // namespace

const CXlRange* RangeArgument(const CXlCall& call, size_t arg)
{
    // Null when the argument does not hold a CXlRange object.
    return dynamic_cast<const CXlRange*>(call.Object(arg));
}

const CXlMemberTable& CXlRange::Members() const
{
    // Built once, on the first call, and shared by every range.
    static const CXlMemberTable table(kMembers);
    return table;
}

// With no index it returns the whole area. Indices are 1-based from the area's top-left and may
// point outside the area. On B2:D4, Cells(0,1) gives B1; only the sheet bounds are checked. When
// only a column is given, the row stays 1.
HRESULT CXlRange::Cells(const std::shared_ptr<SXlAppState>& app, const std::shared_ptr<CXlBook>& book,
                        CXlSheet* sheet, const SXlArea& within, const CXlCall& call, VARIANT* result)
{
    if (!call.Has(0) && !call.Has(1))
        return ReturnObject(result, new CXlRange(app, book, sheet, within));
    int64_t row = 1;
    int64_t col = 1;
    if (call.Has(0)) {
        const auto value = call.Int(0);
        if (!value)
            return call.Mismatch(0);
        row = *value;
    }
    if (call.Has(1)) {
        if (const auto letters = call.Text(1)) {
            size_t used = 0;
            // Letters must be the whole argument, so "C1" is refused. ParseColumnLetters counts
            // from zero: "C" parses as 2 and becomes column 3.
            const auto parsed = ParseColumnLetters(*letters, &used);
            if (!parsed || used != letters->size())
                return call.Refuse(u"That is not a column.");
            col = int64_t(*parsed) + 1;
        } else {
            const auto value = call.Int(1);
            if (!value)
                return call.Mismatch(1);
            col = *value;
        }
    } else {
        // One argument counts cells row by row across the range's width.
        if (row < 1)
            return call.Refuse(u"The cell number must be 1 or more.");
        const int64_t width = within.ColCount();
        // Example: with a width of 3, Cells(5) gives column (4 % 3) + 1 = 2 and row 4 / 3 + 1 = 2,
        // the second cell of the second row.
        col = (row - 1) % width + 1;
        row = (row - 1) / width + 1;
    }
    // The sums are done in 64 bits so a zero or negative index gives a negative position that is
    // refused, not one that wraps around.
    const int64_t r = int64_t(within.firstRow) + row - 1;
    const int64_t c = int64_t(within.firstCol) + col - 1;
    if (r < 0 || r >= int64_t(kXlRowCount) || c < 0 || c >= int64_t(kXlColumnCount))
        return call.Refuse(u"The cell lies outside the sheet.");
    const auto ur = static_cast<uint32_t>(r);
    const auto uc = static_cast<uint32_t>(c);
    return ReturnObject(result, new CXlRange(app, book, sheet, {ur, uc, ur, uc}));
}

HRESULT CXlRange::Range(const std::shared_ptr<SXlAppState>& app, const std::shared_ptr<CXlBook>& book,
                        CXlSheet* sheet, const CXlCall& call, VARIANT* result)
{
    // Each of the up to two arguments is an address text or a Range on this sheet. Two parts give
    // their bounding area, so Range("B5", "A1") covers A1:B5.
    std::optional<SXlArea> area;
    for (size_t arg = 0; arg < 2; ++arg) {
        if (!call.Has(arg))
            continue;
        SXlArea part;
        if (const auto text = call.TextView(arg)) {
            const auto parsed = ParseAreaAddress(*text);
            if (!parsed)
                return call.Refuse(u"That is not a range address.");
            part = *parsed;
        } else if (const CXlRange* range = RangeArgument(call, arg)) {
            if (range->Sheet() != sheet)
                return call.Refuse(u"The range lies on another sheet.");
            part = range->Area();
        } else {
            return call.Mismatch(arg);
        }
        area = area ? BoundingArea(*area, part) : part;
    }
    if (!area)
        return CXlCall::Missing();
    return ReturnObject(result, new CXlRange(app, book, sheet, *area));
}

HRESULT CXlRange::GetValue(VARIANT* result, bool asFormula) const
{
    // Reading needs a single cell; a multi-cell range returns E_NOTIMPL before result is checked.
    if (m_area.CellCount() != 1)
        return E_NOTIMPL;
    if (!result)
        return S_OK;
    const SXlCell* cell = m_sheet->Find(m_area.firstRow, m_area.firstCol);
    // asFormula is set for Formula and FormulaArray. Text cells skip this branch and read as their
    // stored text through LastValue. A missing cell reads as an empty string.
    if (asFormula && (!cell || cell->kind != EXlCellKind::Text)) {
        // A formula reads as its text, a constant as the text it shows, as
        // typed back in.
        const CXlStoredFormula* formula = cell ? m_sheet->FormulaOf(*cell) : nullptr;
        *result = formula ? MakeBstrVariant(formula->Text()) : MakeBstrVariant(cell ? ConstantText(*cell) : u"");
        return S_OK;
    }
    // The server never calculates: a formula's value is the last result it
    // was given, empty when none.
    PutResult(result, LastValue(*m_book, *m_sheet, m_area.firstRow, m_area.firstCol));
    return S_OK;
}

HRESULT CXlRange::PutValue(const CXlCall& call)
{
    const VARIANT& v = *call.value;
    // The size limit is checked before the value's type, so even an empty value is refused for a
    // range over 2^20 cells. It also bounds the plan vector built below.
    if (m_area.CellCount() > kMaxValueCells)
        return call.Refuse(u"The range is too large to fill with a value.");
    SCellContent content;
    switch (v.vt) {
    case VT_EMPTY:
        break;
    case VT_I2:
    case VT_I4:
    case VT_R8: {
        const auto number = call.Double(CXlCall::kValue);
        if (!number)
            return call.Refuse(u"Only finite numbers can be stored.");
        content.kind = EXlCellKind::Number;
        content.number = *number;
        break;
    }
    case VT_BOOL:
        content.kind = EXlCellKind::Boolean;
        // Any nonzero VARIANT_BOOL is stored as TRUE.
        content.code = v.boolVal ? 1 : 0;
        break;
    case VT_ERROR: {
        const auto code = BiffErrorOfScode(v.scode);
        if (!code)
            return call.Mismatch(CXlCall::kValue);
        content.kind = EXlCellKind::Error;
        content.code = *code;
        break;
    }
    case VT_BSTR:
        // Text is only marked here; PlanCell decides per cell whether it stays text or becomes a
        // formula, number or constant.
        content.text = BstrView(v.bstrVal);
        content.kind = EXlCellKind::Text;
        break;
    default:
        return call.Mismatch(CXlCall::kValue);
    }
    // Every cell is checked and compiled first, so a refusal changes nothing.
    // A single cell, as most calls give, needs no list.
    SPlannedCell single{m_area.firstRow, m_area.firstCol, content, {}};
    // The span starts on the single planned cell and is pointed at the row-major plan when the
    // area has more cells.
    std::span<SPlannedCell> cells(&single, 1);
    std::vector<SPlannedCell> plan;
    if (m_area.CellCount() > 1) {
        plan.reserve(static_cast<size_t>(m_area.CellCount()));
        for (uint32_t r = m_area.firstRow; r <= m_area.lastRow; ++r) {
            for (uint32_t c = m_area.firstCol; c <= m_area.lastCol; ++c)
                plan.push_back({r, c, content, {}});
        }
        cells = plan;
    }
    for (SPlannedCell& p : cells) {
        if (const auto refusal = PlanCell(*m_book, *m_sheet, m_area, p))
            return call.Refuse(*refusal);
    }
    // This loop runs only after every cell has passed PlanCell.
    for (SPlannedCell& p : cells) {
        if (!StoreCell(*m_book, *m_sheet, p))
            return call.Refuse(u"There is no room for more text.");
    }
    return S_OK;
}

// The formula is compiled once, for the top-left cell, with no shift and isArray set. It takes
// that cell's current value as its last result. SetArrayFormula then places it over the whole area
// and returns false when the area would cut an existing array.
HRESULT CXlRange::PutFormulaArray(const CXlCall& call)
{
    const auto text = call.Text(CXlCall::kValue);
    if (!text)
        return call.Mismatch(CXlCall::kValue);
    if (m_area.CellCount() > kMaxValueCells)
        return call.Refuse(u"The range is too large for an array formula.");
    SXlFormula formula;
    const SXlFormulaPlace place{m_book.get(), m_sheet, m_area.firstRow, m_area.firstCol, 0, 0, true};
    // The length test comes first, so an empty text is never indexed.
    if (text->size() < 2 || (*text)[0] != u'=' || !CompileFormula(*text, place, formula))
        return call.Refuse(u"The formula contains an error.");
    formula.result = LastValue(*m_book, *m_sheet, m_area.firstRow, m_area.firstCol);
    if (!m_sheet->SetArrayFormula(m_area, std::move(formula)))
        return call.Refuse(u"You cannot change part of an array.");
    return S_OK;
}

HRESULT CXlRange::PutNumberFormat(const CXlCall& call)
{
    const auto text = call.TextView(CXlCall::kValue);
    if (!text)
        return call.Mismatch(CXlCall::kValue);
    // The format text is turned into a number format code for the book; no code refuses the put.
    const auto code = m_book->Styles().InternNumberFormat(*text);
    if (!code)
        return call.Refuse(u"Unable to set the NumberFormat property of the Range class.");
    const uint16_t numberFormat = *code;
    // ChangeFormats hands each cell's format record to the lambda, which sets the new code. Any
    // outcome other than kDone is refused.
    const auto result = m_book->ChangeFormats(*m_sheet, m_area, [numberFormat](SXlCellFormat& format) {
        format.numberFormat = numberFormat;
        return true;
    });
    return result == CXlBook::EFormatChange::kDone ? S_OK : call.Refuse(u"Too many different cell formats.");
}

HRESULT CXlRange::PutColumnWidth(const CXlCall& call)
{
    const auto width = call.Double(CXlCall::kValue);
    if (!width)
        return call.Mismatch(CXlCall::kValue);
    // Widths are stored in 1/256 of a character as they are given, so that
    // a width read from a workbook is written back unchanged.
    if (!(*width >= 0 && *width * kWidthUnits <= 65535))
        return call.Refuse(u"Unable to set the ColumnWidth property of the Range class.");
    m_sheet->SetColumnWidth(m_area.firstCol, m_area.lastCol, static_cast<uint16_t>(std::lround(*width * kWidthUnits)));
    return S_OK;
}

HRESULT CXlRange::PutRowHeight(const CXlCall& call)
{
    const auto height = call.Double(CXlCall::kValue);
    if (!height)
        return call.Mismatch(CXlCall::kValue);
    // Heights are points from 0 to 409.5, stored in twips (×20). 15 becomes 300, and 409.5 becomes
    // 8190.
    if (*height < 0 || *height > 409.5)
        return call.Refuse(u"Unable to set the RowHeight property of the Range class.");
    m_sheet->SetRowHeight(m_area.firstRow, m_area.lastRow, static_cast<uint16_t>(std::lround(*height * 20)));
    return S_OK;
}

HRESULT CXlRange::PutMerge(const CXlCall& call, std::optional<bool> merge)
{
    // MergeCells puts pass their converted value; Merge and UnMerge pass fixed flags.
    if (!merge)
        return call.Mismatch(CXlCall::kValue);
    // Merging keeps the values of every cell under the merged area: the
    // file holds them and nothing recovered is thrown away.
    if (*merge)
        m_sheet->Merge(m_area);
    else
        m_sheet->Unmerge(m_area);
    return S_OK;
}

HRESULT CXlRange::AutoFill(const CXlCall& call)
{
    const CXlRange* destination = RangeArgument(call, 0);
    if (!destination)
        return call.Has(0) ? call.Mismatch(0) : CXlCall::Missing();
    if (call.Has(1)) {
        const auto type = call.Int(1);
        if (!type)
            return call.Mismatch(1);
        if (*type != 0 && *type != 1)
            return call.Refuse(u"Only the default and copy fills are available.");
    }
    const SXlArea& src = m_area;
    const SXlArea& dst = destination->Area();
    // The destination must have the same columns as the source, share its top or bottom edge and
    // contain it. So source A9:A10 can fill up into A1:A10, and source A1:A2 can fill down into
    // A1:A10. Horizontal fills follow the same rule with rows and columns swapped.
    const bool vertical = dst.firstCol == src.firstCol && dst.lastCol == src.lastCol &&
                          (dst.firstRow == src.firstRow || dst.lastRow == src.lastRow) && dst.Contains(src.firstRow, src.firstCol) &&
                          dst.Contains(src.lastRow, src.lastCol);
    const bool horizontal = dst.firstRow == src.firstRow && dst.lastRow == src.lastRow &&
                            (dst.firstCol == src.firstCol || dst.lastCol == src.lastCol) &&
                            dst.Contains(src.firstRow, src.firstCol) && dst.Contains(src.lastRow, src.lastCol);
    if (destination->Sheet() != m_sheet || (!vertical && !horizontal))
        return call.Refuse(u"AutoFill method of Range class failed.");
    if (dst.CellCount() > kMaxValueCells)
        return call.Refuse(u"The range is too large to fill.");
    // Source cells in an array are refused before any planning starts.
    for (uint32_t r = src.firstRow; r <= src.lastRow; ++r) {
        for (uint32_t c = src.firstCol; c <= src.lastCol; ++c) {
            if (m_sheet->IsInArray(r, c))
                return call.Refuse(u"An array formula cannot be filled.");
        }
    }
    struct SPlanned {
        uint32_t row, col;
        SXlCell source;
        SXlFormula formula;
    };
    std::vector<SPlanned> plan;
    // Gives a modulo that is never negative, so upward and leftward fills also repeat the source.
    // With period 2, an offset of -1 gives ((-1 % 2) + 2) % 2 = 1.
    auto wrap = [](int64_t offset, int64_t period) { return ((offset % period) + period) % period; };
    for (uint32_t r = dst.firstRow; r <= dst.lastRow; ++r) {
        for (uint32_t c = dst.firstCol; c <= dst.lastCol; ++c) {
            if (src.Contains(r, c))
                continue;
            if (m_sheet->IsInArray(r, c))
                return call.Refuse(u"You cannot change part of an array.");
            // Example, using 0-based rows: source A9:A10 covers rows 8 and 9. Row 7 (A8) has
            // offset -1, which wraps to 1, so A8 takes A10. A7 has offset -2, which wraps to 0, so
            // it takes A9.
            const auto sr = static_cast<uint32_t>(src.firstRow + wrap(int64_t(r) - src.firstRow, src.RowCount()));
            const auto sc = static_cast<uint32_t>(src.firstCol + wrap(int64_t(c) - src.firstCol, src.ColCount()));
            SPlanned p{r, c, {}, {}};
            // An empty source cell is copied as a blank carrying the sheet's base format at that
            // spot.
            if (const SXlCell* cell = m_sheet->Find(sr, sc))
                p.source = *cell;
            else
                p.source.xf = m_sheet->BaseFormat(sr, sc);
            // The formula text is recompiled with a shift equal to the distance from source to
            // destination, so "=B1" in A1 becomes "=B3" in A3. A formula that cannot be compiled
            // for its new place refuses the whole fill.
            if (p.source.kind == EXlCellKind::Formula) {
                const CXlStoredFormula* formula = m_sheet->FormulaOf(p.source);
                const SXlFormulaPlace place{m_book.get(), m_sheet, r, c, int32_t(int64_t(r) - sr),
                                            int32_t(int64_t(c) - sc), false};
                if (!formula || !CompileFormula(formula->Text(), place, p.formula))
                    return call.Refuse(u"AutoFill method of Range class failed.");
            }
            plan.push_back(std::move(p));
        }
    }
    // Every refusal in AutoFill comes before this loop. Text copies reuse the source's string
    // index, so the pool gains no entries.
    for (SPlanned& p : plan) {
        const SXlCell& s = p.source;
        switch (s.kind) {
        case EXlCellKind::Blank:
            m_sheet->ClearValue(p.row, p.col);
            break;
        case EXlCellKind::Number:
            m_sheet->SetNumber(p.row, p.col, s.number);
            break;
        case EXlCellKind::Text:
            m_sheet->SetText(p.row, p.col, s.index);
            break;
        case EXlCellKind::Boolean:
            m_sheet->SetBoolean(p.row, p.col, s.code != 0);
            break;
        case EXlCellKind::Error:
            m_sheet->SetError(p.row, p.col, s.code);
            break;
        case EXlCellKind::Formula:
            p.formula.result = LastValue(*m_book, *m_sheet, p.row, p.col);
            m_sheet->SetFormula(p.row, p.col, p.formula);
            break;
        }
        const uint16_t xf = s.xf;
        // The lambda ignores the current format and puts the source cell's format in its place.
        m_sheet->ApplyFormat({p.row, p.col, p.row, p.col}, [xf](uint16_t) { return std::optional<uint16_t>(xf); });
    }
    return S_OK;
}

HRESULT CXlRange::Select(const CXlCall& call)
{
    // Select and Activate share this handler; both are refused while the sheet is not shown.
    if (!SheetIsShown())
        return call.Refuse(u"Select method of Range class failed.");
    m_sheet->Select(m_area);
    return S_OK;
}

HRESULT CXlRange::Address(const CXlCall& call, VARIANT* result) const
{
    // Both flags default to true. Each argument that is given must convert to a boolean.
    bool rowAbsolute = true;
    bool colAbsolute = true;
    for (size_t arg = 0; arg < 2; ++arg) {
        if (!call.Has(arg))
            continue;
        const auto flag = call.Bool(arg);
        if (!flag)
            return call.Mismatch(arg);
        (arg == 0 ? rowAbsolute : colAbsolute) = *flag;
    }
    if (result)
        *result = MakeBstrVariant(AreaAddress(m_area, rowAbsolute, colAbsolute).View());
    return S_OK;
}

HRESULT CXlRange::Call(DISPID id, CXlCall& call, VARIANT* result)
{
    switch (id) {
    case kValue:
    case kValue2:
    case kFormula:
        // Value, Value2 and Formula share PutValue, so text put through any of them is read as
        // typed, and may become a formula. Only Formula and FormulaArray read back as formula
        // text.
        if (call.isPut)
            return PutValue(call);
        return GetValue(result, id == kFormula);
    case kFormulaArray:
        if (call.isPut)
            return PutFormulaArray(call);
        return GetValue(result, true);
    case kNumberFormat:
        if (call.isPut)
            return PutNumberFormat(call);
        if (result) {
            // The number format is read from the top-left cell only.
            const uint16_t xf = m_sheet->FormatAt(m_area.firstRow, m_area.firstCol);
            *result = MakeBstrVariant(m_book->Styles().NumberFormatText(m_book->Styles().Format(xf).numberFormat));
        }
        return S_OK;
    case kInterior:
        return ReturnObject(result, new CXlInterior(m_app, m_book, m_sheet, m_area));
    case kFont:
        return ReturnObject(result, new CXlFont(m_app, m_book, m_sheet, m_area));
    case kBorders: {
        if (!call.Has(0))
            return ReturnObject(result, new CXlBorders(m_app, m_book, m_sheet, m_area));
        const auto index = call.Int(0);
        if (!index)
            return call.Mismatch(0);
        if (!CXlBorder::IsValidIndex(*index))
            return DISP_E_BADINDEX;
        return ReturnObject(result, new CXlBorder(m_app, m_book, m_sheet, m_area, *index));
    }
    case kMergeCells:
        if (call.isPut)
            return PutMerge(call, call.Bool(CXlCall::kValue));
        if (result) {
            bool merged = false;
            // True when any merged area overlaps the range, even in part.
            for (const SXlArea& area : m_sheet->Merges())
                merged = merged || area.Intersects(m_area);
            *result = MakeBoolVariant(merged);
        }
        return S_OK;
    case kMerge:
        return PutMerge(call, true);
    case kUnMerge:
        return PutMerge(call, false);
    case kColumnWidth:
        if (call.isPut)
            return PutColumnWidth(call);
        if (result) {
            const SXlColumn& column = m_sheet->Columns()[m_area.firstCol];
            // A column with no custom width reads as 2340 / 256 = 9.140625.
            const double stored = (column.flags & SXlColumn::kCustomWidth) ? column.width : 2340;
            *result = MakeR8Variant(stored / kWidthUnits);
        }
        return S_OK;
    case kRowHeight:
        if (call.isPut)
            return PutRowHeight(call);
        if (result) {
            const auto& rows = m_sheet->Rows();
            // Rows past the row table, or rows without a custom height, read as 255 twips = 12.75.
            const bool custom =
                m_area.firstRow < rows.size() && (rows[m_area.firstRow].flags & SXlRow::kCustomHeight);
            *result = MakeR8Variant((custom ? rows[m_area.firstRow].heightTwips : 255) / 20.0);
        }
        return S_OK;
    case kSelect:
    case kActivate:
        return Select(call);
    case kAddress:
        return Address(call, result);
    case kAutoFill:
        return AutoFill(call);
    case kRow:
    case kColumn:
        if (result)
            *result = MakeI4Variant(static_cast<int32_t>((id == kRow ? m_area.firstRow : m_area.firstCol) + 1));
        return S_OK;
    case kCount:
        if (result)
            *result = MakeI4Variant(static_cast<int32_t>(m_area.CellCount()));
        return S_OK;
    case kCells:
    case kItem:
        // Cells and Item index relative to this range's own area.
        return Cells(m_app, m_book, m_sheet, m_area, call, result);
    case kEntireRow:
        return ReturnObject(result,
                            new CXlRange(m_app, m_book, m_sheet, {m_area.firstRow, 0, m_area.lastRow, kXlColumnCount - 1}));
    case kEntireColumn:
        return ReturnObject(result,
                            new CXlRange(m_app, m_book, m_sheet, {0, m_area.firstCol, kXlRowCount - 1, m_area.lastCol}));
    case kClearContents: {
        // The first pass refuses before anything is cleared when any cell in the range lies in an
        // array. Both passes stop at the size of the sheet's row table, so rows past it are not
        // visited.
        for (uint32_t r = m_area.firstRow; r <= m_area.lastRow && r < m_sheet->Rows().size(); ++r) {
            for (uint32_t c = m_area.firstCol; c <= m_area.lastCol; ++c) {
                if (m_sheet->IsInArray(r, c))
                    return call.Refuse(u"You cannot change part of an array.");
            }
        }
        for (uint32_t r = m_area.firstRow; r <= m_area.lastRow && r < m_sheet->Rows().size(); ++r) {
            for (uint32_t c = m_area.firstCol; c <= m_area.lastCol; ++c)
                m_sheet->ClearValue(r, c);
        }
        return S_OK;
    }
    default:
        // Ids not handled above report the member as not found.
        return DISP_E_MEMBERNOTFOUND;
    }
}
