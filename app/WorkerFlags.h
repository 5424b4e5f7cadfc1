#pragma once

// The worker state that the main frame and the job pages read, gathered from
// the subsystems that own it. Every access is atomic.
#include "MFSRunState.h"      // the multiple-file run
#include "ParseState.h"       // the parse worker (engine)
#include "PreviewFillState.h" // the preview fill
#include "SaveState.h"        // the save worker (writer)

// A parse, a save or a multiple-file run is in progress. They share the
// worker state and work on the document's data, so no page starts a job
// while another runs.
inline bool IsJobRunning()
{
    return g_bParseRunning.load() != 0 || g_bSaveRunning.load() != 0 || g_bMFSRunning.load() != 0;
}
