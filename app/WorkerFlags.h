#pragma once

#include "MFSRunState.h"
#include "PauseFlag.h"

#include <atomic>
#include <cstdint>

// Worker state that the main frame and the job pages read while the
// workers that own it are still to come: the save worker's and the preview
// fill's. Every access is atomic. The parse worker's state lives with the
// engine (ParseState.h), the multiple-file run's with the run.

// Save worker.
inline std::atomic<uint8_t> g_bSaveRunning{0};
inline std::atomic<uint8_t> g_bAbortSave{0};
inline CPauseFlag g_bPauseSave;

// Preview fill.
inline std::atomic<uint8_t> g_bPreviewFilling{0};
inline std::atomic<uint8_t> g_bStopPreviewFill{0};
