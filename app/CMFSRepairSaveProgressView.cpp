#include "CMFSRepairSaveProgressView.h"

#include "CDlgProcesAlert.h"
#include "ParseState.h"
#include "WorkerFlags.h"

int CMFSRepairSaveProgressView::OnSkipAll()
{
    if (!g_bMFSRunning.load())
        return CDlgProcesAlert::kNo;
    // Only the run is held; the parse or save of the file in work goes on.
    g_bMFSPause.Set();
    const int answer = AskCancelProcess(window());
    g_bMFSPause.Clear();
    if (answer == CDlgProcesAlert::kYes) {
        g_bMFSStop.store(1);
        g_bSkipParse.store(1);
        g_bAbortSave.store(1);
    }
    return answer;
}
