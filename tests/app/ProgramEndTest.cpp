#include "AppTestSupport.h"
#include "CEndOnSignal.h"
#include "CGuiMessageSink.h"
#include "CTQExcelApp.h"
#include "Sinks.h"
#include "TempFolder.h"
#include "TestFiles.h"

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <regex>
#include <thread>
#include <vector>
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

// Holds a lock on folder's lock file, as a running instance does, for as
// long as the answer stays open.
struct HeldLock {
    explicit HeldLock(const std::filesystem::path& folder)
        : fd(::open((folder / kTempFolderLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        held = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
    }
    ~HeldLock()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int fd;
    bool held = false;
};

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
        std::filesystem::create_directories(root.path() / leftover);
        root.Write(leftover + "/copy.tmp", {1, 2, 3});
        // A folder's lock decides, whatever its process id means here (a run
        // in another PID namespace or on another machine); a folder without
        // a lock file goes only when its process is gone.
        const std::string live = std::to_string(::getpid());
        const struct {
            std::string name;
            bool lockFile;
            bool locked;
            bool removed;
        } folders[] = {
            {"tqexcel-" + std::to_string(GoneProcessId()) + "-LoCkD1", true, true, false},
            {"tqexcel-" + live + "-fReE01", true, false, true},
            {"tqexcel-" + live + "-nOlOck", false, false, false},
        };
        std::vector<std::unique_ptr<HeldLock>> locks;
        for (const auto& folder : folders) {
            std::filesystem::create_directories(root.path() / folder.name);
            root.Write(folder.name + "/copy.tmp", {1});
            if (folder.lockFile)
                root.Write(folder.name + "/" + kTempFolderLockName, {});
            if (folder.locked) {
                locks.push_back(std::make_unique<HeldLock>(root.path() / folder.name));
                ASSERT_TRUE(locks.back()->held);
            }
        }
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
        // The clean-up runs once the program's own folder exists.
        const auto removedAreGone = [&] {
            bool gone = !std::filesystem::exists(root.path() / leftover);
            for (const auto& folder : folders)
                gone = gone && !(folder.removed && std::filesystem::exists(root.path() / folder.name));
            return gone;
        };
        EXPECT_TRUE(WaitFor(removedAreGone, 30000));
        // The running program's own folder is locked.
        EXPECT_FALSE(HeldLock(own).held);
        // What a recovery keeps there: a copy of the workbook's stream.
        root.Write(own.filename().string() + "/stream.tmp", {4, 5, 6});
        ::kill(static_cast<pid_t>(program.processId()), signal);
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_FALSE(std::filesystem::exists(own));
        // The whole clean-up has run by now.
        for (const auto& folder : folders)
            EXPECT_EQ(std::filesystem::exists(root.path() / folder.name), !folder.removed) << folder.name;
    }
}

// The end as the program makes it on a signal, while a worker's message is
// on its way to a box: the message goes to stderr instead, and the end,
// which lets events through while it waits for the worker, never waits on a
// box nobody will answer. Runs in a child process; it exits 0.
void EndWhileAWorkerMessageIsUnderway()
{
    // A box that did show would wait for ever: the child ends another way.
    ::alarm(60);
    EnsureQtApp();
    CTQExcelApp app;
    CGuiMessageSink sink;
    CScopedMessageSink install(sink);
    CEndOnSignal endOnSignal([] { TheApp()->EndOnSignal(); });
    ::raise(SIGTERM);
    QApplication::exec();
    std::atomic<bool> done{false};
    std::thread worker([&] {
        sink.ShowMessage(u"left for no one", kProductName, MessageIcon::Warning);
        done.store(true);
    });
    while (!done.load())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    // What stays of the program is not this test's business.
    std::fflush(stderr);
    std::_Exit(0);
}

TEST(ProgramEnd, AnEndSignalNeverWaitsOnABox)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(EndWhileAWorkerMessageIsUnderway(), ::testing::ExitedWithCode(0), "left for no one");
}

} // namespace
