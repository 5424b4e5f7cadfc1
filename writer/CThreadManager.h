#pragma once

#include <memory>

class CExcelData;
class CSaveThreadHandle;

// Starts the save worker for one recovered workbook and lets the pages
// pause it, stop it and read its result. The pages follow the save through
// the save state (SaveState.h): g_bSaveRunning, g_nSaveProgress,
// g_strSaveLog and g_hSaveDoneEvent.
class CThreadManager {
public:
    CThreadManager();
    CThreadManager(const CThreadManager&) = delete;
    CThreadManager& operator=(const CThreadManager&) = delete;
    // Neither stops nor waits for the worker.
    virtual ~CThreadManager();

    // The data to save; the start of this file's work, so it clears a stop
    // request left from an earlier file.
    void SetData(CExcelData* data);
    // Marks a save running, then starts the worker. A stop requested after
    // SetData is kept: the worker sees it at its first stop test.
    void StartThread();
    void RequestStop();
    bool GetResult(int& result);
    // Holds the worker at its next stop test.
    bool SuspendThread();
    bool ResumeThread();

    // Whether the worker of the last start has returned; stays answerable
    // after the thread is gone. True when no worker was started.
    bool IsThreadEnded() const;
    // Waits until the worker of the last start has returned.
    void WaitForThread() const;

private:
    std::shared_ptr<CSaveThreadHandle> m_hThread;
    CExcelData* m_pData = nullptr;
};

// The save worker: runs the Excel saver on data and publishes the result.
int SaveThreadProc(void* data);
