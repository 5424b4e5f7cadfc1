/*
 * Wraps a MERGEDCELLS body and reads its merged ranges on request, each one 8 bytes after the
 * 2-byte count.
 */
#include "CExcelRecordMERGEDCELLS.h"

#include "CExcelCelRange.h"
#include "ParseState.h"

namespace {

constexpr uint32_t kRangeSize = 8;
constexpr uint32_t kFirstRange = 2;

} // namespace

CExcelRecordMERGEDCELLS::CExcelRecordMERGEDCELLS(const uint8_t* body, uint16_t length)
    : m_body(body, length)
{
    g_nOtherCells.fetch_add(1, std::memory_order_relaxed);
}

bool CExcelRecordMERGEDCELLS::GetRange(uint16_t i, CExcelCelRange8& range) const
{
    // Range 3 starts at byte 2 + 8 × 3 = 26, so it is read only when the body holds at least 34
    // bytes.
    const uint32_t offset = kFirstRange + kRangeSize * i;
    if (i >= GetRangeCount() || m_body.GetPayloadSize() < offset + kRangeSize)
        return false;
    range.SetData(m_body.GetData() + offset);
    return true;
}
