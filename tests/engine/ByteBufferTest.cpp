/*
 * Tests CByteBuffer and CDataReader on raw byte payloads. A buffer holds its payload followed by
 * two zero bytes, and each Get reader returns zero or an empty string when the requested width
 * would pass the end of the payload. The string cases check GetString: a character count one or
 * two bytes wide (set by the second argument), then an option byte, then 8-bit or 16-bit
 * characters.
 */
#include "CByteBuffer.h"
#include "CDataReader.h"
#include "CExcelUTF16LE.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ByteBuffer, EmptyPayloadHasTwoZeroBytesAndReadsZero)
{
    // A null pointer with length zero still gives a two-byte buffer of zeros, so a string read at
    // offset 0 meets a terminator at once.
    CByteBuffer buffer(nullptr, 0);
    EXPECT_EQ(buffer.GetSize(), 2u);
    ASSERT_NE(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetData()[0], 0);
    EXPECT_EQ(buffer.GetData()[1], 0);
    EXPECT_EQ(buffer.GetByte(0), 0);
    EXPECT_EQ(buffer.GetWord(0), 0);
    EXPECT_EQ(buffer.GetDWord(0), 0u);
    EXPECT_EQ(buffer.GetString(0, 2), u"");

    // A default buffer has no storage at all, and its reads must still return 0 or an empty
    // string.
    CByteBuffer none;
    EXPECT_EQ(none.GetSize(), 0u);
    EXPECT_EQ(none.GetData(), nullptr);
    EXPECT_EQ(none.GetDWord(0), 0u);
    EXPECT_EQ(none.GetString(0, 1), u"");
}

TEST(ByteBuffer, ReadsStayInsideThePayload)
{
    const uint8_t bytes[] = {0x10, 0x21, 0x32, 0x43, 0x54};
    CByteBuffer buffer(bytes, 5);
    // Bytes 1 to 4 are 21 32 43 54, read little-endian as 0x54433221. From offset 2 only three
    // payload bytes remain, so the read gives 0. Reads never reach into the two appended zero
    // bytes: GetWord(4) is 0 even though byte 5 exists.
    EXPECT_EQ(buffer.GetDWord(1), 0x54433221u);
    EXPECT_EQ(buffer.GetDWord(2), 0u);
    EXPECT_EQ(buffer.GetWord(3), 0x5443);
    EXPECT_EQ(buffer.GetWord(4), 0);
    EXPECT_EQ(buffer.GetByte(4), 0x54);
    EXPECT_EQ(buffer.GetByte(5), 0);
    EXPECT_EQ(buffer.GetDWord(0xFFFFFFFE), 0u); // no wrap-around
    EXPECT_EQ(buffer.GetString(100, 2), u"");
}

TEST(ByteBuffer, SetDataReplacesAndTerminates)
{
    const uint8_t first[] = {1, 2, 3, 4, 5, 6};
    const uint8_t second[] = {9, 9};
    CByteBuffer buffer(first, 6);
    buffer.SetData(second, 2);
    // The old six bytes are dropped, and the size is the new two-byte payload plus the two
    // terminating zeros.
    EXPECT_EQ(buffer.GetSize(), 4u);
    EXPECT_EQ(buffer.GetData()[2], 0);
    EXPECT_EQ(buffer.GetData()[3], 0);
    EXPECT_EQ(buffer.GetWord(0), 0x0909);
    EXPECT_EQ(buffer.GetByte(2), 0);

    CByteBuffer copy(buffer);
    EXPECT_EQ(copy.GetSize(), 4u);
    // The copy has its own storage, not a pointer shared with the source buffer.
    EXPECT_NE(copy.GetData(), buffer.GetData());
    EXPECT_EQ(copy.GetWord(0), 0x0909);
}

TEST(DataReader, ReadsLittleEndianAtAnyAlignment)
{
    // The leading 0xAA puts the word at an odd address and the dword at offset 3, so both reads
    // are unaligned.
    const uint8_t bytes[] = {0xAA, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12};
    CDataReader reader;
    EXPECT_EQ(reader.ReadWord(bytes + 1), 0x1234);
    EXPECT_EQ(reader.ReadDWord(bytes + 3), 0x12345678u);
}

TEST(BiffString, ReadsByItsFlags)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int countWidth;
        std::u16string text;
    };
    // Bit 0 of the option byte selects 16-bit characters. In the rich/phonetic case, 0x0D also
    // sets bits 2 and 3, so a 2-byte run count and a 4-byte size are skipped before 'Z'. The
    // half-character case claims two 16-bit characters but has only 41 00 42, so the buffer's
    // appended zero completes 42 00.
    const Case cases[] = {
        {"8-bit format code", {3, 0, 0, 0x30, 0x2E, 0x30}, 2, u"0.0"},
        {"16-bit format code", {3, 0, 1, 0x30, 0, 0x2E, 0, 0x30, 0}, 2, u"0.0"},
        {"one-byte count", {2, 0, 0x41, 0xE9}, 1, u"A\u00e9"},
        {"8-bit stops at a zero byte", {3, 0, 0x41, 0, 0x42}, 1, u"A"},
        {"rich and phonetic skip 6 bytes", {1, 0, 0x0D, 2, 0, 9, 0, 0, 0, 0x5A, 0}, 2, u"Z"},
        {"count larger than the data", {9, 0, 0, 0x41, 0x42}, 2, u"AB"},
        {"a half character completes with the terminating zero", {2, 0, 1, 0x41, 0, 0x42}, 2, u"AB"},
    };
    for (const auto& c : cases) {
        CByteBuffer buffer(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        EXPECT_EQ(buffer.GetString(0, c.countWidth), c.text) << c.name;
    }
}
