#pragma once

#include "MFSRunState.h"
#include "PauseFlag.h"
#include "SaveState.h"

#include <atomic>
#include <cstdint>

// Worker state that the main frame and the job pages read while the
// workers that own it are still to come: the preview fill's. Every access
// is atomic. The parse worker's state lives with the engine (ParseState.h),
// the save worker's with the writer (SaveState.h), the multiple-file run's
// with the run (MFSRunState.h).

// Preview fill.
inline std::atomic<uint8_t> g_bPreviewFilling{0};
inline std::atomic<uint8_t> g_bStopPreviewFill{0};
