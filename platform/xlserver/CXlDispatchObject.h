#pragma once

#include "Bstr.h"
#include "OleTypes.h"
#include "Variant.h"

#include <array>
#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How a member may be called. A method may also be called as a property get
// (and a property get as a method), as automation clients do.
enum EXlMemberKind : uint8_t { kXlGet = 1, kXlPut = 2 };

// One member of an object: its name, DISPID, whether it takes a put, and the
// names of its parameters (whose DISPIDs are their positions).
struct SXlMember {
    const char16_t* name;
    DISPID id;
    uint8_t kinds;
    std::array<const char16_t*, 6> params;
};

// A class's member table with its two look-ups: by DISPID through a direct
// index, by name (without regard to letter case) through a hash. Where a
// name or DISPID appears twice, the first member answers.
class CXlMemberTable {
public:
    template <size_t N>
    explicit CXlMemberTable(const SXlMember (&members)[N]) : CXlMemberTable(members, N)
    {
    }
    CXlMemberTable(const SXlMember* members, size_t count);

    const SXlMember* Find(DISPID id) const;
    const SXlMember* Find(const char16_t* name) const;

private:
    std::vector<const SXlMember*> m_byId; // at id - m_firstId
    DISPID m_firstId = 0;
    // Open addressing over the hash of the lower-cased name; a power of two
    // long, at most half full.
    std::vector<const SXlMember*> m_byName;
};

// The arguments of one call, put in parameter order: positional arguments
// first to last, named ones at their parameter's place. A missing optional
// argument is null.
class CXlCall {
public:
    static constexpr size_t kMaxParams = 6;

    WORD flags = 0;
    bool isPut = false;
    const VARIANT* value = nullptr; // the new value of a property put
    std::array<const VARIANT*, kMaxParams> args{};
    // Where each argument present stood in the caller's array.
    std::array<UINT, kMaxParams> argPositions;
    UINT valuePosition = 0;
    EXCEPINFO* exception = nullptr;
    UINT* argError = nullptr;

    bool Has(size_t i) const { return args[i] != nullptr; }

    // Readers of one argument (or of the put value with index kValue). Each
    // answers nothing when the argument is missing or of a kind it cannot
    // take; Mismatch then reports the argument.
    static constexpr size_t kValue = SIZE_MAX;
    std::optional<int32_t> Int(size_t i) const;
    std::optional<double> Double(size_t i) const;
    std::optional<bool> Bool(size_t i) const;
    std::optional<std::u16string> Text(size_t i) const;
    // The text as it stands in the argument, valid during the call.
    std::optional<std::u16string_view> TextView(size_t i) const;
    IDispatch* Object(size_t i) const;
    const VARIANT* Arg(size_t i) const { return i == kValue ? value : args[i]; }

    HRESULT Mismatch(size_t i) const;
    // Excel's refusal of a call: the exception information carries the
    // reason.
    HRESULT Refuse(std::u16string_view reason) const;
    static HRESULT Missing() { return DISP_E_PARAMNOTOPTIONAL; }
};

// The common part of every object of the server: reference counting,
// case-insensitive name look-up over a member table, and the binding of
// COM's reversed argument array into parameter order.
class CXlDispatchObject : public IDispatch {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

protected:
    CXlDispatchObject() = default;
    ~CXlDispatchObject() override = default;

    virtual const CXlMemberTable& Members() const = 0;
    // Runs a member; result is empty on entry and may be null for a put.
    virtual HRESULT Call(DISPID id, CXlCall& call, VARIANT* result) = 0;
    // False once the object's workbook or application is gone.
    virtual bool IsAlive() const { return true; }

private:
    std::atomic<ULONG> m_refs{1};
};

// Answers an object to the caller, which receives the one reference.
inline HRESULT ReturnObject(VARIANT* result, IDispatch* object)
{
    if (!object)
        return E_OUTOFMEMORY;
    if (result)
        *result = MakeDispatchVariant(object);
    else
        object->Release();
    return S_OK;
}
