#pragma once

// The worker state that the main frame and the job pages read, gathered from
// the subsystems that own it. Every access is atomic.
#include "MFSRunState.h"      // the multiple-file run
#include "ParseState.h"       // the parse worker (engine)
#include "PreviewFillState.h" // the preview fill
#include "SaveState.h"        // the save worker (writer)
