#include "CSFSRepairProgressView.h"

#include "CDlgProcesAlert.h"
#include "CSFSSelectFileView.h"
#include "CTQExcelApp.h"
#include "CViewManger.h"
#include "ParseState.h"

int CSFSRepairProgressView::OnStopRepairing()
{
    if (!g_bParseRunning.load())
        return CDlgProcesAlert::kNo;
    CSFSSelectFileView* selectPage =
        TheApp() ? TheApp()->GetViewManager()->GetSelectFileView() : nullptr;
    if (selectPage)
        selectPage->SuspendRepairThread();
    const int answer = AskCancelProcess(window());
    // The worker is released before the answer is acted on, so it is never
    // left holding.
    if (selectPage)
        selectPage->ResumeRepairThread();
    if (answer == CDlgProcesAlert::kYes)
        g_bSkipParse.store(1);
    return answer;
}
