#include "CXlBook.h"
#include "CXlFormulaCompiler.h"
#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "XlArea.h"

// The automation server's text readers. Input: UTF-16LE text, a cell
// address, a line feed, then formula text. The address is read as Range
// reads it; the formula is compiled for that cell (or C3) of a book of
// three sheets, plain, as an array formula, and filled one row and column
// on.
void FuzzAutomationFormula(const uint8_t* data, size_t size)
{
    CFuzzRun run;
    const std::u16string text = FuzzUtf16(data, size);
    const size_t split = text.find(u'\n');
    const std::u16string_view address = std::u16string_view(text).substr(0, split);
    const std::u16string_view formula =
        split == std::u16string::npos ? std::u16string_view(text) : std::u16string_view(text).substr(split + 1);
    size_t used = 0;
    ParseColumnLetters(address, &used);
    FuzzCheck(used <= address.size(), "column letters read beyond the text");
    const auto area = ParseAreaAddress(address);
    if (area) {
        FuzzCheck(area->firstRow <= area->lastRow && area->lastRow < kXlRowCount, "an address outside the rows");
        FuzzCheck(area->firstCol <= area->lastCol && area->lastCol < kXlColumnCount, "an address outside the columns");
    }
    CXlBook book(u"Book1");
    book.AddSheet(0);
    book.RenameSheet(book.AddSheet(1), u"My Sheet");
    book.AddSheet(2);
    const uint32_t row = area ? area->firstRow : 2;
    const uint32_t col = area ? area->firstCol : 2;
    const SXlFormulaPlace places[] = {
        {&book, book.Sheet(0), row, col, 0, 0, false},
        {&book, book.Sheet(1), row, col, 0, 0, true},
        {&book, book.Sheet(2), row, col, 1, 1, false},
    };
    for (const SXlFormulaPlace& place : places) {
        SXlFormula out;
        CompileFormula(formula, place, out);
    }
}
