/*
 * Tests how the main frame's close, exit, mode and options commands react to running jobs. No
 * worker thread runs; the tests set the global flags themselves. With nothing running, the window
 * closes at once. For a running parse, save or multi-file run, the frame asks, and the timers
 * answer. No changes nothing; Yes sets the stop flags and close-pending, and a later close with
 * idle flags goes through. A preview fill is stopped without a question.
 */
#include "AppTestSupport.h"
#include "ParseState.h"
#include "ResourceIds.h"
#include "WorkerFlags.h"

#include <QStackedWidget>

#include <atomic>

namespace {

class Close : public CStartedAppTest {};

TEST_F(Close, WithNothingRunningClosesAtOnce)
{
    EXPECT_TRUE(Frame()->close());
    EXPECT_FALSE(Frame()->isVisible());
    EXPECT_EQ(m_nDialogsSeen, 0);
    EXPECT_EQ(g_bClosePending.load(), 0);
}

TEST_F(Close, ExitClosesTheWindow)
{
    Frame()->OnCommand(res::kCmdAppExit);
    EXPECT_FALSE(Frame()->isVisible());
}

// One running job and the flags its question sets on Yes.
struct JobCase {
    // Only one of the two pointers is set, because the multi-file flag is 32 bits wide and the
    // others are 8.
    const char* name;
    std::atomic<uint8_t>* running8;
    std::atomic<uint32_t>* running32;
};

void SetRunning(const JobCase& job, bool on)
{
    if (job.running8)
        job.running8->store(on ? 1 : 0);
    else
        job.running32->store(on ? 1 : 0);
}

const JobCase kJobs[] = {
    {"parse", &g_bParseRunning, nullptr},
    {"save", &g_bSaveRunning, nullptr},
    {"multiple-file run", nullptr, &g_bMFSRunning},
};

bool StopFlagsSet(const char* job)
{
    const std::string name = job;
    if (name == "parse")
        return g_bSkipParse.load() == 1;
    if (name == "save")
        return g_bAbortSave.load() == 1;
    // Yes on a multi-file run stops the run and also skips the parse and aborts the save.
    return g_bMFSStop.load() == 1 && g_bSkipParse.load() == 1 && g_bAbortSave.load() == 1;
}

TEST_F(Close, ARunningJobAsksAndNoChangesNothing)
{
    for (const auto& job : kJobs) {
        SCOPED_TRACE(job.name);
        ResetWorkerFlags();
        SetRunning(job, true);
        // m_nDialogsSeen counts across passes, so each pass compares against the count taken
        // before it.
        const int seen = m_nDialogsSeen;
        AnswerNextDialog(EAnswer::NoButton);
        EXPECT_FALSE(Frame()->close());
        EXPECT_EQ(m_nDialogsSeen, seen + 1);
        EXPECT_TRUE(Frame()->isVisible());
        EXPECT_EQ(g_bClosePending.load(), 0);
        EXPECT_FALSE(StopFlagsSet(job.name));
        // The worker was released whatever the answer.
        EXPECT_FALSE(g_bPauseParse.IsSet());
        EXPECT_FALSE(g_bPauseSave.IsSet());
        EXPECT_FALSE(g_bMFSPause.IsSet());
    }
}

TEST_F(Close, YesStopsTheJobAndClosesOnceItHasEnded)
{
    for (const auto& job : kJobs) {
        SCOPED_TRACE(job.name);
        ResetWorkerFlags();
        SetRunning(job, true);
        AnswerNextDialog(EAnswer::YesButton);
        EXPECT_FALSE(Frame()->close());
        EXPECT_TRUE(Frame()->isVisible());
        EXPECT_EQ(g_bClosePending.load(), 1);
        EXPECT_TRUE(StopFlagsSet(job.name));
        EXPECT_FALSE(g_bPauseParse.IsSet());
        EXPECT_FALSE(g_bPauseSave.IsSet());
        EXPECT_FALSE(g_bMFSPause.IsSet());
    }
    // The job's poll step closes again once its worker has ended.
    ResetWorkerFlags();
    EXPECT_TRUE(Frame()->close());
    EXPECT_FALSE(Frame()->isVisible());
}

// The job ends by itself while its question is open: Yes closes the window
// now, and no flag is left for a later job to close the window by surprise.
TEST_F(Close, AJobThatEndsWhileItsQuestionIsOpenClosesAtOnce)
{
    for (const auto& job : kJobs) {
        SCOPED_TRACE(job.name);
        ResetWorkerFlags();
        // The frame is shown again on each pass, because the previous pass's close hid it.
        Frame()->show();
        SetRunning(job, true);
        // whileOpen clears the running flag before Yes is clicked, as a worker ending during the
        // question would.
        AnswerNextDialog(EAnswer::YesButton, [&job] { SetRunning(job, false); });
        EXPECT_TRUE(Frame()->close());
        EXPECT_FALSE(Frame()->isVisible());
        EXPECT_EQ(g_bClosePending.load(), 0);
    }
}

TEST_F(Close, TheQuestionHoldsTheWorkerWhileItIsOpen)
{
    g_bParseRunning.store(1);
    bool pausedWhileAsked = false;
    // This actor reads the pause flag while the dialog is still open. reject answers the way No
    // does.
    m_dialogActors.emplace_back(ActOnNextDialog([&pausedWhileAsked](QDialog* dialog) {
        pausedWhileAsked = g_bPauseParse.IsSet();
        dialog->reject();
    }));
    Frame()->close();
    EXPECT_TRUE(pausedWhileAsked);
    EXPECT_FALSE(g_bPauseParse.IsSet());
}

TEST_F(Close, APreviewFillIsStoppedWithoutAsking)
{
    g_bPreviewFilling.store(1);
    EXPECT_FALSE(Frame()->close());
    EXPECT_EQ(m_nDialogsSeen, 0);
    EXPECT_EQ(g_bClosePending.load(), 1);
    EXPECT_EQ(g_bStopPreviewFill.load(), 1);
    EXPECT_TRUE(Frame()->isVisible());
    // The fill ends: the preview's wait timer closes the window.
    g_bPreviewFilling.store(0);
    // WaitFor keeps events flowing, so the preview's timer can see the ended fill and close the
    // window.
    EXPECT_TRUE(WaitFor([this] { return !Frame()->isVisible(); }));
}

TEST_F(Close, MultiFileDuringAParseSwitchesOnlyAfterYes)
{
    g_bParseRunning.store(1);
    AnswerNextDialog(EAnswer::NoButton);
    Frame()->OnCommand(res::kCmdMultiFile);
    EXPECT_TRUE(Frame()->IsSingleFileMode());
    EXPECT_EQ(Views()->GetCurrentIndex(), 0);

    AnswerNextDialog(EAnswer::YesButton);
    Frame()->OnCommand(res::kCmdMultiFile);
    EXPECT_FALSE(Frame()->IsSingleFileMode());
    // The view manager already points at index 7, but the page shown stays view 0 while the parse
    // flag is still set.
    EXPECT_EQ(Views()->GetCurrentIndex(), 7);
    // The repair page's poll step shows it once the parse has ended.
    EXPECT_EQ(ShownPage(), Views()->GetView(0));
    EXPECT_EQ(g_bSkipParse.load(), 1);
}

TEST_F(Close, OptionsDuringARunRemembersTheSelectFilesPage)
{
    Frame()->OnCommand(res::kCmdMultiFile);
    g_bMFSRunning.store(1);
    AnswerNextDialog(EAnswer::YesButton);
    // Options moves to index 11 and remembers 7, and the shown page stays view 7 during the run.
    Frame()->OnCommand(res::kCmdOptions);
    EXPECT_EQ(Views()->GetCurrentIndex(), 11);
    EXPECT_EQ(Views()->GetRememberedIndex(), 7);
    EXPECT_EQ(ShownPage(), Views()->GetView(7));
}

TEST_F(Close, RecoveryDuringARunAsksFirst)
{
    Frame()->OnCommand(res::kCmdMultiFile);
    g_bMFSRunning.store(1);
    // Escape is expected to leave multi-file mode in place, and Enter is expected to accept the
    // switch to single file.
    AnswerNextDialog(EAnswer::EscapeKey);
    Frame()->OnCommand(res::kCmdRecovery);
    EXPECT_FALSE(Frame()->IsSingleFileMode());
    AnswerNextDialog(EAnswer::EnterKey);
    Frame()->OnCommand(res::kCmdRecovery);
    EXPECT_TRUE(Frame()->IsSingleFileMode());
    EXPECT_EQ(Views()->GetCurrentIndex(), 0);
    EXPECT_EQ(ShownPage(), Views()->GetView(7));
    EXPECT_EQ(m_nDialogsSeen, 2);
}

} // namespace
