/*
 * Keeps a per-thread initialisation count and a process-wide, mutex-guarded registry from folded
 * ProgID to class identifier and factory. CLSIDFromProgID looks a name up directly.
 * CoCreateInstance scans the entries by class identifier, runs the factory outside the lock, then
 * asks the new object for the requested interface and drops the factory's reference.
 */
#include "ComRuntime.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

const IID IID_NULL{};
const IID IID_IUnknown{0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDispatch{0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

constexpr uint32_t kBuildMajor = 23;
constexpr uint32_t kBuildMinor = 700;

thread_local int t_oleInitCount = 0;

struct SRegisteredClass {
    CLSID clsid;
    ClassFactoryFn factory;
};

// ProgIDs compare without regard to ASCII case, as on the original platform.
std::u16string Folded(std::u16string_view text)
{
    std::u16string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(), [](char16_t c) {
        return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c;
    });
    return folded;
}

std::mutex& RegistryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<std::u16string, SRegisteredClass>& Registry()
{
    static std::map<std::u16string, SRegisteredClass> registry;
    return registry;
}

} // namespace

uint32_t CoBuildVersion()
{
    // 23 shifted into the high 16 bits, with 700 in the low bits.
    return (kBuildMajor << 16) | kBuildMinor;
}

HRESULT OleInitialize(void* reserved)
{
    if (reserved)
        return E_INVALIDARG;
    // Each call adds one to the count: the first gives S_OK, nested calls S_FALSE.
    return t_oleInitCount++ == 0 ? S_OK : S_FALSE;
}

void OleUninitialize()
{
    // Extra uninitialise calls leave the count at zero.
    if (t_oleInitCount > 0)
        --t_oleInitCount;
}

bool IsOleInitializedOnThisThread()
{
    return t_oleInitCount > 0;
}

HRESULT CLSIDFromProgID(const OLECHAR* progId, CLSID* clsid)
{
    if (!progId || !clsid)
        return E_INVALIDARG;
    std::lock_guard lock(RegistryMutex());
    // Folding makes "Excel.Application" and "EXCEL.APPLICATION" the same key.
    const auto found = Registry().find(Folded(progId));
    if (found == Registry().end())
        return CO_E_CLASSSTRING;
    *clsid = found->second.clsid;
    return S_OK;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, uint32_t context, REFIID riid,
                         void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (!IsOleInitializedOnThisThread())
        return CO_E_NOTINITIALIZED;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    // Only the in-process or local-server bits count; without one, the class reports not
    // registered.
    if (!(context & (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER)))
        return REGDB_E_CLASSNOTREG;
    ClassFactoryFn factory;
    {
        std::lock_guard lock(RegistryMutex());
        // Takes the first entry in ProgID order whose class matches; several ProgIDs may share one
        // class.
        for (const auto& entry : Registry()) {
            if (entry.second.clsid == clsid) {
                factory = entry.second.factory;
                break;
            }
        }
    }
    // The factory was copied out, so the lock is not held while it runs.
    if (!factory)
        return REGDB_E_CLASSNOTREG;
    IDispatch* object = factory();
    if (!object)
        return E_OUTOFMEMORY;
    // On success the interface pointer carries its own reference; Release then drops the one the
    // factory gave.
    const HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
}

bool RegisterProgId(std::u16string_view progId, REFCLSID clsid, ClassFactoryFn factory)
{
    if (progId.empty() || !factory)
        return false;
    std::lock_guard lock(RegistryMutex());
    // A ProgID already present has its class and factory replaced.
    Registry()[Folded(progId)] = SRegisteredClass{clsid, std::move(factory)};
    return true;
}

bool UnregisterProgId(std::u16string_view progId)
{
    std::lock_guard lock(RegistryMutex());
    return Registry().erase(Folded(progId)) > 0;
}
