/*
 * Decodes an RK cell's row, column, XF and still-encoded RK word when it is built, and counts the
 * cell as numeric. The value is decoded only on request. A sheet's RK cells sit in a list that
 * takes over the heap records it is given.
 */
#include "CExcelRecordRKVALUE.h"

#include "CDataConversion.h"
#include "CDataReader.h"
#include "CExcelWorkBook.h"
#include "CTList.h"
#include "ParseState.h"

CExcelRecordRKVALUE::CExcelRecordRKVALUE(const uint8_t* body)
{
    const CDataReader reader;
    m_nRow = reader.ReadWord(body);
    m_nColumn = reader.ReadWord(body + 2);
    m_nXF = reader.ReadWord(body + 4);
    m_nRK = reader.ReadDWord(body + 6);
    g_nNumericCells.fetch_add(1, std::memory_order_relaxed);
}

double CExcelRecordRKVALUE::GetValue() const
{
    // The RK word is split back into its four little-endian bytes because DecodeRK takes raw
    // bytes.
    const uint8_t bytes[4] = {static_cast<uint8_t>(m_nRK), static_cast<uint8_t>(m_nRK >> 8),
                              static_cast<uint8_t>(m_nRK >> 16), static_cast<uint8_t>(m_nRK >> 24)};
    return CDataConversion::DecodeRK(bytes);
}

std::u16string CExcelRecordRKVALUE::GetNumberFormat(const CExcelWorkBook* book) const
{
    return book ? book->GetNumberFormat(m_nXF) : CExcelRecordWBFORMAT::GetFormatCode(nullptr, 0);
}

CExcelRecordRKVALUEList::~CExcelRecordRKVALUEList()
{
    DeleteChain(m_pHead, m_pTail);
}

void CExcelRecordRKVALUEList::Add(CExcelRecordRKVALUE* record)
{
    LinkAtTail(m_pHead, m_pTail, record);
}

uint32_t CExcelRecordRKVALUEList::GetCount() const
{
    return ChainLength(m_pHead);
}
