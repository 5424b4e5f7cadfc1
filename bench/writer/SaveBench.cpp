// Saving a recovered workbook of a million cells with formats through the
// in-process spreadsheet server, end to end: the saver's passes, the
// workbook file and its move to the destination; and a column of one shared
// formula, filled whole or, with a hole, written member by member. The parse
// that recovers the workbook runs once, before the timing.
//   SaveBench --benchmark_filter=SaveMillionCells
#include "ByteBuilder.h"
#include "CExcelData.h"
#include "CFileParsingManager.h"
#include "CSaveProcessManagerExcel.h"
#include "TempFolder.h"
#include "Text.h"
#include "XlServer.h"

#include <benchmark/benchmark.h>

#include <cstring>

#include <filesystem>
#include <fstream>

namespace {

constexpr uint16_t kRows = 62500;
constexpr uint16_t kCols = 16;

std::vector<uint8_t> Record(uint16_t type, const std::vector<uint8_t>& body)
{
    return BiffRecord(type, body);
}

void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes)
{
    to.insert(to.end(), bytes.begin(), bytes.end());
}

// Globals: two fonts, one custom format and XFs 0-15 plain; XF 16 a
// number format with its font and a fill, XF 17 a date format.
std::vector<uint8_t> Globals()
{
    std::vector<uint8_t> g;
    for (const char* name : {"Arial", "Verdana"})
        Append(g, Record(0x0031, ByteBuilder{}.u16(200).u16(0).u16(0x7FFF).u16(400).u16(0).u8(0).u8(0).u8(0).u8(0)
                                     .u8(static_cast<uint8_t>(std::strlen(name))).u8(0).ascii(name)));
    Append(g, Record(0x041E, ByteBuilder{}.u16(164).u16(8).u8(0).ascii("#,##0.00")));
    auto xf = [](uint16_t font, uint16_t format, uint8_t used, uint16_t colors) {
        return Record(0x00E0, ByteBuilder{}.u16(font).u16(format).u16(1).u8(0x20).u8(0).u8(0).u8(used).u32(0)
                                  .u32(uint32_t{1} << 26).u16(colors));
    };
    for (int i = 0; i < 16; ++i)
        Append(g, xf(0, 0, 0, 0));
    Append(g, xf(1, 164, 0x04 | 0x08 | 0x40, 13));
    Append(g, xf(0, 14, 0x04, 0));
    ByteBuilder sst;
    sst.u32(1000).u32(1000);
    for (int i = 0; i < 1000; ++i) {
        const std::string text = "text " + std::to_string(i);
        sst.u16(static_cast<uint16_t>(text.size())).u8(0).ascii(text);
    }
    Append(g, Record(0x00FC, sst));
    return g;
}

// The workbook's globals, its one sheet "Data" and the BOF of that sheet,
// whose cells follow.
std::vector<uint8_t> StreamHead()
{
    const auto globals = Concat({BiffBof(0x0005), Globals()});
    const std::string name = "Data";
    const size_t boundSize = 4 + 8 + name.size();
    const auto bound = Record(0x0085, ByteBuilder{}
                                          .u32(static_cast<uint32_t>(globals.size() + boundSize + 4))
                                          .u8(0).u8(0).u8(static_cast<uint8_t>(name.size())).u8(0).ascii(name));
    return Concat({globals, bound, BiffEof(), BiffBof(0x0010)});
}

// A million cells: numbers with a format, dates, shared strings, integers.
std::vector<uint8_t> WorkbookStream()
{
    std::vector<uint8_t> stream = StreamHead();
    stream.reserve(stream.size() + size_t{kRows} * kCols * 18);
    for (uint16_t row = 0; row < kRows; ++row) {
        for (uint16_t col = 0; col < kCols; ++col) {
            switch (col % 4) {
            case 0:
                Append(stream, Record(0x0203, ByteBuilder{}.u16(row).u16(col).u16(16).f64(row * 1.25 + col)));
                break;
            case 1:
                Append(stream, Record(0x0203, ByteBuilder{}.u16(row).u16(col).u16(17).f64(40000 + row)));
                break;
            case 2:
                Append(stream, Record(0x00FD, ByteBuilder{}.u16(row).u16(col).u16(15).u32(row % 1000)));
                break;
            default:
                Append(stream, Record(0x027E, ByteBuilder{}.u16(row).u16(col).u16(15).u32(uint32_t{row} << 2 | 2)));
                break;
            }
        }
    }
    Append(stream, BiffEof());
    return stream;
}

constexpr uint16_t kSharedRows = 65000;

// Column A's numbers and, down column B, one shared formula =A<r>*2 over
// every row; with a hole, the last row's member is missing, so the range
// cannot be filled and each member is written on its own. With a fixed
// reference the formula is =A1*2 from a tRef with relative bits, which no
// fill keeps: each member is written on its own too.
std::vector<uint8_t> SharedFormulaStream(bool hole, bool fixedReference = false)
{
    std::vector<uint8_t> stream = StreamHead();
    const auto exp = ByteBuilder{}.u16(5).u8(0x01).u16(0).u16(1).data(); // tExp B1
    auto formula = [&](uint16_t row) {
        return Record(0x0006, ByteBuilder{}.u16(row).u16(1).u16(15).f64(row * 2.0).u16(0x0008).u32(0).bytes(exp));
    };
    const auto shared = ByteBuilder{}
                            .u8(fixedReference ? 0x44 : 0x4C)
                            .u16(0)
                            .u16(fixedReference ? 0xC000 : 0xC0FF)
                            .u8(0x1E)
                            .u16(2)
                            .u8(0x05)
                            .data(); // A<r>*2 or A1*2
    Append(stream, formula(0));
    Append(stream, Record(0x04BC, ByteBuilder{}.u16(0).u16(kSharedRows - 1).u8(1).u8(1).u8(0).u8(0)
                                      .u16(static_cast<uint16_t>(shared.size())).bytes(shared)));
    for (uint16_t row = 0; row < kSharedRows; ++row) {
        Append(stream, Record(0x0203, ByteBuilder{}.u16(row).u16(0).u16(15).f64(row)));
        if (row > 0 && !(hole && row == kSharedRows - 1))
            Append(stream, formula(row));
    }
    Append(stream, BiffEof());
    return stream;
}

// Saves the workbook stream once per iteration; counts its cells.
void SaveStream(benchmark::State& state, const std::vector<uint8_t>& stream, double cells)
{
    RegisterExcelServer();
    const std::filesystem::path folder = PrivateTempFolder();
    const std::filesystem::path source = folder / "bench-source.xls";
    std::ofstream(source, std::ios::binary).write(reinterpret_cast<const char*>(stream.data()),
                                                   static_cast<std::streamsize>(stream.size()));
    CExcelData data;
    data.SetFileName(TextFromPath(source));
    if (!ParseSourceFile(&data)) {
        state.SkipWithError("the parse failed");
        return;
    }
    const std::filesystem::path destination = folder / "bench-saved.xls";
    data.m_strDestinationPath = TextFromPath(destination);
    int result = -1;
    for (auto _ : state) {
        CSaveProcessManagerExcel saver;
        result = saver.Save(&data);
    }
    std::error_code ec;
    state.counters["result"] = result;
    state.counters["cells"] = cells;
    state.counters["file MB"] = double(std::filesystem::file_size(destination, ec)) / 1e6;
    std::filesystem::remove(source, ec);
    std::filesystem::remove(destination, ec);
}

void SaveMillionCells(benchmark::State& state)
{
    SaveStream(state, WorkbookStream(), double(kRows) * kCols);
}

void SaveSharedFormula(benchmark::State& state)
{
    SaveStream(state, SharedFormulaStream(state.range(0) != 0), 2.0 * kSharedRows);
}

void SaveSharedFormulaWithFixedReference(benchmark::State& state)
{
    SaveStream(state, SharedFormulaStream(false, true), 2.0 * kSharedRows);
}

} // namespace

BENCHMARK(SaveMillionCells)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(SaveSharedFormula)->ArgName("hole")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(SaveSharedFormulaWithFixedReference)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
