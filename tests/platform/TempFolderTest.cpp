/*
 * Checks the process's private temporary folder and its helpers: the folder keeps one path per
 * process, owner-only mode and a name made of the process id and six letters or digits; exclusive
 * files are owner-only and are never made over an existing name or through a link; GUID texts keep
 * one layout and do not repeat; cleanup removes only abandoned folders.
 */
#include "Guid.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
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
    // Only the permission bits are compared: 0700 means the owner alone may list, read and enter
    // the folder.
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

    // A second creation on the same path fails rather than truncating the three bytes just
    // written.
    EXPECT_LT(CreateExclusiveFile(path), 0);
    auto link = dir.path() / "link.tmp";
    std::filesystem::create_symlink(dir.path() / "target", link);
    // The link points at a name that does not exist yet; refusing it means no file appears at the
    // link's target either, as the next check shows.
    EXPECT_LT(CreateExclusiveFile(link), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "target"));
}

TEST(Guid, TextHasTheTempNameLayoutAndIsFresh)
{
    // Groups of 8, 4, 4 and 16 upper-case hex digits; the last group is 16 digits long, not split
    // further.
    std::regex layout("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{16}");
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        auto text = GuidText(NewGuid());
        ASSERT_TRUE(std::regex_match(text, layout)) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(TempFolder, NamedByItsProcess)
{
    const std::string name = PrivateTempFolder().filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex("tqexcel-" + std::to_string(::getpid()) + "-[A-Za-z0-9]{6}")))
        << name;
}

// Only this user's folders of processes that are gone are removed: never a
// running process's, never a link, a file or a folder named otherwise.
TEST(TempFolder, LeftoversOfEndedProcessesAreRemoved)
{
    ScratchDir root;
    const std::string gone = std::to_string(GoneProcessId());
    const std::string running = std::to_string(::getpid());
    struct SEntry {
        std::string name;
        enum { Folder, File, Link } kind;
        bool removed;
    };
    const SEntry entries[] = {
        {"tqexcel-" + gone + "-aB3dE9", SEntry::Folder, true},
        {"tqexcel-" + running + "-aB3dE9", SEntry::Folder, false},
        {"tqexcel-1-aB3dE9", SEntry::Folder, false}, // init never ends
        {"tqexcel-aB3dE9", SEntry::Folder, false},   // no process named
        {"tqexcel-" + gone + "-aB3dE", SEntry::Folder, false},
        {"tqexcel-" + gone + "-fILe00", SEntry::File, false},
        {"tqexcel-" + gone + "-LiNk00", SEntry::Link, false},
    };
    const auto target = root.path() / "target";
    std::filesystem::create_directories(target);
    for (const SEntry& entry : entries) {
        const auto path = root.path() / entry.name;
        if (entry.kind == SEntry::Folder) {
            std::filesystem::create_directories(path / "inner");
            // Each folder holds a file inside a subfolder, so a folder can only go if its whole
            // tree is removed.
            root.Write(entry.name + "/inner/copy.tmp", {1, 2, 3});
        } else if (entry.kind == SEntry::File) {
            root.Write(entry.name, {1});
        } else {
            std::filesystem::create_directory_symlink(target, path);
        }
    }
    RemoveLeftoverTempFolders(root.path());
    for (const SEntry& entry : entries)
        EXPECT_EQ(std::filesystem::exists(root.path() / entry.name), !entry.removed) << entry.name;
    // The linked folder survives, so removal did not follow the link into it.
    EXPECT_TRUE(std::filesystem::exists(target));
}

// A folder with a lock file goes when its lock can be taken and stays while
// a run holds it, whatever process its name gives (one of another PID
// namespace or machine may carry any number); the own folder is locked.
TEST(TempFolder, ALockFileDecidesOverTheProcessId)
{
    ScratchDir root;
    const std::string gone = std::to_string(GoneProcessId());
    const std::string running = std::to_string(::getpid());
    // The held folder names a gone process and the free one a running process, so each outcome
    // below is the opposite of what the process id alone would give.
    const std::string held = "tqexcel-" + gone + "-HeLd01";
    const std::string free = "tqexcel-" + running + "-FrEe01";
    for (const std::string& name : {held, free}) {
        std::filesystem::create_directories(root.path() / name);
        root.Write(name + "/copy.tmp", {1});
    }
    const auto lockAt = [&](const std::string& name) {
        return ::open((root.path() / name / kTempFolderLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    };
    // A zero-filled flock with l_len 0 covers the whole file; F_OFD_SETLK ties the lock to the
    // open file description, so another open of the same file conflicts even within this process.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const int holder = lockAt(held);
    ASSERT_EQ(::fcntl(holder, F_OFD_SETLK, &lock), 0);
    ::close(lockAt(free));
    RemoveLeftoverTempFolders(root.path());
    EXPECT_TRUE(std::filesystem::exists(root.path() / held));
    EXPECT_FALSE(std::filesystem::exists(root.path() / free));
    ::close(holder);

    const int own = ::open((PrivateTempFolder() / kTempFolderLockName).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(own, 0);
    // Taking the lock through a fresh descriptor fails because the private folder's lock file is
    // already locked while the process runs.
    EXPECT_NE(::fcntl(own, F_OFD_SETLK, &lock), 0);
    ::close(own);
}
