/*
 * Renders formula text through CExcelFormulaParser with this record's tokens and cell.
 * GetFormulaText keeps the first result in an atomic pointer, while the two Render entry points
 * return a fresh text on each call and differ only in which SHRFMLA body they pass.
 */
#include "CExcelFormulaParser.h"
#include "CExcelRecordFormula.h"

#include <memory>

std::u16string CExcelRecordFormula::GetFormulaText(CExcelData* data, CExcelWorkBook* book, CExcelWorkSheet* sheet)
{
    // The preview's formula bar and a save may ask from two threads at once:
    // both may render, and the text kept first is the one every caller reads.
    const SRenderedText* kept = m_pRendered.load(std::memory_order_acquire);
    if (!kept) {
        auto rendered = std::make_unique<const SRenderedText>(RenderFormulaText(data, book, sheet));
        // On a lost race, compare_exchange loads the winner into kept and unique_ptr frees this
        // thread's text; the winner's text is freed in the destructor.
        if (m_pRendered.compare_exchange_strong(kept, rendered.get(), std::memory_order_acq_rel))
            kept = rendered.release();
    }
    return kept->text;
}

CExcelRecordFormula::SRenderedText CExcelRecordFormula::RenderFormulaText(CExcelData* data, CExcelWorkBook* book,
                                                                          CExcelWorkSheet* sheet) const
{
    return Render(m_pShared, data, book, sheet);
}

CExcelRecordFormula::SRenderedText CExcelRecordFormula::RenderMemberText(const CExcelRecordFormula& first,
                                                                         CExcelData* data, CExcelWorkBook* book,
                                                                         CExcelWorkSheet* sheet) const
{
    if (!first.m_pShared)
        return {};
    // Render uses this record's row, column and tokens, but first's SHRFMLA body.
    return Render(first.m_pShared, data, book, sheet);
}

CExcelRecordFormula::SRenderedText CExcelRecordFormula::Render(const CByteBuffer* shared, CExcelData* data,
                                                               CExcelWorkBook* book, CExcelWorkSheet* sheet) const
{
    // Null tokens are passed with length 0.
    const uint32_t available = m_pTokens ? m_nTokenLength : 0;
    CExcelFormulaParser parser;
    SRenderedText rendered;
    rendered.text =
        parser.ParseFormula(m_pTokens, available, m_nRow, m_nColumn, data, book, shared, m_pArray, sheet);
    rendered.isFormula = parser.RendersTheFormula();
    rendered.reach = parser.Reach();
    return rendered;
}
