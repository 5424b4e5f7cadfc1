#include "CExcelFormulaParser.h"
#include "CExcelRecordFormula.h"

std::u16string CExcelRecordFormula::GetFormulaText(CExcelData* data, CExcelWorkBook* book, CExcelWorkSheet* sheet)
{
    // The preview's formula bar and a save may ask from two threads at once:
    // the text is rendered by the first and only read afterwards.
    std::call_once(m_formulaRendered, [&] {
        const std::vector<uint8_t> tokens = GetTokens();
        const uint32_t available = static_cast<uint32_t>(tokens.size());
        CExcelFormulaParser parser;
        m_strFormula = parser.ParseFormula(tokens.data(), available, m_nRow, m_nColumn, data, book, m_pShared,
                                           m_pArray, sheet);
        m_bTextIsFormula = parser.RendersTheFormula();
    });
    return m_strFormula;
}
