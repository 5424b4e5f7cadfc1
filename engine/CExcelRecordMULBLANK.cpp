#include "CExcelRecordMULBLANK.h"

#include <algorithm>

uint32_t CExcelRecordMULBLANK::GetCellCount() const
{
    // Row, first column and last column take 6 bytes; each cell 2.
    const uint32_t length = GetLength();
    const uint32_t inBody = length >= 6 ? (length - 6) / 2 : 0;
    const uint32_t first = GetFirstColumn();
    const uint32_t last = GetLastColumn();
    return last >= first ? std::min(inBody, last - first + 1) : inBody;
}
