#include "CSFSSaveOptionView.h"

#include "CDlgProcesAlert.h"
#include "WorkerFlags.h"

// Nothing to start until the page has its options and its save starter.
void CSFSSaveOptionView::OnSave() {}

int CSFSSaveOptionView::StopSaving()
{
    if (!g_bSaveRunning.load())
        return CDlgProcesAlert::kNo;
    g_bPauseSave.Set();
    const int answer = AskCancelProcess(window());
    g_bPauseSave.Clear();
    if (answer == CDlgProcesAlert::kYes)
        g_bAbortSave.store(1);
    return answer;
}
