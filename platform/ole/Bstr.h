#pragma once

#include "OleTypes.h"

#include <string>
#include <string_view>

// Length-prefixed owned text. A BSTR points at the first character; the
// 32-bit byte length sits just before it and a terminating zero follows it.
// The null BSTR is the empty text.
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);

// Conveniences for code of this project.
BSTR SysAllocText(std::u16string_view text);
std::u16string_view BstrView(BSTR text);
