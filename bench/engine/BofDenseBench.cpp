// Whole parse jobs of hostile files made of back-to-back BOF records (20
// bytes each): every one becomes a sheet or a workbook, so the steps that
// pair sheets with BOFs and find where each sheet ends meet a list of about
// 200,000 entries for a 4 MB file. Target: a 4 MB file of BOFs alone parses
// in under a second. The last layout also names its sheets in the globals;
// its time is mostly the globals walk's temporary file per BOUNDSHEET.
#include "ByteBuilder.h"
#include "CExcelData.h"
#include "CExcelWorkBook.h"
#include "CFileParsingManager.h"
#include "CfbBuilder.h"
#include "ParseState.h"
#include "TestFiles.h"
#include "Text.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr uint16_t kGlobals = 0x0005;
constexpr uint16_t kWorksheet = 0x0010;
constexpr size_t kBofSize = 20;

enum Layout : int64_t {
    kWorksheetBofs,  // one workbook, every BOF a worksheet
    kGlobalsBofs,    // every BOF a workbook of its own
    kAlternating,    // workbooks of one worksheet each
    kNamedElsewhere, // a compound file whose globals name as many sheets as
                     // there are worksheet BOFs, all at positions that miss
};

const char* const kLayoutNames[] = {"worksheet BOFs", "globals BOFs", "alternating", "named elsewhere"};

void AppendBofs(std::vector<uint8_t>& bytes, size_t size, Layout layout)
{
    const auto globals = BiffBof(kGlobals);
    const auto sheet = BiffBof(kWorksheet);
    for (size_t k = 0; bytes.size() + kBofSize <= size; ++k) {
        const bool isGlobals = layout == kGlobalsBofs || (layout == kAlternating && k % 2 == 0);
        const auto& bof = isGlobals ? globals : sheet;
        bytes.insert(bytes.end(), bof.begin(), bof.end());
    }
}

// A globals substream naming count sheets at a position no BOF is at.
std::vector<uint8_t> NamingGlobals(size_t count)
{
    std::vector<uint8_t> bytes = BiffBof(kGlobals);
    for (size_t k = 0; k < count; ++k) {
        const std::string name = "S" + std::to_string(k);
        const auto record = BiffRecord(0x0085, ByteBuilder{}.u32(7).u8(0).u8(0)
                                                   .u8(static_cast<uint8_t>(name.size())).u8(0).ascii(name));
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    const auto eof = BiffEof();
    bytes.insert(bytes.end(), eof.begin(), eof.end());
    return bytes;
}

std::filesystem::path MakeFile(const ScratchDir& dir, size_t size, Layout layout)
{
    if (layout != kNamedElsewhere) {
        std::vector<uint8_t> bytes;
        bytes.reserve(size);
        AppendBofs(bytes, size, layout);
        return dir.Write("dense.xls", bytes);
    }
    // Half the stream names sheets, the other half holds their BOFs.
    std::vector<uint8_t> stream = NamingGlobals(size / 2 / (kBofSize + 4) + 1);
    AppendBofs(stream, stream.size() + size / 2, kWorksheetBofs);
    return dir.Write("dense.xls", CfbBuilder{}.Stream(u"Workbook", stream).Build().bytes);
}

void BM_ParseBofDenseFile(benchmark::State& state)
{
    const auto size = static_cast<size_t>(state.range(0));
    const auto layout = static_cast<Layout>(state.range(1));
    state.SetLabel(kLayoutNames[layout]);
    ScratchDir dir;
    const auto path = MakeFile(dir, size, layout);
    int64_t sheets = 0;
    for (auto _ : state) {
        ResetParseCounters();
        CExcelData data;
        data.SetFileName(TextFromPath(path));
        const bool parsed = ParseSourceFile(&data);
        state.PauseTiming();
        if (!parsed)
            state.SkipWithError("parse failed");
        sheets = 0;
        for (const CExcelWorkBook* book = data.m_pWorkBookList->m_pHead; book; book = book->m_pNext)
            sheets += book->m_SheetList.m_nCount;
        state.ResumeTiming();
    }
    state.counters["file_MB"] = static_cast<double>(size) / (1 << 20);
    state.counters["sheets"] = static_cast<double>(sheets);
}

void Sizes(benchmark::internal::Benchmark* bench)
{
    for (int64_t layout : {kWorksheetBofs, kGlobalsBofs, kAlternating, kNamedElsewhere})
        for (int64_t size : {int64_t{200} << 10, int64_t{1} << 20, int64_t{4} << 20})
            bench->Args({size, layout});
}

} // namespace

BENCHMARK(BM_ParseBofDenseFile)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
