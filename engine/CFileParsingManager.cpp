/*
 * Runs one parse at a time on a worker thread, steered through shared flags rather than calls.
 * StartParsing resets the flags, creates the worker suspended and only then resumes it. The worker
 * runs ParseSourceFile, publishes its result, clears the running and skip flags and sets the done
 * event. Pausing and resuming only set and clear g_bPauseParse, and the destructor raises
 * g_bSkipParse before releasing the thread.
 */
#include "CFileParsingManager.h"

#include "CExcelData.h"
#include "CFilePaser.h"
#include "ParseState.h"
#include "Sinks.h"
#include "WorkerThread.h"

CFileParsingManager::CFileParsingManager()
{
    g_bParseRunning.store(0, std::memory_order_release);
    g_hParseDoneEvent.Set();
}

CFileParsingManager::~CFileParsingManager()
{
    // A paused worker is released as well, or it could never reach a stop test and end.
    if (m_pThread && g_bParseRunning.load(std::memory_order_acquire)) {
        g_bSkipParse.store(1, std::memory_order_release);
        g_bPauseParse.Clear();
    }
    m_pThread.reset();
}

bool CFileParsingManager::StartParsing(CExcelData* data)
{
    // The previous worker has ended (one parse at a time); reap it first so
    // its end cannot touch the state of this parse.
    m_pThread.reset();
    g_bParseRunning.store(1, std::memory_order_release);
    g_bParseSucceeded.store(0, std::memory_order_release);
    g_bSkipParse.store(0, std::memory_order_release);
    g_bPauseParse.Clear();
    // All of this is set before the worker exists, so a page polling right after a successful
    // start already sees a parse running.
    g_hParseDoneEvent.Reset();

    auto thread = std::make_unique<CWorkerThread>();
    if (!CreateWorker(*thread, data)) {
        g_bParseRunning.store(0, std::memory_order_release);
        g_hParseDoneEvent.Set();
        return false;
    }
    thread->Resume();
    m_pThread = std::move(thread);
    return true;
}

bool CFileParsingManager::CreateWorker(CWorkerThread& thread, CExcelData* data)
{
    // The lambda keeps only the pointer, so data must outlive the worker.
    return thread.CreateSuspended([data] { ParseThreadProc(data); });
}

bool CFileParsingManager::SuspendParsing()
{
    g_bPauseParse.Set();
    return true;
}

bool CFileParsingManager::ResumeParsing()
{
    g_bPauseParse.Clear();
    return true;
}

int ParseThreadProc(CExcelData* data)
{
    const bool ok = ParseSourceFile(data);
    // The result is published before the running flag falls, so a reader
    // that sees the parse ended sees its result.
    g_bParseSucceeded.store(ok ? 1 : 0, std::memory_order_release);
    g_bParseRunning.store(0, std::memory_order_release);
    g_bSkipParse.store(0, std::memory_order_release);
    g_hParseDoneEvent.Set();
    return 0;
}

bool ParseSourceFile(CExcelData* data)
{
    if (ParseStopRequested() || !data)
        return false;
    if (data->GetFileName().empty()) {
        ShowMessage(u"Invalid source file path");
        return false;
    }
    CFilePaser paser;
    paser.SetData(data);
    if (ParseStopRequested())
        return false;
    // Its result is not tested: when no stream could be extracted, the source's own bytes are
    // parsed.
    paser.ExtractWorkbookStream();
    if (!paser.ScanFile() || ParseStopRequested())
        return false;
    if (!paser.ParseWorkSheets() || ParseStopRequested())
        return false;
    return true;
}
