// Compound-file reader speed over a 100 MB Workbook stream in regular
// sectors: parsing the tables and directory, and copying the stream out.
// Targets: parse under 50 ms, copy at 500 MB/s or more from the page cache.
#include "CInterfaceOle.h"
#include "CfbBuilder.h"
#include "TestFiles.h"
#include "Text.h"

#include <benchmark/benchmark.h>

namespace {

constexpr size_t kStreamSize = 100u << 20;

const std::filesystem::path& BigFile()
{
    static ScratchDir dir;
    static const std::filesystem::path path =
        dir.Write("big.xls", CfbBuilder{}.Stream(u"Workbook", PatternBytes(kStreamSize)).Build().bytes);
    return path;
}

void BM_ParseFile(benchmark::State& state)
{
    const std::u16string source = TextFromPath(BigFile());
    for (auto _ : state) {
        CInterfaceOle ole;
        ole.SetFileNameSrc(source);
        benchmark::DoNotOptimize(ole.ParseFile());
        benchmark::DoNotOptimize(ole.AnalizeFileStructureOle());
    }
}

void BM_CopyWorkbook(benchmark::State& state)
{
    const std::u16string source = TextFromPath(BigFile());
    ScratchDir out;
    const std::filesystem::path output = out.path() / "workbook.bin";
    CInterfaceOle ole;
    ole.SetFileNameSrc(source);
    ole.ParseFile();
    for (auto _ : state) {
        if (ole.CopyWorkbook(TextFromPath(output)) != 0)
            state.SkipWithError("copy failed");
        state.PauseTiming();
        std::filesystem::remove(output);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kStreamSize));
}

} // namespace

BENCHMARK(BM_ParseFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyWorkbook)->Unit(benchmark::kMillisecond);
