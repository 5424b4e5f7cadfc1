#pragma once

#include <memory>

class CExcelData;
class CWorkerThread;

// Starts a parse of one source file on a worker thread of its own. The pages
// follow it through the parse state (g_bParseRunning, g_bParseSucceeded,
// the counters, g_nParseProgress) and g_hParseDoneEvent, which the worker
// sets exactly once at the end of each parse. One parse runs at a time.
class CFileParsingManager {
public:
    // No thread yet; marks no parse running and signals the done event.
    CFileParsingManager();
    CFileParsingManager(const CFileParsingManager&) = delete;
    CFileParsingManager& operator=(const CFileParsingManager&) = delete;
    // Waits for the worker of the last start. A parse still running then is
    // asked to stop (and released from a pause) first.
    virtual ~CFileParsingManager();

    // Starts a parse of data, whose source path and parse progress sink are
    // set. False when no worker thread could be started: the parse state is
    // then rolled back and the done event signalled.
    bool StartParsing(CExcelData* data);
    // Holds the worker at its next stop test, without using the processor.
    bool SuspendParsing();
    bool ResumeParsing();

protected:
    // Creates the worker, suspended, to run body. Tests replace it to
    // simulate a system without threads to spare.
    virtual bool CreateWorker(CWorkerThread& thread, CExcelData* data);

private:
    std::unique_ptr<CWorkerThread> m_pThread;
};

// The worker's procedure: runs the parse and publishes its end.
int ParseThreadProc(CExcelData* data);
// The body of the worker; true when the parse ran to its end without a stop.
bool ParseSourceFile(CExcelData* data);
