/*
 * Drives an automation server through IDispatch the way a late-binding client does, for tests.
 * Call builds the argument array and looks up names on every call, while Get, Put and Object are
 * thin forms of it. Object hands back an interface pointer whose reference the caller then owns,
 * usually inside a CDispatchRef. CXlTestSession starts OLE and creates the application from its
 * ProgID in the constructor, and its workbook, sheet, cell and range helpers are built on these
 * calls. The book helpers go through m_book, so CreateWorkbook must succeed before they return
 * anything. The destructor quits the server and releases both references before OLE is
 * uninitialized.
 */
#include "XlTestDriver.h"

#include "ComRuntime.h"
#include "XlServer.h"

#include <gtest/gtest.h>

// These build argument values; the call that receives one clears it.
VARIANT R8(double v) { return MakeR8Variant(v); }
VARIANT I2(int16_t v) { return MakeI2Variant(v); }
VARIANT I4(int32_t v) { return MakeI4Variant(v); }
VARIANT Bool(bool v) { return MakeBoolVariant(v); }
VARIANT Text(const std::u16string& v) { return MakeBstrVariant(v); }

// Releases everything a call can hand back. Afterwards the value is VT_EMPTY and the exception is
// zeroed, so freeing the same result twice is harmless because SysFreeString ignores null.
void FreeResult(SXlCallResult& result)
{
    VariantClear(&result.value);
    SysFreeString(result.exception.bstrSource);
    SysFreeString(result.exception.bstrDescription);
    SysFreeString(result.exception.bstrHelpFile);
    result.exception = EXCEPINFO{};
}

SXlCallResult CXlTestDriver::Call(IDispatch* object, const std::u16string& name, WORD flags,
                                  std::vector<VARIANT> positional, std::vector<Named> named)
{
    SXlCallResult out;
    VariantInit(&out.value);
    std::vector<VARIANT> args;
    // names[0] is the member and the rest are the named arguments, the order GetIDsOfNames
    // expects. args holds the named values first, then the positional ones last to first, because
    // DISPPARAMS wants them reversed.
    std::vector<std::u16string> names{name};
    for (auto& n : named) {
        names.push_back(n.first);
        args.push_back(n.second);
    }
    for (auto it = positional.rbegin(); it != positional.rend(); ++it)
        args.push_back(*it);
    // Every exit clears the arguments, since the caller handed them over by value and expects them
    // to be cleared.
    auto clear = [&] {
        for (VARIANT& v : args)
            VariantClear(&v);
    };
    // A null object gets back out with its default E_FAIL and an empty value.
    if (!object) {
        clear();
        return out;
    }
    std::vector<LPOLESTR> namePtrs;
    for (auto& n : names)
        namePtrs.push_back(n.data());
    // Has one slot more than names, so ids[1] exists for DISPID_PROPERTYPUT even when there are no
    // named arguments; ids[0] receives the member's id.
    std::vector<DISPID> ids(names.size() + 1, DISPID_UNKNOWN);
    out.hr = object->GetIDsOfNames(IID_NULL, namePtrs.data(), static_cast<UINT>(namePtrs.size()), 0x800,
                                   ids.data());
    if (FAILED(out.hr)) {
        clear();
        return out;
    }
    UINT namedCount = static_cast<UINT>(named.size());
    // A put names exactly one argument, the first entry of args, as DISPID_PROPERTYPUT,
    // overwriting whatever first named id was looked up.
    if (flags & DISPATCH_PROPERTYPUT) {
        namedCount = 1;
        ids[1] = DISPID_PROPERTYPUT;
    }
    // The named ids start after the member's id, so the named-id array points at ids + 1.
    DISPPARAMS params{args.data(), ids.data() + 1, static_cast<UINT>(args.size()), namedCount};
    const bool isPut = flags & DISPATCH_PROPERTYPUT;
    // A put asks for no result, so out.value stays VT_EMPTY.
    out.hr = object->Invoke(ids[0], IID_NULL, 0x800, flags, &params, isPut ? nullptr : &out.value,
                            &out.exception, &out.argError);
    clear();
    return out;
}

SXlCallResult CXlTestDriver::Get(IDispatch* object, const std::u16string& name, std::vector<VARIANT> positional)
{
    return Call(object, name, DISPATCH_PROPERTYGET, std::move(positional));
}

HRESULT CXlTestDriver::Put(IDispatch* object, const std::u16string& name, VARIANT value,
                           std::vector<VARIANT> positional)
{
    // The put value is the one named argument; it comes first in the array.
    SXlCallResult out;
    VariantInit(&out.value);
    // The value takes args[0], the slot that DISPID_PROPERTYPUT names, and positional arguments
    // follow last to first.
    std::vector<VARIANT> args{value};
    for (auto it = positional.rbegin(); it != positional.rend(); ++it)
        args.push_back(*it);
    std::u16string n = name;
    LPOLESTR namePtr = n.data();
    DISPID id = DISPID_UNKNOWN;
    // A null object fails with E_POINTER without invoking anything, but the arguments are still
    // cleared below.
    HRESULT hr = object ? object->GetIDsOfNames(IID_NULL, &namePtr, 1, 0x800, &id) : E_POINTER;
    if (SUCCEEDED(hr)) {
        DISPID putId = DISPID_PROPERTYPUT;
        DISPPARAMS params{args.data(), &putId, static_cast<UINT>(args.size()), 1};
        hr = object->Invoke(id, IID_NULL, 0x800, DISPATCH_PROPERTYPUT, &params, nullptr, &out.exception,
                            &out.argError);
    }
    for (VARIANT& v : args)
        VariantClear(&v);
    // Only the HRESULT leaves this function, so any exception strings are freed here.
    FreeResult(out);
    return hr;
}

IDispatch* CXlTestDriver::Object(IDispatch* object, const std::u16string& name, std::vector<VARIANT> positional)
{
    SXlCallResult r = Get(object, name, std::move(positional));
    // Any failure or non-object value is reported as a test failure and answered with null.
    if (!r.ok() || r.value.vt != VT_DISPATCH) {
        ADD_FAILURE() << "no object from member, hr=" << std::hex << r.hr;
        FreeResult(r);
        return nullptr;
    }
    IDispatch* result = r.value.pdispVal;
    // Marking the value empty stops FreeResult from releasing the pointer, whose reference now
    // passes to the caller.
    r.value.vt = VT_EMPTY;
    FreeResult(r);
    return result;
}

CXlTestSession::CXlTestSession()
{
    RegisterExcelServer();
    OleInitialize(nullptr);
    CLSID clsid;
    // If the ProgID lookup or the creation fails, m_app stays empty and every later call sees a
    // null object.
    if (SUCCEEDED(CLSIDFromProgID(u"Excel.Application", &clsid))) {
        void* object = nullptr;
        if (SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, &object)))
            m_app = CDispatchRef(static_cast<IDispatch*>(object));
    }
}

CXlTestSession::~CXlTestSession()
{
    // Quit is sent only when the application was created, and its result is discarded.
    if (m_app) {
        SXlCallResult r = CXlTestDriver::Call(m_app.get(), u"Quit", DISPATCH_METHOD);
        FreeResult(r);
    }
    // Both references are released before OleUninitialize, since COM objects must not be released
    // after it.
    m_book = CDispatchRef();
    m_app = CDispatchRef();
    OleUninitialize();
}

bool CXlTestSession::CreateWorkbook()
{
    CDispatchRef books(CXlTestDriver::Object(m_app.get(), u"Workbooks"));
    SXlCallResult r = CXlTestDriver::Call(books.get(), u"Add", DISPATCH_METHOD, {}, {{u"Template", I2(-4167)}});
    if (!r.ok() || r.value.vt != VT_DISPATCH) {
        FreeResult(r);
        return false;
    }
    // The book takes the returned reference, and clearing vt means the result no longer holds the
    // pointer.
    m_book = CDispatchRef(r.value.pdispVal);
    r.value.vt = VT_EMPTY;
    return true;
}

CDispatchRef CXlTestSession::Sheet(int index) const
{
    // Worksheets is indexed with a 16-bit integer, so index is narrowed to int16_t.
    return CDispatchRef(CXlTestDriver::Object(m_book.get(), u"Worksheets", {I2(static_cast<int16_t>(index))}));
}

CDispatchRef CXlTestSession::Cell(IDispatch* sheet, int row, int col) const
{
    // Row and column travel as doubles.
    return CDispatchRef(CXlTestDriver::Object(sheet, u"Cells", {R8(row), R8(col)}));
}

CDispatchRef CXlTestSession::Range(IDispatch* sheet, const std::u16string& address) const
{
    return CDispatchRef(CXlTestDriver::Object(sheet, u"Range", {Text(address)}));
}

HRESULT CXlTestSession::SetCell(IDispatch* sheet, int row, int col, VARIANT value) const
{
    return SetCellProperty(sheet, row, col, u"Value", value);
}

HRESULT CXlTestSession::SetCellProperty(IDispatch* sheet, int row, int col, const std::u16string& name,
                                        VARIANT value) const
{
    CDispatchRef cell = Cell(sheet, row, col);
    if (!cell) {
        // The value is cleared here because Put, which would otherwise clear it, is never reached.
        VariantClear(&value);
        return E_FAIL;
    }
    return CXlTestDriver::Put(cell.get(), name, value);
}

int CXlTestSession::SheetCount() const
{
    CDispatchRef sheets(CXlTestDriver::Object(m_book.get(), u"Worksheets"));
    SXlCallResult r = CXlTestDriver::Get(sheets.get(), u"Count");
    // -1 stands for a failed call or a count that did not come back as VT_I4.
    const int count = r.ok() && r.value.vt == VT_I4 ? r.value.lVal : -1;
    FreeResult(r);
    return count;
}

CDispatchRef CXlTestSession::AddSheetAtEnd()
{
    // The client's order of calls: select the last sheet, Sheets.Add (before
    // the active one), then move the new sheet after the old last one.
    const int n = SheetCount();
    CDispatchRef last = Sheet(n);
    SXlCallResult r = CXlTestDriver::Get(last.get(), u"Select");
    FreeResult(r);
    CDispatchRef sheets(CXlTestDriver::Object(m_book.get(), u"Sheets"));
    CDispatchRef added(CXlTestDriver::Object(sheets.get(), u"Add"));
    // SheetCount is asked again because Add grew the collection by one.
    CDispatchRef nowLast = Sheet(SheetCount());
    r = CXlTestDriver::Get(nowLast.get(), u"Select");
    FreeResult(r);
    // Call clears the After argument, and VariantClear releases a VT_DISPATCH. This AddRef gives
    // it a reference to release, so last keeps its own.
    last.get()->AddRef();
    r = CXlTestDriver::Call(added.get(), u"Move", DISPATCH_PROPERTYGET, {},
                            {{u"After", MakeDispatchVariant(last.get())}});
    FreeResult(r);
    // added is returned even if Move failed; an empty ref means Add itself gave no object.
    return added;
}

HRESULT CXlTestSession::SaveAs(const std::u16string& path)
{
    // Every argument is named, and the empty passwords and false flags are passed explicitly. Only
    // the HRESULT is kept.
    SXlCallResult r = CXlTestDriver::Call(m_book.get(), u"SaveAs", DISPATCH_METHOD, {},
                                          {{u"CreateBackup", Bool(false)},
                                           {u"ReadOnlyRecommended", Bool(false)},
                                           {u"WriteResPassword", Text(u"")},
                                           {u"Password", Text(u"")},
                                           {u"FileName", Text(path)}});
    const HRESULT hr = r.hr;
    FreeResult(r);
    return hr;
}
