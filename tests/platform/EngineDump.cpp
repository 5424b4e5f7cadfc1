/*
 * Turns a workbook parsed by the engine into sorted text lines that can be compared with the other
 * readers' dumps. DumpWithEngine puts the path on a CExcelData, runs ParseSourceFile, then walks
 * every workbook and every sheet in list order, writing a "sheet" header followed by that sheet's
 * SheetLines. SheetLines reads the number, RK, shared-string label, bool/error, formula and
 * merged-cell lists into "cell", "fmt" and "merge" lines. EngineComparable removes the
 * column-width and row-height lines from another reader's dump, because the engine dump states
 * neither.
 */
#include "EngineDump.h"

#include "CExcelCelRange.h"
#include "CExcelData.h"
#include "CExcelWorkBook.h"
#include "CFileParsingManager.h"
#include "EngineCellLines.h"
#include "Text.h"
#include "XlsDump.h"

#include <algorithm>

namespace {

// The caller passes the kind letter and the value already joined, so Cell(3, 1, "n 2") gives "cell
// 3 1 n 2".
std::string Cell(uint16_t row, uint16_t column, const std::string& kindAndValue)
{
    return "cell " + std::to_string(row) + " " + std::to_string(column) + " " + kindAndValue;
}

void AddFormat(std::vector<std::string>& lines, uint16_t row, uint16_t column, const std::u16string& code)
{
    // General writes nothing, so only cells with some other code get a line; code "0.00" at row 2,
    // column 0 gives "fmt 2 0 0.00".
    if (code != u"General")
        lines.push_back("fmt " + std::to_string(row) + " " + std::to_string(column) + " " + ToUtf8(code));
}

// A formula's cached result as the other readers list it.
std::string FormulaResult(const CExcelRecordFormula& formula)
{
    // Booleans and errors print the code from FormulaResultCode. Every other kind, string
    // included, falls to the default and is written as text after "s ".
    switch (formula.GetResultKind()) {
    case CExcelRecordFormula::Number:
        return "n " + NumberText(formula.GetNumber());
    case CExcelRecordFormula::Boolean:
        return "b " + std::to_string(FormulaResultCode(formula));
    case CExcelRecordFormula::Error:
        return "e " + std::to_string(FormulaResultCode(formula));
    default:
        return "s " + ToUtf8(formula.GetString());
    }
}

std::vector<std::string> SheetLines(const CExcelWorkBook& book, const CExcelWorkSheet& sheet)
{
    std::vector<std::string> lines;
    // Each record list is singly linked from m_pHead through m_pNext. Number and RK records both
    // print as "n", so the output does not tell them apart.
    for (auto* r = sheet.m_NumberList.m_pHead; r; r = r->m_pNext) {
        lines.push_back(Cell(r->GetRow(), r->GetColumn(), "n " + NumberText(r->GetValue())));
        AddFormat(lines, r->GetRow(), r->GetColumn(), r->GetNumberFormat(&book));
    }
    for (auto* r = sheet.m_RKList.m_pHead; r; r = r->m_pNext) {
        lines.push_back(Cell(r->GetRow(), r->GetColumn(), "n " + NumberText(r->GetValue())));
        AddFormat(lines, r->GetRow(), r->GetColumn(), r->GetNumberFormat(&book));
    }
    for (auto* r = sheet.m_LabelSSTList.m_pHead; r; r = r->m_pNext) {
        bool found = false;
        // found reports whether the index resolved in the shared string table. A label whose index
        // is missing becomes "cell r c lost" instead of "s" text.
        const std::u16string text = book.GetSSTString(r->GetSSTIndex(), found);
        lines.push_back(Cell(r->GetRow(), r->GetColumn(), found ? "s " + ToUtf8(text) : "lost"));
        AddFormat(lines, r->GetRow(), r->GetColumn(), book.GetNumberFormat(r->GetXF()));
    }
    for (auto* r = sheet.m_BoolErrList.m_pHead; r; r = r->m_pNext) {
        const std::string kind = r->IsError() ? "e " : "b ";
        lines.push_back(Cell(r->GetRow(), r->GetColumn(), kind + std::to_string(r->GetValue())));
        AddFormat(lines, r->GetRow(), r->GetColumn(), book.GetNumberFormat(r->GetXF()));
    }
    for (auto* r = sheet.m_FormulaList.m_pHead; r; r = r->m_pNext) {
        lines.push_back(Cell(r->GetRow(), r->GetColumn(), FormulaResult(*r)));
        AddFormat(lines, r->GetRow(), r->GetColumn(), r->GetNumberFormat(&book));
    }
    for (auto* r = sheet.m_MergedCellsList.m_pHead; r; r = r->m_pNext) {
        // One merged-cells record can hold several ranges. Only indexes that GetRange fills are
        // written, in the order first row, last row, first column, last column.
        for (uint16_t i = 0; i < r->GetRangeCount(); ++i) {
            CExcelCelRange8 range;
            if (r->GetRange(i, range))
                lines.push_back("merge " + std::to_string(range.GetFirstRow()) + " " +
                                std::to_string(range.GetLastRow()) + " " + std::to_string(range.GetFirstColumn()) +
                                " " + std::to_string(range.GetLastColumn()));
        }
    }
    // The sort is by string, so "cell 10 …" comes before "cell 2 …". All "cell" lines come before
    // the "fmt" lines, which come before the "merge" lines, whatever order the lists were in.
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

std::optional<std::vector<std::string>> DumpWithEngine(const std::filesystem::path& path)
{
    CExcelData data;
    data.SetFileName(TextFromPath(path));
    // A failed parse gives nullopt, which is kept apart from an empty vector; an empty vector
    // means a file that parsed but had no sheets.
    if (!ParseSourceFile(&data))
        return std::nullopt;
    std::vector<std::string> out;
    for (auto* book = data.m_pWorkBookList->m_pHead; book; book = book->m_pNext) {
        for (auto* sheet = book->m_SheetList.m_pHead; sheet; sheet = sheet->m_pNext) {
            out.push_back("sheet " + ToUtf8(sheet->GetName()));
            const auto lines = SheetLines(*book, *sheet);
            out.insert(out.end(), lines.begin(), lines.end());
        }
    }
    return out;
}

std::vector<std::string> EngineComparable(const std::vector<std::string>& lines)
{
    std::vector<std::string> kept;
    // rfind with position 0 can only match at the start, so this is a starts-with test. "colw 1 …"
    // is dropped and "cell …" is kept.
    for (const auto& line : lines)
        if (line.rfind("colw ", 0) != 0 && line.rfind("rowh ", 0) != 0)
            kept.push_back(line);
    return kept;
}
