/*
 * Decodes a NUMBER cell's fields once, when it is built, and adds it to the shared numeric-cell
 * tally. A sheet's NUMBER cells are kept in an owning linked list whose nodes are heap copies.
 */
#include "CExcelRecordNUMBER.h"

#include "CDataReader.h"
#include "CExcelWorkBook.h"
#include "CTList.h"
#include "ParseState.h"

#include <bit>

CExcelRecordNUMBER::CExcelRecordNUMBER(const uint8_t* body)
{
    const CDataReader reader;
    m_nRow = reader.ReadWord(body);
    m_nColumn = reader.ReadWord(body + 2);
    m_nXF = reader.ReadWord(body + 4);
    const uint64_t low = reader.ReadDWord(body + 6);
    const uint64_t high = reader.ReadDWord(body + 10);
    // The two little-endian 32-bit halves are joined, low half first, into the 64-bit pattern of
    // the IEEE double.
    m_dValue = std::bit_cast<double>(low | (high << 32));
    g_nNumericCells.fetch_add(1, std::memory_order_relaxed);
}

CExcelRecordNUMBER::CExcelRecordNUMBER(const CExcelRecordNUMBER& other)
    : m_nRow(other.m_nRow), m_nColumn(other.m_nColumn), m_nXF(other.m_nXF), m_dValue(other.m_dValue)
{
}

std::u16string CExcelRecordNUMBER::GetNumberFormat(const CExcelWorkBook* book) const
{
    // Without a workbook the format falls back to built-in code 0.
    return book ? book->GetNumberFormat(m_nXF) : CExcelRecordWBFORMAT::GetFormatCode(nullptr, 0);
}

CExcelRecordNUMBERList::~CExcelRecordNUMBERList()
{
    DeleteChain(m_pHead, m_pTail);
}

void CExcelRecordNUMBERList::Add(const CExcelRecordNUMBER& record)
{
    LinkAtTail(m_pHead, m_pTail, new CExcelRecordNUMBER(record));
}

void CExcelRecordNUMBERList::AddAll(const CExcelRecordNUMBERList& other)
{
    // Each record of other is copied, so the two lists keep separate nodes.
    for (const CExcelRecordNUMBER* record = other.m_pHead; record; record = record->m_pNext)
        Add(*record);
}

uint32_t CExcelRecordNUMBERList::GetCount() const
{
    return ChainLength(m_pHead);
}
