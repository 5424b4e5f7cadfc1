/*
 * Registers "Excel.Application" with a factory returning a new CXlApplication per call, and
 * removes that registration.
 */
#include "XlServer.h"

#include "CXlApplication.h"
#include "ComRuntime.h"

const CLSID CLSID_XlApplication{0x00024500, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

constexpr char16_t kProgId[] = u"Excel.Application";

} // namespace

bool RegisterExcelServer()
{
    return RegisterProgId(kProgId, CLSID_XlApplication, []() -> IDispatch* { return new CXlApplication(); });
}

void UnregisterExcelServer()
{
    UnregisterProgId(kProgId);
}
