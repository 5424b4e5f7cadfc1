/*
 * Keeps a QUICKTIP body whole and adds one to the shared tally of other cells when it is built.
 */
#include "CExcelRecordQUICKTIP.h"

#include "ParseState.h"

CExcelRecordQUICKTIP::CExcelRecordQUICKTIP(const uint8_t* body, uint32_t length) : m_body(body, length)
{
    g_nOtherCells.fetch_add(1, std::memory_order_relaxed);
}
