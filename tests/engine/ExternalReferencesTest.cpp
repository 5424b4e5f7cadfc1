/*
 * Tests EXTERNSHEET and SUPBOOK records, which turn a reference index into sheet names through a
 * CExcelWorkBook. An EXTERNSHEET body is a count word followed by six-byte references: a SUPBOOK
 * index, a first sheet and a last sheet. A name comes out only when the SUPBOOK describes the
 * workbook's own sheets and the sheets exist. The helpers put SUPBOOKs and named sheets straight
 * into the workbook's lists.
 */
#include "ByteBuilder.h"
#include "CExcelWorkBook.h"

#include <gtest/gtest.h>

namespace {

void AddSupBook(CExcelWorkBook& book, const std::vector<uint8_t>& body)
{
    book.m_SupBookList.Add(new CExcelRecordGWBSUPBOOK(body.data(), static_cast<uint32_t>(body.size())));
}

void AddSheet(CExcelWorkBook& book, const std::u16string& name)
{
    CExcelWorkSheet sheet;
    sheet.SetName(name);
    book.m_SheetList.AddCopy(sheet);
}

} // namespace

TEST(ExternSheet, DecodesOnlyTheReferencesThatFit)
{
    const std::vector<uint8_t> oneByte{3};
    // A one-byte body cannot hold the count word, so both the declared count and the decoded list
    // are zero.
    CExcelRecordGWBEXTERNSHEET tiny(oneByte.data(), 1);
    EXPECT_EQ(tiny.GetCount(), 0);
    EXPECT_EQ(tiny.m_RefList.m_nCount, 0);

    const std::vector<uint8_t> body = ByteBuilder{}.u16(3).u16(0).u16(1).u16(1).u16(0).u16(2).u16(2);
    // The body declares 3 references, but (14-2)/6 = 2 fit, so only two are decoded and index 2
    // has no reference.
    CExcelRecordGWBEXTERNSHEET lying(body.data(), 14);
    EXPECT_EQ(lying.GetCount(), 3);
    EXPECT_EQ(lying.m_RefList.m_nCount, 2);
    EXPECT_EQ(lying.GetReference(1)->GetFirstSheet(), 2u);
    EXPECT_EQ(lying.GetReference(2), nullptr);
}

TEST(ExternSheet, NamesTheSheetsOfInternalReferences)
{
    CExcelWorkBook book;
    for (auto name : {u"Alpha", u"Beta", u"Gamma"})
        AddSheet(book, name);
    AddSupBook(book, ByteBuilder{}.u16(3).u16(0x0401));       // the workbook's own sheets
    AddSupBook(book, ByteBuilder{}.u16(1).u16(0x3A01));       // an add-in
    const std::vector<uint8_t> body = ByteBuilder{}
                                          .u16(6)
                                          .u16(0).u16(2).u16(2)   // Gamma
                                          .u16(1).u16(0).u16(0)   // add-in
                                          .u16(0).u16(0).u16(2)   // Alpha:Gamma
                                          .u16(5).u16(0).u16(0)   // no such SUPBOOK
                                          .u16(0).u16(7).u16(7)   // no such sheet
                                          .u16(0).u16(1).u16(1);  // Beta
    CExcelRecordGWBEXTERNSHEET externSheet(body.data(), static_cast<uint32_t>(body.size()));
    // A range of sheets is joined with a colon. An unknown SUPBOOK, an add-in, a missing sheet, or
    // an index past the list (6) gives an empty string.
    const std::u16string expected[] = {u"Gamma", u"", u"Alpha:Gamma", u"", u"", u"Beta", u""};
    for (uint16_t i = 0; i < 7; ++i)
        EXPECT_EQ(externSheet.GetSheetName(i, &book), expected[i]) << i;
    EXPECT_EQ(externSheet.GetSheetName(0, nullptr), u"");
}

TEST(ExternSheet, SheetIndexesCountChartsAndModulesWhenKnownAndNameUnnamedSheets)
{
    CExcelWorkBook book;
    AddSheet(book, u"");
    AddSheet(book, u"Totals");
    // The bound-sheet names include a chart, so sheet index 2 resolves to Totals through them. An
    // empty name is shown as "unnamed".
    book.m_BoundSheetNames = {u"", u"Chart1", u"Totals"};
    AddSupBook(book, ByteBuilder{}.u16(3).u16(0x0401));
    const std::vector<uint8_t> body = ByteBuilder{}.u16(3).u16(0).u16(2).u16(2).u16(0).u16(0).u16(0).u16(0).u16(0).u16(2);
    CExcelRecordGWBEXTERNSHEET externSheet(body.data(), static_cast<uint32_t>(body.size()));
    EXPECT_EQ(externSheet.GetSheetName(0, &book), u"Totals");
    EXPECT_EQ(externSheet.GetSheetName(1, &book), u"unnamed");
    EXPECT_EQ(externSheet.GetSheetName(2, &book), u"unnamed:Totals");
    book.m_BoundSheetNames.clear(); // names from the sheet list alone
    // Reference 1 spans sheet 0 only, and sheet 0 of the sheet list has an empty name, so it still
    // reads "unnamed".
    EXPECT_EQ(externSheet.GetSheetName(1, &book), u"unnamed");
}

TEST(SupBook, ShortOrEmptyBodiesNameNothing)
{
    CExcelWorkBook book;
    AddSheet(book, u"Only");
    // An empty body, a three-byte body, and a body whose first word is zero all name no sheet.
    const std::vector<std::vector<uint8_t>> bodies = {{}, {1, 0, 1}, ByteBuilder{}.u16(0).u16(0x0401)};
    for (const auto& body : bodies) {
        CExcelRecordGWBSUPBOOK supbook(body.data(), static_cast<uint32_t>(body.size()));
        EXPECT_EQ(supbook.GetSheetName(0, &book), u"");
    }
}
