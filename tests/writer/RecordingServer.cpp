#include "RecordingServer.h"

#include "Bstr.h"
#include "ComRuntime.h"
#include "Text.h"
#include "Variant.h"

#include <atomic>
#include <cstdio>
#include <map>

struct CRecordingServer::SState {
    mutable std::mutex mutex;
    std::vector<std::string> calls;
    std::vector<std::string> lookUps;
    std::vector<std::string> faults;
    std::set<std::string> refused;
    std::vector<std::string> names; // DISPID = position
    int worksheets = 1;
    int addresses = 0;

    DISPID IdOf(const std::string& name)
    {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return static_cast<DISPID>(i + 1);
        names.push_back(name);
        return static_cast<DISPID>(names.size());
    }
    std::string NameOf(DISPID id) const
    {
        return id >= 1 && size_t(id) <= names.size() ? names[size_t(id) - 1] : "?";
    }
};

namespace {

const CLSID kFakeClsid{0x0F0F0F0F, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};

class CFakeObject : public IDispatch {
public:
    CFakeObject(std::shared_ptr<CRecordingServer::SState> state, std::string name)
        : m_state(std::move(state)), m_name(std::move(name))
    {
    }

    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!(riid == IID_IDispatch || riid == IID_IUnknown))
            return E_NOINTERFACE;
        AddRef();
        *ppv = static_cast<IDispatch*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override
    {
        std::lock_guard lock(m_state->mutex);
        if (!(riid == IID_NULL) || lcid != LOCALE_SYSTEM_DEFAULT)
            m_state->faults.push_back("look-up without the null interface or the system locale");
        for (UINT i = 0; i < count; ++i)
            ids[i] = m_state->IdOf(ToUtf8(names[i]));
        if (count > 0)
            m_state->lookUps.push_back(m_name + "." + ToUtf8(names[0]));
        return S_OK;
    }

    HRESULT Invoke(DISPID member, REFIID, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT*) override
    {
        std::lock_guard lock(m_state->mutex);
        const std::string name = m_state->NameOf(member);
        const bool put = flags == DISPATCH_PROPERTYPUT;
        if (lcid != LOCALE_SYSTEM_DEFAULT)
            m_state->faults.push_back(name + ": not the system locale");
        if (put && (params->cNamedArgs != 1 || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT ||
                    params->cArgs < 1 || result))
            m_state->faults.push_back(name + ": a put without its one named argument");
        std::string args;
        // rgvarg holds the named arguments first, then the positional ones
        // last to first.
        for (UINT i = params->cArgs; i-- > params->cNamedArgs;)
            args += (args.empty() ? "" : ",") + Show(params->rgvarg[i]);
        for (UINT i = 0; i < params->cNamedArgs; ++i) {
            const DISPID id = params->rgdispidNamedArgs[i];
            const std::string label = id == DISPID_PROPERTYPUT ? "=" : m_state->NameOf(id) + ":=";
            args += (args.empty() ? "" : ",") + label + Show(params->rgvarg[i]);
        }
        const char* kind = put ? "put" : flags == DISPATCH_METHOD ? "method" : "get";
        m_state->calls.push_back(m_name + "." + name + " " + kind + " (" + args + ")");
        if (m_state->refused.count(name)) {
            if (exception) {
                *exception = EXCEPINFO{};
                exception->bstrDescription = SysAllocText(u"refused");
            }
            return DISP_E_EXCEPTION;
        }
        if (!result)
            return S_OK;
        if (name == "Count")
            *result = MakeI4Variant(m_state->worksheets);
        else if (name == "Address")
            *result = MakeBstrVariant(FromUtf8("addr" + std::to_string(++m_state->addresses)));
        else
            *result = MakeDispatchVariant(new CFakeObject(m_state, name));
        return S_OK;
    }

private:
    ~CFakeObject() override = default;

    std::string Show(const VARIANT& v) const
    {
        char text[64];
        switch (v.vt) {
        case VT_I2:
            return std::to_string(v.iVal) + "s";
        case VT_I4:
            return std::to_string(v.lVal) + "l";
        case VT_R8:
            std::snprintf(text, sizeof text, "%gd", v.dblVal);
            return text;
        case VT_BOOL:
            return v.boolVal == VARIANT_TRUE ? "T" : v.boolVal == VARIANT_FALSE ? "F" : "bad bool";
        case VT_BSTR:
            return "'" + ToUtf8(std::u16string(BstrView(v.bstrVal))) + "'";
        case VT_DISPATCH:
            return "<" + (v.pdispVal ? static_cast<CFakeObject*>(v.pdispVal)->m_name : std::string("null")) + ">";
        case VT_ERROR:
            std::snprintf(text, sizeof text, "err%08X", static_cast<uint32_t>(v.scode));
            return text;
        default:
            return "vt" + std::to_string(v.vt);
        }
    }

    std::shared_ptr<CRecordingServer::SState> m_state;
    std::string m_name;
    std::atomic<ULONG> m_refs{1};
};

} // namespace

CRecordingServer::CRecordingServer() : m_state(std::make_shared<SState>()) {}

CRecordingServer::~CRecordingServer()
{
    UnregisterProgId(u"Excel.Application");
}

void CRecordingServer::Register()
{
    auto state = m_state;
    RegisterProgId(u"Excel.Application", kFakeClsid, [state] { return new CFakeObject(state, "App"); });
}

std::vector<std::string> CRecordingServer::Calls() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->calls;
}

std::vector<std::string> CRecordingServer::LookUps() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->lookUps;
}

void CRecordingServer::ClearCalls()
{
    std::lock_guard lock(m_state->mutex);
    m_state->calls.clear();
    m_state->lookUps.clear();
    m_state->addresses = 0;
}

void CRecordingServer::Refuse(const std::string& member)
{
    std::lock_guard lock(m_state->mutex);
    m_state->refused.insert(member);
}

void CRecordingServer::SetWorksheetCount(int count)
{
    std::lock_guard lock(m_state->mutex);
    m_state->worksheets = count;
}

std::vector<std::string> CRecordingServer::Faults() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->faults;
}
