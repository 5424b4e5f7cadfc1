/*
 * Drives the spreadsheet server by late binding through IDispatch. Each call fills a shared
 * argument list (m_aArgs, with the names of any named arguments in m_aNames from index 1); Invoke
 * looks up the member's dispatch ID, cached per object kind, makes the call and by default empties
 * the list, so a caller must push exactly the arguments of the call it makes next. The constructor
 * starts OLE and a local server instance. CreateWorkbook or AddWorksheet then opens the workbook
 * that the cell, range and format methods write on its current worksheet, and ReleaseExcel quits
 * the server and drops the held objects. Refusals caused by a full table of cell formats are
 * counted for the caller.
 */
#include "CXLAutomation.h"

#include "Bstr.h"
#include "ComRuntime.h"
#include "Sinks.h"
#include "Variant.h"

namespace {

constexpr uint32_t kOleMajorVersion = 23;
constexpr int16_t kXlWBATWorksheet = -4167;
constexpr int16_t kFillDefault = 0;
// The reason the server gives for a put it refuses because its table of
// cell formats is full.
constexpr std::u16string_view kFullFormatTable = u"Too many different cell formats.";

// Names travel as the non-const pointers the dispatch interface takes; they
// always point at string literals, which nothing writes to.
LPOLESTR NameOf(const char16_t* name)
{
    return const_cast<LPOLESTR>(name);
}

void ShowStartupFailure(const char16_t* text)
{
    MessageSink().ShowMessage(text, u"Failed", MessageIcon::Error);
}

void FreeException(EXCEPINFO& info)
{
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    // Frees the three strings the server may have allocated and zeroes the struct, so a second
    // free finds only null pointers.
    info = EXCEPINFO{};
}

// Takes the object out of a result, leaving the result empty.
IDispatch* TakeObject(CVariant& value)
{
    if (value->vt != VT_DISPATCH)
        return nullptr;
    IDispatch* object = value.get()->pdispVal;
    // VariantInit drops the pointer without a Release, so the reference passes to the caller, who
    // must release it.
    VariantInit(value.get());
    return object;
}

} // namespace

CXLAutomation::CXLAutomation(bool visible)
{
    for (VARIANT& arg : m_aArgs)
        VariantInit(&arg);
    // m_bOleStarted lets the destructor undo only an initialisation that succeeded.
    m_bOleStarted = StartOle();
    StartExcel();
    // SetVisible does nothing when the server did not start.
    SetVisible(visible);
}

CXLAutomation::~CXLAutomation()
{
    // Arguments are cleared and objects released before OLE is shut down, since releasing them
    // needs the runtime.
    ResetArguments();
    ReleaseObjects();
    if (m_bOleStarted)
        OleUninitialize();
}

bool CXLAutomation::StartOle()
{
    // A different major version is only reported; starting goes on.
    if ((CoBuildVersion() >> 16) != kOleMajorVersion)
        ShowStartupFailure(u"Incorrect version of OLE libraries.");
    if (FAILED(OleInitialize(nullptr))) {
        ShowStartupFailure(u"Cannot initialize OLE.");
        return false;
    }
    return true;
}

bool CXLAutomation::StartExcel()
{
    // A second call keeps the running instance.
    if (m_pApplication)
        return true;
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(u"Excel.Application", &clsid))) {
        ShowStartupFailure(u"Cannot obtain CLSID from ProgID");
        return false;
    }
    void* object = nullptr;
    // CLSCTX_LOCAL_SERVER asks for the server in its own process.
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, &object)) || !object) {
        ShowStartupFailure(u"Cannot start an instance of Excel for Automation.");
        return false;
    }
    m_pApplication = static_cast<IDispatch*>(object);
    return true;
}

void CXLAutomation::SetVisible(bool visible)
{
    if (!m_pApplication)
        return;
    PushBoolArgument(visible);
    Invoke(EXlObject::Application, m_pApplication, u"Visible", nullptr, DISPATCH_PROPERTYPUT, true);
}

bool CXLAutomation::InvokeMember(IDispatch* object, const char16_t* name, VARIANT* result, WORD kind,
                                 bool clearAfter)
{
    return Invoke(EXlObject::Unknown, object, name, result, kind, clearAfter);
}

bool CXLAutomation::LookUpNames(EXlObject of, IDispatch* object)
{
    // Only calls without named arguments are cached: with them, GetIDsOfNames must also find the
    // names' IDs, which the cache does not hold. EXlObject::Unknown is never cached, since objects
    // of unknown kind need not share IDs.
    const bool cacheable = of != EXlObject::Unknown && m_nNamedArgCount == 0;
    // One list per object kind: an ID found once on any object of that kind is used for every
    // object of that kind.
    std::vector<SCachedId>* cache = cacheable ? &m_aDispIdCache[size_t(of)] : nullptr;
    if (cache) {
        // Names are string literals: the same text at another address only
        // makes a second entry.
        for (const SCachedId& entry : *cache) {
            if (entry.name == m_aNames[0]) {
                m_aDispIds[0] = entry.id;
                return true;
            }
        }
    }
    // Looks up the member name at m_aNames[0] and the named arguments' names after it; their IDs
    // land at the same positions of m_aDispIds.
    if (FAILED(object->GetIDsOfNames(IID_NULL, m_aNames.data(), static_cast<UINT>(m_nNamedArgCount + 1),
                                     LOCALE_SYSTEM_DEFAULT, m_aDispIds.data())))
        return false;
    if (cache)
        cache->push_back({m_aNames[0], m_aDispIds[0]});
    return true;
}

bool CXLAutomation::Invoke(EXlObject of, IDispatch* object, const char16_t* name, VARIANT* result, WORD kind,
                           bool clearAfter)
{
    if (!object)
        return false;
    // Every call goes through here, so slot 0 of the names and IDs holds the member being called.
    m_aNames[0] = NameOf(name);
    // A failure here returns before the call, leaving the pushed arguments in the list until the
    // next ResetArguments.
    if (!LookUpNames(of, object))
        return false;
    // A result variant reused from an earlier call loses its old content first.
    if (result)
        VariantClear(result);
    // A property put passes its value as the named argument DISPID_PROPERTYPUT, which pairs with
    // m_aArgs[0], the first pushed; any others are the property's own arguments. Setting the count
    // to 1 means a put takes no other named arguments, and since puts return no value, result is
    // dropped.
    if (kind & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        m_nNamedArgCount = 1;
        m_aDispIds[1] = DISPID_PROPERTYPUT;
        result = nullptr;
    }
    // m_aArgs is passed as it stands. IDispatch reads arguments last-first, so the first pushed is
    // the last positional argument. Named arguments must be pushed before positional ones, so that
    // m_aArgs[i] pairs with the ID at m_aDispIds[1 + i].
    DISPPARAMS params{m_aArgs.data(), &m_aDispIds[1], static_cast<UINT>(m_nArgCount),
                      static_cast<UINT>(m_nNamedArgCount)};
    EXCEPINFO exception{};
    UINT argError = 0;
    const HRESULT hr =
        object->Invoke(m_aDispIds[0], IID_NULL, LOCALE_SYSTEM_DEFAULT, kind, &params, result, &exception, &argError);
    // Without clearAfter the arguments stay pushed for another call.
    if (clearAfter)
        ResetArguments();
    // The server's reasons are not shown; the caller goes on without them,
    // and learns only of a full format table.
    if (hr == DISP_E_EXCEPTION && BstrView(exception.bstrDescription) == kFullFormatTable)
        ++m_nFullFormatTableRefusals;
    FreeException(exception);
    return SUCCEEDED(hr);
}

void CXLAutomation::ResetArguments()
{
    // Arguments marked kArgumentNotOwned are forgotten rather than cleared, so the reference or
    // string the caller still holds is not freed; the others are released.
    for (int i = 0; i < m_nArgCount; ++i) {
        if (m_aArgFlags[i] & kArgumentNotOwned)
            VariantInit(&m_aArgs[i]);
        else
            VariantClear(&m_aArgs[i]);
    }
    m_nArgCount = 0;
    m_nNamedArgCount = 0;
}

VARIANT* CXLAutomation::NewArgument(VARTYPE type, const char16_t* name, WORD flags)
{
    // A full list refuses the argument; each Push* then answers false and pushes nothing.
    if (m_nArgCount >= kMaxArguments)
        return nullptr;
    VARIANT* arg = &m_aArgs[m_nArgCount];
    VariantClear(arg);
    arg->vt = type;
    m_aArgFlags[m_nArgCount] = flags;
    if (name) {
        m_aNames[1 + m_nNamedArgCount] = NameOf(name);
        ++m_nNamedArgCount;
    }
    return arg;
}

bool CXLAutomation::PushShortArgument(int16_t value, const char16_t* name, WORD flags)
{
    VARIANT* arg = NewArgument(VT_I2, name, flags);
    if (!arg)
        return false;
    arg->iVal = value;
    // The count rises only once the value is in place, so a refused argument leaves the list as it
    // was.
    ++m_nArgCount;
    return true;
}

bool CXLAutomation::PushBoolArgument(bool value, const char16_t* name, WORD flags)
{
    VARIANT* arg = NewArgument(VT_BOOL, name, flags);
    if (!arg)
        return false;
    arg->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    ++m_nArgCount;
    return true;
}

bool CXLAutomation::PushDoubleArgument(double value, const char16_t* name, WORD flags)
{
    VARIANT* arg = NewArgument(VT_R8, name, flags);
    if (!arg)
        return false;
    arg->dblVal = value;
    ++m_nArgCount;
    return true;
}

bool CXLAutomation::PushObjectArgument(IDispatch* value, const char16_t* name, WORD flags)
{
    VARIANT* arg = NewArgument(VT_DISPATCH, name, flags);
    if (!arg) {
        // The reference was handed over; the list cannot keep it.
        if (value && !(flags & kArgumentNotOwned))
            value->Release();
        return false;
    }
    // The list now owns the reference unless flags say otherwise; ResetArguments releases it.
    arg->pdispVal = value;
    ++m_nArgCount;
    return true;
}

bool CXLAutomation::PushTextArgument(const std::u16string& value, const char16_t* name, WORD flags)
{
    VARIANT* arg = NewArgument(VT_BSTR, name, flags);
    if (!arg)
        return false;
    // The string is allocated here and freed when the arguments are reset, unless
    // kArgumentNotOwned is given.
    arg->bstrVal = SysAllocText(value);
    ++m_nArgCount;
    return true;
}

void CXLAutomation::ReleaseObjects()
{
    // Each held reference is released once and its pointer nulled, so a later call, from
    // ReleaseExcel and then the destructor, does nothing.
    for (IDispatch** held : {&m_pApplication, &m_pFirstWorksheet, &m_pWorkbook, &m_pCurrentWorksheet}) {
        if (*held)
            (*held)->Release();
        *held = nullptr;
    }
}

bool CXLAutomation::GetObject(EXlObject of, IDispatch* object, const char16_t* name, CVariant& result)
{
    // Success needs both a call that went through and a non-null object in the result.
    return Invoke(of, object, name, result.get(), DISPATCH_PROPERTYGET, true) && result->vt == VT_DISPATCH &&
           result->pdispVal;
}

bool CXLAutomation::GetCell(double column, double row, CVariant& cell)
{
    // The column is pushed first, so, read last-first, the call is Cells(row, column).
    PushDoubleArgument(column);
    PushDoubleArgument(row);
    return GetObject(EXlObject::Worksheet, m_pCurrentWorksheet, u"Cells", cell);
}

bool CXLAutomation::PutValue(EXlObject of, IDispatch* object, const char16_t* name)
{
    return Invoke(of, object, name, nullptr, DISPATCH_PROPERTYPUT, true);
}

bool CXLAutomation::PutText(EXlObject of, IDispatch* object, const char16_t* name, const std::u16string& value)
{
    PushTextArgument(value);
    return PutValue(of, object, name);
}

bool CXLAutomation::PutShort(EXlObject of, IDispatch* object, const char16_t* name, int value)
{
    PushShortArgument(static_cast<int16_t>(value));
    return PutValue(of, object, name);
}

bool CXLAutomation::PutDouble(EXlObject of, IDispatch* object, const char16_t* name, double value)
{
    PushDoubleArgument(value);
    return PutValue(of, object, name);
}

bool CXLAutomation::PutBool(EXlObject of, IDispatch* object, const char16_t* name, bool value)
{
    PushBoolArgument(value);
    return PutValue(of, object, name);
}

bool CXLAutomation::Select(EXlObject of, IDispatch* object)
{
    CVariant ignored;
    // Select is called as a property get; its answer is not used.
    return Invoke(of, object, u"Select", ignored.get(), DISPATCH_PROPERTYGET, true);
}

void CXLAutomation::SetCurrentWorksheet(IDispatch* sheet)
{
    // The sheet's reference passes to this object, and the old current sheet is released.
    if (m_pCurrentWorksheet)
        m_pCurrentWorksheet->Release();
    m_pCurrentWorksheet = sheet;
}

bool CXLAutomation::CreateWorkbook()
{
    ResetArguments();
    if (!m_pApplication)
        return false;
    CVariant books;
    if (!GetObject(EXlObject::Application, m_pApplication, u"Workbooks", books))
        return false;
    // Excel's xlWBATWorksheet as Template makes a workbook holding a single worksheet.
    PushShortArgument(kXlWBATWorksheet, u"Template");
    CVariant book;
    // Workbooks.Add runs first, then Worksheets(1) of the new book becomes the first worksheet;
    // the current worksheet is left as it was.
    if (!Invoke(EXlObject::Workbooks, books->pdispVal, u"Add", book.get(), DISPATCH_METHOD, true) || book->vt != VT_DISPATCH)
        return false;
    // A workbook created earlier is released and replaced.
    if (m_pWorkbook)
        m_pWorkbook->Release();
    m_pWorkbook = TakeObject(book);
    PushShortArgument(1);
    CVariant sheet;
    if (!GetObject(EXlObject::Workbook, m_pWorkbook, u"Worksheets", sheet))
        return false;
    if (m_pFirstWorksheet)
        m_pFirstWorksheet->Release();
    m_pFirstWorksheet = TakeObject(sheet);
    return true;
}

int CXLAutomation::AddWorksheet()
{
    // Returns -1 when the server fails a step, 0 when a sheet could not be selected, and otherwise
    // the worksheet count afterwards.
    ResetArguments();
    if (!m_pApplication)
        return -1;
    CVariant books;
    if (!GetObject(EXlObject::Application, m_pApplication, u"Workbooks", books))
        return -1;
    // With no workbook yet, this call makes a one-sheet workbook, makes that sheet current and
    // returns its count without adding a sheet.
    if (!m_pWorkbook) {
        PushShortArgument(kXlWBATWorksheet, u"Template");
        CVariant book;
        if (!Invoke(EXlObject::Workbooks, books->pdispVal, u"Add", book.get(), DISPATCH_METHOD, true) || book->vt != VT_DISPATCH)
            return -1;
        m_pWorkbook = TakeObject(book);
        PushShortArgument(1);
        CVariant sheet;
        if (!GetObject(EXlObject::Workbook, m_pWorkbook, u"Worksheets", sheet))
            return -1;
        SetCurrentWorksheet(TakeObject(sheet));
        return GetWorksheetsCount();
    }
    const int count = GetWorksheetsCount();
    // The count is pushed only after GetWorksheetsCount, because that call empties the argument
    // list.
    PushShortArgument(static_cast<int16_t>(count));
    CVariant last;
    // Selecting the last worksheet makes it the active one before Sheets.Add.
    if (!GetObject(EXlObject::Workbook, m_pWorkbook, u"Worksheets", last) ||
        !Select(EXlObject::Worksheet, last->pdispVal))
        return 0;
    CVariant sheets;
    if (!GetObject(EXlObject::Workbook, m_pWorkbook, u"Sheets", sheets))
        return -1;
    CVariant added;
    // Add is reached as a property get with no arguments; the new sheet is the object it answers.
    if (!GetObject(EXlObject::Sheets, sheets->pdispVal, u"Add", added))
        return -1;
    const int newCount = GetWorksheetsCount();
    PushShortArgument(static_cast<int16_t>(newCount));
    CVariant newest;
    if (!GetObject(EXlObject::Workbook, m_pWorkbook, u"Worksheets", newest) ||
        !Select(EXlObject::Worksheet, newest->pdispVal))
        return 0;
    // PushObjectArgument takes over a reference while last still releases its own, so one more
    // reference is added for the list.
    last->pdispVal->AddRef();
    PushObjectArgument(last->pdispVal, u"After");
    CVariant moved;
    // Moving the new sheet after the previous last one puts it at the end, and it then becomes the
    // current worksheet.
    if (!Invoke(EXlObject::Worksheet, added->pdispVal, u"Move", moved.get(), DISPATCH_PROPERTYGET, true))
        return -1;
    SetCurrentWorksheet(TakeObject(added));
    return GetWorksheetsCount();
}

// Resets the arguments first, so callers must push only after calling it. Answers -1 when there is
// no workbook or the answer is not a 4-byte integer.
int CXLAutomation::GetWorksheetsCount()
{
    ResetArguments();
    if (!m_pWorkbook)
        return -1;
    CVariant sheets;
    if (!GetObject(EXlObject::Workbook, m_pWorkbook, u"Worksheets", sheets))
        return -1;
    CVariant count;
    if (!Invoke(EXlObject::Sheets, sheets->pdispVal, u"Count", count.get(), DISPATCH_PROPERTYGET, true) ||
        count->vt != VT_I4)
        return -1;
    return count->lVal;
}

bool CXLAutomation::SelectWorksheet(int k)
{
    ResetArguments();
    const int count = GetWorksheetsCount();
    if (k < 1 || k > count)
        return false;
    // k counts from the end: with 3 worksheets, k = 1 selects Worksheets(3) and k = 3 selects
    // Worksheets(1).
    PushShortArgument(static_cast<int16_t>(count - k + 1));
    CVariant sheet;
    if (!GetObject(EXlObject::Workbook, m_pWorkbook, u"Worksheets", sheet) ||
        !Select(EXlObject::Worksheet, sheet->pdispVal))
        return false;
    SetCurrentWorksheet(TakeObject(sheet));
    return true;
}

bool CXLAutomation::SetSheetName(const std::u16string& name)
{
    ResetArguments();
    return PutText(EXlObject::Worksheet, m_pCurrentWorksheet, u"Name", name);
}

bool CXLAutomation::SetDate1904(bool date1904)
{
    ResetArguments();
    return PutBool(EXlObject::Workbook, m_pWorkbook, u"Date1904", date1904);
}

bool CXLAutomation::SetPaletteColor(int index, uint32_t colour)
{
    ResetArguments();
    if (!m_pWorkbook)
        return false;
    // The value goes first: the index is the property's argument.
    PushDoubleArgument(colour);
    // SetPaletteColor(5, c) becomes Colors(5) = c, with c in m_aArgs[0] as the put value.
    PushShortArgument(static_cast<int16_t>(index));
    return PutValue(EXlObject::Workbook, m_pWorkbook, u"Colors");
}

bool CXLAutomation::PutCellText(double column, double row, const char16_t* name, const std::u16string& value)
{
    CVariant cell;
    return GetCell(column, row, cell) && PutText(EXlObject::Range, cell->pdispVal, name, value);
}

template <typename Push>
bool CXLAutomation::PutCell(double column, double row, const char16_t* name, Push push)
{
    CVariant cell;
    if (!GetCell(column, row, cell))
        return false;
    // The value is pushed after GetCell, whose call has emptied the list.
    push();
    return PutValue(EXlObject::Range, cell->pdispVal, name);
}

bool CXLAutomation::SetCellText(double column, double row, const std::u16string& text)
{
    ResetArguments();
    // Empty text is refused before any call.
    if (!m_pFirstWorksheet || text.empty())
        return false;
    // The cell gets the "@" format before its value, so the server keeps digits or date-like text
    // as typed instead of converting it.
    if (PutCellText(column, row, u"NumberFormat", u"@"))
        return PutCellText(column, row, u"Value", text);
    // A refused format (a full format table) must not lose the text: put as
    // typed text it stays text whatever the cell's format.
    return SetCellString(column, row, text);
}

bool CXLAutomation::SetCellNumber(double column, double row, double value, const std::u16string& format)
{
    // False when either step fails; when only the format is refused, the value is already in the
    // cell.
    return SetCellValue(column, row, value) && PutCellText(column, row, u"NumberFormat", format);
}

bool CXLAutomation::SetCellValue(double column, double row, double value)
{
    ResetArguments();
    if (!m_pFirstWorksheet)
        return false;
    return PutCell(column, row, u"Value", [&] { PushDoubleArgument(value); });
}

bool CXLAutomation::SetCellString(double column, double row, const std::u16string& text)
{
    ResetArguments();
    if (!m_pFirstWorksheet)
        return false;
    // A leading apostrophe makes the server take the rest as text.
    return PutCellText(column, row, u"Value", u"'" + text);
}

bool CXLAutomation::SetCellBoolean(double column, double row, bool value)
{
    ResetArguments();
    if (!m_pFirstWorksheet)
        return false;
    return PutCell(column, row, u"Value", [&] { PushBoolArgument(value); });
}

bool CXLAutomation::SetCellError(double column, double row, int32_t code)
{
    ResetArguments();
    if (!m_pFirstWorksheet)
        return false;
    return PutCell(column, row, u"Value", [&] {
        // An error value travels as VT_ERROR with its code in scode; when the list is full the put
        // goes without it.
        if (VARIANT* arg = NewArgument(VT_ERROR, nullptr, 0)) {
            arg->scode = code;
            ++m_nArgCount;
        }
    });
}

bool CXLAutomation::SetCellFormula(double column, double row, const std::u16string& formula,
                                   const std::u16string& format)
{
    ResetArguments();
    if (!m_pFirstWorksheet || formula.empty())
        return false;
    if (!PutCellText(column, row, u"Formula", formula))
        return false;
    // A refused number format does not fail the call once the formula is in.
    SetCellNumberFormat(column, row, format);
    return true;
}

bool CXLAutomation::SetCellNumberFormat(double column, double row, const std::u16string& format)
{
    ResetArguments();
    return PutCellText(column, row, u"NumberFormat", format);
}

bool CXLAutomation::AutoFillFormula(double column, double row, const std::u16string& formula, int c1, int r1,
                                    int c2, int r2)
{
    ResetArguments();
    if (!m_pFirstWorksheet || formula.empty())
        return false;
    // The destination is selected and its reference held here until FillFrom hands it to the
    // argument list; each failure path releases it.
    IDispatch* destination = SelectRange(c1, r1, c2, r2);
    CVariant cell;
    // The formula goes into the source cell first, then AutoFill copies it across the destination.
    if (!destination || !GetCell(column, row, cell) || !PutText(EXlObject::Range, cell->pdispVal, u"Formula", formula)) {
        if (destination)
            destination->Release();
        return false;
    }
    return FillFrom(cell->pdispVal, destination);
}

bool CXLAutomation::AutoFill(double column, double row, int c1, int r1, int c2, int r2)
{
    ResetArguments();
    if (!m_pFirstWorksheet)
        return false;
    IDispatch* destination = SelectRange(c1, r1, c2, r2);
    CVariant cell;
    if (!destination || !GetCell(column, row, cell)) {
        if (destination)
            destination->Release();
        return false;
    }
    return FillFrom(cell->pdispVal, destination);
}

bool CXLAutomation::FillFrom(IDispatch* cell, IDispatch* destination)
{
    // The list takes over destination's reference and releases it when the call resets the
    // arguments.
    PushObjectArgument(destination, u"Destination");
    // Both arguments are named, so the server matches them by name; kFillDefault is passed as
    // Type.
    PushShortArgument(kFillDefault, u"Type");
    CVariant ignored;
    return Invoke(EXlObject::Range, cell, u"AutoFill", ignored.get(), DISPATCH_PROPERTYGET, true);
}

bool CXLAutomation::SetFormulaArray(double column, double row, const std::u16string& formula)
{
    ResetArguments();
    if (!m_pFirstWorksheet || formula.empty())
        return false;
    return PutCellText(column, row, u"FormulaArray", formula);
}

bool CXLAutomation::MergeCells(int c1, int r1, int c2, int r2)
{
    ResetArguments();
    // range owns the selected range's reference and releases it; a null from SelectRange is caught
    // by the pdispVal test.
    CVariant range(MakeDispatchVariant(SelectRange(c1, r1, c2, r2)));
    return range->pdispVal && PutBool(EXlObject::Range, range->pdispVal, u"MergeCells", true);
}

bool CXLAutomation::SetInterior(IDispatch* interior, int colorIndex, int pattern, int patternColorIndex)
{
    // The three puts stop at the first one the server refuses.
    return PutShort(EXlObject::Interior, interior, u"ColorIndex", colorIndex) &&
           PutShort(EXlObject::Interior, interior, u"Pattern", pattern) &&
           PutShort(EXlObject::Interior, interior, u"PatternColorIndex", patternColorIndex);
}

bool CXLAutomation::SetCellInterior(int row, int column, int colorIndex, int pattern, int patternColorIndex)
{
    ResetArguments();
    CVariant cell;
    CVariant interior;
    return GetCell(column, row, cell) && GetObject(EXlObject::Range, cell->pdispVal, u"Interior", interior) &&
           SetInterior(interior->pdispVal, colorIndex, pattern, patternColorIndex);
}

bool CXLAutomation::SetColumnInterior(int column, int colorIndex, int pattern, int patternColorIndex)
{
    ResetArguments();
    // Columns(column) picks the whole column; Rows(row) does the same in SetRowInterior.
    PushDoubleArgument(column);
    CVariant columns;
    CVariant interior;
    return GetObject(EXlObject::Worksheet, m_pCurrentWorksheet, u"Columns", columns) &&
           GetObject(EXlObject::Range, columns->pdispVal, u"Interior", interior) &&
           SetInterior(interior->pdispVal, colorIndex, pattern, patternColorIndex);
}

bool CXLAutomation::SetRowInterior(int row, int colorIndex, int pattern, int patternColorIndex)
{
    ResetArguments();
    PushDoubleArgument(row);
    CVariant rows;
    CVariant interior;
    return GetObject(EXlObject::Worksheet, m_pCurrentWorksheet, u"Rows", rows) &&
           GetObject(EXlObject::Range, rows->pdispVal, u"Interior", interior) &&
           SetInterior(interior->pdispVal, colorIndex, pattern, patternColorIndex);
}

bool CXLAutomation::SetBorders(int c1, int r1, int c2, int r2, int index, int lineStyle, int weight,
                               int colorIndex)
{
    ResetArguments();
    CVariant range(MakeDispatchVariant(SelectRange(c1, r1, c2, r2)));
    if (!range->pdispVal)
        return false;
    // A refused border still answers true; only a missing range fails.
    PutBorder(range->pdispVal, index, lineStyle, weight, colorIndex);
    return true;
}

void CXLAutomation::PutBorder(IDispatch* range, int index, int lineStyle, int weight, int colorIndex)
{
    PushShortArgument(static_cast<int16_t>(index));
    CVariant border;
    // A border the server refuses is left as it was; that is no failure of
    // the range.
    IDispatch* line = GetObject(EXlObject::Range, range, u"Borders", border) ? border->pdispVal : nullptr;
    // A weight of 0 leaves the line's weight alone; the colour is put only when style and weight
    // were taken.
    if (line && PutShort(EXlObject::Border, line, u"LineStyle", lineStyle) &&
        (weight == 0 || PutShort(EXlObject::Border, line, u"Weight", weight)))
        PutShort(EXlObject::Border, line, u"ColorIndex", colorIndex);
}

bool CXLAutomation::GetRange(int c1, int r1, int c2, int r2, CVariant& range)
{
    // A single cell needs only Cells; otherwise the range is built from the two cell objects, with
    // nothing selected.
    if (c1 == c2 && r1 == r2)
        return GetCell(c1, r1, range);
    CVariant first;
    CVariant last;
    if (!GetCell(c1, r1, first) || !GetCell(c2, r2, last))
        return false;
    // Pushed last first, so, read last-first, the call is Range(first, last); the list owns both
    // references and releases them at reset.
    PushObjectArgument(TakeObject(last));
    PushObjectArgument(TakeObject(first));
    return GetObject(EXlObject::Worksheet, m_pCurrentWorksheet, u"Range", range);
}

bool CXLAutomation::SetRangeFormat(int c1, int r1, int c2, int r2, const SXlRangeFormat& format)
{
    ResetArguments();
    CVariant range;
    if (!m_pFirstWorksheet || !GetRange(c1, r1, c2, r2, range))
        return false;
    IDispatch* cells = range->pdispVal;
    // Each part is sent only when given, and a part the server refuses neither stops the others
    // nor fails the call.
    if (const auto& interior = format.interior) {
        CVariant part;
        if (GetObject(EXlObject::Range, cells, u"Interior", part))
            SetInterior(part->pdispVal, interior->colorIndex, interior->pattern, interior->patternColorIndex);
    }
    if (const auto& font = format.font) {
        CVariant part;
        if (GetObject(EXlObject::Range, cells, u"Font", part)) {
            PutFont(part->pdispVal, font->name, font->bold, font->italic, font->underline, font->colorIndex);
            // The size is put even when PutFont stopped early.
            PutDouble(EXlObject::Font, part->pdispVal, u"Size", font->size);
        }
    }
    if (const auto& numberFormat = format.numberFormat)
        PutText(EXlObject::Range, cells, u"NumberFormat", *numberFormat);
    // Only the first borderCount entries of borders are sent.
    for (size_t i = 0; i < format.borderCount; ++i) {
        const SXlRangeFormat::SBorder& b = format.borders[i];
        PutBorder(cells, b.index, b.side.line.style, b.side.line.weight, b.side.colorIndex);
    }
    return true;
}

bool CXLAutomation::SetFont(int c1, int r1, int c2, int r2, const std::u16string& name, bool bold, bool italic,
                            bool underline, int colorIndex)
{
    ResetArguments();
    CVariant range(MakeDispatchVariant(SelectRange(c1, r1, c2, r2)));
    CVariant font;
    if (!range->pdispVal || !GetObject(EXlObject::Range, range->pdispVal, u"Font", font))
        return false;
    return PutFont(font->pdispVal, name, bold, italic, underline, colorIndex);
}

bool CXLAutomation::PutFont(IDispatch* font, const std::u16string& name, bool bold, bool italic, bool underline,
                            int colorIndex)
{
    constexpr EXlObject kFont = EXlObject::Font;
    // Stops at the first refused put, so the later attributes stay as they were.
    return PutText(kFont, font, u"Name", name) && PutBool(kFont, font, u"Bold", bold) &&
           PutBool(kFont, font, u"Italic", italic) && PutBool(kFont, font, u"Underline", underline) &&
           PutShort(kFont, font, u"ColorIndex", colorIndex);
}

bool CXLAutomation::SetNormalStyleFont(const std::u16string& name, bool bold, bool italic, bool underline,
                                       int colorIndex, double size)
{
    ResetArguments();
    // Styles("Normal") answers the style whose font the workbook's cells show unless given their
    // own.
    PushTextArgument(u"Normal");
    CVariant style;
    CVariant font;
    return GetObject(EXlObject::Workbook, m_pWorkbook, u"Styles", style) &&
           GetObject(EXlObject::Style, style->pdispVal, u"Font", font) &&
           PutFont(font->pdispVal, name, bold, italic, underline, colorIndex) &&
           PutDouble(EXlObject::Font, font->pdispVal, u"Size", size);
}

bool CXLAutomation::SetFontSize(int c1, int r1, int c2, int r2, double size)
{
    ResetArguments();
    CVariant range(MakeDispatchVariant(SelectRange(c1, r1, c2, r2)));
    CVariant font;
    return range->pdispVal && GetObject(EXlObject::Range, range->pdispVal, u"Font", font) &&
           PutDouble(EXlObject::Font, font->pdispVal, u"Size", size);
}

bool CXLAutomation::SetColumnWidth(int column, double width)
{
    ResetArguments();
    PushDoubleArgument(column);
    CVariant columns;
    return GetObject(EXlObject::Worksheet, m_pCurrentWorksheet, u"Columns", columns) &&
           PutDouble(EXlObject::Range, columns->pdispVal, u"ColumnWidth", width);
}

bool CXLAutomation::SetRowHeight(int row, double height)
{
    ResetArguments();
    PushDoubleArgument(row);
    CVariant rows;
    return GetObject(EXlObject::Worksheet, m_pCurrentWorksheet, u"Rows", rows) &&
           PutDouble(EXlObject::Range, rows->pdispVal, u"RowHeight", height);
}

bool CXLAutomation::SelectCell(int column, int row)
{
    ResetArguments();
    // Columns and rows count from 1; 0 or less is refused before any call.
    if (!m_pFirstWorksheet || column < 1 || row < 1)
        return false;
    CVariant cell;
    return GetCell(column, row, cell) && Select(EXlObject::Range, cell->pdispVal);
}

bool CXLAutomation::CellAddress(int column, int row, CVariant& address)
{
    CVariant cell;
    // Selecting the cell makes it the application's active cell, whose Address is then read; the
    // selection stays on that cell.
    if (!GetCell(column, row, cell) || !Select(EXlObject::Range, cell->pdispVal))
        return false;
    CVariant active;
    if (!GetObject(EXlObject::Application, m_pApplication, u"ActiveCell", active))
        return false;
    return Invoke(EXlObject::Range, active->pdispVal, u"Address", address.get(), DISPATCH_PROPERTYGET, true) &&
           address->vt == VT_BSTR;
}

bool CXLAutomation::PushAnswer(CVariant& answer)
{
    VARIANT* arg = NewArgument(answer->vt, nullptr, 0);
    if (!arg)
        return false;
    *arg = *answer;
    VariantInit(answer.get());
    ++m_nArgCount;
    return true;
}

IDispatch* CXLAutomation::SelectRange(int c1, int r1, int c2, int r2)
{
    if (!m_pFirstWorksheet)
        return nullptr;
    CVariant first;
    CVariant second;
    // Each corner is turned into its address text by selecting it.
    if (!CellAddress(c1, r1, first) || !CellAddress(c2, r2, second))
        return nullptr;
    // Range is called with the two addresses; in either order they name the same rectangle.
    PushAnswer(first);
    PushAnswer(second);
    CVariant range;
    if (!GetObject(EXlObject::Worksheet, m_pCurrentWorksheet, u"Range", range) ||
        !Select(EXlObject::Range, range->pdispVal))
        return nullptr;
    // The range is left selected, and its reference passes to the caller, who must release it.
    return TakeObject(range);
}

bool CXLAutomation::SaveAs(const std::u16string& fileName, int /*fileFormat*/, const std::u16string& password,
                           const std::u16string& writeResPassword, bool readOnlyRecommended, bool createBackup)
{
    ResetArguments();
    if (!m_pWorkbook)
        return false;
    // All five arguments are named, so each name pairs with its value in push order; none is
    // positional.
    PushBoolArgument(createBackup, u"CreateBackup");
    PushBoolArgument(readOnlyRecommended, u"ReadOnlyRecommended");
    PushTextArgument(writeResPassword, u"WriteResPassword");
    PushTextArgument(password, u"Password");
    PushTextArgument(fileName, u"FileName");
    CVariant ignored;
    return Invoke(EXlObject::Workbook, m_pWorkbook, u"SaveAs", ignored.get(), DISPATCH_METHOD, true);
}

bool CXLAutomation::ReleaseExcel()
{
    ResetArguments();
    if (m_pApplication) {
        CVariant ignored;
        // Quit's answer is ignored: the objects are released and the call answers true either way.
        Invoke(EXlObject::Application, m_pApplication, u"Quit", ignored.get(), DISPATCH_METHOD, true);
        ReleaseObjects();
    }
    return true;
}
