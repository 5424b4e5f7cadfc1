/*
 * Keeps the substreams found by the BOF scan and answers lookups on them without walking the
 * linked chain. AddCopy links each copy into the chain and also records it in flat vectors: every
 * entry, the worksheet entries alone, and, for each globals entry, where its workbook's sheets
 * begin among the worksheets. The lookups binary-search those vectors, so entries must be added in
 * increasing order of start offset.
 */
#include "CExcelBOFRecord.h"

#include "CExcelWorkSheet.h"

#include <algorithm>
#include <string>

CExcelBOFRecordList::~CExcelBOFRecordList()
{
    // The vectors hold the same pointers as the chain, so only the chain is released here.
    DeleteChain(m_pHead, m_pTail, m_nCount);
}

void CExcelBOFRecordList::AddCopy(const CExcelBOFRecord& entry)
{
    auto* copy = new CExcelBOFRecord(entry);
    LinkAtTail(m_pHead, m_pTail, m_nCount, copy);
    m_Entries.push_back(copy);
    // A globals entry opens a workbook whose worksheets begin at the current end of m_Worksheets.
    // For example, the entries globals, sheet, sheet, globals, sheet give m_WorkbookFirstSheet {0,
    // 2}.
    if (copy->IsGlobals())
        m_WorkbookFirstSheet.push_back(m_Worksheets.size());
    else if (copy->IsWorksheet())
        m_Worksheets.push_back(copy);
}

CExcelWorkSheet* CExcelBOFRecordList::CreateWorkSheet(uint32_t sheetIndex, uint32_t workbookIndex) const
{
    // Worksheet entries before the first globals entry belong to no workbook.
    if (workbookIndex >= m_WorkbookFirstSheet.size())
        return nullptr;
    const size_t first = m_WorkbookFirstSheet[workbookIndex];
    // Workbook n's sheets run from its own start up to the next workbook's start, or to the end of
    // m_Worksheets for the last workbook. With {0, 2} and three worksheets, workbook 1 spans [2,
    // 3).
    const size_t end = workbookIndex + 1 < m_WorkbookFirstSheet.size() ? m_WorkbookFirstSheet[workbookIndex + 1]
                                                                      : m_Worksheets.size();
    // Starts are pushed in nondecreasing order, so end - first cannot underflow.
    if (sheetIndex >= end - first)
        return nullptr;
    const size_t number = first + sheetIndex;
    const CExcelBOFRecord* entry = m_Worksheets[number];
    auto* sheet = new CExcelWorkSheet;
    sheet->m_nStart = entry->m_nStart;
    sheet->m_nEnd = entry->m_nEnd;
    // The number counts across all workbooks, so sheet 0 of workbook 1 above is named "unknown2".
    const std::string name = "unknown" + std::to_string(number);
    sheet->SetName(std::u16string(name.begin(), name.end()));
    return sheet;
}

uint64_t CExcelBOFRecordList::NextStartAfter(uint64_t offset, uint64_t none) const
{
    // upper_bound finds the first entry whose start is strictly greater than offset, so an entry
    // starting exactly at offset is passed over.
    const auto next = std::upper_bound(m_Entries.begin(), m_Entries.end(), offset,
                                       [](uint64_t at, const CExcelBOFRecord* entry) { return at < entry->m_nStart; });
    return next != m_Entries.end() ? (*next)->m_nStart : none;
}

bool CExcelBOFRecordList::IsWorksheetStart(uint64_t offset) const
{
    const auto at = std::lower_bound(m_Worksheets.begin(), m_Worksheets.end(), offset,
                                     [](const CExcelBOFRecord* entry, uint64_t start) { return entry->m_nStart < start; });
    // lower_bound gives the first worksheet not starting before offset, and the equality test
    // confirms an exact match.
    return at != m_Worksheets.end() && (*at)->m_nStart == offset;
}
