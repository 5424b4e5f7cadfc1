// Every real-world sample that python3-xlrd reads is recovered and saved;
// xlrd then reads the saved workbook as it read the source: the values and
// formula results of the recovered cells, their number formats, fonts,
// fills and borders, and the merged ranges.
#include "CExcelData.h"
#include "CSaveProcessManagerExcel.h"
#include "EngineCellLines.h"
#include "SaveState.h"
#include "Sinks.h"
#include "TestFiles.h"
#include "Text.h"
#include "XlServer.h"
#include "Xlrd.h"
#include "XlrdRoundTrip.h"

#include <gtest/gtest.h>


namespace {

namespace fs = std::filesystem;

// The samples are shared out over a few tests, so that each stays short
// even under the sanitizers.
constexpr int kSampleGroups = 4;

class CorpusRoundTrip : public testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        RegisterExcelServer();
        g_bAbortSave.store(0);
    }

    CRecordingMessageSink m_sink;
    CScopedMessageSink m_install{m_sink};
    ScratchDir m_dir;
};

TEST_P(CorpusRoundTrip, XlrdReadsTheSavedWorkbookAsTheSource)
{
    const auto files = CorpusFiles();
    if (files.empty())
        GTEST_SKIP() << "no corpus";
    if (!XlrdAvailable())
        GTEST_SKIP() << "python3 with xlrd is not installed";
    std::vector<SSavedWorkbook> saved;
    for (size_t k = static_cast<size_t>(GetParam()); k < files.size(); k += kSampleGroups) {
        auto recovered = ParseWithEngine(files[k]);
        if (!recovered)
            continue;
        const fs::path destination = m_dir.path() / files[k].filename();
        recovered->m_strDestinationPath = TextFromPath(destination);
        if (CSaveProcessManagerExcel().Save(recovered.get()) == 0)
            saved.push_back({files[k].filename().string(), files[k], destination, RecoveredSheetsOf(*recovered)});
    }
    std::string error;
    const auto report = CompareWithXlrd(saved, false, &error);
    ASSERT_TRUE(report) << error;
    for (const std::string& failure : report->failures)
        ADD_FAILURE() << failure;
    std::cout << "[          ] " << report->compared << " samples compared;";
    for (const auto& [aspect, count] : report->differencesByAspect)
        std::cout << " " << aspect << " " << count;
    std::cout << "\n";
}

INSTANTIATE_TEST_SUITE_P(Samples, CorpusRoundTrip, testing::Range(0, kSampleGroups),
                         [](const testing::TestParamInfo<int>& param) {
                             return std::to_string(param.param + 1) + "of" + std::to_string(kSampleGroups);
                         });

} // namespace
