// Rendering throughput of typical formulas (5 to 20 tokens): references,
// numbers, operators, function calls, a 3-D reference and a string.
#include "ByteBuilder.h"
#include "CExcelFormulaParser.h"
#include "CExcelWorkBook.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Sets the top two bits of a BIFF8 column word, the row-relative and column-relative flags; kRel |
// 1 is column B and kRel | 2 is column C.
constexpr uint16_t kRel = 0xC000;

// Prefixes the tokens with their byte count as a 16-bit length, giving the length-prefixed form
// that is handed to ParseFormula below.
Bytes Formula(const ByteBuilder& tokens)
{
    Bytes data = ByteBuilder{}.u16(static_cast<uint16_t>(tokens.size()));
    data.insert(data.end(), tokens.data().begin(), tokens.data().end());
    return data;
}

std::vector<Bytes> TypicalFormulas()
{
    return {
        // SUM(A1:A10)*2+B3
        Formula(ByteBuilder{}.u8(0x25).u16(0).u16(9).u16(kRel).u16(kRel).u8(0x19).u8(0x10).u16(0)
                    .u8(0x1E).u16(2).u8(0x05).u8(0x24).u16(2).u16(kRel | 1).u8(0x03)),
        // IF(A1>0,B1/A1,"n/a")
        Formula(ByteBuilder{}.u8(0x24).u16(0).u16(kRel).u8(0x1E).u16(0).u8(0x0D).u8(0x19).u8(0x02).u16(7)
                    .u8(0x24).u16(0).u16(kRel | 1).u8(0x24).u16(0).u16(kRel).u8(0x06).u8(0x19).u8(0x08).u16(5)
                    .u8(0x17).u8(3).u8(0).ascii("n/a").u8(0x19).u8(0x08).u16(3).u8(0x42).u8(3).u16(1)),
        // ROUND((C5-$D$2)*1.175,2)
        Formula(ByteBuilder{}.u8(0x24).u16(4).u16(kRel | 2).u8(0x24).u16(1).u16(3).u8(0x04).u8(0x15)
                    .u8(0x1F).f64(1.175).u8(0x05).u8(0x1E).u16(2).u8(0x41).u16(27)),
        // VLOOKUP(A2,Data!$A$1:$D$500,4,FALSE)
        Formula(ByteBuilder{}.u8(0x44).u16(1).u16(kRel).u8(0x3B).u16(0).u16(0).u16(499).u16(0).u16(3)
                    .u8(0x1E).u16(4).u8(0x1D).u8(0).u8(0x42).u8(4).u16(102)),
        // AVERAGE(B2:B40)-MIN(B2:B40)+MAX(C2:C40)/2
        Formula(ByteBuilder{}.u8(0x25).u16(1).u16(39).u16(kRel | 1).u16(kRel | 1).u8(0x42).u8(1).u16(5)
                    .u8(0x25).u16(1).u16(39).u16(kRel | 1).u16(kRel | 1).u8(0x42).u8(1).u16(6).u8(0x04)
                    .u8(0x25).u16(1).u16(39).u16(kRel | 2).u16(kRel | 2).u8(0x42).u8(1).u16(7)
                    .u8(0x1E).u16(2).u8(0x06).u8(0x03)),
    };
}

void BM_RenderTypicalFormulas(benchmark::State& state)
{
    CExcelWorkBook book;
    book.m_BoundSheetNames = {u"Data", u"Summary"};
    // A SUPBOOK body of 2 sheets followed by the 0x0401 marker that BIFF8 uses for the workbook's
    // own sheets.
    const Bytes supbook = ByteBuilder{}.u16(2).u16(0x0401);
    book.m_SupBookList.Add(new CExcelRecordGWBSUPBOOK(supbook.data(), static_cast<uint32_t>(supbook.size())));
    // One EXTERNSHEET entry: SUPBOOK 0, with first and last sheet both 0, so the 3-D reference of
    // the VLOOKUP formula (token 0x3B, entry 0) names the first bound sheet, Data.
    const Bytes externSheet = ByteBuilder{}.u16(1).u16(0).u16(0).u16(0);
    book.m_ExternSheetList.Add(
        new CExcelRecordGWBEXTERNSHEET(externSheet.data(), static_cast<uint32_t>(externSheet.size())));
    const std::vector<Bytes> formulas = TypicalFormulas();
    size_t next = 0;
    for (auto _ : state) {
        const Bytes& data = formulas[next];
        // Cycles through the five formulas. With next at 4, next + 1 equals the size and next
        // wraps to 0, so each iteration renders the following formula.
        next = next + 1 == formulas.size() ? 0 : next + 1;
        const uint32_t available = static_cast<uint32_t>(data.size());
        // A fresh parser each iteration puts its construction inside the timed loop, along with
        // the rendering.
        CExcelFormulaParser parser;
        // Keeps the result live so that the compiler cannot drop the call.
        benchmark::DoNotOptimize(
            parser.ParseFormula(data.data(), available, 10, 3, nullptr, &book, nullptr, nullptr, nullptr));
    }
    // One item per iteration, so items per second reads as formulas rendered per second.
    state.SetItemsProcessed(state.iterations());
}
// One million renderings per run: the target is under one second.
BENCHMARK(BM_RenderTypicalFormulas)->Iterations(1000000)->Unit(benchmark::kNanosecond);

} // namespace
