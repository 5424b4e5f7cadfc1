#pragma once

#include "PauseFlag.h"
#include "PreviewFillState.h"

#include <atomic>
#include <cstdint>

// Worker state that the main frame and the job pages read while the
// workers that own it are still to come: the save worker's and the
// multiple-file run's. Every access is atomic. The parse worker's state lives
// with the engine (ParseState.h), the preview fill's with the preview
// (PreviewFillState.h).

// Save worker.
inline std::atomic<uint8_t> g_bSaveRunning{0};
inline std::atomic<uint8_t> g_bAbortSave{0};
inline CPauseFlag g_bPauseSave;

// Multiple-file run.
inline std::atomic<uint32_t> g_bMFSRunning{0};
inline std::atomic<uint32_t> g_bMFSStop{0};
inline CPauseFlag g_bMFSPause;
