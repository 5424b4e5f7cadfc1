#include "TextFormatPlan.h"

#include "CExcelData.h"
#include "CExcelWorkBook.h"
#include "XlFormatValues.h"

#include <unordered_map>

namespace {

enum : uint8_t { kText = 1, kOther = 2 };
// Places the table keeps beside the formats cells end with: format 0 and
// those cells hold on their way to theirs (a text's "@" alone, a number's
// format alone, each put of its look).
constexpr size_t kPassingFormats = 40;

using XfUses = std::unordered_map<uint16_t, uint8_t>;

// Notes how the XF of every record of a list is used.
template <typename Record>
void NoteList(const Record* head, uint8_t how, XfUses& uses)
{
    for (; head; head = head->m_pNext)
        uses[head->GetXF()] |= how;
}

// How each XF of sheet is used: by texts, by other cells, rows or columns.
void NoteUses(const CExcelWorkSheet& sheet, XfUses& uses)
{
    NoteList(sheet.m_LabelSSTList.m_pHead, kText, uses);
    NoteList(sheet.m_NumberList.m_pHead, kOther, uses);
    NoteList(sheet.m_RKList.m_pHead, kOther, uses);
    NoteList(sheet.m_FormulaList.m_pHead, kOther, uses);
    NoteList(sheet.m_BoolErrList.m_pHead, kOther, uses);
    NoteList(sheet.m_BlankList.m_pHead, kOther, uses);
    NoteList(sheet.m_ColInfoList.m_pHead, kOther, uses);
    for (const auto* r = sheet.m_MulBlankList.m_pHead; r; r = r->m_pNext)
        for (uint32_t k = 0; k < r->GetCellCount(); ++k)
            uses[r->GetXF(k)] |= kOther;
    for (const auto* r = sheet.m_RowList.m_pHead; r; r = r->m_pNext)
        if (r->HasFormat())
            uses[r->GetXF()] |= kOther;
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
        XfUses uses;
        for (const CExcelWorkSheet* sheet = book->m_SheetList.m_pHead; sheet; sheet = sheet->m_pNext)
            NoteUses(*sheet, uses);
        for (const auto& [xf, how] : uses)
            needed += how == (kText | kOther) && book->GetNumberFormat(xf) != kXlTextNumberFormat ? 2 : 1;
    }
    return needed + kPassingFormats > tableSize;
}
