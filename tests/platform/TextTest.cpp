#include "Text.h"

#include <gtest/gtest.h>

TEST(Text, RoundTripsThroughUtf8)
{
    const std::u16string samples[] = {u"", u"Sheet1", u"caf\u00e9", u"\u65e5\u672c", u"\U0001F600 x"};
    for (const auto& text : samples)
        EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
    EXPECT_EQ(ToUtf8(u"caf\u00e9"), "caf\xc3\xa9");
}

TEST(Text, InvalidSequencesBecomeReplacementCharacters)
{
    EXPECT_EQ(FromUtf8("a\xff" "b"), u"a\uFFFDb");
    EXPECT_EQ(FromUtf8("\xe6\x97"), u"\uFFFD\uFFFD"); // truncated sequence
    EXPECT_EQ(ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

// A cut never leaves the first half of a character that UTF-16 writes as
// two; a text that fits stays whole, a lone half at its end included.
TEST(Text, APrefixKeepsWholeCharacters)
{
    const std::u16string high(1, char16_t(0xD83D));
    const struct {
        std::u16string text;
        size_t count;
        std::u16string expected;
    } cases[] = {
        {u"abcdef", 3, u"abc"},
        {u"abc", 3, u"abc"},
        {u"abc", 10, u"abc"},
        {u"ab\U0001F600c", 3, u"ab"},
        {u"ab\U0001F600c", 4, u"ab\U0001F600"},
        {u"ab\U0001F600c", 2, u"ab"},
        {u"ab" + high, 3, u"ab" + high},
        {u"\U0001F600", 1, u""},
        {u"abc", 0, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::u16string(Utf16Prefix(c.text, c.count)), c.expected) << ToUtf8(c.text) << " " << c.count;
}
