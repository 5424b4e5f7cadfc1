#include "CExcelBOFRecord.h"
#include "CExcelData.h"
#include "CExcelProcessData.h"
#include "CExcelRecordFormula.h"
#include "CExcelScanFile.h"
#include "CExcelWorkBook.h"
#include "CExcelWorkSheetParser.h"
#include "FuzzSupport.h"
#include "FuzzTargets.h"

namespace {

// Reads back what the walk built, so a broken list or table shows.
void ReadBack(const CExcelWorkBook& book)
{
    bool found = true;
    for (uint32_t i = 0; found; ++i)
        book.GetSSTString(i, found);
    uint32_t xf = 0;
    for (const CExcelRecordWBXF* record = book.m_XFList.m_pHead; record; record = record->m_pNext, ++xf)
        book.GetNumberFormat(xf);
    for (uint32_t i = 0; i < 8; ++i) {
        book.GetFontByIndex(i);
        book.GetDefinedName(i);
        book.GetBoundSheetName(i);
    }
    for (const CExcelWorkSheet* sheet = book.m_SheetList.m_pHead; sheet; sheet = sheet->m_pNext)
        sheet->GetName();
}

// Finds the substreams and walks the globals as a parse does, with the
// input as the Workbook stream copy (copied) or as the raw source file.
// The data removes a stream copy when it goes, so each walk writes the
// input anew.
std::u16string Walk(CExcelData& excel, const uint8_t* data, size_t size, bool copied)
{
    const std::u16string path = WriteFuzzInput("workbook.bin", data, size);
    excel.SetFileName(copied ? path + u".source" : path);
    if (copied)
        excel.SetWorkingFileName(path);
    CExcelScanFile scan;
    scan.SetFileName(path);
    scan.ScanBOFRecords(&excel);
    CExcelProcessData().BuildWorkBooks(&excel);
    FuzzCheck(scan.ScanWorkBooks(&excel), "the globals walk stopped without a stop request");
    return path;
}

// Renders what the worksheet parse built, as the preview does.
void ReadCells(CExcelData& excel)
{
    for (CExcelWorkBook* book = excel.m_pWorkBookList->m_pHead; book; book = book->m_pNext)
        for (CExcelWorkSheet* sheet = book->m_SheetList.m_pHead; sheet; sheet = sheet->m_pNext)
            for (CExcelRecordFormula* formula = sheet->m_FormulaList.m_pHead; formula; formula = formula->m_pNext) {
                formula->GetFormulaText(&excel, book, sheet);
                formula->GetValueText(book);
            }
}

} // namespace

// The globals walk and shared-string rebuild on a working file of the
// input's bytes.
void FuzzGlobalsWalk(const uint8_t* data, size_t size)
{
    CFuzzRun run;
    for (bool copied : {true, false}) {
        CExcelData excel;
        Walk(excel, data, size, copied);
        for (const CExcelWorkBook* book = excel.m_pWorkBookList->m_pHead; book; book = book->m_pNext)
            ReadBack(*book);
    }
}

// The worksheet parse after the walk, on the same working file: with the
// input as a stream copy the sheets start at their BOUNDSHEET positions,
// which the file's bytes choose freely.
void FuzzWorksheets(const uint8_t* data, size_t size)
{
    CFuzzRun run;
    for (bool copied : {true, false}) {
        CExcelData excel;
        const std::u16string path = Walk(excel, data, size, copied);
        CExcelWorkSheetParser parser;
        parser.SetFileName(path);
        parser.SetData(&excel);
        parser.ParseAllSheets();
        ReadCells(excel);
    }
}
