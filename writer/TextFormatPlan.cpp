#include "TextFormatPlan.h"

#include "CExcelData.h"
#include "CExcelWorkBook.h"

#include <unordered_map>

namespace {

enum : uint8_t { kText = 1, kOther = 2 };
// Places the table keeps beside the formats cells end with: format 0 and
// those cells hold on their way to theirs (a text's "@" alone, a number's
// format alone, each put of its look).
constexpr size_t kPassingFormats = 40;

// How each XF of sheet is used: by texts, by other cells, rows or columns.
void NoteUses(const CExcelWorkSheet& sheet, std::unordered_map<uint16_t, uint8_t>& uses)
{
    auto note = [&uses](uint16_t xf, uint8_t how) { uses[xf] |= how; };
    for (const auto* r = sheet.m_LabelSSTList.m_pHead; r; r = r->m_pNext)
        note(r->GetXF(), kText);
    for (const auto* r = sheet.m_NumberList.m_pHead; r; r = r->m_pNext)
        note(r->GetXF(), kOther);
    for (const auto* r = sheet.m_RKList.m_pHead; r; r = r->m_pNext)
        note(r->GetXF(), kOther);
    for (const auto* r = sheet.m_FormulaList.m_pHead; r; r = r->m_pNext)
        note(r->GetXF(), kOther);
    for (const auto* r = sheet.m_BoolErrList.m_pHead; r; r = r->m_pNext)
        note(r->GetXF(), kOther);
    for (const auto* r = sheet.m_BlankList.m_pHead; r; r = r->m_pNext)
        note(r->GetXF(), kOther);
    for (const auto* r = sheet.m_MulBlankList.m_pHead; r; r = r->m_pNext)
        for (uint32_t k = 0; k < r->GetCellCount(); ++k)
            note(r->GetXF(k), kOther);
    for (const auto* r = sheet.m_ColInfoList.m_pHead; r; r = r->m_pNext)
        note(r->GetXF(), kOther);
    for (const auto* r = sheet.m_RowList.m_pHead; r; r = r->m_pNext)
        if (r->HasFormat())
            note(r->GetXF(), kOther);
}

} // namespace

bool TextFormatsOverflow(const CExcelData& data, size_t tableSize)
{
    // Workbooks of few XFs cannot overflow: their cells are not visited.
    size_t xfs = 0;
    for (const CExcelWorkBook* book = data.m_pWorkBookList->m_pHead; book; book = book->m_pNext)
        xfs += static_cast<size_t>(book->m_XFList.m_nCount);
    if (2 * xfs + kPassingFormats <= tableSize)
        return false;
    size_t needed = 0;
    for (const CExcelWorkBook* book = data.m_pWorkBookList->m_pHead; book; book = book->m_pNext) {
        std::unordered_map<uint16_t, uint8_t> uses;
        for (const CExcelWorkSheet* sheet = book->m_SheetList.m_pHead; sheet; sheet = sheet->m_pNext)
            NoteUses(*sheet, uses);
        for (const auto& [xf, how] : uses)
            needed += how == (kText | kOther) && book->GetNumberFormat(xf) != u"@" ? 2 : 1;
    }
    return needed + kPassingFormats > tableSize;
}
