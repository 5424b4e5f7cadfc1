/*
 * Runs the multiple-file batch on the run worker, one file at a time: it builds each file's data
 * and destination, parses it, saves it only when the parse succeeded, and records the result in
 * the container and the progress list. While the batch runs, messages from the worker threads are
 * collected as each file's reason instead of being shown. Each file step starts its own worker and
 * blocks on that worker's done event. The shared pause, stop and skip flags are checked between
 * steps, so the progress page can hold, stop or skip the batch.
 */
#include "CMFSProcessManager.h"

#include "CExcelData.h"
#include "CFileParsingManager.h"
#include "CMFSDataContainer.h"
#include "CMFSReasonSink.h"
#include "CMFSRSProgressStatusListCtrl.h"
#include "CMFSRepairSaveProgressView.h"
#include "CMainFrame.h"
#include "CRegManager.h"
#include "CSaveOption.h"
#include "CThreadManager.h"
#include "DestinationName.h"
#include "MFSRunState.h"
#include "MFSStrings.h"
#include "ParseState.h"
#include "ResourceText.h"
#include "Sinks.h"
#include "WorkerFlags.h"

#include <memory>
#include <optional>

namespace {

// A function-local static is made on first use, so the default step is in place before any run
// asks for it.
CMFSProcessManager::FileStep& ParseStep()
{
    static CMFSProcessManager::FileStep step = CMFSProcessManager::ParseOnWorker;
    return step;
}

CMFSProcessManager::FileStep& SaveStep()
{
    static CMFSProcessManager::FileStep step = CMFSProcessManager::SaveOnWorker;
    return step;
}

} // namespace

void CMFSProcessManager::SetFileSteps(FileStep parse, FileStep save)
{
    // An empty step puts the default back, so a test can undo its replacement by passing empty
    // steps.
    ParseStep() = parse ? std::move(parse) : FileStep(ParseOnWorker);
    SaveStep() = save ? std::move(save) : FileStep(SaveOnWorker);
}

int CMFSProcessManager::Run(CMFSDataContainer* container)
{
    // A null container or an empty run list does nothing and shows no final message.
    if (!container || container->GetRunSources().isEmpty())
        return 0;
    const QStringList& sources = container->GetRunSources();
    // A file's failure is that file's reason in its row, never a box that
    // holds the batch; the final count is shown as before.
    CMFSReasonSink reasons(MessageSink());
    // The sink is installed for the loop only; it is reset before the final message so that
    // message reaches the previous sink instead of becoming a reason.
    std::optional<CScopedMessageSink> keepReasons(std::in_place, reasons);
    qsizetype saved = 0;
    for (int n = 0; n < sources.size(); ++n) {
        // A held run stops here before each file, and a Stop given while it was held is seen at
        // once.
        HoldTest();
        if (g_bMFSStop.load())
            break;
        // A Skip from here on is meant for this file.
        g_bMFSSkipFile.store(0);
        g_bSkipParse.store(0);
        g_bAbortSave.store(0);
        SetFileStatusText(sources.at(n));

        // Each file gets fresh data, so nothing from the previous file's parse carries over.
        auto data = std::make_unique<CExcelData>();
        data->SetFileName(sources.at(n).toStdU16String());
        QString destination;
        // For example, source "C:/in/a.xls" with folder "D:/out/" gives a name under "D:/out/"
        // built from "a.xls".
        MakeDestinationName(sources.at(n), container->GetRunDestFolder(), destination);
        data->m_strDestinationPath = destination.toStdU16String();
        IProgressSink* progress = m_pPage ? m_pPage->GetProgressSink() : nullptr;
        data->m_pParseProgress = progress;
        data->m_pSaveProgress = progress;
        // The options are cleared before the run's word is set, so only the run's bits are on.
        data->m_SaveOption.Reset();
        data->m_SaveOption.Set(container->GetRunOptions());
        container->SetCurrentData(std::move(data));

        WriteRow(container, n, destination, FromResource(res::kMfsSaving));
        // Short-circuit: a failed parse means no save, and the file counts as not saved.
        const bool ok = ParseFile(container) && SaveFile(container);
        if (ok)
            ++saved;
        // Taking the reason empties the sink, so the next file starts with no messages.
        const QString reason = reasons.TakeReason();
        container->AppendResult(destination, ok, reason);
        WriteRow(container, n, destination, FromResource(ok ? res::kMfsSaved : res::kMfsSkipped), reason);
    }
    // Uninstalls the reason sink before the final message is shown.
    keepReasons.reset();
    SetFileStatusText(QString());
    // A stopped batch has fewer saves than sources, so it ends with the warning.
    ShowFinalMessage(saved, sources.size());
    return 0;
}

bool CMFSProcessManager::ParseFile(CMFSDataContainer* container)
{
    HoldTest();
    SetStatusLine(FromResource(res::kMfsParsing));
    // Blocks until the step's worker has finished the parse.
    return ParseStep()(container->GetCurrentData());
}

bool CMFSProcessManager::SaveFile(CMFSDataContainer* container)
{
    HoldTest();
    // A file skipped after its parse had ended is not saved at all.
    if (g_bMFSSkipFile.load())
        return false;
    SetStatusLine(FromResource(res::kMfsSavingFile));
    return SaveStep()(container->GetCurrentData());
}

bool CMFSProcessManager::ParseOnWorker(CExcelData* data)
{
    CFileParsingManager parser;
    if (!parser.StartParsing(data))
        return false;
    // Starting the parse cleared its stop flag; a Skip made before still
    // counts.
    if (g_bMFSSkipFile.load())
        g_bSkipParse.store(1);
    // Waits for the parse worker to signal its end, whether it finished or was told to stop.
    g_hParseDoneEvent.Wait();
    return g_bParseSucceeded.load() == 1;
}

bool CMFSProcessManager::SaveOnWorker(CExcelData* data)
{
    auto manager = std::make_unique<CThreadManager>();
    manager->SetData(data);
    // Handing over the data cleared the save's stop flag; a Skip made
    // before still counts.
    if (g_bMFSSkipFile.load())
        manager->RequestStop();
    manager->StartThread();
    g_hSaveDoneEvent.Wait();
    // The data is replaced by the next file only once the worker is gone.
    manager->WaitForThread();
    // The result starts at 1, so it counts as a failure unless GetResult writes 0.
    int result = 1;
    manager->GetResult(result);
    return result == 0;
}

void CMFSProcessManager::MakeDestinationName(QString source, const QString& folder, QString& destination)
{
    // When there is no "/", lastIndexOf gives -1, so mid(0) takes the whole source as the name.
    const QString name = source.mid(source.lastIndexOf(QLatin1Char('/')) + 1);
    // The folder ends with "/" once the options page has set it, so folder + name forms a path.
    destination = DefaultDestinationName(folder + name, CRegManager().GetSuffix());
}

// Blocks the calling worker while the pause flag is set and returns at once when it is clear.
void CMFSProcessManager::HoldTest() { g_bMFSPause.WaitWhileSet(); }

void CMFSProcessManager::SetStatusLine(const QString& text) const
{
    // The text goes into the shared status string, which the page reads when it draws; only the
    // redraw request crosses to the GUI thread.
    g_strMFSStatusText.Set(text);
    if (m_pPage)
        m_pPage->PostStatusLineUpdate();
}

void CMFSProcessManager::SetFileStatusText(const QString& text) const
{
    if (m_pPage && m_pPage->GetParentFrame())
        m_pPage->GetParentFrame()->SetMultiFileStatusText(text);
}

void CMFSProcessManager::WriteRow(CMFSDataContainer* container, int row, const QString& destination,
                                  const QString& status, const QString& reason)
{
    // A held run also waits here, so no row changes while the page has a question open.
    HoldTest();
    if (CMFSRSProgressStatusListCtrl* list = container->m_pProgressList) {
        // Column 2 holds the destination and column 3 the status; the reason goes to the row's
        // tooltip only.
        list->PostItemText(row, 2, destination);
        list->PostItemText(row, 3, status);
        list->PostRowToolTip(row, reason);
    }
}

void CMFSProcessManager::ShowFinalMessage(qsizetype saved, qsizetype total) const
{
    // For example, 5 saved of 5 shows the plain message, and 3 of 5 fills the warning text with 3
    // and then 5.
    if (saved == total) {
        ShowMessage(FromResource(res::kMfsAllSaved).toStdU16String());
        return;
    }
    const QString text = FromResource(res::kMfsSomeSaved).arg(saved).arg(total);
    ShowMessage(text.toStdU16String(), MessageIcon::Warning);
}
