#include "ParseState.h"

std::atomic<uint8_t> g_bParseRunning{0};
std::atomic<uint8_t> g_bParseSucceeded{0};
std::atomic<uint8_t> g_bSkipParse{0};
CPauseFlag g_bPauseParse;
std::atomic<int64_t> g_nParseProgress{0};

std::atomic<int32_t> g_nTextCells{0};
std::atomic<int32_t> g_nFormulaCells{0};
std::atomic<int32_t> g_nNumericCells{0};
std::atomic<int32_t> g_nOtherCells{0};
std::atomic<int32_t> g_nSheets{0};
std::atomic<int32_t> g_nCharts{0};
std::atomic<int32_t> g_nPictures{0};

CAutoResetEvent g_hParseDoneEvent;

bool ParseStopRequested()
{
    g_bPauseParse.WaitWhileSet();
    return g_bSkipParse.load(std::memory_order_acquire) != 0;
}

void ResetParseCounters()
{
    for (auto* counter : {&g_nTextCells, &g_nFormulaCells, &g_nNumericCells, &g_nOtherCells,
                          &g_nSheets, &g_nCharts, &g_nPictures})
        counter->store(0, std::memory_order_relaxed);
}
