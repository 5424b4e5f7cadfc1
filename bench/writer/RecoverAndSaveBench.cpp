// Recovering and saving workbooks written by an independent writer
// (python3-xlwt), as a user of the single-file path waits for them: the
// parse (stream copy, BOF scan, globals and worksheets) and the save with
// every option (the saver's passes through the spreadsheet server, the
// workbook file and its move to the destination).
//   RecoverAndSaveBench --benchmark_filter=BigWorkbook
//     make_big.py big.xls 2 65000: 1.3 M cells of numbers, texts, Booleans
//     and formulas whose formats set font, border and fill.
//   RecoverAndSaveBench --benchmark_filter=FormattedBlanks
//     make_blanks.py blanks.xls 2000 256: 512 k formatted empty cells.
//   RecoverAndSaveBench --benchmark_filter=ManyFormats
//     make_many_xfs.py many_xfs_<N>.xls N: 80 k numbers and texts over N
//     cell formats (1,900 and 3,500), each used by numbers and by texts, so
//     that the saved workbook needs about twice N formats.
// Each run recovers and saves in a child process of its own, so that the
// peak resident size counted is that run's alone.
// Counters: parse and save seconds, recovered cells and cells per second
// over both, the peak resident size, the sizes of source and saved file.
#include "CExcelData.h"
#include "CFileParsingManager.h"
#include "CExcelWorkBook.h"
#include "CSaveProcessManagerExcel.h"
#include "ParseState.h"
#include "TestFiles.h"
#include "Text.h"
#include "XlServer.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace {

struct SRun {
    double parseSeconds = 0;
    double saveSeconds = 0;
    double cells = 0;
    double savedBytes = 0;
    bool parsed = false;
    int result = -1;
};

// The recovered cells: values, formulas and formatted empty cells.
double CellCount(const CExcelData& data)
{
    double cells = 0;
    for (const CExcelWorkBook* book = data.m_pWorkBookList->m_pHead; book; book = book->m_pNext) {
        for (const CExcelWorkSheet* sheet = book->m_SheetList.m_pHead; sheet; sheet = sheet->m_pNext) {
            cells += double(sheet->m_NumberList.GetCount()) + sheet->m_RKList.GetCount() +
                     sheet->m_FormulaList.m_nCount + sheet->m_BoolErrList.m_nCount +
                     sheet->m_LabelSSTList.m_nCount + sheet->m_BlankList.m_nCount;
            for (const CExcelRecordMULBLANK* run = sheet->m_MulBlankList.m_pHead; run; run = run->m_pNext)
                cells += run->GetCellCount();
        }
    }
    return cells;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

SRun RunHere(const std::filesystem::path& source, const std::filesystem::path& destination)
{
    RegisterExcelServer();
    ResetParseCounters();
    SRun run;
    CExcelData data;
    data.SetFileName(TextFromPath(source));
    const auto start = std::chrono::steady_clock::now();
    run.parsed = ParseSourceFile(&data);
    run.parseSeconds = SecondsSince(start);
    run.cells = CellCount(data);
    if (!run.parsed)
        return run;
    data.m_strDestinationPath = TextFromPath(destination);
    const auto saveStart = std::chrono::steady_clock::now();
    CSaveProcessManagerExcel saver;
    run.result = saver.Save(&data);
    run.saveSeconds = SecondsSince(saveStart);
    std::error_code ec;
    run.savedBytes = double(std::filesystem::file_size(destination, ec));
    return run;
}

// The run in a child process; its peak resident size in KiB goes to peakKb.
std::optional<SRun> RunInChild(const std::filesystem::path& source, const std::filesystem::path& destination,
                               long& peakKb)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        const SRun run = RunHere(source, destination);
        const bool sent = ::write(fds[1], &run, sizeof run) == ssize_t(sizeof run);
        ::_exit(sent ? 0 : 1);
    }
    ::close(fds[1]);
    SRun run;
    const bool received = child > 0 && ::read(fds[0], &run, sizeof run) == ssize_t(sizeof run);
    ::close(fds[0]);
    int status = 0;
    rusage usage{};
    if (child > 0)
        ::wait4(child, &status, 0, &usage);
    peakKb = usage.ru_maxrss;
    if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return run;
}

void RecoverAndSave(benchmark::State& state, const std::filesystem::path& source, const char* maker)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(source, ec)) {
        state.SkipWithError((source.string() + " is missing: " + maker +
                             " writes it when python3-xlwt is installed (tools/setup.sh installs it)")
                                .c_str());
        return;
    }
    const ScratchDir dir;
    const std::filesystem::path destination = dir.path() / "saved.xls";
    SRun run;
    long peakKb = 0;
    for (auto _ : state) {
        const auto made = RunInChild(source, destination, peakKb);
        if (!made || !made->parsed || made->result != 0) {
            state.SkipWithError("the workbook could not be recovered and saved");
            return;
        }
        run = *made;
        state.SetIterationTime(run.parseSeconds + run.saveSeconds);
    }
    const double sourceBytes = double(std::filesystem::file_size(source, ec));
    state.counters["parse_s"] = run.parseSeconds;
    state.counters["save_s"] = run.saveSeconds;
    state.counters["cells"] = run.cells;
    state.counters["cells_per_s"] = run.cells / (run.parseSeconds + run.saveSeconds);
    state.counters["peak_rss_MB"] = double(peakKb) / 1024;
    state.counters["source_MB"] = sourceBytes / 1e6;
    state.counters["saved_MB"] = run.savedBytes / 1e6;
    state.counters["saved_over_source"] = run.savedBytes / sourceBytes;
}

void BigWorkbook(benchmark::State& state)
{
    RecoverAndSave(state, BENCH_BIG_WORKBOOK, "make_big.py");
}

void FormattedBlanks(benchmark::State& state)
{
    RecoverAndSave(state, BENCH_BLANKS_WORKBOOK, "make_blanks.py");
}

void ManyFormats(benchmark::State& state)
{
    RecoverAndSave(state, BENCH_MANY_XFS_PREFIX + std::to_string(state.range(0)) + ".xls", "make_many_xfs.py");
}

} // namespace

BENCHMARK(BigWorkbook)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();
BENCHMARK(FormattedBlanks)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(ManyFormats)->Arg(1900)->Arg(3500)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
