#include "CSFSSelectFileView.h"

#include "ParseState.h"

// The worker holds at its next stop test while the flag is set.
bool CSFSSelectFileView::SuspendRepairThread()
{
    g_bPauseParse.Set();
    return true;
}

bool CSFSSelectFileView::ResumeRepairThread()
{
    g_bPauseParse.Clear();
    return true;
}
