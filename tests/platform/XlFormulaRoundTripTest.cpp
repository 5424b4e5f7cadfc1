// Formulas given to the server as text come back, through the saved file and
// the project's own engine, as the same formula text (up to spacing).
#include "CExcelData.h"
#include "CExcelWorkBook.h"
#include "CFileParsingManager.h"
#include "TestFiles.h"
#include "Text.h"
#include "XlTestDriver.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Removes every space, including ones inside quoted sheet names and string literals; both sides of
// the comparison pass through it, so they stay comparable.
std::u16string WithoutSpaces(std::u16string text)
{
    std::erase(text, u' ');
    return text;
}

// The formula text of every FORMULA record of the first sheet named name, by row.
std::map<int, std::u16string> FormulasOf(CExcelData& data, const std::u16string& name)
{
    std::map<int, std::u16string> texts;
    CExcelWorkBook* book = data.m_pWorkBookList->m_pHead;
    // Only the first workbook in the list is searched, and every sheet in it with a matching name
    // contributes; a later match at the same row overwrites an earlier one.
    for (auto* sheet = book ? book->m_SheetList.m_pHead : nullptr; sheet; sheet = sheet->m_pNext) {
        if (sheet->GetName() != name)
            continue;
        for (auto* f = sheet->m_FormulaList.m_pHead; f; f = f->m_pNext)
            texts[f->GetRow()] = f->GetFormulaText(&data, book, sheet);
    }
    return texts;
}

} // namespace

TEST(XlFormulaRoundTrip, TheEngineRendersWhatTheServerCompiled)
{
    const std::u16string formulas[] = {
        u"A1*3+SUM(A1:A9)",
        u"IF(A1>1,\"big\",\"sm\"\"all\")",
        u"-A1%^2",
        u"(A1+B1)*C1",
        u"A1-(B1-C1)",
        u"$A$1+A$2+$B3",
        u"SUM($A$1:B$9,C3)",
        u"ROUND(PI(),4)",
        u"AVERAGE(A1,B2,C3,D4)",
        u"Data!A1+'My Sheet'!$B$2",
        u"SUM(Data!A1:B4)",
        u"TRUE",
        u"#DIV/0!",
        u"1.5E+20*0.125",
        u"{1,2;3,4}",
        u"CONCATENATE(\"a\",\"b\",\"c\")",
        u"NOT(AND(A1>0,B1<=2))",
        u"\"x\"&A1",
        u"COUNTIF(A1:A9,\">2\")",
    };
    CXlTestSession session;
    ASSERT_TRUE(session.CreateWorkbook());
    CDispatchRef sheet = session.Sheet(1);
    // The first sheet becomes Calc; the Data and My Sheet sheets exist so the cross-sheet formulas
    // name real sheets.
    ASSERT_TRUE(SUCCEEDED(CXlTestDriver::Put(sheet.get(), u"Name", Text(u"Calc"))));
    CDispatchRef data = session.AddSheetAtEnd();
    ASSERT_TRUE(SUCCEEDED(CXlTestDriver::Put(data.get(), u"Name", Text(u"Data"))));
    CDispatchRef spaced = session.AddSheetAtEnd();
    ASSERT_TRUE(SUCCEEDED(CXlTestDriver::Put(spaced.get(), u"Name", Text(u"My Sheet"))));
    int row = 1;
    for (const auto& formula : formulas)
        ASSERT_TRUE(SUCCEEDED(session.SetCellProperty(sheet.get(), row++, 5, u"Formula", Text(u"=" + formula))))
            << ToUtf8(formula);

    ScratchDir dir;
    const auto path = dir.path() / "formulas.xls";
    ASSERT_TRUE(SUCCEEDED(session.SaveAs(path.u16string())));

    CExcelData recovered;
    recovered.SetFileName(TextFromPath(path));
    ASSERT_TRUE(ParseSourceFile(&recovered));
    const auto texts = FormulasOf(recovered, u"Calc");
    // Equal counts mean no formula record appears that was not written.
    ASSERT_EQ(texts.size(), std::size(formulas));
    // Records count rows from 0, so the formula written at row 1 is looked up at row 0.
    row = 0;
    for (const auto& formula : formulas) {
        const auto found = texts.find(row++);
        ASSERT_NE(found, texts.end()) << ToUtf8(formula);
        // Both texts are converted to UTF-8 so that a mismatch prints readably.
        EXPECT_EQ(ToUtf8(WithoutSpaces(found->second)), ToUtf8(WithoutSpaces(formula)));
    }
}
