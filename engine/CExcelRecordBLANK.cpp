/*
 * Constructing a BLANK cell adds one to the global other-cell count.
 */
#include "CExcelRecordBLANK.h"

#include "ParseState.h"

CExcelRecordBLANK::CExcelRecordBLANK(const uint8_t* body) : m_body(body)
{
    g_nOtherCells.fetch_add(1, std::memory_order_relaxed);
}
