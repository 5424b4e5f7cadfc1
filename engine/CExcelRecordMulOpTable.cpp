/*
 * Gives a TABLE record's range and turns the row and column words of its input cells into A1 text
 * through CExcelCelRange::CellText.
 */
#include "CExcelRecordMulOpTable.h"

#include "CExcelCelRange.h"

void CExcelRecordMulOpTable::GetRange(CExcelCelRange& range) const
{
    range.SetData(m_body);
}

std::u16string CExcelRecordMulOpTable::GetFirstInputText() const
{
    return CExcelCelRange::CellText(GetFirstInputRow(), GetFirstInputColumn());
}

std::u16string CExcelRecordMulOpTable::GetSecondInputText() const
{
    return CExcelCelRange::CellText(GetSecondInputRow(), GetSecondInputColumn());
}
