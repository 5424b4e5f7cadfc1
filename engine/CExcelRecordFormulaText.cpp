#include "CExcelFormulaParser.h"
#include "CExcelRecordFormula.h"

std::u16string CExcelRecordFormula::GetFormulaText(CExcelData* data, CExcelWorkBook* book, CExcelWorkSheet* sheet)
{
    if (m_bFormulaComputed)
        return m_strFormula;
    const std::vector<uint8_t> tokens = GetTokens();
    const uint32_t available = static_cast<uint32_t>(tokens.size());
    CExcelFormulaParser parser;
    m_strFormula = parser.ParseFormula(tokens.data(), available, m_nRow, m_nColumn, data, book, m_pShared,
                                       m_pArray, sheet);
    m_bTextIsFormula = parser.RendersTheFormula();
    m_bFormulaComputed = true;
    return m_strFormula;
}
