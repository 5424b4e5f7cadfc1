#include "CExcelBOFRecord.h"

CExcelBOFRecordList::~CExcelBOFRecordList()
{
    CExcelBOFRecord* entry = m_pHead;
    while (entry) {
        CExcelBOFRecord* next = entry->m_pNext;
        delete entry;
        entry = next;
    }
    m_pHead = m_pTail = nullptr;
    m_nCount = 0;
}

void CExcelBOFRecordList::AddCopy(const CExcelBOFRecord& entry)
{
    auto* copy = new CExcelBOFRecord(entry);
    copy->m_pNext = nullptr;
    if (!m_pHead)
        m_pHead = copy;
    else
        m_pTail->m_pNext = copy;
    m_pTail = copy;
    ++m_nCount;
}
