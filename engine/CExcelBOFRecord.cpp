#include "CExcelBOFRecord.h"

#include "CExcelWorkSheet.h"

#include <string>

CExcelBOFRecordList::~CExcelBOFRecordList()
{
    DeleteChain(m_pHead, m_pTail, m_nCount);
}

void CExcelBOFRecordList::AddCopy(const CExcelBOFRecord& entry)
{
    LinkAtTail(m_pHead, m_pTail, m_nCount, new CExcelBOFRecord(entry));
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
