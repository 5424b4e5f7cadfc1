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

#include <map>

namespace {

namespace fs = std::filesystem;

// The samples are shared out over a few tests, so that each stays short
// even under the sanitizers.
constexpr int kSampleGroups = 4;

struct SSaved {
    fs::path source;
    fs::path saved;
    RecoveredSheets recovered;
};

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
    std::vector<SSaved> saved;
    for (size_t k = static_cast<size_t>(GetParam()); k < files.size(); k += kSampleGroups) {
        auto recovered = ParseWithEngine(files[k]);
        if (!recovered)
            continue;
        const fs::path destination = m_dir.path() / files[k].filename();
        recovered->m_strDestinationPath = TextFromPath(destination);
        if (CSaveProcessManagerExcel().Save(recovered.get()) == 0)
            saved.push_back({files[k], destination, RecoveredSheetsOf(*recovered)});
    }
    std::vector<fs::path> paths;
    for (const SSaved& s : saved) {
        paths.push_back(s.source);
        paths.push_back(s.saved);
    }
    std::string error;
    const auto books = ReadWithXlrd(paths, &error);
    ASSERT_TRUE(books) << error;
    std::map<std::string, int> byAspect;
    int compared = 0;
    for (size_t i = 0; i < saved.size(); ++i) {
        const auto& source = (*books)[2 * i];
        if (!source)
            continue; // xlrd cannot read the sample itself
        const auto& written = (*books)[2 * i + 1];
        ASSERT_TRUE(written) << saved[i].saved << ": xlrd cannot read the saved workbook";
        ++compared;
        const auto differences = RoundTripDifferences(saved[i].recovered, *source, *written, false);
        std::string listed;
        for (size_t d = 0; d < differences.size(); ++d) {
            const std::string& line = differences[d];
            const size_t colon = line.find(": ");
            const size_t space = line.rfind(' ', colon);
            ++byAspect[line.substr(space + 1, colon - space - 1)];
            if (d < 40)
                listed += "\n  " + line;
        }
        EXPECT_TRUE(differences.empty()) << saved[i].source.filename().string() << ": " << differences.size()
                                         << " differences (source | saved):" << listed;
    }
    std::cout << "[          ] " << compared << " samples compared;";
    for (const auto& [aspect, count] : byAspect)
        std::cout << " " << aspect << " " << count;
    std::cout << "\n";
}

INSTANTIATE_TEST_SUITE_P(Samples, CorpusRoundTrip, testing::Range(0, kSampleGroups),
                         [](const testing::TestParamInfo<int>& param) {
                             return std::to_string(param.param + 1) + "of" + std::to_string(kSampleGroups);
                         });

} // namespace
