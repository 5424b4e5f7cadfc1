#include "CDirectoryManager.h"
#include "TestFiles.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

QString Q(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

TEST(DirectoryManager, PathWithoutSeparatorCreatesNothing)
{
    ScratchDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(Q(dir.path()));
    EXPECT_FALSE(CDirectoryManager().CreateDirectoryPath("plain"));
    EXPECT_FALSE(QFileInfo::exists(Q(dir.path() / "plain")));
    QDir::setCurrent(old);
}

TEST(DirectoryManager, CreatesEveryFolderAlongThePath)
{
    ScratchDir dir;
    const std::pair<std::string, std::string> cases[] = {
        {"a/b/c", "a/b/c"},
        {"d/e/", "d/e"},
        {"a/b/c/", "a/b/c"}, // already there
    };
    for (const auto& [path, made] : cases) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(CDirectoryManager().CreateDirectoryPath(Q(dir.path()) + "/" + QString::fromStdString(path)));
        EXPECT_TRUE(QFileInfo(Q(dir.path() / made)).isDir());
    }
}

TEST(DirectoryManager, AnswersFalseWhenTheFolderCannotBeMade)
{
    ScratchDir dir;
    const auto file = dir.Write("file", {1});
    EXPECT_FALSE(CDirectoryManager().CreateDirectoryPath(Q(file) + "/inside/"));
    EXPECT_FALSE(QFileInfo::exists(Q(file) + "/inside"));
}

} // namespace
