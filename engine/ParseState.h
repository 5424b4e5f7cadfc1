#pragma once

#include "AutoResetEvent.h"
#include "PauseFlag.h"

#include <atomic>
#include <cstdint>

// Process-wide state shared between the parse worker and the pages. Every
// access is atomic. The worker stores g_bParseSucceeded before it clears
// g_bParseRunning; readers read them in the opposite order.
extern std::atomic<uint8_t> g_bParseRunning;
extern std::atomic<uint8_t> g_bParseSucceeded;
extern std::atomic<uint8_t> g_bSkipParse;
extern CPauseFlag g_bPauseParse;
extern std::atomic<int64_t> g_nParseProgress;

extern std::atomic<int32_t> g_nTextCells;
extern std::atomic<int32_t> g_nFormulaCells;
extern std::atomic<int32_t> g_nNumericCells;
extern std::atomic<int32_t> g_nOtherCells;
extern std::atomic<int32_t> g_nSheets;
extern std::atomic<int32_t> g_nCharts;
extern std::atomic<int32_t> g_nPictures;

extern CAutoResetEvent g_hParseDoneEvent;

// The parse's stop test: holds while a pause is requested, then answers
// whether the parse is to be abandoned.
bool ParseStopRequested();

// Sets the seven cell counters to 0 together.
void ResetParseCounters();
