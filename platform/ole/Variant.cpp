/*
 * Initialises, copies and clears tagged values. A VARIANT owns its text and one object reference.
 * VariantClear releases whichever it holds and resets to empty, and VariantCopy duplicates the
 * text or adds a reference before replacing the destination. Each builder starts from an
 * initialised value and sets one union member.
 */
#include "Variant.h"

#include "Bstr.h"

void VariantInit(VARIANT* value)
{
    value->vt = VT_EMPTY;
    value->wReserved1 = value->wReserved2 = value->wReserved3 = 0;
    // Zeroing the double clears the union's eight bytes, so no stale pointer remains.
    value->dblVal = 0;
}

HRESULT VariantClear(VARIANT* value)
{
    if (!value)
        return E_INVALIDARG;
    // Only text and object values own anything; other types just reset.
    if (value->vt == VT_BSTR)
        SysFreeString(value->bstrVal);
    else if (value->vt == VT_DISPATCH && value->pdispVal)
        value->pdispVal->Release();
    VariantInit(value);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* destination, const VARIANT* source)
{
    if (!destination || !source)
        return E_INVALIDARG;
    // Copying onto itself returns early; otherwise the clear below would free the source first.
    if (destination == source)
        return S_OK;
    // The copy is built before the destination is cleared, so a failed text allocation leaves the
    // destination untouched.
    VARIANT copy = *source;
    if (source->vt == VT_BSTR && source->bstrVal) {
        copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
        if (!copy.bstrVal)
            return E_OUTOFMEMORY;
    } else if (source->vt == VT_DISPATCH && source->pdispVal) {
        source->pdispVal->AddRef();
    }
    VariantClear(destination);
    *destination = copy;
    return S_OK;
}

namespace {

VARIANT Typed(VARTYPE type)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = type;
    return value;
}

} // namespace

VARIANT MakeI2Variant(int16_t value)
{
    VARIANT v = Typed(VT_I2);
    v.iVal = value;
    return v;
}

VARIANT MakeI4Variant(int32_t value)
{
    VARIANT v = Typed(VT_I4);
    v.lVal = value;
    return v;
}

VARIANT MakeR8Variant(double value)
{
    VARIANT v = Typed(VT_R8);
    v.dblVal = value;
    return v;
}

VARIANT MakeBoolVariant(bool value)
{
    VARIANT v = Typed(VT_BOOL);
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

VARIANT MakeErrorVariant(SCODE code)
{
    VARIANT v = Typed(VT_ERROR);
    v.scode = code;
    return v;
}

VARIANT MakeBstrVariant(std::u16string_view text)
{
    VARIANT v = Typed(VT_BSTR);
    // When SysAllocText returns null, the value holds null text, which BstrView reads as empty.
    v.bstrVal = SysAllocText(text);
    return v;
}

VARIANT MakeDispatchVariant(IDispatch* object)
{
    VARIANT v = Typed(VT_DISPATCH);
    v.pdispVal = object;
    return v;
}

VARIANT MakeMissingVariant()
{
    return MakeErrorVariant(DISP_E_PARAMNOTFOUND_SCODE);
}
