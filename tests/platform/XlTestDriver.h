#pragma once

#include "Bstr.h"
#include "OleTypes.h"
#include "Variant.h"

#include <string>
#include <utility>
#include <vector>

// Calls objects the way a late-binding automation client does: names are
// looked up with GetIDsOfNames at each call, positional arguments travel in
// reverse order after the named ones, a put carries one named argument with
// DISPID_PROPERTYPUT.
struct SXlCallResult {
    HRESULT hr = E_FAIL;
    VARIANT value{};
    EXCEPINFO exception{};
    UINT argError = 0;
    bool ok() const { return SUCCEEDED(hr); }
};

class CXlTestDriver {
public:
    using Named = std::pair<std::u16string, VARIANT>;

    // Arguments are given first to last and are cleared by the call.
    static SXlCallResult Call(IDispatch* object, const std::u16string& name, WORD flags,
                              std::vector<VARIANT> positional = {}, std::vector<Named> named = {});
    static SXlCallResult Get(IDispatch* object, const std::u16string& name, std::vector<VARIANT> positional = {});
    static HRESULT Put(IDispatch* object, const std::u16string& name, VARIANT value,
                       std::vector<VARIANT> positional = {});
    // A get that must answer an object; null (and a test failure) otherwise.
    static IDispatch* Object(IDispatch* object, const std::u16string& name, std::vector<VARIANT> positional = {});
};

void FreeResult(SXlCallResult& result);

// Owns one reference.
class CDispatchRef {
public:
    CDispatchRef() = default;
    explicit CDispatchRef(IDispatch* object) : m_object(object) {}
    ~CDispatchRef()
    {
        if (m_object)
            m_object->Release();
    }
    CDispatchRef(const CDispatchRef&) = delete;
    CDispatchRef& operator=(const CDispatchRef&) = delete;
    CDispatchRef(CDispatchRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    CDispatchRef& operator=(CDispatchRef&& other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    IDispatch* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    IDispatch* m_object = nullptr;
};

// One running server instance with a workbook and helpers for the calls the
// saver makes.
class CXlTestSession {
public:
    CXlTestSession();
    ~CXlTestSession();

    IDispatch* App() const { return m_app.get(); }
    IDispatch* Book() const { return m_book.get(); }
    // Creates the workbook with one worksheet (Workbooks.Add Template:=-4167).
    bool CreateWorkbook();
    CDispatchRef Sheet(int index) const;
    CDispatchRef Cell(IDispatch* sheet, int row, int col) const;
    CDispatchRef Range(IDispatch* sheet, const std::u16string& address) const;
    HRESULT SetCell(IDispatch* sheet, int row, int col, VARIANT value) const;
    HRESULT SetCellProperty(IDispatch* sheet, int row, int col, const std::u16string& name, VARIANT value) const;
    int SheetCount() const;
    CDispatchRef AddSheetAtEnd();
    HRESULT SaveAs(const std::u16string& path);

private:
    CDispatchRef m_app;
    CDispatchRef m_book;
};

VARIANT R8(double v);
VARIANT I2(int16_t v);
VARIANT I4(int32_t v);
VARIANT Bool(bool v);
VARIANT Text(const std::u16string& v);
