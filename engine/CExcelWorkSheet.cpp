/*
 * Keeps the workbook's chain of sheets: AddCopy appends a fresh sheet that takes another sheet's
 * name, offsets, visibility and type, and GetName walks the chain from its head to a given
 * position.
 */
#include "CExcelWorkSheet.h"

CExcelWorkSheetList::~CExcelWorkSheetList()
{
    DeleteChain(m_pHead, m_pTail, m_nCount);
}

void CExcelWorkSheetList::AddCopy(const CExcelWorkSheet& sheet)
{
    auto* copy = new CExcelWorkSheet;
    copy->SetName(sheet.GetName());
    copy->m_nStart = sheet.m_nStart;
    copy->m_nEnd = sheet.m_nEnd;
    copy->m_nVisibility = sheet.m_nVisibility;
    copy->m_nSheetType = sheet.m_nSheetType;
    LinkAtTail(m_pHead, m_pTail, m_nCount, copy);
}

std::u16string CExcelWorkSheetList::GetName(uint16_t n) const
{
    uint16_t position = 0;
    // Positions count from 0 at the head. Any n past the last sheet falls through to empty text,
    // which a sheet's own GetName never answers.
    for (const CExcelWorkSheet* sheet = m_pHead; sheet; sheet = sheet->m_pNext, ++position)
        if (position == n)
            return sheet->GetName();
    return {};
}
