/*
 * Checks how CExcelRawRecordData keeps a record's bytes in a file of its own, named from
 * g_nRawRecordSeq in the private temp folder, and how CFileIO reads and writes files. Records
 * delete their file with the object, copies get their own file, and a record whose file cannot be
 * created reports nothing written and type 0. CFileIO reads never return partial ranges, writes
 * refuse existing files and symbolic links, and a failed write leaves no file.
 */
#include "ByteBuilder.h"
#include "CExcelRawRecordData.h"
#include "CFileIO.h"
#include "CFileNameManager.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

std::vector<uint8_t> FileBytes(const std::u16string& path)
{
    return ReadAllBytes(PathFromText(path));
}

std::u16string Scratch(const ScratchDir& dir, const std::string& name, const std::vector<uint8_t>& bytes)
{
    return TextFromPath(dir.Write(name, bytes));
}

} // namespace

TEST(RawRecordFiles, LiveInThePrivateTempFolderAndGoWithTheRecord)
{
    std::u16string first;
    std::u16string second;
    {
        // A 20-byte body behind the 4-byte header makes a 24-byte record of type 0x0031.
        const std::vector<uint8_t> bytes = BiffRecord(0x0031, std::vector<uint8_t>(20, 7));
        CExcelRawRecordData a(bytes.data(), static_cast<uint32_t>(bytes.size()));
        // b takes only the first 4 bytes, the header.
        CExcelRawRecordData b(bytes.data(), 4);
        ASSERT_TRUE(a.IsWritten());
        first = a.GetFileName();
        second = b.GetFileName();
        EXPECT_NE(first, second);
        EXPECT_EQ(PathFromText(first).parent_path(), PrivateTempFolder());
        EXPECT_EQ(FileBytes(first), bytes);
        EXPECT_EQ(a.GetType(), 0x0031);
        EXPECT_EQ(a.GetSize(), 24u);
        // Consecutive records take consecutive numbers.
        EXPECT_EQ(second, CFileNameManager().GetTempRecordName(g_nRawRecordSeq.load()));
        EXPECT_EQ(first, CFileNameManager().GetTempRecordName(g_nRawRecordSeq.load() - 1));

        // A copy writes its own file with the same bytes instead of sharing a's.
        const CExcelRawRecordData copy(a);
        EXPECT_NE(copy.GetFileName(), first);
        EXPECT_EQ(FileBytes(copy.GetFileName()), bytes);
    }
    // Leaving the scope deletes every record's file, leaving the private folder empty.
    EXPECT_FALSE(std::filesystem::exists(PathFromText(first)));
    EXPECT_FALSE(std::filesystem::exists(PathFromText(second)));
    EXPECT_TRUE(PrivateTempFiles().empty());
}

TEST(RawRecordFiles, AppendAddsTheOtherRecordsBytes)
{
    const std::vector<uint8_t> head = ByteBuilder{}.fill(24, 0x11);
    const std::vector<uint8_t> tail = ByteBuilder{}.fill(9, 0x22);
    CExcelRawRecordData a(head.data(), 24);
    const CExcelRawRecordData b(tail.data(), 9);
    // 24 + 9 = 33 bytes, with the head's bytes first.
    ASSERT_TRUE(a.Append(b));
    EXPECT_EQ(a.GetSize(), 33u);
    EXPECT_EQ(FileBytes(a.GetFileName()), Concat({head, tail}));
}

TEST(RawRecordFiles, AnExistingNameIsNeverWrittenThrough)
{
    // Put a file where the next record's file will be: the record must not
    // write through it, and reads as empty.
    const std::u16string next = CFileNameManager().GetTempRecordName(g_nRawRecordSeq.load() + 1);
    const std::vector<uint8_t> planted = {1, 2, 3};
    // The planted file exists under the next record's name before the record is made.
    ASSERT_TRUE(CFileIO().WriteFile(planted.data(), next, planted.size()));
    {
        const std::vector<uint8_t> bytes = BiffRecord(0x00E0, std::vector<uint8_t>(20, 0));
        CExcelRawRecordData record(bytes.data(), static_cast<uint32_t>(bytes.size()));
        EXPECT_FALSE(record.IsWritten());
        EXPECT_EQ(record.GetType(), 0);
    }
    // Removes the planted file so a later record can use the name.
    CFileIO().DeleteFile(next);
}

TEST(FileIO, ReadAtNeverReadsAPartialRange)
{
    ScratchDir dir;
    const std::u16string eleven = Scratch(dir, "eleven", std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    const std::u16string twelve = Scratch(dir, "twelve", std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    uint8_t buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    CFileIO io;
    // Reading 4 bytes at offset 8 needs 12 bytes; the 11-byte file has only 3 there, so the read
    // fails and the buffer keeps 0xEE.
    EXPECT_FALSE(io.ReadAt(buffer, eleven, 4, 8));
    EXPECT_EQ(buffer[0], 0xEE);
    EXPECT_TRUE(io.ReadAt(buffer, twelve, 4, 8));
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 4), (std::vector<uint8_t>{8, 9, 10, 11}));
}

TEST(FileIO, EmptyAndMissingFiles)
{
    ScratchDir dir;
    const std::u16string empty = Scratch(dir, "empty", {});
    const std::u16string missing = TextFromPath(dir.path() / "missing");
    CFileIO io;
    std::vector<uint8_t> buffer = {1};
    EXPECT_FALSE(io.ReadAll(buffer, empty));
    // A failed read of an empty file still leaves the buffer empty.
    EXPECT_TRUE(buffer.empty());
    EXPECT_FALSE(io.ReadAll(buffer, missing));
    EXPECT_EQ(io.GetLength(missing), 0u);
    // Deleting a file that is not there counts as success.
    EXPECT_TRUE(io.DeleteFile(missing));
    EXPECT_FALSE(io.AppendFile(empty, missing));
}

TEST(FileIO, WritesCreateExclusivelyAndRefuseLinks)
{
    ScratchDir dir;
    const std::vector<uint8_t> bytes = {1, 2, 3};
    const std::u16string target = Scratch(dir, "target", bytes);
    const std::u16string link = TextFromPath(dir.path() / "link");
    std::filesystem::create_symlink(PathFromText(target), PathFromText(link));
    CFileIO io;
    // An existing target is never overwritten, even with the same bytes, and a link is refused as
    // a write, copy or append destination.
    EXPECT_FALSE(io.WriteFile(bytes.data(), target, 3));
    EXPECT_FALSE(io.WriteFile(bytes.data(), link, 3));
    EXPECT_FALSE(io.CopyFile(target, link));
    EXPECT_FALSE(io.AppendFile(target, link));
    EXPECT_EQ(ReadAllBytes(PathFromText(target)), bytes);
    const std::u16string copy = TextFromPath(dir.path() / "copy");
    EXPECT_TRUE(io.CopyFile(target, copy));
    // Appending the 3-byte target onto the 3-byte copy gives 6 bytes.
    EXPECT_TRUE(io.AppendFile(target, copy));
    EXPECT_EQ(io.GetLength(copy), 6u);
}

TEST(FileIO, AFailedWriteAnswersFalseAndLeavesNoFile)
{
    ScratchDir dir;
    // A file-size limit makes the write itself fail part-way.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
    // process; the 1000-byte limit is below the 5000 bytes written.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::vector<uint8_t> bytes(5000, 0x55);
    const std::u16string path = TextFromPath(dir.path() / "big");
    const bool written = CFileIO().WriteFile(bytes.data(), path, bytes.size());
    CExcelRawRecordData record(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // The limit and handler are restored before any assertion can return early, so later tests run
    // without them.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    EXPECT_FALSE(std::filesystem::exists(PathFromText(path)));
    EXPECT_FALSE(record.IsWritten());
    EXPECT_EQ(record.GetType(), 0);
}
