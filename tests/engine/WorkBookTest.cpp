/*
 * Checks that a worksheet list keeps copies of sheet offsets, visibility and names, and that a
 * workbook with no shared strings finds none.
 */
#include "CExcelWorkBook.h"

#include <gtest/gtest.h>

TEST(WorkSheetList, CopiesNameOffsetsAndVisibility)
{
    CExcelWorkSheetList list;
    CExcelWorkSheet unnamed;
    unnamed.m_nStart = 100;
    unnamed.m_nEnd = 300;
    unnamed.m_nVisibility = 2;
    list.AddCopy(unnamed);
    CExcelWorkSheet named;
    named.SetName(u"Data");
    list.AddCopy(named);

    ASSERT_EQ(list.m_nCount, 2);
    // A sheet with no name set is reported as unnamed, and an index past the last sheet gives an
    // empty string.
    EXPECT_EQ(list.GetName(0), u"unnamed");
    EXPECT_EQ(list.GetName(1), u"Data");
    EXPECT_EQ(list.GetName(2), u"");
    EXPECT_EQ(list.m_pHead->m_nStart, 100u);
    EXPECT_EQ(list.m_pHead->m_nEnd, 300u);
    EXPECT_EQ(list.m_pHead->m_nVisibility, 2);
    // Two copies leave the head linked straight to the tail.
    EXPECT_EQ(list.m_pHead->m_pNext, list.m_pTail);
}

TEST(WorkBook, WithoutSharedStringsEveryIndexIsMissing)
{
    CExcelWorkBook book;
    bool found = true;
    // With no SST the table is empty, so index 0 gives an empty string and clears found.
    EXPECT_EQ(book.GetSSTString(0, found), u"");
    EXPECT_FALSE(found);
}
