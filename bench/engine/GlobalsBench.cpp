// Globals walk and shared-string rebuild: a table of 1,000,000 strings split
// over CONTINUE records as Excel splits it, a 10 MB globals substream, a
// substream of nothing but XF records, and a 10 MB zero-filled region.
#include "ByteBuilder.h"
#include "CExcelData.h"
#include "CExcelProcessData.h"
#include "CExcelScanFile.h"
#include "CExcelWorkBook.h"
#include "TestFiles.h"
#include "Text.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr size_t kMaxBody = 8224;

// Writes records of at most kMaxBody body bytes: an SST record, then
// CONTINUE records. A string's header never splits; a cut inside the
// characters starts the next CONTINUE with an option byte.
class CSstWriter {
public:
    explicit CSstWriter(uint32_t count)
    {
        m_Body = ByteBuilder{}.u32(count).u32(count).data();
    }

    void Add(const std::string& text)
    {
        if (m_Body.size() + 3 >= kMaxBody)
            Flush();
        m_Body.insert(m_Body.end(), {static_cast<uint8_t>(text.size()), static_cast<uint8_t>(text.size() >> 8), 0});
        for (size_t at = 0; at < text.size();) {
            if (m_Body.size() == kMaxBody) {
                Flush();
                m_Body.push_back(0); // the characters go on in 8 bits
            }
            const size_t take = std::min(text.size() - at, kMaxBody - m_Body.size());
            m_Body.insert(m_Body.end(), text.begin() + static_cast<long>(at), text.begin() + static_cast<long>(at + take));
            at += take;
        }
    }

    std::vector<uint8_t> Finish()
    {
        Flush();
        return std::move(m_Out);
    }

private:
    void Flush()
    {
        const auto record = BiffRecord(m_bFirst ? 0x00FC : 0x003C, m_Body);
        m_Out.insert(m_Out.end(), record.begin(), record.end());
        m_Body.clear();
        m_bFirst = false;
    }

    std::vector<uint8_t> m_Body;
    std::vector<uint8_t> m_Out;
    bool m_bFirst = true;
};

std::vector<uint8_t> SharedStrings(uint32_t count)
{
    CSstWriter writer(count);
    for (uint32_t i = 0; i < count; ++i)
        writer.Add("text " + std::to_string(i));
    return writer.Finish();
}

std::vector<uint8_t> Globals(const std::vector<std::vector<uint8_t>>& parts)
{
    std::vector<uint8_t> bytes = BiffBof(0x0005);
    for (const auto& p : parts)
        bytes.insert(bytes.end(), p.begin(), p.end());
    const auto eof = BiffEof();
    bytes.insert(bytes.end(), eof.begin(), eof.end());
    return bytes;
}

std::vector<uint8_t> Repeat(const std::vector<uint8_t>& record, size_t totalBytes)
{
    std::vector<uint8_t> out;
    while (out.size() < totalBytes)
        out.insert(out.end(), record.begin(), record.end());
    return out;
}

void WalkFile(benchmark::State& state, const std::vector<uint8_t>& bytes)
{
    ScratchDir dir;
    const auto path = TextFromPath(dir.Write("globals.bin", bytes));
    size_t strings = 0;
    for (auto _ : state) {
        CExcelData data;
        data.SetFileName(path);
        CExcelScanFile scan;
        scan.SetFileName(path);
        scan.ScanBOFRecords(&data);
        CExcelProcessData().BuildWorkBooks(&data);
        benchmark::DoNotOptimize(scan.ScanWorkBooks(&data));
        strings = static_cast<size_t>(data.m_pWorkBookList->m_pHead->m_SSTList.m_nCount);
    }
    state.counters["strings"] = static_cast<double>(strings);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_SharedStrings1M(benchmark::State& state)
{
    WalkFile(state, Globals({SharedStrings(1000000)}));
}

// About 10 MB: formats, fonts, sheets and a shared-string table that makes
// up the bulk, as in a large real workbook.
void BM_Globals10MB(benchmark::State& state)
{
    std::vector<uint8_t> formats = BiffRecord(0x00E0, std::vector<uint8_t>(20, 0));
    const auto font = BiffRecord(0x0031, ByteBuilder{}.u16(200).fill(12, 0).u8(5).u8(0).ascii("Arial"));
    const auto sheet = BiffRecord(0x0085, ByteBuilder{}.u32(0).u8(0).u8(0).u8(5).u8(0).ascii("Sheet"));
    WalkFile(state, Globals({Repeat(font, 200 * font.size()), Repeat(formats, 4000 * formats.size()),
                             Repeat(sheet, 100 * sheet.size()), SharedStrings(700000)}));
}

// The worst case for raw record files: 10 MB of nothing but XF records.
void BM_Globals10MBOfXF(benchmark::State& state)
{
    WalkFile(state, Globals({Repeat(BiffRecord(0x00E0, std::vector<uint8_t>(20, 0)), 10u << 20)}));
}

void BM_ZeroFilled10MB(benchmark::State& state)
{
    WalkFile(state, Globals({std::vector<uint8_t>(10u << 20, 0)}));
}

} // namespace

BENCHMARK(BM_SharedStrings1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Globals10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Globals10MBOfXF)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ZeroFilled10MB)->Unit(benchmark::kMillisecond);
