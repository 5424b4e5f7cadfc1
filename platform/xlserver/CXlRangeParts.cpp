/*
 * Implements the format objects of a range (interior fill, font, the border collection and one
 * border) as dispatch objects. Gets answer from the format of the range's top-left cell, and puts
 * go through the book to the cell formats of the area. Each Call switches on a member id from one
 * shared enum, so the same id means the same property in every member table. A put reads one
 * argument, checks it and turns it into a change on SXlCellFormat, which ApplyToArea hands to the
 * book and maps to success or a refusal. Borders turn an index into sub-areas and sides through
 * kBorderIndexes and BorderParts, and LineGet and LineChange serve Border and Borders alike.
 */
#include "CXlRangeParts.h"

#include "XlConstants.h"

#include <cmath>
#include <vector>

namespace {

// Ids start at 1, and ColorIndex, LineStyle and Weight keep one id across tables, so LineGet and
// LineChange can switch on them for Border and for Borders.
enum : DISPID { kColorIndex = 1, kPattern, kPatternColorIndex, kName, kSize, kBold, kItalic, kUnderline,
                kStrikethrough, kLineStyle, kWeight, kItem, kCount };

const SXlMember kInteriorMembers[] = {
    {u"ColorIndex", kColorIndex, kXlGet | kXlPut, {}},
    {u"Pattern", kPattern, kXlGet | kXlPut, {}},
    {u"PatternColorIndex", kPatternColorIndex, kXlGet | kXlPut, {}},
};

const SXlMember kFontMembers[] = {
    {u"Name", kName, kXlGet | kXlPut, {}},
    {u"Size", kSize, kXlGet | kXlPut, {}},
    {u"Bold", kBold, kXlGet | kXlPut, {}},
    {u"Italic", kItalic, kXlGet | kXlPut, {}},
    {u"Underline", kUnderline, kXlGet | kXlPut, {}},
    {u"Strikethrough", kStrikethrough, kXlGet | kXlPut, {}},
    {u"ColorIndex", kColorIndex, kXlGet | kXlPut, {}},
};

// Item takes the named argument Index and is get-only, like Count. LineStyle, Weight and
// ColorIndex act on the whole collection.
const SXlMember kBordersMembers[] = {
    {u"Item", kItem, kXlGet, {u"Index"}},
    {u"Count", kCount, kXlGet, {}},
    {u"LineStyle", kLineStyle, kXlGet | kXlPut, {}},
    {u"Weight", kWeight, kXlGet | kXlPut, {}},
    {u"ColorIndex", kColorIndex, kXlGet | kXlPut, {}},
};

const SXlMember kBorderMembers[] = {
    {u"LineStyle", kLineStyle, kXlGet | kXlPut, {}},
    {u"Weight", kWeight, kXlGet | kXlPut, {}},
    {u"ColorIndex", kColorIndex, kXlGet | kXlPut, {}},
};

// CallFontMember refuses a put outside these limits: a name of 1 to 31 characters, or a size of 1
// to 409 points.
constexpr size_t kMaxFontName = 31;
constexpr double kMaxFontPoints = 409;

// Border indexes: the older 1..4, the diagonals, the edges and the inside
// lines, each with the side of the cell format it sets. A line inside the
// range lies between two cells: it is the right (bottom) side of the one and
// the left (top) side of the other, so it sets both.
struct SBorderIndex {
    // The border index exactly as the caller passes it; FindBorderIndex matches on it.
    int32_t index;
    EXlBorderSide side;
    enum EWhere { kFirstCol, kLastCol, kFirstRow, kLastRow, kEvery, kInsideCols, kInsideRows } where;
    // Only used for diagonal entries: true sets diagonalDown, false sets diagonalUp.
    bool down;
};

// Index 5 is the down diagonal and 6 the up one. Indexes 7 to 10 repeat the four edges in the
// order left, top, bottom, right. Indexes 11 and 12 are the inside vertical and inside horizontal
// lines. The last four entries are further codes for the left, right, top and bottom edges.
constexpr SBorderIndex kBorderIndexes[] = {
    {1, kBorderLeft, SBorderIndex::kFirstCol, false},     {2, kBorderRight, SBorderIndex::kLastCol, false},
    {3, kBorderTop, SBorderIndex::kFirstRow, false},      {4, kBorderBottom, SBorderIndex::kLastRow, false},
    {5, kBorderDiagonal, SBorderIndex::kEvery, true},     {6, kBorderDiagonal, SBorderIndex::kEvery, false},
    {7, kBorderLeft, SBorderIndex::kFirstCol, false},     {8, kBorderTop, SBorderIndex::kFirstRow, false},
    {9, kBorderBottom, SBorderIndex::kLastRow, false},    {10, kBorderRight, SBorderIndex::kLastCol, false},
    {11, kBorderRight, SBorderIndex::kInsideCols, false}, {12, kBorderBottom, SBorderIndex::kInsideRows, false},
    {-4131, kBorderLeft, SBorderIndex::kFirstCol, false}, {-4152, kBorderRight, SBorderIndex::kLastCol, false},
    {-4160, kBorderTop, SBorderIndex::kFirstRow, false},  {-4107, kBorderBottom, SBorderIndex::kLastRow, false},
};

// A linear search that returns null for an unknown index; IsValidIndex and SetLine rely on that
// null.
const SBorderIndex* FindBorderIndex(int32_t index)
{
    for (const auto& entry : kBorderIndexes) {
        if (entry.index == index)
            return &entry;
    }
    return nullptr;
}

// One side of the cells of a part of a range.
struct SBorderPart {
    SXlArea area;
    EXlBorderSide side;
};

// The sides a border index sets over area: one part, two for an inside
// line, none for the inside lines of a single row or column.
std::vector<SBorderPart> BorderParts(const SXlArea& area, const SBorderIndex& b)
{
    // A border on whole columns (rows) belongs to them: the line of their
    // first or last row (column), or between their rows (columns), becomes
    // that side of every cell, kept once in the columns' (rows') format,
    // and makes no cells.
    const bool alongRows = b.where == SBorderIndex::kFirstRow || b.where == SBorderIndex::kLastRow ||
                           b.where == SBorderIndex::kInsideRows;
    const bool alongColumns = b.where == SBorderIndex::kFirstCol || b.where == SBorderIndex::kLastCol ||
                              b.where == SBorderIndex::kInsideCols;
    // kEvery (the diagonals) is neither along rows nor along columns, so diagonals always take the
    // per-cell path below, even on whole rows or columns.
    if ((alongRows && area.WholeColumns()) || (alongColumns && area.WholeRows())) {
        // An inside line on whole rows sets both facing sides over the whole area: bottom, then
        // top.
        if (b.where == SBorderIndex::kInsideRows)
            return {{area, kBorderBottom}, {area, kBorderTop}};
        if (b.where == SBorderIndex::kInsideCols)
            return {{area, kBorderRight}, {area, kBorderLeft}};
        return {{area, b.side}};
    }
    // part starts as the whole area and is narrowed to its edge. For example, B2:D5 with kLastCol
    // gives D2:D5 with side right.
    SXlArea part = area;
    switch (b.where) {
    case SBorderIndex::kFirstCol:
        part.lastCol = area.firstCol;
        break;
    case SBorderIndex::kLastCol:
        part.firstCol = area.lastCol;
        break;
    case SBorderIndex::kFirstRow:
        part.lastRow = area.firstRow;
        break;
    case SBorderIndex::kLastRow:
        part.firstRow = area.lastRow;
        break;
    case SBorderIndex::kEvery:
        break;
    // For B2:D5, part B2:C5 gets right and facing C2:D5 gets left, so the B|C and C|D lines are
    // set on both of their cells. A single column returns no parts, so SetLine changes nothing and
    // succeeds.
    case SBorderIndex::kInsideCols: {
        if (area.firstCol == area.lastCol)
            return {};
        SXlArea facing = area;
        part.lastCol = area.lastCol - 1;
        facing.firstCol = area.firstCol + 1;
        return {{part, kBorderRight}, {facing, kBorderLeft}};
    }
    case SBorderIndex::kInsideRows: {
        if (area.firstRow == area.lastRow)
            return {};
        SXlArea facing = area;
        part.lastRow = area.lastRow - 1;
        facing.firstRow = area.firstRow + 1;
        return {{part, kBorderBottom}, {facing, kBorderTop}};
    }
    }
    // For kEvery, part is still the whole area, so a diagonal goes on every cell.
    return {{part, b.side}};
}

// A null result means the caller wants no value; the call still succeeds.
HRESULT ReturnInt(VARIANT* result, int32_t value)
{
    if (result)
        *result = MakeI4Variant(value);
    return S_OK;
}

HRESULT ReturnBool(VARIANT* result, bool value)
{
    if (result)
        *result = MakeBoolVariant(value);
    return S_OK;
}

} // namespace

// Looks up the sheet's format index for the top-left cell and resolves it through the book's style
// table. A range with mixed formats reports only that cell.
const SXlCellFormat& CXlRangePart::TopLeftFormat() const
{
    return m_book->Styles().Format(m_sheet->FormatAt(m_area.firstRow, m_area.firstCol));
}

HRESULT CXlRangePart::ApplyToArea(const SXlArea& area, const CXlCall& call,
                                  const std::function<bool(SXlCellFormat&)>& change)
{
    // Any result other than kDone and kTableFull is refused as an invalid value.
    switch (m_book->ChangeFormats(*m_sheet, area, change)) {
    case CXlBook::EFormatChange::kDone:
        return S_OK;
    case CXlBook::EFormatChange::kTableFull:
        return call.Refuse(u"Too many different cell formats.");
    default:
        return call.Refuse(u"That value is not valid here.");
    }
}

const CXlMemberTable& CXlInterior::Members() const
{
    static const CXlMemberTable table(kInteriorMembers);
    return table;
}

HRESULT CXlInterior::Call(DISPID id, CXlCall& call, VARIANT* result)
{
    // ColorIndex of an unfilled cell reads as kXlNone, whatever interiorColor holds.
    if (!call.isPut) {
        const SXlCellFormat& current = TopLeftFormat();
        switch (id) {
        case kColorIndex:
            return ReturnInt(result, current.fillPattern ? IndexOfBiffColor(current.interiorColor) : kXlNone);
        case kPattern:
            return ReturnInt(result, PatternOfBiffFill(current.fillPattern));
        case kPatternColorIndex:
            return ReturnInt(result, IndexOfBiffColor(current.patternColor));
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }
    // The integer check comes before the id switch, so a put with a non-integer value fails as a
    // mismatch even for an unknown id.
    const auto value = call.Int(CXlCall::kValue);
    if (!value)
        return call.Mismatch(CXlCall::kValue);
    const int32_t v = *value;
    switch (id) {
    case kColorIndex:
        return Apply(call, [v](SXlCellFormat& f) {
            // A change that returns false rejects the put for the whole area. None removes the
            // fill and resets the colour to automatic background.
            if (v == kXlNone) {
                f.fillPattern = 0;
                f.interiorColor = kIcvAutoBackground;
                return true;
            }
            // Automatic maps to the automatic background colour; any other index goes through the
            // palette, and an index it doesn't know rejects the put.
            const auto icv = v == kXlAutomatic ? std::optional<uint8_t>(kIcvAutoBackground) : BiffColorOfIndex(v);
            if (!icv)
                return false;
            f.interiorColor = *icv;
            // Colouring an unfilled cell fills it.
            if (f.fillPattern == 0)
                f.fillPattern = 1;
            return true;
        });
    case kPattern:
        return Apply(call, [v](SXlCellFormat& f) {
            const auto fill = BiffFillOfPattern(v);
            if (!fill)
                return false;
            f.fillPattern = *fill;
            return true;
        });
    case kPatternColorIndex:
        return Apply(call, [v](SXlCellFormat& f) {
            // For the pattern colour, both None and Automatic give the automatic foreground.
            const auto icv = (v == kXlAutomatic || v == kXlNone) ? std::optional<uint8_t>(kIcvAutoForeground)
                                                                 : BiffColorOfIndex(v);
            if (!icv)
                return false;
            f.patternColor = *icv;
            return true;
        });
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

const CXlMemberTable& FontMembers()
{
    static const CXlMemberTable table(kFontMembers);
    return table;
}

HRESULT CallFontMember(DISPID id, CXlCall& call, VARIANT* result, const SXlFont& font,
                       const std::function<HRESULT(const XlFontChange&)>& apply)
{
    // Gets answer from the font passed in, which for CXlFont is the top-left cell's font.
    if (!call.isPut) {
        switch (id) {
        case kName:
            if (result)
                *result = MakeBstrVariant(font.name);
            return S_OK;
        case kSize:
            // Heights are stored in twentieths of a point: 240 twips read as 12.0.
            if (result)
                *result = MakeR8Variant(font.heightTwips / 20.0);
            return S_OK;
        case kBold:
            return ReturnBool(result, font.bold);
        case kItalic:
            return ReturnBool(result, font.italic);
        case kStrikethrough:
            return ReturnBool(result, font.strike);
        case kUnderline:
            return ReturnInt(result, UnderlineOfBiff(font.underline));
        case kColorIndex:
            return ReturnInt(result, IndexOfBiffColor(font.color));
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }
    switch (id) {
    case kName: {
        const auto name = call.Text(CXlCall::kValue);
        if (!name)
            return call.Mismatch(CXlCall::kValue);
        if (name->empty() || name->size() > kMaxFontName)
            return call.Refuse(u"Unable to set the Name property of the Font class.");
        return apply([&](SXlFont& f) { f.name = *name; });
    }
    case kSize: {
        const auto size = call.Double(CXlCall::kValue);
        if (!size)
            return call.Mismatch(CXlCall::kValue);
        if (*size < 1 || *size > kMaxFontPoints)
            return call.Refuse(u"Unable to set the Size property of the Font class.");
        // 10.26 points give 205.2, which rounds to 205 twips. The 409-point limit keeps the result
        // at 8180 or below, well inside uint16_t.
        const auto twips = static_cast<uint16_t>(std::lround(*size * 20));
        return apply([twips](SXlFont& f) { f.heightTwips = twips; });
    }
    case kBold:
    case kItalic:
    case kStrikethrough: {
        const auto flag = call.Bool(CXlCall::kValue);
        if (!flag)
            return call.Mismatch(CXlCall::kValue);
        const bool on = *flag;
        // One change serves all three flags: id picks which one is set to on.
        return apply([id, on](SXlFont& f) { (id == kBold ? f.bold : id == kItalic ? f.italic : f.strike) = on; });
    }
    case kUnderline: {
        std::optional<uint8_t> kind;
        // A boolean value is accepted: True is underline kind 1 and False is 0. Other values must
        // be integers that BiffUnderlineOf knows; otherwise the put is refused.
        if (call.value->vt == VT_BOOL)
            kind = call.value->boolVal ? 1 : 0;
        else if (const auto style = call.Int(CXlCall::kValue))
            kind = BiffUnderlineOf(*style);
        else
            return call.Mismatch(CXlCall::kValue);
        if (!kind)
            return call.Refuse(u"Unable to set the Underline property of the Font class.");
        const uint8_t k = *kind;
        return apply([k](SXlFont& f) { f.underline = k; });
    }
    case kColorIndex: {
        const auto index = call.Int(CXlCall::kValue);
        if (!index)
            return call.Mismatch(CXlCall::kValue);
        std::optional<uint16_t> icv;
        // Both None and Automatic give the automatic font colour.
        if (*index == kXlAutomatic || *index == kXlNone)
            icv = kIcvFontAuto;
        else if (const auto palette = BiffColorOfIndex(*index))
            icv = *palette;
        if (!icv)
            return call.Refuse(u"Unable to set the ColorIndex property of the Font class.");
        const uint16_t color = *icv;
        return apply([color](SXlFont& f) { f.color = color; });
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

const CXlMemberTable& CXlFont::Members() const
{
    return FontMembers();
}

HRESULT CXlFont::ChangeFont(const CXlCall& call, const XlFontChange& change)
{
    CXlStyleTable& styles = m_book->Styles();
    // Each cell format gets its own font changed and interned, so cells that had different fonts
    // keep their other attributes. An intern failure returns false, which rejects the whole put.
    return Apply(call, [&](SXlCellFormat& f) {
        SXlFont font = styles.Font(f.font);
        change(font);
        const auto index = styles.InternFont(font);
        if (!index)
            return false;
        f.font = *index;
        return true;
    });
}

HRESULT CXlFont::Call(DISPID id, CXlCall& call, VARIANT* result)
{
    // Gets use the top-left cell's font. Puts change each cell's own font through ChangeFont.
    return CallFontMember(id, call, result, m_book->Styles().Font(TopLeftFormat().font),
                          [&](const XlFontChange& change) { return ChangeFont(call, change); });
}

bool CXlBorder::IsValidIndex(int32_t index)
{
    return FindBorderIndex(index) != nullptr;
}

HRESULT CXlBorder::SetLine(CXlRangePart& part, const SXlArea& area, int32_t index, const CXlCall& call,
                           const std::function<void(uint8_t& style, uint8_t& color)>& change)
{
    const SBorderIndex* b = FindBorderIndex(index);
    if (!b)
        return DISP_E_BADINDEX;
    // For a diagonal, the flag follows the line: a style set by the change turns it on, and a
    // cleared style turns it off.
    const bool diagonal = b->side == kBorderDiagonal;
    const bool down = b->down;
    // Parts are applied one by one, and the loop returns at the first failure. For an inside line,
    // the first part's change has already gone through if the second part fails.
    for (const SBorderPart& where : BorderParts(area, *b)) {
        const EXlBorderSide side = where.side;
        const HRESULT hr = part.ApplyToArea(where.area, call, [&](SXlCellFormat& f) {
            change(f.lineStyle[side], f.lineColor[side]);
            if (diagonal)
                (down ? f.diagonalDown : f.diagonalUp) = f.lineStyle[side] != 0;
            return true;
        });
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

namespace {

// The change one put makes to a line: a style, a weight or a colour.
std::optional<std::function<void(uint8_t&, uint8_t&)>> LineChange(DISPID id, int32_t v)
{
    switch (id) {
    case kLineStyle: {
        // The style is first checked with weight 2. Each cell then gets that style with its own
        // current weight, or weight 2 if it has no line.
        if (!BiffLineOf(v, 2))
            return std::nullopt;
        return [v](uint8_t& style, uint8_t& color) {
            style = *BiffLineOf(v, style ? WeightOfBiff(style) : 2);
            // A visible line whose colour is 0 gets the automatic foreground colour.
            if (style && !color)
                color = kIcvAutoForeground;
        };
    }
    case kWeight:
        if (!IsValidWeight(v))
            return std::nullopt;
        return [v](uint8_t& style, uint8_t& color) {
            // A new weight keeps the cell's current line style, or uses style 1 where there is no
            // line.
            style = *BiffLineOf(style ? LineStyleOfBiff(style) : 1, v);
            if (!color)
                color = kIcvAutoForeground;
        };
    case kColorIndex: {
        // None removes the line by clearing both style and colour.
        if (v == kXlNone)
            return [](uint8_t& style, uint8_t& color) {
                style = 0;
                color = 0;
            };
        const auto icv = v == kXlAutomatic ? std::optional<uint8_t>(kIcvAutoForeground) : BiffColorOfIndex(v);
        if (!icv)
            return std::nullopt;
        const uint8_t c = *icv;
        // A colour on a border without a line draws a thin line.
        return [c](uint8_t& style, uint8_t& color) {
            color = c;
            if (!style)
                style = 1;
        };
    }
    default:
        return std::nullopt;
    }
}

HRESULT LineGet(DISPID id, uint8_t style, uint8_t color, VARIANT* result)
{
    switch (id) {
    case kLineStyle:
        return ReturnInt(result, LineStyleOfBiff(style));
    case kWeight:
        return ReturnInt(result, WeightOfBiff(style));
    case kColorIndex:
        // With no line style, ColorIndex reads None whatever colour is stored.
        return ReturnInt(result, style ? IndexOfBiffColor(color) : kXlNone);
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

} // namespace

const CXlMemberTable& CXlBorder::Members() const
{
    static const CXlMemberTable table(kBorderMembers);
    return table;
}

HRESULT CXlBorder::Call(DISPID id, CXlCall& call, VARIANT* result)
{
    const SBorderIndex* b = FindBorderIndex(m_index);
    if (!call.isPut) {
        const SXlCellFormat& f = TopLeftFormat();
        // Reads the side that this border's index sets. For an inside line that is the right or
        // bottom side of the top-left cell.
        return LineGet(id, f.lineStyle[b->side], f.lineColor[b->side], result);
    }
    const auto value = call.Int(CXlCall::kValue);
    if (!value)
        return call.Mismatch(CXlCall::kValue);
    const auto change = LineChange(id, *value);
    if (!change)
        return call.Refuse(u"Unable to set that property of the Border class.");
    // Puts go through SetLine, so an inside-line border sets both facing sides, and an edge border
    // sets only the cells along that edge.
    return SetLine(*this, m_area, m_index, call, *change);
}

const CXlMemberTable& CXlBorders::Members() const
{
    static const CXlMemberTable table(kBordersMembers);
    return table;
}

HRESULT CXlBorders::Call(DISPID id, CXlCall& call, VARIANT* result)
{
    switch (id) {
    case kItem: {
        // Item needs argument 0. A missing argument reports Missing(), a non-integer reports a
        // mismatch, and an unknown index reports DISP_E_BADINDEX. The new Border covers the same
        // area as the collection.
        const auto index = call.Int(0);
        if (!index)
            return call.Has(0) ? call.Mismatch(0) : CXlCall::Missing();
        if (!CXlBorder::IsValidIndex(*index))
            return DISP_E_BADINDEX;
        return ReturnObject(result, new CXlBorder(m_app, m_book, m_sheet, m_area, *index));
    }
    case kCount:
        return ReturnInt(result, 6);
    default:
        break;
    }
    // Gets on the collection read the left side of the top-left cell.
    if (!call.isPut) {
        const SXlCellFormat& f = TopLeftFormat();
        return LineGet(id, f.lineStyle[kBorderLeft], f.lineColor[kBorderLeft], result);
    }
    const auto value = call.Int(CXlCall::kValue);
    if (!value)
        return call.Mismatch(CXlCall::kValue);
    const auto change = LineChange(id, *value);
    if (!change)
        return call.Refuse(u"Unable to set that property of the Borders class.");
    // The collection sets the four sides of every cell of the range.
    return Apply(call, [&](SXlCellFormat& f) {
        // Every cell gets each side from kBorderLeft through kBorderBottom, so lines between
        // neighbouring cells are set on both of them, and the diagonals stay as they are.
        for (int side = kBorderLeft; side <= kBorderBottom; ++side)
            (*change)(f.lineStyle[side], f.lineColor[side]);
        return true;
    });
}
