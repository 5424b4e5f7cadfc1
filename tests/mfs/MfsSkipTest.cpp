/*
 * Tests Skip, Skip All, closing the window and destroying it while a multi-file run is in
 * progress. Each test replaces the per-file parse or save step with a wrapper that makes one
 * chosen file stop at a CGate. While the worker waits there, the test thread clicks buttons or
 * answers dialogs. It then releases the gate and waits for the run to end, and Statuses reads the
 * outcome from the status column of the progress list.
 */
#include "MfsTestSupport.h"

#include "CDlgProcesAlert.h"
#include "CExcelData.h"
#include "CMFSSaveOptionView.h"
#include "CMainFrame.h"
#include "CSaveOption.h"
#include "CTQCheckBox.h"
#include "ResourceIds.h"
#include "CMFSRepairSaveProgressView.h"
#include "CMFSRepairSavedStatusView.h"
#include "CMFSRSProgressStatusListCtrl.h"
#include "CMFSRSStatusListCtrl.h"
#include "MFSRunState.h"
#include "ParseState.h"
#include "Text.h"
#include "WorkerFlags.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

#include <atomic>
#include <filesystem>
#include <thread>

namespace {

// m_holding is built from m_gate, so a parse given m_holding as its progress sink waits at that
// gate. m_gate must stay declared before m_holding, because members are built in declaration
// order.
class MfsSkip : public CMfsTest {
protected:
    // Waits until the worker is at the gate and what it posted before has
    // landed.
    static bool WaitForGate(const CGate& gate)
    {
        // processEvents after the gate is reached lets events already posted by the worker update
        // the pages before the test reads them.
        const bool reached = WaitFor([&gate] { return gate.IsReached(); });
        QCoreApplication::processEvents();
        return reached;
    }

    // Four sound files; the parse of file held (counted from 0) stops at its
    // first progress report until the gate is released.
    QStringList FourFiles()
    {
        // Makes in/f0.xls to in/f3.xls, each with 10 rows whose numbers start at the file's index.
        QStringList paths;
        for (int i = 0; i < 4; ++i)
            paths.append(WriteFile("in/f" + std::to_string(i) + ".xls", mfsfiles::Sound("S", 10, i)));
        return paths;
    }
    // The parse step gives m_holding only to the file whose UTF-16 name equals the given path, so
    // the path must match exactly as it was added. Every file still runs the normal parse, and the
    // save step goes to the fake saver.
    void HoldParseOf(const QString& source)
    {
        const std::u16string held = source.toStdU16String();
        CMFSProcessManager::SetFileSteps(
            [this, held](CExcelData* data) {
                if (data->GetFileName() == held)
                    data->m_pParseProgress = &m_holding;
                return CMFSProcessManager::ParseOnWorker(data);
            },
            [this](CExcelData* data) { return m_saver.Save(data); });
    }
    // Column 3 of each progress row, in list order.
    std::vector<QString> Statuses() const
    {
        std::vector<QString> statuses;
        for (const auto& row : Rows(ProgressPage()->GetProgressList()))
            statuses.push_back(row[3]);
        return statuses;
    }

    CGate m_gate;
    CHoldingProgressSink m_holding{m_gate};
};

TEST_F(MfsSkip, SkipDuringAParseSkipsThatFileOnly)
{
    const QStringList files = FourFiles();
    HoldParseOf(files[1]);
    AddFiles(files);
    StartRun(ScratchPath("out"));
    ASSERT_TRUE(WaitForGate(m_gate));
    // The row reads "Saving" during the parse too.
    EXPECT_EQ(Statuses()[1], QStringLiteral("Saving"));
    // The shared status text shows the parse phase while the held file parses.
    EXPECT_EQ(g_strMFSStatusText.Get(), QStringLiteral("Parsing file..."));
    // The skip is clicked while the parse is held, and the gate is released afterwards so the
    // parse ends with the skip already set.
    ProgressPage()->GetSkipButton()->click();
    m_gate.Release();
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(Statuses(), (std::vector<QString>{QStringLiteral("Saved"), QStringLiteral("Skipped"),
                                                QStringLiteral("Saved"), QStringLiteral("Saved")}));
    // No destination was recorded for the skipped file; the other three reached the fake saver.
    EXPECT_EQ(m_saver.Destinations().size(), 3u);
    EXPECT_EQ(MessageTexts().back(), QStringLiteral("3 of 4 files repaired and saved."));
}

TEST_F(MfsSkip, SkipDuringASaveSkipsThatFileOnly)
{
    const QStringList files = FourFiles();
    CGate saving;
    // An empty parse step keeps the default parse. Only files[2] has a save wrapper that stops at
    // the gate.
    CMFSProcessManager::SetFileSteps({}, [this, &saving, held = files[2].toStdU16String()](CExcelData* data) {
        if (data->GetFileName() != held)
            return m_saver.Save(data);
        // A saver that runs until it is told to stop, as the save worker's
        // stop test does.
        saving.Pass();
        // The skip click must set g_bAbortSave before the gate opens, so this save returns false
        // without writing and the row reads Skipped.
        return g_bAbortSave.load() == 0 && m_saver.Save(data);
    });
    AddFiles(files);
    StartRun(ScratchPath("out"));
    ASSERT_TRUE(WaitForGate(saving));
    EXPECT_EQ(g_strMFSStatusText.Get(), QStringLiteral("Saving file..."));
    ProgressPage()->GetSkipButton()->click();
    saving.Release();
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(Statuses(), (std::vector<QString>{QStringLiteral("Saved"), QStringLiteral("Saved"),
                                                QStringLiteral("Skipped"), QStringLiteral("Saved")}));
}

TEST_F(MfsSkip, SkipDuringARealSaveLeavesNoFileAndTheRunGoesOn)
{
    const QStringList files = FourFiles();
    CGate saving;
    // The held file's real save reports progress to holdSave and waits at the saving gate. The
    // empty save step keeps the real saver.
    CHoldingProgressSink holdSave(saving);
    const std::u16string held = files[1].toStdU16String();
    CMFSProcessManager::SetFileSteps(
        [&holdSave, held](CExcelData* data) {
            if (data->GetFileName() == held)
                data->m_pSaveProgress = &holdSave;
            return CMFSProcessManager::ParseOnWorker(data);
        },
        {});
    AddFiles(files);
    StartRun(ScratchPath("out"));
    ASSERT_TRUE(WaitForGate(saving));
    // A value of 1 shows the real save worker is running while held.
    EXPECT_EQ(g_bSaveRunning.load(), 1);
    ProgressPage()->GetSkipButton()->click();
    saving.Release();
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(Statuses(), (std::vector<QString>{QStringLiteral("Saved"), QStringLiteral("Skipped"),
                                                QStringLiteral("Saved"), QStringLiteral("Saved")}));
    // No output remains for the skipped file, and the next file is still saved with its own cells.
    EXPECT_FALSE(std::filesystem::exists(ScratchPath("out/f1(Sarvik).xls").toStdString()));
    EXPECT_EQ(mfsfiles::CellLines(ScratchPath("out/f2(Sarvik).xls").toStdString()),
              mfsfiles::SoundCells("S", 10, 2));
}

TEST_F(MfsSkip, ASkipBetweenParseAndSaveIsNotLost)
{
    const QStringList files = FourFiles();
    CGate parsed;
    std::atomic<int> savesOfHeld{0};
    const std::u16string held = files[0].toStdU16String();
    CMFSProcessManager::SetFileSteps(
        [&parsed, held](CExcelData* data) {
            // The wrapper waits only after the parse returns, so the skip lands after the parse
            // worker has ended and before the save starts.
            const bool ok = CMFSProcessManager::ParseOnWorker(data);
            // The parse worker has ended and cleared its own stop flag.
            if (data->GetFileName() == held)
                parsed.Pass();
            return ok;
        },
        [this, &savesOfHeld, held](CExcelData* data) {
            if (data->GetFileName() == held)
                ++savesOfHeld;
            return m_saver.Save(data);
        });
    AddFiles(files);
    StartRun(ScratchPath("out"));
    ASSERT_TRUE(WaitForGate(parsed));
    EXPECT_EQ(g_bParseRunning.load(), 0);
    ProgressPage()->GetSkipButton()->click();
    parsed.Release();
    ASSERT_TRUE(WaitForRunEnd());
    // The held file never reached the save step, so the skip was kept across the gap between parse
    // and save.
    EXPECT_EQ(savesOfHeld.load(), 0);
    EXPECT_EQ(Statuses()[0], QStringLiteral("Skipped"));
    // The skip was meant for that file alone.
    EXPECT_EQ(Statuses()[1], QStringLiteral("Saved"));
}

TEST_F(MfsSkip, SkipAllYesStopsTheRunAfterTheFileInWork)
{
    const QStringList files = FourFiles();
    HoldParseOf(files[1]);
    AddFiles(files);
    StartRun(ScratchPath("out"));
    ASSERT_TRUE(WaitForGate(m_gate));
    bool heldWhileAsking = false;
    // The callback runs while the dialog is open and records whether the run was paused during the
    // question.
    AnswerNextDialog(EAnswer::YesButton, [&heldWhileAsking] { heldWhileAsking = g_bMFSPause.IsSet(); });
    ProgressPage()->GetSkipAllButton()->click();
    EXPECT_TRUE(heldWhileAsking);
    // The pause is lifted once the dialog is answered.
    EXPECT_FALSE(g_bMFSPause.IsSet());
    m_gate.Release();
    ASSERT_TRUE(WaitForRunEnd());
    // The two files after the held one never started, so their status cells stay empty.
    EXPECT_EQ(Statuses(), (std::vector<QString>{QStringLiteral("Saved"), QStringLiteral("Skipped"),
                                                QString(), QString()}));
    EXPECT_EQ(MessageTexts().back(), QStringLiteral("1 of 4 files repaired and saved."));

    ShowResults();
    const auto results = Rows(ResultsPage()->GetResultsList());
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0][3], QStringLiteral("Saved"));
    EXPECT_EQ(results[1][3], QStringLiteral("Failed"));
    for (int i : {2, 3}) {
        // Files that never started show "..." as their destination and Failed on the results page.
        EXPECT_EQ(results[static_cast<size_t>(i)][2], QStringLiteral("..."));
        EXPECT_EQ(results[static_cast<size_t>(i)][3], QStringLiteral("Failed"));
    }
}

TEST_F(MfsSkip, SkipAllNoLetsTheRunGoOn)
{
    const QStringList files = FourFiles();
    HoldParseOf(files[1]);
    AddFiles(files);
    StartRun(ScratchPath("out"));
    ASSERT_TRUE(WaitForGate(m_gate));
    AnswerNextDialog(EAnswer::NoButton);
    // OnSkipAll returns the dialog's answer. A No answer raises one dialog and leaves the run
    // going.
    EXPECT_EQ(ProgressPage()->OnSkipAll(), CDlgProcesAlert::kNo);
    EXPECT_EQ(m_nDialogsSeen, 1);
    EXPECT_FALSE(g_bMFSPause.IsSet());
    m_gate.Release();
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(Statuses(), std::vector<QString>(4, QStringLiteral("Saved")));
    EXPECT_EQ(MessageTexts().back(), QStringLiteral("Files repaired and saved successfully."));
}

TEST_F(MfsSkip, ChangesOnTheOptionsPageDuringARunWaitForTheNextRun)
{
    const QStringList files = FourFiles();
    HoldParseOf(files[0]);
    AddFiles(files);
    StartRun(ScratchPath("out"));
    ASSERT_TRUE(WaitForGate(m_gate));
    // Back from the progress page: the options page, whose Save is refused
    // while the run goes on.
    Frame()->OnCommand(res::kCmdBack);
    ASSERT_EQ(ShownPage(), OptionsPage());
    OptionsPage()->GetOptionBox(0)->click();
    OptionsPage()->GetDestinationBox()->setText(ScratchPath("elsewhere"));
    // Save is refused while the run goes on, so the page stays the same.
    OptionsPage()->GetSaveButton()->click();
    EXPECT_EQ(ShownPage(), OptionsPage());
    Frame()->OnCommand(res::kCmdNext);
    EXPECT_EQ(ShownPage(), ProgressPage());
    m_gate.Release();
    ASSERT_TRUE(WaitForRunEnd());
    const auto destinations = m_saver.Destinations();
    ASSERT_EQ(destinations.size(), 4u);
    for (const auto& destination : destinations)
        EXPECT_EQ(destination.rfind(ScratchPath("out/").toStdString(), 0), 0u) << destination;
    EXPECT_EQ(m_saver.OptionWords(), std::vector<uint32_t>(4, CSaveOption::All));
}

TEST_F(MfsSkip, SkipAllWithNoRunAsksNothing)
{
    // With no run in progress, OnSkipAll returns No without a dialog and leaves the stop flag at
    // 0.
    EXPECT_EQ(ProgressPage()->OnSkipAll(), CDlgProcesAlert::kNo);
    EXPECT_EQ(m_nDialogsSeen, 0);
    EXPECT_EQ(g_bMFSStop.load(), 0u);
}

TEST_F(MfsSkip, ClosingTheWindowDuringARunClosesItOnceTheRunHasEnded)
{
    const QStringList files = FourFiles();
    HoldParseOf(files[0]);
    AddFiles(files);
    StartRun(ScratchPath("out"));
    ASSERT_TRUE(WaitForGate(m_gate));
    AnswerNextDialog(EAnswer::YesButton);
    // The Yes answer refuses the close for now and marks it pending; the window stays visible
    // until the run ends.
    EXPECT_FALSE(Frame()->close());
    EXPECT_EQ(g_bClosePending.load(), 1);
    EXPECT_TRUE(Frame()->isVisible());
    m_gate.Release();
    ASSERT_TRUE(WaitForRunEnd());
    // The poll step closes the window after the run's final message.
    ASSERT_TRUE(WaitFor([this] { return !Frame()->isVisible(); }, 8000));
    EXPECT_EQ(Statuses()[0], QStringLiteral("Skipped"));
    // No file was saved: the held file was skipped and the later files never reached the saver.
    EXPECT_EQ(m_saver.Destinations().size(), 0u);
    EXPECT_EQ(MessageTexts().back(), QStringLiteral("0 of 4 files repaired and saved."));
}

TEST_F(MfsSkip, DestroyingTheWindowDuringARunEndsTheRunFirst)
{
    const QStringList files = FourFiles();
    HoldParseOf(files[0]);
    AddFiles(files);
    StartRun(ScratchPath("out"));
    ASSERT_TRUE(WaitForGate(m_gate));
    // Released from another thread while the frame is being destroyed.
    std::thread release([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        m_gate.Release();
    });
    // Tearing down the application while the worker waits at the gate; the other thread releases
    // the gate after 50 ms.
    m_pApp.reset();
    release.join();
    // The run flag reads 0 once destruction returns, so the run was ended before the teardown
    // finished.
    EXPECT_EQ(g_bMFSRunning.load(), 0u);
}

} // namespace
