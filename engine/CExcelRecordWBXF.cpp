/*
 * Builds an XF record over exactly its 20-byte body; its fields are read through the header's
 * offset table.
 */
#include "CExcelRecordWBXF.h"

CExcelRecordWBXF::CExcelRecordWBXF(const uint8_t* body) : m_Body(body, kBodyLength)
{
}
