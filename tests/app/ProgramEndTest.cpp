#include "AppTestSupport.h"
#include "TestFiles.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <regex>
#include <unistd.h>

namespace {

// The private folder of process pid under root, once it exists.
std::filesystem::path FolderOf(const std::filesystem::path& root, qint64 pid)
{
    const std::regex name("tqexcel-" + std::to_string(pid) + "-[A-Za-z0-9]{6}");
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(root, ec))
        if (std::regex_match(entry.path().filename().string(), name))
            return entry.path();
    return {};
}

// The program itself, started as a user starts it, with a temporary root and
// a settings folder of its own; ended by a signal as a logout or kill ends
// it. It removes a killed run's folder when it starts, and its own folder,
// with what it holds, when it ends.
TEST(ProgramEnd, AnEndSignalLeavesNoPrivateFolderAndLeftoversGoAtStart)
{
    EnsureQtApp();
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        ScratchDir root;
        const std::string leftover = "tqexcel-" + std::to_string(GoneProcessId()) + "-aB3dE9";
        root.Write(leftover + "/copy.tmp", {1, 2, 3});
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(root.path().string()));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           QString::fromStdString((root.path() / "config").string()));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(TQEXCEL_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted());
        std::filesystem::path own;
        ASSERT_TRUE(WaitFor([&] { return !(own = FolderOf(root.path(), program.processId())).empty(); }, 30000));
        EXPECT_FALSE(std::filesystem::exists(root.path() / leftover));
        // What a recovery keeps there: a copy of the workbook's stream.
        root.Write(own.filename().string() + "/stream.tmp", {4, 5, 6});
        ::kill(static_cast<pid_t>(program.processId()), signal);
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_FALSE(std::filesystem::exists(own));
    }
}

} // namespace
