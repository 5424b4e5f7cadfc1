// End-to-end parse of a generated workbook whose Workbook stream holds 100 MB
// of cell records: stream copy out of the compound file, BOF scan, globals
// walk and worksheet parse, on the parse worker. Reports the throughput over
// the stream and the process's peak resident memory against the stream size.
#include "ByteBuilder.h"
#include "CExcelData.h"
#include "CFileParsingManager.h"
#include "CfbBuilder.h"
#include "ParseState.h"
#include "TestFiles.h"
#include "Text.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

constexpr size_t kStreamSize = 100u << 20;
constexpr uint32_t kRowsPerSheet = 65536;
constexpr uint32_t kStrings = 5000;

// =IF(A1>100,ROUND(A1*1.07,2),SUM(A1:C1)) of the row, as BIFF8 tokens.
std::vector<uint8_t> Tokens(uint16_t row)
{
    ByteBuilder t;
    t.u8(0x44).u16(row).u16(0xC000);      // tRefV A<row>
    t.u8(0x1E).u16(100);                  // tInt 100
    t.u8(0x0D);                           // tGT
    t.u8(0x19).u8(0x02).u16(30);          // tAttrIf
    t.u8(0x44).u16(row).u16(0xC000);      // tRefV
    t.u8(0x1F).f64(1.07);                 // tNum
    t.u8(0x05);                           // tMul
    t.u8(0x1E).u16(2);                    // tInt 2
    t.u8(0x41).u16(27);                   // tFuncV ROUND
    t.u8(0x19).u8(0x08).u16(19);          // tAttrSkip
    t.u8(0x45).u16(row).u16(row).u16(0xC000).u16(0xC002); // tAreaV A:C
    t.u8(0x19).u8(0x10).u16(0);           // tAttrSum
    t.u8(0x19).u8(0x08).u16(3);           // tAttrSkip
    t.u8(0x42).u8(3).u16(1);              // tFuncVarV IF, 3 arguments
    return t.data();
}

void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Rows of a ROW record and three cells: a number, a shared string and a
// formula with its cached result.
std::vector<uint8_t> WorkbookStream(uint64_t& cells)
{
    std::vector<uint8_t> sst = ByteBuilder{}.u32(kStrings).u32(kStrings).data();
    for (uint32_t i = 0; i < kStrings; ++i) {
        const std::string text = "text " + std::to_string(i);
        Append(sst, ByteBuilder{}.u16(static_cast<uint16_t>(text.size())).u8(0).ascii(text));
    }
    std::vector<uint8_t> stream = Concat({BiffBof(0x0005), BiffRecord(0x00FC, sst)});
    // Sheets are not named by BOUNDSHEET records: the BOF scan finds them.
    Append(stream, BiffEof());
    stream.reserve(kStreamSize + (1 << 20));
    cells = 0;
    uint32_t row = kRowsPerSheet;
    while (stream.size() < kStreamSize) {
        if (row == kRowsPerSheet) {
            if (cells > 0)
                Append(stream, BiffEof());
            Append(stream, BiffBof(0x0010));
            row = 0;
        }
        const auto r = static_cast<uint16_t>(row);
        Append(stream, BiffRecord(0x0208, ByteBuilder{}.u16(r).u16(0).u16(4).u16(255).u32(0).u32(0x0F0100)));
        Append(stream, BiffRecord(0x0203, ByteBuilder{}.u16(r).u16(0).u16(15).f64(row * 1.25)));
        Append(stream, BiffRecord(0x00FD, ByteBuilder{}.u16(r).u16(1).u16(15).u32(row % kStrings)));
        const auto tokens = Tokens(r);
        Append(stream, BiffRecord(0x0006, ByteBuilder{}
                                              .u16(r).u16(2).u16(15)
                                              .f64(row * 1.3375)
                                              .u16(0).u32(0)
                                              .u16(static_cast<uint16_t>(tokens.size()))
                                              .bytes(tokens)));
        cells += 3;
        ++row;
    }
    Append(stream, BiffEof());
    return stream;
}

long PeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Fixture {
    ScratchDir dir;
    std::filesystem::path path;
    uint64_t streamSize = 0;
    uint64_t cells = 0;
};

// The workbook is made in a child process, so that building it does not
// count in this process's peak memory.
Fixture& GetFixture()
{
    static Fixture fixture;
    if (!fixture.path.empty())
        return fixture;
    fixture.path = fixture.dir.path() / "big.xls";
    const auto info = fixture.dir.path() / "info.txt";
    const pid_t child = fork();
    if (child == 0) {
        uint64_t cells = 0;
        const auto stream = WorkbookStream(cells);
        const auto bytes = CfbBuilder{}.Stream(u"Workbook", stream).Build().bytes;
        fixture.dir.Write("big.xls", bytes);
        const std::string text = std::to_string(stream.size()) + " " + std::to_string(cells);
        fixture.dir.Write("info.txt", std::vector<uint8_t>(text.begin(), text.end()));
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const auto text = ReadAllBytes(info);
    std::sscanf(std::string(text.begin(), text.end()).c_str(), "%lu %lu", &fixture.streamSize, &fixture.cells);
    return fixture;
}

void BM_ParseWorkbook(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    if (fixture.streamSize == 0) {
        state.SkipWithError("fixture not made");
        return;
    }
    uint64_t parsed = 0;
    for (auto _ : state) {
        ResetParseCounters();
        auto* data = new CExcelData;
        data->SetFileName(TextFromPath(fixture.path));
        CFileParsingManager manager;
        manager.StartParsing(data);
        g_hParseDoneEvent.Wait();
        state.PauseTiming();
        parsed = static_cast<uint64_t>(g_nNumericCells.load()) + static_cast<uint64_t>(g_nFormulaCells.load());
        if (!g_bParseSucceeded.load())
            state.SkipWithError("parse failed");
        delete data;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fixture.streamSize));
    const double streamMb = static_cast<double>(fixture.streamSize) / (1 << 20);
    const double peakMb = static_cast<double>(PeakRssKb()) / 1024;
    state.counters["stream_MB"] = streamMb;
    state.counters["cells"] = static_cast<double>(fixture.cells);
    state.counters["number_and_formula_cells_parsed"] = static_cast<double>(parsed);
    state.counters["peak_rss_MB"] = peakMb;
    state.counters["peak_over_stream"] = peakMb / streamMb;
}

} // namespace

BENCHMARK(BM_ParseWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
