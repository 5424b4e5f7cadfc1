#include "ByteBuilder.h"
#include "CExcelData.h"
#include "CFileParsingManager.h"
#include "CSaveProcessManagerExcel.h"
#include "CfbBuilder.h"
#include "DamagedFiles.h"
#include "ParseState.h"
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

// The parse job's body, run here on the test's thread: the stream copy
// (the working file, which the data removes again), the scan, the globals
// walk and every worksheet.
void Parse(CExcelData& data)
{
    ParseSourceFile(&data);
}

// What the product does with one source file, step by step, on one
// CExcelData; every step must cope with whatever the steps before it made
// of a damaged file.
struct RecoveryStep {
    const char* name;
    void (*run)(CExcelData& data);
};

// The save with every option on, through the in-process spreadsheet
// server: it either writes the destination whole or leaves none.
void Save(CExcelData& data)
{
    RegisterExcelServer();
    g_bAbortSave.store(0);
    const fs::path destination = PathFromText(data.m_strDestinationPath);
    const int result = CSaveProcessManagerExcel().Save(&data);
    EXPECT_TRUE(result == 0 || result == 1) << result;
    EXPECT_EQ(fs::exists(destination), result == 0);
    if (result != 0)
        return;
    // What was written is a sound workbook that reads back.
    CExcelData reread;
    reread.SetFileName(data.m_strDestinationPath);
    Parse(reread);
    EXPECT_NE(reread.m_pWorkBookList->m_pHead, nullptr);
}

const std::vector<RecoveryStep>& RecoverySteps()
{
    static const std::vector<RecoveryStep> steps = {
        {"parse", Parse},
        {"save", Save},
    };
    return steps;
}

// Recovers the file at source into destination and checks what must hold
// whatever its damage: the source is untouched and no temporary file
// remains. Answers whether a workbook was written, and what the engine
// recovered for it.
bool Recover(const fs::path& source, const fs::path& destination, RecoveredSheets& recovered)
{
    const Bytes before = ReadAllBytes(source);
    {
        CRecordingMessageSink messages;
        CScopedMessageSink scoped(messages);
        g_bSkipParse.store(0);
        ResetParseCounters();
        CExcelData data;
        data.SetFileName(TextFromPath(source));
        data.m_strDestinationPath = TextFromPath(destination);
        for (const RecoveryStep& step : RecoverySteps()) {
            SCOPED_TRACE(step.name);
            step.run(data);
        }
        recovered = RecoveredSheetsOf(data);
    }
    EXPECT_EQ(ReadAllBytes(source), before);
    EXPECT_EQ(PrivateTempFiles(), std::vector<std::string>{});
    return fs::exists(destination);
}

// A small sound workbook whose stream is large enough for regular sectors,
// so every damage applies to it even when the samples are absent.
Bytes BuiltWorkbook()
{
    ByteBuilder sst;
    sst.u32(200).u32(200);
    for (int k = 0; k < 200; ++k)
        sst.u16(10).u8(0).ascii("string " + std::to_string(100 + k));
    const Bytes stream = Concat({BiffBof(0x0005), BiffRecord(0x00FC, sst), BiffEof(), BiffBof(0x0010),
                                 BiffRecord(0x0203, ByteBuilder{}.u16(0).u16(0).u16(0).f64(1.5)), BiffEof()});
    return CfbBuilder{}.Stream(u"Workbook", stream).Build().bytes;
}

} // namespace

void PrintTo(const Damage& damage, std::ostream* out)
{
    *out << damage.name;
}

namespace {

// How many inputs a damage applied to, and how many of them were saved.
struct Tally {
    int damaged = 0;
    int saved = 0;
};

class DamageTest {
protected:
    // Damages the file and recovers the result, unless the damage does not
    // apply to it.
    void RecoverDamaged(const Damage& damage, const std::string& name, const Bytes& original,
                        const fs::path& source)
    {
        SCOPED_TRACE(name);
        const Bytes damaged = damage.make(original, source);
        if (damaged.empty())
            return;
        ++m_tally.damaged;
        SSavedWorkbook saved{name, m_dir.Write(name, damaged), m_dir.path() / (name + " recovered.xls"), {}};
        if (Recover(saved.source, saved.saved, saved.recovered)) {
            ++m_tally.saved;
            m_saved.push_back(std::move(saved));
        }
    }

    // Where xlrd reads a damaged file, it reads the workbook saved from it
    // the same: every cell whose recovered value is what xlrd reads in the
    // damaged file has that value and its formats in the saved workbook.
    void CompareSavedWithXlrd()
    {
        if (m_saved.empty() || !XlrdAvailable())
            return;
        std::string error;
        const auto report = CompareWithXlrd(m_saved, true, &error);
        ASSERT_TRUE(report) << error;
        for (const std::string& failure : report->failures)
            ADD_FAILURE() << failure;
    }

    ScratchDir m_dir;
    Tally m_tally;
    std::vector<SSavedWorkbook> m_saved;
};

class DamagedFiles : public DamageTest, public testing::TestWithParam<Damage> {};

TEST_P(DamagedFiles, BuiltWorkbookIsRecoveredSafely)
{
    const Bytes original = BuiltWorkbook();
    RecoverDamaged(GetParam(), "built.xls", original, m_dir.Write("original.xls", original));
    EXPECT_EQ(m_tally.damaged, 1);
    EXPECT_EQ(m_tally.saved, 1);
    CompareSavedWithXlrd();
}

INSTANTIATE_TEST_SUITE_P(Robustness, DamagedFiles, testing::ValuesIn(Damages()),
                         [](const testing::TestParamInfo<Damage>& damage) { return std::string(damage.param.name); });

// The samples are shared out over a few tests per damage, so that each
// stays well inside the ctest timeout (which fails a hang) even under the
// sanitizers.
constexpr int kSampleGroups = 4;

class DamagedSamples : public DamageTest, public testing::TestWithParam<std::tuple<Damage, int>> {};

TEST_P(DamagedSamples, AreRecoveredSafely)
{
    const auto& [damage, group] = GetParam();
    const auto files = CorpusFiles();
    if (files.empty())
        GTEST_SKIP() << "no corpus";
    for (size_t k = static_cast<size_t>(group); k < files.size(); k += kSampleGroups)
        RecoverDamaged(damage, files[k].filename().string(), ReadAllBytes(files[k]), files[k]);
    // Every damage leaves cells that the scan finds in some of the samples.
    EXPECT_GT(m_tally.saved, 0);
    CompareSavedWithXlrd();
    std::cout << "[          ] " << m_tally.damaged << " samples damaged and recovered, " << m_tally.saved
              << " saved\n";
}

INSTANTIATE_TEST_SUITE_P(Robustness, DamagedSamples,
                         testing::Combine(testing::ValuesIn(Damages()), testing::Range(0, kSampleGroups)),
                         [](const testing::TestParamInfo<std::tuple<Damage, int>>& param) {
                             return std::string(std::get<0>(param.param).name) + "_" +
                                    std::to_string(std::get<1>(param.param) + 1) + "of" +
                                    std::to_string(kSampleGroups);
                         });

// The damages hit exactly the structures they name.
TEST(DamagedFileMaker, FindsTheTablesOfACompoundFile)
{
    const CfbFile file = CfbBuilder{}.Stream(u"Workbook", PatternBytes(20000)).Build();
    const CompoundLayout layout = ReadCompoundLayout(file.bytes);
    EXPECT_EQ(layout.sectorSize, 512u);
    EXPECT_EQ(layout.fatSectors, file.fatSectors);
    EXPECT_EQ(layout.directorySectors, file.directorySectors);
}

Bytes Damaged(const char* name, const Bytes& original, const fs::path& source)
{
    for (const Damage& damage : Damages())
        if (std::string(damage.name) == name)
            return damage.make(original, source);
    ADD_FAILURE() << "no damage named " << name;
    return {};
}

// The 512-byte blocks of the file (0: the header, n + 1: sector n) in which
// the damaged bytes differ.
std::vector<size_t> ChangedBlocks(const Bytes& original, const Bytes& damaged)
{
    std::vector<size_t> blocks;
    for (size_t at = 0; at < std::min(damaged.size(), original.size()); ++at)
        if (damaged[at] != original[at] && (blocks.empty() || blocks.back() != at / 512))
            blocks.push_back(at / 512);
    return blocks;
}

std::vector<size_t> Blocks(const std::vector<uint32_t>& sectors)
{
    std::vector<size_t> blocks;
    for (uint32_t sector : sectors)
        blocks.push_back(size_t{sector} + 1);
    return blocks;
}

TEST(DamagedFileMaker, DamagesOnlyWhatItNames)
{
    const CfbFile file = CfbBuilder{}.Stream(u"Workbook", PatternBytes(20000)).Build();
    ScratchDir dir;
    const fs::path source = dir.Write("source.xls", file.bytes);
    const Bytes& original = file.bytes;
    EXPECT_EQ(Damaged("Intact", original, source), original);
    EXPECT_EQ(ChangedBlocks(original, Damaged("HeaderZeroed", original, source)), std::vector<size_t>{0});
    EXPECT_EQ(ChangedBlocks(original, Damaged("FatOverwritten", original, source)), Blocks(file.fatSectors));
    EXPECT_EQ(ChangedBlocks(original, Damaged("DirectoryZeroed", original, source)), Blocks(file.directorySectors));
    EXPECT_EQ(Damaged("CutTo70Percent", original, source).size(), original.size() * 7 / 10);
    EXPECT_FALSE(ChangedBlocks(original, Damaged("RandomBlocks", original, source)).empty());
    EXPECT_EQ(Damaged("RandomBlocks", original, source), Damaged("RandomBlocks", original, source));
    EXPECT_EQ(Damaged("BareWorkbook", original, source), PatternBytes(20000));
}

} // namespace
