/*
 * Checks how CMFSProcessManager::MakeDestinationName builds the path a repaired copy is saved to
 * inside a destination folder. Each test makes a folder under a scratch directory, sometimes
 * creates files or folders that already hold a name, and compares the returned path with that
 * folder plus the expected file name. The fixture points XDG_CONFIG_HOME at a fresh temporary
 * folder before each test and restores it afterwards, so anything kept under that variable, such
 * as a stored suffix, stays within one test.
 */
#include "CMFSProcessManager.h"
#include "CRegManager.h"
#include "TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class DestinationName : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid());
        m_oldConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    }
    void TearDown() override
    {
        // qgetenv gives a null array when the variable was unset, so a null saved value means
        // unset it again, while a set but empty value is put back as it was.
        if (m_oldConfigHome.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
    }

    QString Folder(const std::string& sub = "") const
    {
        std::filesystem::create_directories(m_dir.path() / sub);
        // The returned folder ends in a slash, which is why every expected path is this folder
        // with the bare file name appended.
        return QString::fromStdString((m_dir.path() / sub).string()) + QLatin1Char('/');
    }
    void Touch(const QString& path) const { std::ofstream(path.toStdString()) << "x"; }
    // Wraps the out-parameter call so a test can compare its result directly; the call's own
    // return value is not looked at.
    static QString Name(const QString& source, const QString& folder)
    {
        QString destination;
        CMFSProcessManager::MakeDestinationName(source, folder, destination);
        return destination;
    }

    QTemporaryDir m_config;
    QByteArray m_oldConfigHome;
    ScratchDir m_dir;
};

TEST_F(DestinationName, SuffixGoesBeforeTheFileNamesExtension)
{
    struct Case {
        const char* source;
        const char* name;
    };
    // The suffix goes before the last dot of the file name only, and the extension keeps its case;
    // a source with no extension, even one under a dotted folder such as /in.dir, gets .xls.
    const Case cases[] = {
        {"/in/book.xls", "book(Sarvik).xls"},
        {"/in/book", "book(Sarvik).xls"},
        {"book.xls", "book(Sarvik).xls"},
        {"/in/a.b.xls", "a.b(Sarvik).xls"},
        {"/in/Report.XLS", "Report(Sarvik).XLS"},
        {"/in/notes.txt", "notes(Sarvik).txt"},
        {"/in.dir/book", "book(Sarvik).xls"},
    };
    const QString folder = Folder();
    for (const Case& c : cases)
        EXPECT_EQ(Name(QString::fromUtf8(c.source), folder), folder + QString::fromUtf8(c.name)) << c.source;
}

TEST_F(DestinationName, ADotInTheFolderNameIsNoExtension)
{
    const QString folder = Folder("out.v2");
    EXPECT_EQ(Name(QStringLiteral("/in/book"), folder), folder + QStringLiteral("book(Sarvik).xls"));
}

TEST_F(DestinationName, TakenNamesGetACounterFromZero)
{
    const QString folder = Folder();
    // A taken name moves to the first free counter: with book(Sarvik).xls taken the answer is _0,
    // and with _0 and _1 also taken it is _2.
    Touch(folder + QStringLiteral("book(Sarvik).xls"));
    EXPECT_EQ(Name(QStringLiteral("/in/book.xls"), folder), folder + QStringLiteral("book(Sarvik)_0.xls"));
    Touch(folder + QStringLiteral("book(Sarvik)_0.xls"));
    Touch(folder + QStringLiteral("book(Sarvik)_1.xls"));
    EXPECT_EQ(Name(QStringLiteral("/in/book.xls"), folder), folder + QStringLiteral("book(Sarvik)_2.xls"));
    Touch(folder + QStringLiteral("plain(Sarvik).xls"));
    EXPECT_EQ(Name(QStringLiteral("/in/plain"), folder), folder + QStringLiteral("plain(Sarvik)_0.xls"));
}

TEST_F(DestinationName, AFolderTakesTheNameToo)
{
    const QString folder = Folder();
    // A directory with the name blocks it just as a file does.
    std::filesystem::create_directory((folder + QStringLiteral("dir(Sarvik).xls")).toStdString());
    EXPECT_EQ(Name(QStringLiteral("/in/dir.xls"), folder), folder + QStringLiteral("dir(Sarvik)_0.xls"));
}

TEST_F(DestinationName, TheStoredSuffixIsUsed)
{
    // SetSuffix answers 0 on success; the stored suffix then replaces (Sarvik) and the counter
    // still goes after it.
    ASSERT_EQ(CRegManager().SetSuffix(QStringLiteral("_fixed")), 0);
    const QString folder = Folder();
    EXPECT_EQ(Name(QStringLiteral("/in/book.xls"), folder), folder + QStringLiteral("book_fixed.xls"));
    Touch(folder + QStringLiteral("book_fixed.xls"));
    EXPECT_EQ(Name(QStringLiteral("/in/book.xls"), folder), folder + QStringLiteral("book_fixed_0.xls"));
}

} // namespace
