// Every real-world sample: no crash, and where the container is sound the
// copy is the Workbook stream. The expected length comes from the file's own
// directory, found here by scanning for the entry's 128-byte record rather
// than through the library.
#include "OleTestFiles.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

namespace fs = std::filesystem;

// The size field of the only stream entry named "Workbook" at an entry
// position of the file (512 + 128k), or nothing when there is none or more
// than one.
std::optional<uint32_t> ScannedWorkbookSize(const std::vector<uint8_t>& bytes)
{
    const std::u16string name = u"Workbook";
    std::optional<uint32_t> found;
    int matches = 0;
    for (size_t at = 512; at + 128 <= bytes.size(); at += 128) {
        bool same = bytes[at + 2 * name.size()] == 0 && bytes[at + 2 * name.size() + 1] == 0 && bytes[at + 66] == 2;
        for (size_t i = 0; same && i < name.size(); ++i)
            same = bytes[at + 2 * i] == name[i] && bytes[at + 2 * i + 1] == 0;
        if (!same)
            continue;
        ++matches;
        found = static_cast<uint32_t>(bytes[at + 120] | bytes[at + 121] << 8 | bytes[at + 122] << 16
                                      | static_cast<uint32_t>(bytes[at + 123]) << 24);
    }
    return matches == 1 ? found : std::nullopt;
}

TEST(Corpus, WorkbookStreamOfEverySample)
{
    const auto files = CorpusFiles();
    if (files.empty())
        GTEST_SKIP() << "no corpus";
    int verified = 0;
    for (const fs::path& source : files) {
        SCOPED_TRACE(source.filename().string());
        ScratchDir dir;
        CInterfaceOle ole;
        const OleOutcome outcome = ParseOle(ole, source);
        const fs::path output = dir.path() / "workbook.bin";
        const int copied = ole.CopyWorkbook(TextFromPath(output));
        std::error_code ec;
        EXPECT_EQ(fs::exists(output, ec), copied == 0);
        if (outcome.word != 0 || outcome.structure != 1 || copied != 0)
            continue;
        const auto expectedSize = ScannedWorkbookSize(ReadAllBytes(source));
        if (!expectedSize)
            continue;
        const auto stream = ReadAllBytes(output);
        EXPECT_EQ(stream.size(), *expectedSize);
        ASSERT_GE(stream.size(), 4u);
        // A BIFF8 workbook stream starts with a BOF record (type 0x0809).
        EXPECT_EQ(stream[0], 0x09);
        EXPECT_EQ(stream[1], 0x08);
        ++verified;
    }
    EXPECT_GT(verified, 0);
    std::cout << "[          ] " << verified << " of " << files.size() << " samples copied and verified\n";
}

// Some writers leave the root entry unnamed or name it otherwise; these
// samples are read through the library all the same.
TEST(Corpus, SamplesWithAnUnnamedRootAreCopied)
{
    if (CorpusFiles().empty())
        GTEST_SKIP() << "no corpus";
    for (const char* name : {"libxls__fuzz_corpus_dates-1900.xls", "libxls__fuzz_corpus_dates-1904.xls",
                             "libxls__fuzz_corpus_utf8-sheet-names.xls"}) {
        SCOPED_TRACE(name);
        const fs::path source = CorpusDir() / name;
        ASSERT_TRUE(fs::exists(source));
        const auto bytes = ReadAllBytes(source);
        ASSERT_GE(bytes.size(), 1024u);
        // Entry 0, the first of the first directory sector, is the root
        // storage under a name other than "Root Entry" (one letter at most).
        const size_t directory = 512 + 512 * size_t{uint32_t(bytes[48] | bytes[49] << 8 | bytes[50] << 16)};
        ASSERT_LT(directory + 128, bytes.size());
        EXPECT_EQ(bytes[directory + 2] | bytes[directory + 3], 0);
        EXPECT_EQ(bytes[directory + 66], 5);
        ScratchDir dir;
        CInterfaceOle ole;
        const OleOutcome outcome = ParseOle(ole, source);
        EXPECT_EQ(outcome.word, 0u);
        EXPECT_EQ(outcome.structure, 1);
        const fs::path output = dir.path() / "workbook.bin";
        EXPECT_EQ(ole.CopyWorkbook(TextFromPath(output)), 0);
        EXPECT_EQ(ReadAllBytes(output).size(), ScannedWorkbookSize(bytes).value_or(0));
    }
}

} // namespace
