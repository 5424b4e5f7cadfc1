/*
 * Checks how CRegManager stores its three settings: the defaults when nothing is stored, where the
 * settings file lives, which stored values read back, and reading from another thread. Values
 * written by one CRegManager are read back by a new instance, so each check goes through the file
 * in the fixture's configuration folder.
 */
#include "AppTestSupport.h"
#include "CRegManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <thread>

namespace {

class Settings : public CAppTest {};

TEST_F(Settings, DefaultsWhenNothingIsStored)
{
    CRegManager settings;
    EXPECT_EQ(settings.GetStartUpMode(), "S");
    EXPECT_EQ(settings.GetRecLocation(), DefaultRecoveredLocation());
    EXPECT_EQ(settings.GetSuffix(), "(Sarvik)");
}

// Without a stored location recovered files go to "Recovered" in the user's
// documents folder; reading the setting does not make the folder.
TEST_F(Settings, TheDefaultLocationIsInTheDocumentsFolder)
{
    // HOME points at an empty temporary folder, so the default location is built from it. HOME is
    // restored before the checks, so the rest of the run sees the real value.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    const QString location = CRegManager().GetRecLocation();
    qputenv("HOME", oldHome);
    EXPECT_EQ(location, home.path() + "/Documents/Recovered/");
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/Documents/Recovered"));
}

TEST_F(Settings, LiveInTheConfigurationFolder)
{
    EXPECT_EQ(CRegManager::SettingsFilePath(), m_configDir.path() + "/SarvikExcel/SarvikExcel.ini");
    EXPECT_EQ(CRegManager().SetSuffix("_fixed"), 0);
    EXPECT_TRUE(QFileInfo::exists(CRegManager::SettingsFilePath()));
}

TEST_F(Settings, HomeConfigFolderByDefault)
{
    // With XDG_CONFIG_HOME unset, the settings path falls back to the home folder's .config.
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(CRegManager::SettingsFilePath(), QDir::homePath() + "/.config/SarvikExcel/SarvikExcel.ini");
}

struct ReadBackCase {
    QString stored;
    bool readsBack; // else the default
};

TEST_F(Settings, ReadBackRules)
{
    // Stored values of up to 126 characters read back, while 127 or more, or an empty value, read
    // as each setting's default. The same cases hold for all three settings.
    const ReadBackCase cases[] = {
        {"M", true},
        {"m", true},
        {"", false},
        {QString(126, QChar('x')), true},
        {QString(127, QChar('x')), false},
        {QString(400, QChar('x')), false},
        {"/data/out/", true},
    };
    CRegManager settings;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.size());
        // Each case writes the same text to all three settings, then a new instance reads them, so
        // nothing cached in the writer can answer.
        settings.SetStartUpMode(c.stored);
        settings.SetRecLocation(c.stored);
        settings.SetSuffix(c.stored);
        CRegManager fresh;
        EXPECT_EQ(fresh.GetStartUpMode(), c.readsBack ? c.stored : "S");
        EXPECT_EQ(fresh.GetRecLocation(), c.readsBack ? c.stored : DefaultRecoveredLocation());
        EXPECT_EQ(fresh.GetSuffix(), c.readsBack ? c.stored : "(Sarvik)");
    }
}

TEST_F(Settings, AValueThatIsNoTextReadsAsTheDefault)
{
    QDir().mkpath(m_configDir.path() + "/SarvikExcel");
    QFile file(CRegManager::SettingsFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The unquoted comma makes Suffix's value a list rather than text, so it reads as the default.
    // StartUp in the same group still reads back.
    file.write("[SarvikExcel]\nSuffix=a, b\nStartUp=M\n");
    file.close();
    EXPECT_EQ(CRegManager().GetSuffix(), "(Sarvik)");
    EXPECT_EQ(CRegManager().GetStartUpMode(), "M");
}

TEST_F(Settings, ReadableFromAWorkerThread)
{
    CRegManager().SetSuffix("[copy]");
    QString seen;
    // The worker builds its own CRegManager. The join comes before the check, so seen is written
    // before it is read.
    std::thread worker([&seen] { seen = CRegManager().GetSuffix(); });
    worker.join();
    EXPECT_EQ(seen, "[copy]");
}

} // namespace
