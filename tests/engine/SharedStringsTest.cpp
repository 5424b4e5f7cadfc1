/*
 * Checks the shared-string table and the BIFF8 string reader. CExcelSSTDataList keeps
 * CExcelSSTData entries in the order added and answers GetString by zero-based index with a found
 * flag. CExcelUTF16LE reads one string header and its characters from raw bytes.
 */
#include "ByteBuilder.h"
#include "CExcelSSTDataList.h"
#include "CExcelUTF16LE.h"

#include <gtest/gtest.h>

namespace {

// Builds an entry over the UTF-16LE bytes of text, with end position 0 and no formatting runs. The
// second argument is the byte length, as KeepsFlagsAndCopiesRuns shows.
CExcelSSTData Entry(const std::u16string& text)
{
    const std::vector<uint8_t> chars = ByteBuilder{}.utf16(text);
    return CExcelSSTData(0, static_cast<uint32_t>(chars.size()), chars.data(), true, false, false, nullptr);
}

} // namespace

TEST(SharedStrings, EmptyTableFindsNothing)
{
    CExcelSSTDataList list;
    bool found = true;
    // An index with no entry gives an empty string and clears found, which started true.
    EXPECT_EQ(list.GetString(0, found), u"");
    EXPECT_FALSE(found);
}

TEST(SharedStrings, AnswersEveryIndexInTableOrder)
{
    CExcelSSTDataList list;
    for (const char16_t* text : {u"zero", u"one", u"two"})
        list.Add(Entry(text));
    EXPECT_EQ(list.m_nCount, 3);
    bool found = false;
    EXPECT_EQ(list.GetString(2, found), u"two");
    EXPECT_TRUE(found);
    EXPECT_EQ(list.GetString(0, found), u"zero");
    EXPECT_EQ(list.GetString(3, found), u"");
    EXPECT_FALSE(found);
    // Three adds leave the head, middle and tail linked in that order.
    EXPECT_EQ(list.m_pHead->m_pNext->m_pNext, list.m_pTail);
}

TEST(SharedStrings, TextEndsAtAnEmbeddedNul)
{
    CExcelSSTDataList list;
    // The explicit length 5 keeps the NUL and the two characters after it in the entry.
    list.Add(Entry(std::u16string(u"ab\0cd", 5)));
    bool found = false;
    EXPECT_EQ(list.GetString(0, found), u"ab");
}

TEST(SharedStrings, KeepsFlagsAndCopiesRuns)
{
    CTList<CFormatingRuns> runs;
    // Each run is four bytes: the first character, then the font index. run2 starts at character 3
    // with font 6.
    const std::vector<uint8_t> run1 = ByteBuilder{}.u16(0).u16(5);
    const std::vector<uint8_t> run2 = ByteBuilder{}.u16(3).u16(6);
    runs.Add(new CFormatingRuns(run1.data()));
    runs.Add(new CFormatingRuns(run2.data()));
    const std::vector<uint8_t> chars = ByteBuilder{}.utf16(u"Bold");
    // End position 40 and byte length 8, which is four UTF-16 characters.
    CExcelSSTData entry(40, 8, chars.data(), true, true, true, &runs);
    CExcelSSTDataList list;
    list.Add(entry);
    const CExcelSSTData* stored = list.GetAt(0);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetText(), u"Bold");
    EXPECT_EQ(stored->GetByteLength(), 8u);
    EXPECT_EQ(stored->GetEndPosition(), 40u);
    EXPECT_TRUE(stored->IsRich());
    EXPECT_TRUE(stored->HasPhonetic());
    ASSERT_EQ(stored->GetRuns().m_nCount, 2);
    EXPECT_EQ(stored->GetRuns().m_pTail->GetFirstChar(), 3);
    EXPECT_EQ(stored->GetRuns().m_pTail->GetFontIndex(), 6);
}

TEST(Biff8String, CharactersStartAfterRunCountAndPhoneticSize)
{
    // Character count 2, option 0x0D (0x01 16-bit, 0x04 phonetic, 0x08 rich), one run and 8
    // phonetic bytes. Then come the characters, the 4-byte run and the 8 phonetic bytes.
    const std::vector<uint8_t> bytes =
        ByteBuilder{}.u16(2).u8(0x0D).u16(1).u32(8).utf16(u"Hi").u32(0).fill(8, 0);
    CExcelUTF16LE text(bytes.data(), static_cast<uint32_t>(bytes.size()), 2);
    EXPECT_TRUE(text.IsUnicode());
    EXPECT_TRUE(text.HasExtString());
    EXPECT_TRUE(text.IsRich());
    EXPECT_EQ(text.GetText(), u"Hi");
}

TEST(Biff8String, EightBitCharactersMapToTheSameCodes)
{
    const std::vector<uint8_t> accented = {0x02, 0x00, 0x00, 0x41, 0xE9};
    // Option 0 means one byte per character, and 0xE9 becomes U+00E9.
    EXPECT_EQ(CExcelUTF16LE(accented.data(), 5, 2).GetText(), u"A\u00E9");
    const std::vector<uint8_t> withZero = {0x03, 0x00, 0x41, 0x00, 0x42};
    // With a one-byte count (third argument 1), the bytes read as count 3, option 0x00, then 'A',
    // NUL and 'B', and the text stops at the NUL.
    EXPECT_EQ(CExcelUTF16LE(withZero.data(), 5, 1).GetText(), u"A");
}
