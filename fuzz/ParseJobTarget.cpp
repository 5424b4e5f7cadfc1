#include "CExcelData.h"
#include "CExcelRecordFormula.h"
#include "CExcelWorkBook.h"
#include "CFileParsingManager.h"
#include "FuzzSupport.h"
#include "FuzzTargets.h"

// The whole parse, as the parse worker runs it, on a source file of the
// input's bytes: the stream copy, the scan, the globals walk and every
// worksheet; then every formula's text and every value text, as the preview
// asks for them. The source must come out unchanged.
void FuzzParseJob(const uint8_t* data, size_t size)
{
    CFuzzRun run;
    const std::u16string path = WriteFuzzInput("source.xls", data, size);
    {
        CExcelData excel;
        excel.SetFileName(path);
        ParseSourceFile(&excel);
        for (CExcelWorkBook* book = excel.m_pWorkBookList->m_pHead; book; book = book->m_pNext) {
            for (CExcelWorkSheet* sheet = book->m_SheetList.m_pHead; sheet; sheet = sheet->m_pNext) {
                for (CExcelRecordFormula* formula = sheet->m_FormulaList.m_pHead; formula; formula = formula->m_pNext) {
                    formula->GetFormulaText(&excel, book, sheet);
                    formula->GetValueText(book);
                    formula->GetNumberFormat(book);
                }
            }
        }
    }
    FuzzCheck(FuzzInputUnchanged("source.xls", data, size), "the parse changed its source file");
}
