#include "FuzzTargets.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The kept inputs live in the source tree, one folder per target.
const fs::path kRegressions = FUZZ_REGRESSIONS_DIR;

} // namespace

void PrintTo(const FuzzTarget& target, std::ostream* out)
{
    *out << target.name;
}

namespace {

class RegressionReplay : public testing::TestWithParam<FuzzTarget> {};

// Every input a fuzzer once failed on runs clean through its target's entry
// (which aborts on a broken promise; the sanitizer build checks the rest).
TEST_P(RegressionReplay, EveryKeptInputRunsClean)
{
    const FuzzTarget& target = GetParam();
    std::error_code ec;
    const fs::path folder = kRegressions / target.name;
    if (!fs::is_directory(folder, ec))
        GTEST_SKIP() << "no regression inputs for " << target.name;
    int replayed = 0;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec))
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        const auto bytes = ReadAllBytes(entry.path());
        target.run(bytes.data(), bytes.size());
        ++replayed;
    }
    std::cout << "[          ] " << replayed << " inputs replayed\n";
}

INSTANTIATE_TEST_SUITE_P(Fuzz, RegressionReplay, testing::ValuesIn(FuzzTargets()),
                         [](const testing::TestParamInfo<FuzzTarget>& target) { return std::string(target.param.name); });

// A folder of kept inputs that names no target would never be replayed.
TEST(RegressionReplay, EveryFolderNamesATarget)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(kRegressions, ec))
        if (entry.is_directory(ec)) {
            EXPECT_NE(FindFuzzTarget(entry.path().filename().string()), nullptr) << entry.path();
        }
}

} // namespace
