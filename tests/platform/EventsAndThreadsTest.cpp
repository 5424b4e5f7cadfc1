/*
 * Checks the threading helpers: CAutoResetEvent's rule of one wait per signal, CWorkerThread's
 * suspended start and single body, CPauseFlag holding a worker back, and the recording sinks with
 * the scoped install. The timing checks use short sleeps and bounded waits. They show that a body
 * has not run yet, not that it never could.
 */
#include "AutoResetEvent.h"
#include "PauseFlag.h"
#include "Sinks.h"
#include "WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

using namespace std::chrono_literals;

TEST(AutoResetEvent, ReleasesOneWaitPerSetAndResetsItself)
{
    CAutoResetEvent event;
    EXPECT_FALSE(event.WaitFor(1ms));
    event.Set();
    event.Set(); // a second Set before any wait is not counted twice
    // The first wait uses up the signal, so the next wait, with nothing set, times out.
    EXPECT_TRUE(event.WaitFor(1ms));
    EXPECT_FALSE(event.WaitFor(1ms));
    event.Set();
    // Reset drops a pending signal even though no waiter took it.
    event.Reset();
    EXPECT_FALSE(event.IsSignalled());
}

TEST(AutoResetEvent, WakesAWaiterOnAnotherThread)
{
    CAutoResetEvent event;
    CWorkerThread thread;
    // The body only sets the event. The five-second wait bounds the test if the thread never runs.
    ASSERT_TRUE(thread.CreateSuspended([&] { event.Set(); }));
    thread.Resume();
    EXPECT_TRUE(event.WaitFor(5s));
}

TEST(WorkerThread, BodyRunsOnlyAfterResume)
{
    std::atomic<bool> ran{false};
    CWorkerThread thread;
    ASSERT_TRUE(thread.CreateSuspended([&] { ran = true; }));
    // The pause gives the thread time to run its body early if CreateSuspended had not held it.
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(thread.CreateSuspended([] {})); // one body per thread
    thread.Resume();
    thread.Join();
    EXPECT_TRUE(ran);
}

TEST(WorkerThread, NeverResumedThreadEndsWithoutRunningItsBody)
{
    std::atomic<bool> ran{false};
    {
        CWorkerThread thread;
        // The object is destroyed here while still suspended, and the body must not run on the way
        // out.
        ASSERT_TRUE(thread.CreateSuspended([&] { ran = true; }));
    }
    EXPECT_FALSE(ran);
}

TEST(PauseFlag, HoldsAWorkerUntilCleared)
{
    CPauseFlag pause;
    pause.Set();
    std::atomic<int> steps{0};
    CWorkerThread thread;
    ASSERT_TRUE(thread.CreateSuspended([&] {
        pause.WaitWhileSet();
        steps = 1;
    }));
    thread.Resume();
    // While the flag is set, the worker stays inside WaitWhileSet, so steps must still be 0.
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(steps, 0);
    pause.Clear();
    thread.Join();
    EXPECT_EQ(steps, 1);
    pause.WaitWhileSet(); // a cleared flag does not hold
}

TEST(Sinks, RecordingFakesAndTheScopedInstall)
{
    // The sink is built with true, and under it the AskYesNo below answers yes.
    CRecordingMessageSink recording(true);
    {
        CScopedMessageSink scope(recording);
        ShowMessage(u"hello");
        EXPECT_TRUE(MessageSink().AskYesNo(u"Cancel the process?", kProductName));
    }
    auto entries = recording.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, u"hello");
    EXPECT_EQ(entries[0].caption, u"Sarvik Recovery for Excel");
    EXPECT_TRUE(entries[1].question);
    // Once the scope ends, MessageSink() no longer returns the recording sink.
    EXPECT_NE(&MessageSink(), &recording);

    CRecordingProgressSink progress;
    SendProgressRange(&progress, 0, 50);
    SendProgressPos(&progress, 7);
    SendProgressPos(nullptr, 9); // no sink: nothing happens
    EXPECT_EQ(progress.Upper(), 50);
    // Positions lists each SetPos that reached the sink; the call with no sink adds nothing, so
    // only 7 is there.
    EXPECT_EQ(progress.Positions(), std::vector<int64_t>{7});
}
