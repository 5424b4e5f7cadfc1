#pragma once

#include "PauseFlag.h"
#include "PreviewFillState.h"
#include "SaveState.h"

#include <atomic>
#include <cstdint>

// Worker state that the main frame and the job pages read while the
// multiple-file run that owns it is still to come. Every access is atomic.
// The parse worker's state lives with the engine (ParseState.h), the save
// worker's with the writer (SaveState.h), the preview fill's with the
// preview (PreviewFillState.h).

// Multiple-file run.
inline std::atomic<uint32_t> g_bMFSRunning{0};
inline std::atomic<uint32_t> g_bMFSStop{0};
inline CPauseFlag g_bMFSPause;
