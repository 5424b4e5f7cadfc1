#include "CExcelWorkSheet.h"

CExcelWorkSheetList::~CExcelWorkSheetList()
{
    CExcelWorkSheet* sheet = m_pHead;
    while (sheet) {
        CExcelWorkSheet* next = sheet->m_pNext;
        delete sheet;
        sheet = next;
    }
    m_pHead = m_pTail = nullptr;
    m_nCount = 0;
}

void CExcelWorkSheetList::AddCopy(const CExcelWorkSheet& sheet)
{
    auto* copy = new CExcelWorkSheet;
    copy->SetName(sheet.GetName());
    copy->m_nStart = sheet.m_nStart;
    copy->m_nEnd = sheet.m_nEnd;
    copy->m_nVisibility = sheet.m_nVisibility;
    if (!m_pHead)
        m_pHead = copy;
    else
        m_pTail->m_pNext = copy;
    m_pTail = copy;
    ++m_nCount;
}

std::u16string CExcelWorkSheetList::GetName(uint16_t n) const
{
    uint16_t position = 0;
    for (const CExcelWorkSheet* sheet = m_pHead; sheet; sheet = sheet->m_pNext, ++position)
        if (position == n)
            return sheet->GetName();
    return {};
}
