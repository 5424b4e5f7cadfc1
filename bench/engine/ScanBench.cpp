// BOF scan throughput over a 100 MB file of noise with BOF records scattered
// through it.
#include "ByteBuilder.h"
#include "CExcelData.h"
#include "CExcelScanFile.h"
#include "TestFiles.h"
#include "Text.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

std::filesystem::path MakeScanFile(const ScratchDir& dir)
{
    constexpr size_t kSize = 100u << 20;
    std::vector<uint8_t> bytes(kSize);
    // A fixed seed makes the same noise on every run, so timings compare across runs.
    std::mt19937 random(42);
    for (auto& b : bytes)
        b = static_cast<uint8_t>(random());
    const auto globals = BiffBof(0x0005);
    const auto sheet = BiffBof(0x0010);
    // A BOF every 64 KiB gives 1600 of them in 100 MiB. Those at multiples of 4 MiB are globals
    // BOFs, 25 in all, and the rest are worksheets. The at + 20 bound keeps each 20-byte BOF
    // inside the buffer.
    for (size_t at = 0; at + 20 < kSize; at += 1 << 16) {
        const auto& bof = (at % (1 << 22)) == 0 ? globals : sheet;
        std::copy(bof.begin(), bof.end(), bytes.begin() + static_cast<long>(at));
    }
    return dir.Write("scan.bin", bytes);
}

void BM_ScanBOFRecords(benchmark::State& state)
{
    ScratchDir dir;
    const auto path = MakeScanFile(dir);
    // Bytes per second is taken over the whole file, noise included.
    const auto size = std::filesystem::file_size(path);
    for (auto _ : state) {
        CExcelData data;
        CExcelScanFile scan;
        scan.SetFileName(TextFromPath(path));
        benchmark::DoNotOptimize(scan.ScanBOFRecords(&data));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}

} // namespace

BENCHMARK(BM_ScanBOFRecords)->Unit(benchmark::kMillisecond);
