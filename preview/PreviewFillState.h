#pragma once

#include <atomic>
#include <cstdint>

// The preview-fill worker's state, shared with the interface thread: the
// page and the main frame poll the running flag and set the stop request.
// Every access is atomic.
inline std::atomic<uint8_t> g_bPreviewFilling{0};
inline std::atomic<uint8_t> g_bStopPreviewFill{0};

inline bool PreviewFillStopRequested() { return g_bStopPreviewFill.load() != 0; }
