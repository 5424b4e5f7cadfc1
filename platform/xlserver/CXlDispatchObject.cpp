/*
 * Implements late-bound IDispatch for the server's objects. CXlMemberTable indexes a member list
 * by DISPID in a dense array and by name in an open-addressed hash table that ignores ASCII case;
 * GetIDsOfNames and Invoke look members up there. Invoke checks the call's flags and arguments,
 * sorts named and positional arguments into a CXlCall by parameter index, and hands it to the
 * object's Call. The CXlCall accessors then read each argument with the coercions it allows, while
 * Mismatch and Refuse build error results. Objects count their own references and delete
 * themselves at zero.
 */
#include "CXlDispatchObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// ASCII only; other letters compare as they are.
char16_t Lower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

// Stops when either string ends, and matches only when both end together, so "Name" does not match
// "Names".
bool SameName(const char16_t* a, const char16_t* b)
{
    for (; *a && *b; ++a, ++b) {
        if (Lower(*a) != Lower(*b))
            return false;
    }
    return *a == *b;
}

// Multiply-xor hash over lower-cased characters, so names that differ only in ASCII case hash
// alike, as the name table needs.
size_t NameHash(const char16_t* name)
{
    uint64_t h = 1469598103934665603ull;
    for (; *name; ++name) {
        h ^= Lower(*name);
        h *= 1099511628211ull;
    }
    return static_cast<size_t>(h);
}

// The form an omitted optional argument takes; Invoke treats it as not passed.
bool IsMissing(const VARIANT& v)
{
    return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND_SCODE;
}

// Fills the caller's EXCEPINFO, when there is one, with a source, the reason and the server's
// refusal code; both strings are allocated for the caller.
void FillException(EXCEPINFO* info, std::u16string_view reason)
{
    if (!info)
        return;
    *info = EXCEPINFO{};
    info->bstrSource = SysAllocText(u"Microsoft Office Excel");
    info->bstrDescription = SysAllocText(reason);
    info->scode = kServerRefusalScode;
}

} // namespace

// Takes integers, booleans and doubles; text and other types answer nothing.
std::optional<int32_t> CXlCall::Int(size_t i) const
{
    const VARIANT* v = Arg(i);
    if (!v)
        return std::nullopt;
    switch (v->vt) {
    case VT_I2:
        return v->iVal;
    case VT_I4:
        return v->lVal;
    case VT_BOOL:
        return v->boolVal ? -1 : 0;
    // With that rounding, 2.5 gives 2 and 3.5 gives 4; a magnitude of 2147483647 or more is
    // refused.
    case VT_R8:
        // Conversion rounds half to even, as the platform's coercion does.
        if (std::isfinite(v->dblVal) && std::fabs(v->dblVal) < 2147483647.0)
            return static_cast<int32_t>(std::nearbyint(v->dblVal));
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<double> CXlCall::Double(size_t i) const
{
    const VARIANT* v = Arg(i);
    if (!v)
        return std::nullopt;
    switch (v->vt) {
    case VT_I2:
        return v->iVal;
    case VT_I4:
        return v->lVal;
    case VT_R8:
        // NaN and infinities are refused.
        if (std::isfinite(v->dblVal))
            return v->dblVal;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<bool> CXlCall::Bool(size_t i) const
{
    const VARIANT* v = Arg(i);
    if (!v)
        return std::nullopt;
    switch (v->vt) {
    case VT_BOOL:
        return v->boolVal != 0;
    case VT_I2:
        return v->iVal != 0;
    case VT_I4:
        return v->lVal != 0;
    case VT_R8:
        return v->dblVal != 0;
    default:
        return std::nullopt;
    }
}

std::optional<std::u16string> CXlCall::Text(size_t i) const
{
    const auto view = TextView(i);
    if (!view)
        return std::nullopt;
    return std::u16string(*view);
}

// Only a BSTR counts, so numbers are not turned into text; the view points into the argument's own
// string.
std::optional<std::u16string_view> CXlCall::TextView(size_t i) const
{
    const VARIANT* v = Arg(i);
    if (!v || v->vt != VT_BSTR)
        return std::nullopt;
    return BstrView(v->bstrVal);
}

// Takes no reference of its own, and answers nullptr for an absent argument or any other type.
IDispatch* CXlCall::Object(size_t i) const
{
    const VARIANT* v = Arg(i);
    return v && v->vt == VT_DISPATCH ? v->pdispVal : nullptr;
}

// puArgErr gets the offending argument's position in rgvarg: the put value's for kValue, the
// argument's own when it was passed, else 0.
HRESULT CXlCall::Mismatch(size_t i) const
{
    if (argError)
        *argError = i == kValue ? valuePosition : args[i] ? argPositions[i] : 0;
    return DISP_E_TYPEMISMATCH;
}

HRESULT CXlCall::Refuse(std::u16string_view reason) const
{
    FillException(exception, reason);
    return DISP_E_EXCEPTION;
}

// Only IUnknown and IDispatch are answered, both with the same pointer.
HRESULT CXlDispatchObject::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
        AddRef();
        *ppv = static_cast<IDispatch*>(this);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CXlDispatchObject::AddRef()
{
    return ++m_refs;
}

ULONG CXlDispatchObject::Release()
{
    // left is a local copy, so the return reads nothing of the deleted object.
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

// The name table has a power-of-two size at least twice the member count, so it is at most half
// full and every probe reaches an empty slot. Five members give 16 slots.
CXlMemberTable::CXlMemberTable(const SXlMember* members, size_t count)
{
    if (count == 0)
        return;
    const auto [lowest, highest] = std::minmax_element(members, members + count,
                                                       [](const SXlMember& a, const SXlMember& b) { return a.id < b.id; });
    m_firstId = lowest->id;
    // Ids -4 and 7 give firstId -4 and 12 slots, with id 7 at index 11; 64-bit arithmetic keeps
    // negative ids from overflowing.
    m_byId.assign(size_t(int64_t(highest->id) - m_firstId) + 1, nullptr);
    size_t slots = 1;
    while (slots < 2 * count)
        slots *= 2;
    m_byName.assign(slots, nullptr);
    for (const SXlMember* member = members; member != members + count; ++member) {
        const SXlMember*& byId = m_byId[size_t(int64_t(member->id) - m_firstId)];
        // On a duplicate id or name, the earlier member is kept.
        if (!byId)
            byId = member;
        if (!Find(member->name)) {
            // Linear probing from the hash, wrapping round through the mask.
            size_t slot = NameHash(member->name) & (slots - 1);
            while (m_byName[slot])
                slot = (slot + 1) & (slots - 1);
            m_byName[slot] = member;
        }
    }
}

const SXlMember* CXlMemberTable::Find(DISPID id) const
{
    const int64_t at = int64_t(id) - m_firstId;
    return at >= 0 && size_t(at) < m_byId.size() ? m_byId[size_t(at)] : nullptr;
}

const SXlMember* CXlMemberTable::Find(const char16_t* name) const
{
    if (m_byName.empty())
        return nullptr;
    const size_t mask = m_byName.size() - 1;
    for (size_t slot = NameHash(name) & mask; m_byName[slot]; slot = (slot + 1) & mask) {
        if (SameName(m_byName[slot]->name, name))
            return m_byName[slot];
    }
    return nullptr;
}

HRESULT CXlDispatchObject::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId)
{
    if (!(riid == IID_NULL))
        return E_INVALIDARG;
    if (!rgszNames || !rgDispId || cNames == 0)
        return E_INVALIDARG;
    // Only the first name is a member; the rest are its parameter names.
    const SXlMember* member = rgszNames[0] ? Members().Find(rgszNames[0]) : nullptr;
    for (UINT n = 0; n < cNames; ++n)
        rgDispId[n] = DISPID_UNKNOWN;
    if (!member)
        return DISP_E_UNKNOWNNAME;
    rgDispId[0] = member->id;
    HRESULT hr = S_OK;
    // Each later name maps to its position in the member's parameter list, which ends at the first
    // null entry. An unknown name stays DISPID_UNKNOWN and makes the result DISP_E_UNKNOWNNAME,
    // while the known ones are still filled.
    for (UINT n = 1; n < cNames; ++n) {
        for (size_t p = 0; p < member->params.size() && member->params[p]; ++p) {
            if (rgszNames[n] && SameName(member->params[p], rgszNames[n]))
                rgDispId[n] = static_cast<DISPID>(p);
        }
        if (rgDispId[n] == DISPID_UNKNOWN)
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT CXlDispatchObject::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* params,
                                  VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr)
{
    if (!(riid == IID_NULL))
        return E_INVALIDARG;
    // A dead object answers as disconnected before anything else is looked at.
    if (!IsAlive())
        return RPC_E_DISCONNECTED;
    const SXlMember* member = Members().Find(dispIdMember);
    if (!member)
        return DISP_E_MEMBERNOTFOUND;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // A null DISPPARAMS counts as a call with no arguments.
    if (!params)
        params = &none;
    if (params->cNamedArgs > params->cArgs || (params->cArgs && !params->rgvarg) ||
        (params->cNamedArgs && !params->rgdispidNamedArgs))
        return E_INVALIDARG;

    CXlCall call;
    call.flags = wFlags;
    call.exception = pExcepInfo;
    call.argError = puArgErr;
    call.isPut = (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    // A put needs a member marked kXlPut; any other call must be a method call or a property get.
    if (call.isPut && !(member->kinds & kXlPut))
        return DISP_E_MEMBERNOTFOUND;
    if (!call.isPut && !(wFlags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)))
        return DISP_E_MEMBERNOTFOUND;
    size_t paramCount = 0;
    while (paramCount < member->params.size() && member->params[paramCount])
        ++paramCount;

    // Named arguments are the first cNamedArgs entries of rgvarg. DISPID_PROPERTYPUT names a put's
    // value; any other must be a parameter position of this member. An omitted one leaves its slot
    // empty.
    for (UINT n = 0; n < params->cNamedArgs; ++n) {
        const DISPID id = params->rgdispidNamedArgs[n];
        const VARIANT& arg = params->rgvarg[n];
        if (id == DISPID_PROPERTYPUT && call.isPut) {
            call.value = &arg;
            call.valuePosition = n;
        } else if (id >= 0 && static_cast<size_t>(id) < paramCount) {
            if (!IsMissing(arg)) {
                call.args[id] = &arg;
                call.argPositions[id] = n;
            }
        } else {
            return DISP_E_PARAMNOTFOUND;
        }
    }
    if (call.isPut && !call.value)
        return DISP_E_PARAMNOTOPTIONAL;
    // Positional arguments fill the parameters from the left but lie in rgvarg in reverse: with
    // cArgs 3 and one named, parameter 0 is rgvarg[2] and parameter 1 is rgvarg[1].
    const UINT positional = params->cArgs - params->cNamedArgs;
    if (positional > paramCount)
        return DISP_E_BADPARAMCOUNT;
    for (UINT p = 0; p < positional; ++p) {
        const UINT at = params->cArgs - 1 - p;
        // A parameter given both by position and by name is refused.
        if (call.args[p])
            return DISP_E_BADPARAMCOUNT;
        if (!IsMissing(params->rgvarg[at])) {
            call.args[p] = &params->rgvarg[at];
            call.argPositions[p] = at;
        }
    }
    // The result starts empty; a put gets no result pointer, so Call cannot set one.
    if (pVarResult)
        VariantInit(pVarResult);
    return Call(dispIdMember, call, call.isPut ? nullptr : pVarResult);
}
