/*
 * Walks the BOF list from its head and appends a new workbook, with the entry's start, end and
 * supplied flag, for each globals entry.
 */
#include "CExcelProcessData.h"

#include "CExcelBOFRecord.h"
#include "CExcelData.h"
#include "CExcelWorkBook.h"

void CExcelProcessData::BuildWorkBooks(CExcelData* data)
{
    // A null data or list adds nothing.
    if (!data || !data->m_pBOFList || !data->m_pWorkBookList)
        return;
    for (const CExcelBOFRecord* entry = data->m_pBOFList->m_pHead; entry; entry = entry->m_pNext) {
        if (!entry->IsGlobals())
            continue;
        auto* workbook = new CExcelWorkBook;
        workbook->m_nStart = entry->m_nStart;
        workbook->m_nEnd = entry->m_nEnd;
        workbook->m_bSupplied = entry->m_bSupplied;
        data->m_pWorkBookList->Add(workbook);
    }
}
