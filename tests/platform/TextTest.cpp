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
