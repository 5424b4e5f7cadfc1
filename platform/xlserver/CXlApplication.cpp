/*
 * Serves the application object and its Workbooks collection through member tables and a switch on
 * DISPID in each Call. Both share one SXlAppState through a shared pointer, which holds the open
 * books, the active book, two flags, the quit mark and the next book number. Every object returned
 * through ReturnObject is handed that same state, so changes made through one object show through
 * the others. Workbooks.Add creates books, Item looks them up, and Quit closes and forgets them
 * all.
 */
#include "CXlApplication.h"

#include "CXlRange.h"
#include "CXlWorkbook.h"
#include "CXlWorksheet.h"
#include "Text.h"
#include "XlConstants.h"

namespace {

enum : DISPID {
    kWorkbooks = 1,
    kVisible,
    kDisplayAlerts,
    kActiveCell,
    kActiveSheet,
    kActiveWorkbook,
    kQuit,
    kName,
    kVersion,
};

const SXlMember kAppMembers[] = {
    {u"Workbooks", kWorkbooks, kXlGet, {u"Index"}},
    {u"Visible", kVisible, kXlGet | kXlPut, {}},
    {u"DisplayAlerts", kDisplayAlerts, kXlGet | kXlPut, {}},
    {u"ActiveCell", kActiveCell, kXlGet, {}},
    {u"ActiveSheet", kActiveSheet, kXlGet, {}},
    {u"ActiveWorkbook", kActiveWorkbook, kXlGet, {}},
    {u"Quit", kQuit, kXlGet, {}},
    {u"Name", kName, kXlGet, {}},
    {u"Version", kVersion, kXlGet, {}},
};

// Item is DISPID 0, the value member, so the collection can be called with an index directly.
enum : DISPID { kItem = 0, kAdd = 1, kCount };

const SXlMember kBooksMembers[] = {
    {u"Item", kItem, kXlGet, {u"Index"}},
    {u"Add", kAdd, kXlGet, {u"Template"}},
    {u"Count", kCount, kXlGet, {}},
};

} // namespace

CXlApplication::CXlApplication() : m_app(std::make_shared<SXlAppState>()) {}

const CXlMemberTable& CXlApplication::Members() const
{
    // Built once, on the first call, and shared by every application object.
    static const CXlMemberTable table(kAppMembers);
    return table;
}

HRESULT CXlApplication::Call(DISPID id, CXlCall& call, VARIANT* result)
{
    const auto& book = m_app->activeBook;
    switch (id) {
    case kWorkbooks:
        // With an argument, Workbooks(x) returns the book itself; without one it returns the
        // collection.
        if (call.Has(0))
            return CXlWorkbooks::Item(m_app, call, 0, result);
        return ReturnObject(result, new CXlWorkbooks(m_app));
    case kVisible:
    case kDisplayAlerts: {
        // Visible and DisplayAlerts share code and differ only in which flag they read or write.
        bool& flag = id == kVisible ? m_app->visible : m_app->displayAlerts;
        if (!call.isPut) {
            if (result)
                *result = MakeBoolVariant(flag);
            return S_OK;
        }
        const auto value = call.Bool(CXlCall::kValue);
        // A put with a value that is not a boolean reports a mismatch and leaves the flag
        // unchanged.
        if (!value)
            return call.Mismatch(CXlCall::kValue);
        flag = *value;
        return S_OK;
    }
    case kActiveCell:
    case kActiveSheet: {
        CXlSheet* sheet = book ? book->ActiveSheet() : nullptr;
        if (!sheet)
            return call.Refuse(u"There is no active sheet.");
        if (id == kActiveSheet)
            return ReturnObject(result, new CXlWorksheet(m_app, book, sheet));
        // The active cell is a one-cell area at the sheet's active row and column.
        const SXlArea cell{sheet->ActiveRow(), sheet->ActiveCol(), sheet->ActiveRow(), sheet->ActiveCol()};
        return ReturnObject(result, new CXlRange(m_app, book, sheet, cell));
    }
    case kActiveWorkbook:
        if (!book)
            return call.Refuse(u"There is no active workbook.");
        return ReturnObject(result, new CXlWorkbook(m_app, book));
    case kQuit:
        // Unsaved work is dropped without asking: nobody sees this instance.
        for (const auto& open : m_app->books)
            open->Close();
        // After Quit the list and active book are empty, so ActiveWorkbook and ActiveSheet are
        // refused. The book counter keeps counting.
        m_app->books.clear();
        m_app->activeBook.reset();
        m_app->quit = true;
        return S_OK;
    case kName:
        if (result)
            *result = MakeBstrVariant(u"Microsoft Excel");
        return S_OK;
    case kVersion:
        if (result)
            *result = MakeBstrVariant(u"11.0");
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

const CXlMemberTable& CXlWorkbooks::Members() const
{
    static const CXlMemberTable table(kBooksMembers);
    return table;
}

HRESULT CXlWorkbooks::Item(const std::shared_ptr<SXlAppState>& app, const CXlCall& call, size_t arg,
                           VARIANT* result)
{
    // A text argument matches a book by name; otherwise it must be an integer index from 1.
    // Example: with three books, index 2 returns the second book and 4 gives DISP_E_BADINDEX.
    if (const auto name = call.Text(arg)) {
        for (const auto& book : app->books) {
            if (SameSheetName(book->Name(), *name))
                return ReturnObject(result, new CXlWorkbook(app, book));
        }
        return DISP_E_BADINDEX;
    }
    const auto index = call.Int(arg);
    if (!index)
        return call.Has(arg) ? call.Mismatch(arg) : CXlCall::Missing();
    if (*index < 1 || static_cast<size_t>(*index) > app->books.size())
        return DISP_E_BADINDEX;
    return ReturnObject(result, new CXlWorkbook(app, app->books[static_cast<size_t>(*index) - 1]));
}

HRESULT CXlWorkbooks::Add(const CXlCall& call, VARIANT* result)
{
    // A new book gets three sheets by default; a template argument must be the worksheet constant
    // and gives one sheet.
    size_t sheets = 3;
    if (call.Has(0)) {
        // Only the one-worksheet template; a template file is never opened.
        const auto kind = call.Int(0);
        if (!kind)
            return call.Refuse(u"Templates from files are not available.");
        if (*kind != kXlWbatWorksheet)
            return call.Refuse(u"Only worksheet workbooks can be made.");
        sheets = 1;
    }
    // Names run Book1, Book2 and so on from a counter that only grows.
    auto book = std::make_shared<CXlBook>(u"Book" + FromUtf8(std::to_string(m_app->nextBookNumber++)));
    for (size_t i = 0; i < sheets; ++i)
        book->AddSheet(i);
    // The first sheet becomes active and the new book becomes the active workbook.
    book->Activate(book->Sheet(0));
    m_app->books.push_back(book);
    m_app->activeBook = book;
    return ReturnObject(result, new CXlWorkbook(m_app, book));
}

HRESULT CXlWorkbooks::Call(DISPID id, CXlCall& call, VARIANT* result)
{
    switch (id) {
    case kItem:
        return Item(m_app, call, 0, result);
    case kAdd:
        return Add(call, result);
    case kCount:
        if (result)
            *result = MakeI4Variant(static_cast<int32_t>(m_app->books.size()));
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}
