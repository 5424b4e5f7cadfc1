// The save worker: its state, pause and stop, and its completion event.
#include "CThreadManager.h"
#include "ComRuntime.h"
#include "RecordingServer.h"
#include "SaveState.h"
#include "Sinks.h"
#include "TestFiles.h"
#include "Text.h"
#include "WriterFixture.h"
#include "XlServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

using namespace std::chrono_literals;
using namespace wfx;

namespace {

// Every wait on the completion event in Finish is bounded by this, so a save that never ends fails
// the expectation instead of blocking the test run.
constexpr auto kTimeout = 10s;
// Class id under which the held factory is registered for "Excel.Application" while the worker is
// being stopped inside the saver.
const CLSID kHeldClsid{0x0E0E0E0E, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};

// Registers "Excel.Application" so that starting it waits until released;
// the worker is then known to be inside the saver.
class CHeldServer {
public:
    CHeldServer()
    {
        RegisterExcelServer();
        // A promise cannot be copied into the lambda, so the gate is shared as a shared_future
        // that the factory waits on from the worker's thread.
        std::shared_future<void> gate = m_gate.get_future().share();
        // The lambda keeps a raw pointer to m_entered, so this object must outlive the factory's
        // call; each test declares it before the manager it holds.
        auto* entered = &m_entered;
        RegisterProgId(u"Excel.Application", kHeldClsid, [gate, entered]() -> IDispatch* {
            entered->set_value();
            gate.wait();
            // After release the held ProgID is replaced by the real registration and the real
            // server is created, so the paused save then goes on normally.
            UnregisterProgId(u"Excel.Application");
            RegisterExcelServer();
            CLSID clsid;
            CLSIDFromProgID(u"Excel.Application", &clsid);
            void* object = nullptr;
            CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, &object);
            return static_cast<IDispatch*>(object);
        });
    }
    // Restores the real registration even when the factory never ran, so the next test does not
    // meet the held one.
    ~CHeldServer() { RegisterExcelServer(); }
    // get_future may be called only once on a promise, so this can be waited on once per object.
    void WaitUntilEntered() { m_entered.get_future().wait(); }
    // set_value may be called only once, so each held server is released at most once.
    void Release() { m_gate.set_value(); }

private:
    std::promise<void> m_gate;
    std::promise<void> m_entered;
};

class ThreadManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterExcelServer();
        // Clears a pause left set by an earlier test, which would otherwise stall this save.
        g_bPauseSave.Clear();
        // Drains every pending signal of the completion event, so Finish sees only the signal from
        // this test's save.
        while (g_hSaveDoneEvent.WaitFor(0ms)) {
        }
        // Two sheets, "A" and "B", each holding one NUMBER at A1 with values 1 and 2.
        const auto source = m_dir.Write("source.xls", Stream(StandardGlobals({"x"}), {{"A", Number(0, 0, kPlainXf, 1)},
                                                                                     {"B", Number(0, 0, kPlainXf, 2)}}));
        m_data = ParseWithEngine(source);
        ASSERT_TRUE(m_data);
        m_data->m_strDestinationPath = TextFromPath(m_dir.path() / "out.xls");
    }

    // Waits for the end of the save and answers its result.
    int Finish(CThreadManager& manager)
    {
        // The event is awaited before the thread is joined, so a save that never signals fails
        // here after kTimeout.
        EXPECT_TRUE(g_hSaveDoneEvent.WaitFor(kTimeout));
        manager.WaitForThread();
        EXPECT_EQ(g_bSaveRunning.load(), 0);
        // Starts at -1 so a GetResult that writes nothing cannot pass as a result of 0 or 1.
        int result = -1;
        EXPECT_TRUE(manager.GetResult(result));
        return result;
    }

    CRecordingMessageSink m_sink;
    CScopedMessageSink m_install{m_sink};
    ScratchDir m_dir;
    std::unique_ptr<CExcelData> m_data;
};

} // namespace

TEST_F(ThreadManager, APollRightAfterTheStartSeesTheSaveRunning)
{
    CHeldServer held;
    CThreadManager manager;
    manager.SetData(m_data.get());
    manager.StartThread();
    // Checked before the worker reaches the server, so StartThread must set the running flag
    // before it returns.
    EXPECT_EQ(g_bSaveRunning.load(), 1);
    held.WaitUntilEntered();
    EXPECT_EQ(g_bSaveRunning.load(), 1);
    EXPECT_FALSE(manager.IsThreadEnded());
    held.Release();
    EXPECT_EQ(Finish(manager), 0);
    EXPECT_TRUE(manager.IsThreadEnded());
    EXPECT_TRUE(std::filesystem::exists(m_dir.path() / "out.xls"));
}

TEST_F(ThreadManager, DataOfAnotherKindEndsAtOnceWithTwo)
{
    CDataContainer other;
    // Called on the test's own thread with a container that is not a CExcelData; it must still set
    // the result, clear the running flag and signal the event.
    EXPECT_EQ(SaveThreadProc(&other), 2);
    EXPECT_EQ(g_nSaveResult.load(), 2);
    EXPECT_EQ(g_bSaveRunning.load(), 0);
    EXPECT_TRUE(g_hSaveDoneEvent.WaitFor(0ms));
}

TEST_F(ThreadManager, AStopDuringAPauseEndsTheSaveWithOne)
{
    CHeldServer held;
    CThreadManager manager;
    manager.SetData(m_data.get());
    manager.StartThread();
    held.WaitUntilEntered();
    EXPECT_TRUE(manager.SuspendThread());
    held.Release();
    // The worker now holds at its first stop test; a stop asked for there
    // takes effect once it is resumed.
    manager.RequestStop();
    EXPECT_TRUE(manager.ResumeThread());
    EXPECT_EQ(Finish(manager), 1);
    // A stopped save leaves no destination file behind.
    EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "out.xls"));
}

TEST_F(ThreadManager, APauseAndResumeAloneLetTheSaveFinish)
{
    CHeldServer held;
    CThreadManager manager;
    manager.SetData(m_data.get());
    manager.StartThread();
    held.WaitUntilEntered();
    manager.SuspendThread();
    held.Release();
    // Gives the released but paused worker time to run; the running flag must still read 1.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(g_bSaveRunning.load(), 1);
    manager.ResumeThread();
    EXPECT_EQ(Finish(manager), 0);
}

TEST_F(ThreadManager, AStopAskedForBeforeTheStartIsKept)
{
    // A Skip that comes while the next file's save is being started.
    CThreadManager manager;
    manager.SetData(m_data.get());
    manager.RequestStop();
    manager.StartThread();
    EXPECT_EQ(Finish(manager), 1);
    // The next file's work starts with the flag cleared.
    CThreadManager next;
    next.SetData(m_data.get());
    // Setting up the next manager must leave the abort flag at 0, so the earlier stop does not
    // carry over.
    EXPECT_EQ(g_bAbortSave.load(), 0);
}

TEST_F(ThreadManager, TwoSavesInARowEachSignalTheirEndOnce)
{
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        auto manager = std::make_unique<CThreadManager>();
        manager->SetData(m_data.get());
        manager->StartThread();
        EXPECT_EQ(Finish(*manager), 0);
        // Finish consumed the one signal; a second signal from the same save would show here.
        EXPECT_FALSE(g_hSaveDoneEvent.IsSignalled());
        // The end stays answerable after the thread is gone.
        EXPECT_TRUE(manager->IsThreadEnded());
        manager.reset();
    }
}
