#pragma once

#include "OleTypes.h"

#include <string_view>

// The ownership rules of tagged values: a VARIANT owns its text (freed by
// VariantClear) and one reference to its object (released by VariantClear).
// VariantCopy duplicates the text and adds a reference.
void VariantInit(VARIANT* value);
HRESULT VariantClear(VARIANT* value);
HRESULT VariantCopy(VARIANT* destination, const VARIANT* source);

// Builders for values that own their contents. MakeDispatchVariant takes
// over the caller's reference.
VARIANT MakeI2Variant(int16_t value);
VARIANT MakeI4Variant(int32_t value);
VARIANT MakeR8Variant(double value);
VARIANT MakeBoolVariant(bool value);
VARIANT MakeErrorVariant(SCODE code);
VARIANT MakeBstrVariant(std::u16string_view text);
VARIANT MakeDispatchVariant(IDispatch* object);
// The value a caller passes for an optional argument it leaves out.
VARIANT MakeMissingVariant();

// A VARIANT that clears itself; for code that keeps values on the stack.
class CVariant {
public:
    CVariant() { VariantInit(&m_value); }
    explicit CVariant(const VARIANT& owned) : m_value(owned) {}
    ~CVariant() { VariantClear(&m_value); }
    CVariant(const CVariant&) = delete;
    CVariant& operator=(const CVariant&) = delete;

    VARIANT* get() { return &m_value; }
    const VARIANT& operator*() const { return m_value; }
    const VARIANT* operator->() const { return &m_value; }

private:
    VARIANT m_value;
};
