#pragma once

#include "OleTypes.h"

#include <functional>
#include <string_view>

// The start-up calls of the object layer and a process-local registry that
// maps a ProgID to a class and a class to the code that makes its objects.

// Major version 23 in the high 16 bits, as automation clients expect.
uint32_t CoBuildVersion();
// Per-thread initialisation, counted: each successful OleInitialize is paired
// with one OleUninitialize on the same thread.
HRESULT OleInitialize(void* reserved);
void OleUninitialize();
bool IsOleInitializedOnThisThread();

HRESULT CLSIDFromProgID(const OLECHAR* progId, CLSID* clsid);
// Makes a new object of a registered class and answers the interface asked
// for. Needs OleInitialize on the calling thread; no aggregation.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, uint32_t context, REFIID riid,
                         void** ppv);

// Makes one new object with one reference, or null when it cannot.
using ClassFactoryFn = std::function<IDispatch*()>;

// Registers (or replaces) a class under a ProgID; false for an empty ProgID.
bool RegisterProgId(std::u16string_view progId, REFCLSID clsid, ClassFactoryFn factory);
// Removes a ProgID and its class; true when it was there.
bool UnregisterProgId(std::u16string_view progId);
