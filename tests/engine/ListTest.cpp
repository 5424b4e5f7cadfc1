/*
 * Checks how CTList links and owns its elements, using an Item whose destructor counts deletions
 * in g_destroyed, reset before each count. Also checks that CExcelBOFRecordList::AddCopy stores
 * separate copies rather than the caller's object.
 */
#include "CExcelBOFRecord.h"
#include "CTList.h"

#include <gtest/gtest.h>

namespace {

int g_destroyed = 0;

struct Item {
    explicit Item(int v) : value(v) {}
    virtual ~Item() { ++g_destroyed; }
    int value;
    // The link CTList follows, and sets when appending at the tail.
    Item* m_pNext = nullptr;
};

} // namespace

TEST(TList, AppendLinksAtTheTail)
{
    CTList<Item> list;
    auto* first = new Item(1);
    list.Add(first);
    EXPECT_EQ(list.m_pHead, first);
    EXPECT_EQ(list.m_pTail, first);
    auto* second = new Item(2);
    list.Add(second);
    EXPECT_EQ(first->m_pNext, second);
    EXPECT_EQ(list.m_pTail, second);
    EXPECT_EQ(list.m_nCount, 2);
}

TEST(TList, DestructionDeletesEachElementOnce)
{
    g_destroyed = 0;
    {
        CTList<Item> list;
        for (int i = 0; i < 3; ++i)
            list.Add(new Item(i));
    }
    // Leaving the scope destroys the list, which deletes each of the three items exactly once.
    EXPECT_EQ(g_destroyed, 3);

    g_destroyed = 0;
    CTList<Item> list;
    list.Add(new Item(7));
    list.RemoveAll();
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(list.m_pHead, nullptr);
    EXPECT_EQ(list.m_pTail, nullptr);
    EXPECT_EQ(list.m_nCount, 0);
}

TEST(BOFRecordList, AddCopyAppendsIndependentCopies)
{
    CExcelBOFRecordList list;
    CExcelBOFRecord entry;
    entry.m_strName = u"Worksheet";
    entry.m_nStart = 40;
    list.AddCopy(entry);
    entry.m_nStart = 80;
    list.AddCopy(entry);
    ASSERT_EQ(list.m_nCount, 2);
    // The head is a new object, so changing entry after the first AddCopy left its start at 40.
    EXPECT_NE(list.m_pHead, &entry);
    EXPECT_EQ(list.m_pHead->m_nStart, 40u);
    EXPECT_EQ(list.m_pHead->m_pNext, list.m_pTail);
    EXPECT_EQ(list.m_pTail->m_nStart, 80u);
    EXPECT_EQ(list.m_pTail->m_pNext, nullptr);
}
