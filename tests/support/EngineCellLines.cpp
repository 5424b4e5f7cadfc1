/*
 * Runs the engine's parser on a file and flattens what it recovered into sorted text lines, one
 * per cell, so tests can compare results as plain strings. ParseWithEngine yields the CExcelData
 * that CellLines walks: each workbook, then each sheet, then one record list per cell kind.
 * CellLineNumber and FormulaResultCode render values the same way for these lines and for the
 * round-trip comparison.
 */
#include "EngineCellLines.h"

#include "CExcelData.h"
#include "CFileParsingManager.h"
#include "CExcelWorkBook.h"
#include "Text.h"

#include <algorithm>
#include <bit>
#include <cstdio>

std::unique_ptr<CExcelData> ParseWithEngine(const std::filesystem::path& file)
{
    auto data = std::make_unique<CExcelData>();
    data->SetFileName(TextFromPath(file));
    if (!ParseSourceFile(data.get()))
        return nullptr;
    return data;
}

std::string CellLineNumber(double value)
{
    char text[40];
    // %.17g prints enough significant digits to read back the same double, e.g. 0.1 prints as
    // 0.10000000000000001; 40 characters hold any such text.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

uint8_t FormulaResultCode(const CExcelRecordFormula& formula)
{
    // Reinterprets the cached number's bits and keeps bits 16 to 23, the third byte counted from
    // the low end.
    return static_cast<uint8_t>(std::bit_cast<uint64_t>(formula.GetNumber()) >> 16);
}

std::vector<std::string> CellLines(CExcelData& data)
{
    std::vector<std::string> lines;
    for (CExcelWorkBook* book = data.m_pWorkBookList->m_pHead; book; book = book->m_pNext) {
        for (CExcelWorkSheet* sheet = book->m_SheetList.m_pHead; sheet; sheet = sheet->m_pNext) {
            const std::string name = ToUtf8(sheet->GetName()) + "!";
            // Each line starts "Sheet!row column " with the numbers as the records hold them.
            auto at = [&](uint16_t row, uint16_t column) {
                return name + std::to_string(row) + " " + std::to_string(column) + " ";
            };
            for (auto* r = sheet->m_NumberList.m_pHead; r; r = r->m_pNext)
                lines.push_back(at(r->GetRow(), r->GetColumn()) + "n " + CellLineNumber(r->GetValue()));
            for (auto* r = sheet->m_RKList.m_pHead; r; r = r->m_pNext)
                lines.push_back(at(r->GetRow(), r->GetColumn()) + "n " + CellLineNumber(r->GetValue()));
            for (auto* r = sheet->m_LabelSSTList.m_pHead; r; r = r->m_pNext) {
                bool found = false;
                lines.push_back(at(r->GetRow(), r->GetColumn()) + "s " +
                                ToUtf8(book->GetSSTString(r->GetSSTIndex(), found)));
            }
            for (auto* r = sheet->m_BoolErrList.m_pHead; r; r = r->m_pNext)
                lines.push_back(at(r->GetRow(), r->GetColumn()) + (r->IsError() ? "e " : "b ") +
                                std::to_string(r->GetValue()));
            for (auto* r = sheet->m_FormulaList.m_pHead; r; r = r->m_pNext)
                lines.push_back(at(r->GetRow(), r->GetColumn()) + "f " +
                                ToUtf8(r->GetFormulaText(&data, book, sheet)));
        }
    }
    // Sorting makes the result independent of list order, but it is textual: row 10 sorts before
    // row 2.
    std::sort(lines.begin(), lines.end());
    return lines;
}
