#include "CExcelBOFRecord.h"

#include "CExcelWorkSheet.h"

#include <string>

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

CExcelWorkSheet* CExcelBOFRecordList::CreateWorkSheet(uint32_t sheetIndex, uint32_t workbookIndex) const
{
    int64_t workbook = -1;
    uint32_t inWorkbook = 0;
    uint32_t before = 0;
    for (const CExcelBOFRecord* entry = m_pHead; entry; entry = entry->m_pNext) {
        if (entry->IsGlobals()) {
            ++workbook;
            inWorkbook = 0;
        } else if (entry->IsWorksheet()) {
            if (inWorkbook == sheetIndex && workbook == int64_t{workbookIndex}) {
                auto* sheet = new CExcelWorkSheet;
                sheet->m_nStart = entry->m_nStart;
                sheet->m_nEnd = entry->m_nEnd;
                const std::string name = "unknown" + std::to_string(before);
                sheet->SetName(std::u16string(name.begin(), name.end()));
                return sheet;
            }
            ++inWorkbook;
            ++before;
        }
    }
    return nullptr;
}
