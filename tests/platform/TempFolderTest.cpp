#include "Guid.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

TEST(TempFolder, IsPrivateAndStable)
{
    auto folder = PrivateTempFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder, PrivateTempFolder());
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(TempFolder, ExclusiveFilesRefuseExistingNamesAndLinks)
{
    ScratchDir dir;
    auto path = dir.path() / "out.tmp";
    int fd = CreateExclusiveFile(path);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(WriteAll(fd, "abc", 3));
    ::close(fd);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 3);

    EXPECT_LT(CreateExclusiveFile(path), 0);
    auto link = dir.path() / "link.tmp";
    std::filesystem::create_symlink(dir.path() / "target", link);
    EXPECT_LT(CreateExclusiveFile(link), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "target"));
}

TEST(Guid, TextHasTheTempNameLayoutAndIsFresh)
{
    std::regex layout("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{16}");
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        auto text = GuidText(NewGuid());
        ASSERT_TRUE(std::regex_match(text, layout)) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 1000u);
}
