/*
 * Workbook automation object and its Sheets collection. Call dispatches each member id. SaveAs
 * refuses any argument the writer cannot honour before running CXlWorkbookWriter inside
 * CXlCompoundFileWriter::Save under the stream name Workbook. Close detaches the book from the
 * shared app state, and Colors reads or sets one palette entry. CXlSheets finds a sheet by name or
 * one-based index and adds worksheets next to a chosen sheet.
 */
#include "CXlWorkbook.h"

#include "CXlCompoundFileWriter.h"
#include "CXlStyle.h"
#include "CXlWorkbookWriter.h"
#include "CXlWorksheet.h"
#include "Text.h"
#include "XlConstants.h"

#include <algorithm>

namespace {

// Ids start at 1; Worksheets and Sheets lead to the same handling.
enum : DISPID {
    kWorksheets = 1,
    kSheets,
    kSaveAs,
    kClose,
    kActivate,
    kName,
    kActiveSheet,
    kStyles,
    kDate1904,
    kColors
};

const SXlMember kBookMembers[] = {
    {u"Worksheets", kWorksheets, kXlGet, {u"Index"}},
    {u"Sheets", kSheets, kXlGet, {u"Index"}},
    {u"SaveAs",
     kSaveAs,
     kXlGet,
     {u"Filename", u"FileFormat", u"Password", u"WriteResPassword", u"ReadOnlyRecommended", u"CreateBackup"}},
    {u"Close", kClose, kXlGet, {u"SaveChanges", u"Filename"}},
    {u"Activate", kActivate, kXlGet, {}},
    {u"Name", kName, kXlGet, {}},
    {u"ActiveSheet", kActiveSheet, kXlGet, {}},
    {u"Styles", kStyles, kXlGet, {u"Index"}},
    {u"Date1904", kDate1904, kXlGet | kXlPut, {}},
    {u"Colors", kColors, kXlGet | kXlPut, {u"Index"}},
};

// Colours are red, green and blue bytes, red the lowest.
constexpr int32_t kLastColor = 0xFFFFFF;

// These ids belong to the Sheets table only, so they may reuse the book's numbers.
enum : DISPID { kItem = 0, kAdd = 1, kCount };

const SXlMember kSheetsMembers[] = {
    {u"Item", kItem, kXlGet, {u"Index"}},
    {u"Add", kAdd, kXlGet, {u"Before", u"After", u"Count", u"Type"}},
    {u"Count", kCount, kXlGet, {}},
};

// Positions of SaveAs's arguments, in the order kBookMembers lists them.
enum ESaveArg : size_t { kFileName, kFileFormat, kPassword, kWriteResPassword, kReadOnlyRecommended, kCreateBackup };

} // namespace

const CXlMemberTable& CXlWorkbook::Members() const
{
    static const CXlMemberTable table(kBookMembers);
    return table;
}

HRESULT CXlWorkbook::SaveAs(const CXlCall& call)
{
    const auto fileName = call.Text(kFileName);
    // A missing file name fails as missing; one of another type fails as a mismatch.
    if (!fileName)
        return call.Has(kFileName) ? call.Mismatch(kFileName) : CXlCall::Missing();
    if (fileName->empty())
        return call.Refuse(u"The file name is empty.");
    if (call.Has(kFileFormat)) {
        const auto format = call.Int(kFileFormat);
        if (!format)
            return call.Mismatch(kFileFormat);
        // Only these two format constants are accepted.
        if (*format != kXlWorkbookNormal && *format != kXlExcel8)
            return call.Refuse(u"Only the Excel 97-2003 file format can be written.");
    }
    // Protection the writer cannot give is refused rather than dropped.
    for (size_t arg : {size_t(kPassword), size_t(kWriteResPassword)}) {
        if (!call.Has(arg))
            continue;
        const auto text = call.Text(arg);
        if (!text)
            return call.Mismatch(arg);
        // An empty password is taken to mean none.
        if (!text->empty())
            return call.Refuse(u"Passwords are not available.");
    }
    for (size_t arg : {size_t(kReadOnlyRecommended), size_t(kCreateBackup)}) {
        if (!call.Has(arg))
            continue;
        const auto flag = call.Bool(arg);
        if (!flag)
            return call.Mismatch(arg);
        // An explicit False is accepted.
        if (*flag)
            return call.Refuse(u"Read-only recommendation and backups are not available.");
    }
    CXlWorkbookWriter writer(*m_book);
    // Set by the callback, so a failed save can be put down to either the records or the file; it
    // stays true if the writer succeeded or was never reached.
    bool recordsWritten = true;
    const bool saved = CXlCompoundFileWriter::Save(PathFromText(*fileName), u"Workbook",
                                                   [&](const XlStreamSink& sink, size_t& streamSize) {
                                                       recordsWritten = writer.Write(sink, streamSize);
                                                       return recordsWritten;
                                                   });
    if (saved)
        return S_OK;
    return call.Refuse(recordsWritten ? u"The file could not be saved there." : u"The workbook could not be written.");
}

HRESULT CXlWorkbook::Call(DISPID id, CXlCall& call, VARIANT* result)
{
    switch (id) {
    case kWorksheets:
    case kSheets:
        // With an index the one sheet is returned; without one, the collection.
        if (call.Has(0))
            return CXlSheets::Item(m_app, m_book, call, 0, result);
        return ReturnObject(result, new CXlSheets(m_app, m_book));
    case kSaveAs:
        return SaveAs(call);
    case kClose: {
        // SaveChanges absent or False closes without saving; True is refused, since Close never
        // saves.
        if (call.Has(0)) {
            const auto save = call.Bool(0);
            if (!save)
                return call.Mismatch(0);
            if (*save)
                return call.Refuse(u"Use SaveAs before closing.");
        }
        m_book->Close();
        std::erase(m_app->books, m_book);
        // If the closed book was active, the last remaining book becomes active, or none when no
        // books remain.
        if (m_app->activeBook == m_book)
            m_app->activeBook = m_app->books.empty() ? nullptr : m_app->books.back();
        return S_OK;
    }
    case kActivate:
        m_app->activeBook = m_book;
        return S_OK;
    case kName:
        if (result)
            *result = MakeBstrVariant(m_book->Name());
        return S_OK;
    case kActiveSheet:
        return ReturnObject(result, new CXlWorksheet(m_app, m_book, m_book->ActiveSheet()));
    case kDate1904: {
        // A get returns the setting; a put needs a Boolean value.
        if (!call.isPut) {
            if (result)
                *result = MakeBoolVariant(m_book->Date1904());
            return S_OK;
        }
        const auto date1904 = call.Bool(CXlCall::kValue);
        if (!date1904)
            return call.Mismatch(CXlCall::kValue);
        m_book->SetDate1904(*date1904);
        return S_OK;
    }
    case kStyles:
        if (call.Has(0))
            return CXlStyles::Item(m_app, m_book, call, 0, result);
        return ReturnObject(result, new CXlStyles(m_app, m_book));
    case kColors:
        return Colors(call, result);
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

HRESULT CXlWorkbook::Colors(const CXlCall& call, VARIANT* result)
{
    // One palette entry at a time, by its colour index.
    const auto index = call.Int(0);
    if (!index)
        return call.Has(0) ? call.Mismatch(0) : CXlCall::Missing();
    // Palette entries run from 1 to kPaletteColors.
    if (*index < 1 || *index > CXlBook::kPaletteColors)
        return DISP_E_BADINDEX;
    if (!call.isPut) {
        if (result)
            *result = MakeI4Variant(static_cast<int32_t>(m_book->Color(*index)));
        return S_OK;
    }
    const auto color = call.Int(CXlCall::kValue);
    if (!color)
        return call.Mismatch(CXlCall::kValue);
    // Pure blue is 0xFF0000, since red is the lowest byte.
    if (*color < 0 || *color > kLastColor)
        return call.Refuse(u"Unable to set the Colors property of the Workbook class.");
    m_book->SetColor(*index, static_cast<uint32_t>(*color));
    return S_OK;
}

const CXlMemberTable& CXlSheets::Members() const
{
    static const CXlMemberTable table(kSheetsMembers);
    return table;
}

HRESULT CXlSheets::Item(const std::shared_ptr<SXlAppState>& app, const std::shared_ptr<CXlBook>& book,
                        const CXlCall& call, size_t arg, VARIANT* result)
{
    // A name is tried first; a name no sheet has gives a bad index.
    if (const auto name = call.Text(arg)) {
        CXlSheet* sheet = book->FindSheet(*name);
        if (!sheet)
            return DISP_E_BADINDEX;
        return ReturnObject(result, new CXlWorksheet(app, book, sheet));
    }
    const auto index = call.Int(arg);
    if (!index)
        return call.Has(arg) ? call.Mismatch(arg) : CXlCall::Missing();
    // Indexes are one-based: index 1 is Sheet(0).
    if (*index < 1 || static_cast<size_t>(*index) > book->SheetCount())
        return DISP_E_BADINDEX;
    return ReturnObject(result, new CXlWorksheet(app, book, book->Sheet(static_cast<size_t>(*index) - 1)));
}

HRESULT CXlSheets::Add(const CXlCall& call, VARIANT* result)
{
    enum : size_t { kBefore, kAfter, kCountArg, kType };
    // Without Before or After, new sheets go in at the active sheet's place, before it.
    size_t position = m_book->IndexOf(m_book->ActiveSheet());
    if (call.Has(kBefore) && call.Has(kAfter))
        return call.Refuse(u"Give either Before or After.");
    for (size_t arg : {size_t(kBefore), size_t(kAfter)}) {
        if (!call.Has(arg))
            continue;
        auto* other = dynamic_cast<CXlWorksheet*>(call.Object(arg));
        if (!other)
            return call.Mismatch(arg);
        if (other->Book() != m_book.get())
            return call.Refuse(u"The sheet belongs to another workbook.");
        // After puts the new sheets one place past that sheet.
        position = m_book->IndexOf(other->Sheet()) + (arg == kAfter ? 1 : 0);
    }
    int32_t count = 1;
    if (call.Has(kCountArg)) {
        const auto value = call.Int(kCountArg);
        if (!value)
            return call.Mismatch(kCountArg);
        count = *value;
    }
    if (call.Has(kType)) {
        const auto type = call.Int(kType);
        if (!type)
            return call.Mismatch(kType);
        if (*type != kXlWbatWorksheet)
            return call.Refuse(u"Only worksheets can be added.");
    }
    // Zero or negative counts are refused, as is any count that would take the book past
    // kMaxSheets.
    if (count < 1 || m_book->SheetCount() + static_cast<size_t>(count) > CXlBook::kMaxSheets)
        return call.Refuse(u"That many sheets cannot be added.");
    CXlSheet* added = nullptr;
    // Each sheet goes in one place after the last, so they form a run starting at position. The
    // last one added is activated and returned.
    for (int32_t i = 0; i < count; ++i)
        added = m_book->AddSheet(position + static_cast<size_t>(i));
    m_book->Activate(added);
    return ReturnObject(result, new CXlWorksheet(m_app, m_book, added));
}

HRESULT CXlSheets::Call(DISPID id, CXlCall& call, VARIANT* result)
{
    switch (id) {
    case kItem:
        return Item(m_app, m_book, call, 0, result);
    case kAdd:
        return Add(call, result);
    case kCount:
        // The count covers every sheet the book holds.
        if (result)
            *result = MakeI4Variant(static_cast<int32_t>(m_book->SheetCount()));
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}
