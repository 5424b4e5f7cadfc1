#include "CExcelFormulaParser.h"
#include "CExcelRecordFormula.h"

std::u16string CExcelRecordFormula::GetFormulaText(CExcelData* data, CExcelWorkBook* book, CExcelWorkSheet* sheet)
{
    // The preview's formula bar and a save may ask from two threads at once:
    // the text is rendered by the first and only read afterwards.
    std::call_once(m_formulaRendered, [&] {
        SRenderedText rendered = RenderFormulaText(data, book, sheet);
        m_strFormula = std::move(rendered.text);
        m_bTextIsFormula = rendered.isFormula;
    });
    return m_strFormula;
}

CExcelRecordFormula::SRenderedText CExcelRecordFormula::RenderFormulaText(CExcelData* data, CExcelWorkBook* book,
                                                                          CExcelWorkSheet* sheet) const
{
    const uint32_t available = m_pTokens ? m_nTokenLength : 0;
    CExcelFormulaParser parser;
    SRenderedText rendered;
    rendered.text =
        parser.ParseFormula(m_pTokens, available, m_nRow, m_nColumn, data, book, m_pShared, m_pArray, sheet);
    rendered.isFormula = parser.RendersTheFormula();
    return rendered;
}
