#include "FuzzTargets.h"

#include <cstdio>
#include <cstdlib>

// One libFuzzer program per target: FUZZ_TARGET_NAME names its entry.
namespace {
const FuzzTarget* g_target = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_target = FindFuzzTarget(FUZZ_TARGET_NAME);
    if (!g_target) {
        std::fprintf(stderr, "no fuzz target named %s\n", FUZZ_TARGET_NAME);
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_target->run(data, size);
    return 0;
}
