/*
 * Exposes one sheet to late-bound callers: kMembers maps each member name and its argument names
 * to a DISPID, Members builds the lookup table once, and Call dispatches on the DISPID. Name reads
 * or renames the sheet through the book. Select needs the sheet's book to be active already, while
 * Activate makes it active. Cells and Range go to CXlRange. Rows and Columns build a CXlRange over
 * the whole sheet or one line of it. Move reorders the sheets within the same book.
 */
#include "CXlWorksheet.h"

#include "CXlRange.h"

namespace {

enum : DISPID { kName = 1, kSelect, kActivate, kCells, kRange, kRows, kColumns, kMove, kIndex };

// Argument names are listed in position order, so for Move, Before is argument 0 and After is
// argument 1.
const SXlMember kMembers[] = {
    {u"Name", kName, kXlGet | kXlPut, {}},
    {u"Select", kSelect, kXlGet, {u"Replace"}},
    {u"Activate", kActivate, kXlGet, {}},
    {u"Cells", kCells, kXlGet, {u"RowIndex", u"ColumnIndex"}},
    {u"Range", kRange, kXlGet, {u"Cell1", u"Cell2"}},
    {u"Rows", kRows, kXlGet, {u"Index"}},
    {u"Columns", kColumns, kXlGet, {u"Index"}},
    {u"Move", kMove, kXlGet, {u"Before", u"After"}},
    {u"Index", kIndex, kXlGet, {}},
};

} // namespace

const CXlMemberTable& CXlWorksheet::Members() const
{
    static const CXlMemberTable table(kMembers);
    return table;
}

HRESULT CXlWorksheet::Move(const CXlCall& call)
{
    // Exactly one of Before and After must be given.
    if (call.Has(0) == call.Has(1))
        return call.Refuse(u"Moving a sheet to a new workbook is not available; give Before or After.");
    const size_t arg = call.Has(0) ? 0 : 1;
    auto* other = dynamic_cast<CXlWorksheet*>(call.Object(arg));
    if (!other)
        return call.Mismatch(arg);
    if (other->m_book != m_book)
        return call.Refuse(u"The sheet belongs to another workbook.");
    if (other->m_sheet == m_sheet)
        return S_OK;
    // The target's position once this sheet is taken out.
    size_t target = m_book->IndexOf(other->m_sheet);
    if (target > m_book->IndexOf(m_sheet))
        --target;
    m_book->MoveSheet(m_sheet, target + (arg == 1 ? 1 : 0));
    m_book->Activate(m_sheet);
    return S_OK;
}

HRESULT CXlWorksheet::Call(DISPID id, CXlCall& call, VARIANT* result)
{
    switch (id) {
    case kName: {
        if (!call.isPut) {
            if (result)
                *result = MakeBstrVariant(m_sheet->Name());
            return S_OK;
        }
        const auto name = call.Text(CXlCall::kValue);
        if (!name)
            return call.Mismatch(CXlCall::kValue);
        if (!m_book->RenameSheet(m_sheet, *name))
            return call.Refuse(u"That name is not valid for a sheet or another sheet has it.");
        return S_OK;
    }
    case kSelect:
        if (m_app->activeBook != m_book)
            return call.Refuse(u"Select method of Worksheet class failed.");
        m_book->Activate(m_sheet);
        return S_OK;
    case kActivate:
        m_app->activeBook = m_book;
        m_book->Activate(m_sheet);
        return S_OK;
    case kCells:
        return CXlRange::Cells(m_app, m_book, m_sheet, {0, 0, kXlRowCount - 1, kXlColumnCount - 1}, call,
                               result);
    case kRange:
        return CXlRange::Range(m_app, m_book, m_sheet, call, result);
    case kRows:
    case kColumns: {
        const uint32_t limit = id == kRows ? kXlRowCount : kXlColumnCount;
        SXlArea area{0, 0, kXlRowCount - 1, kXlColumnCount - 1};
        if (call.Has(0)) {
            std::optional<int32_t> index = call.Int(0);
            // Columns also takes letters, such as "C" for 3, but only when the whole text is a
            // column name.
            if (!index && id == kColumns) {
                if (const auto letters = call.Text(0)) {
                    size_t used = 0;
                    const auto col = ParseColumnLetters(*letters, &used);
                    if (col && used == letters->size())
                        index = static_cast<int32_t>(*col + 1);
                    else
                        return call.Refuse(u"That is not a column.");
                }
            }
            if (!index)
                return call.Mismatch(0);
            // Indexes are 1-based, from 1 to the row or column count; anything else gives
            // DISP_E_BADINDEX. With no argument, the range covers the whole sheet.
            if (*index < 1 || static_cast<uint32_t>(*index) > limit)
                return DISP_E_BADINDEX;
            const auto at = static_cast<uint32_t>(*index - 1);
            if (id == kRows)
                area.firstRow = area.lastRow = at;
            else
                area.firstCol = area.lastCol = at;
        }
        return ReturnObject(result, new CXlRange(m_app, m_book, m_sheet, area));
    }
    case kMove:
        return Move(call);
    case kIndex:
        if (result)
            *result = MakeI4Variant(static_cast<int32_t>(m_book->IndexOf(m_sheet) + 1));
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}
