/*
 * Drives the multi-file repair flow from end to end through its pages. Files are added on the
 * select page and a run is started from the options page. The test then waits until the run flag
 * drops and reads the progress list, the results list and the message boxes. WriteTenFiles builds
 * the sources in a scratch folder in the same order as kTenFiles, so row i of each list is checked
 * against entry i of the table. Some tests switch to the application's own saver; the rest keep
 * the fixture's fake saver, which records each destination and option word.
 */
#include "MfsTestSupport.h"

#include "CMFSDataContainer.h"
#include "CMFSRepairSaveProgressView.h"
#include "CMFSRepairSavedStatusView.h"
#include "CMFSRSProgressStatusListCtrl.h"
#include "CMFSRSStatusListCtrl.h"
#include "CMFSSaveOptionView.h"
#include "CMFSSelectFileView.h"
#include "CListCtrlFile.h"
#include "CSaveOption.h"
#include "CTQCheckBox.h"
#include "MFSRunState.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <set>

namespace {

// Final message expected only when every file of a run is saved; a partial run shows an "N of M
// files" count instead.
const QString kAllSaved = QStringLiteral("Files repaired and saved successfully.");

// One file of the ten-file run and what the run must make of it.
struct RunFile {
    const char* name;         // under the scratch folder
    int kind;                 // what is written there
    const char* destination;  // file name in the output folder
    // True rows read Saved on both pages; false rows read Skipped on the progress page and Failed
    // on the results page.
    bool saved;
};

// Selects the builder in WriteTenFiles and the cell check; kMissing writes nothing at the path and
// kFolder makes a directory there.
enum { kSound, kBrokenHeader, kRawAfterGarbage, kTruncated, kText, kMissing, kFolder };

// Same names in different folders take counters only while the name is
// taken by a saved file; the missing and folder sources are not saved, so
// the later file of the same name gets the plain name. A text file holds no
// workbook and is not saved either.
const RunFile kTenFiles[] = {
    {"a/book.xls", kSound, "book(Sarvik).xls", true},
    {"b/book.xls", kSound, "book(Sarvik)_0.xls", true},
    {"c/book.xls", kBrokenHeader, "book(Sarvik)_1.xls", true},
    {"my.dir/report", kSound, "report(Sarvik).xls", true},
    {"d/raw.xls", kRawAfterGarbage, "raw(Sarvik).xls", true},
    {"e/cut.xls", kTruncated, "cut(Sarvik).xls", true},
    {"notes.txt", kText, "notes(Sarvik).txt", false},
    {"g/lost.xls", kMissing, "lost(Sarvik).xls", false},
    {"h/lost.xls", kSound, "lost(Sarvik).xls", true},
    {"folder.xls", kFolder, "folder(Sarvik).xls", false},
};

// Adds only the writer of the ten sources to the shared multi-file fixture.
class MfsRun : public CMfsTest {
protected:
    // Returns the paths in table order. Each file's numeric cells start at 10 times its index, so
    // a saved output can be told apart from the others; the fifth entry, d/raw.xls, starts at
    // 40.0. Truncated files get 200 rows where the others get 20.
    QStringList WriteTenFiles()
    {
        QStringList paths;
        for (size_t i = 0; i < std::size(kTenFiles); ++i) {
            const RunFile& f = kTenFiles[i];
            const double base = 10.0 * static_cast<double>(i);
            switch (f.kind) {
            case kSound:
                paths.append(WriteFile(f.name, mfsfiles::Sound("Data", 20, base)));
                break;
            case kBrokenHeader:
                paths.append(WriteFile(f.name, mfsfiles::BrokenHeader("Data", 20, base)));
                break;
            case kRawAfterGarbage:
                paths.append(WriteFile(f.name, mfsfiles::RawAfterGarbage("Data", 20, base)));
                break;
            case kTruncated:
                paths.append(WriteFile(f.name, mfsfiles::Truncated("Data", 200, base)));
                break;
            case kText:
                paths.append(WriteFile(f.name, {'n', 'o', 't', 'e', 's', '\n'}));
                break;
            // The path is listed but never written, so the source is absent when the run reaches
            // it.
            case kMissing:
                paths.append(ScratchPath(f.name));
                break;
            case kFolder:
                // The listed source is a directory, not a file.
                std::filesystem::create_directories(ScratchPath(f.name).toStdString());
                paths.append(ScratchPath(f.name));
                break;
            }
        }
        return paths;
    }
};

TEST_F(MfsRun, TenFilesEachGetTheirOwnDestination)
{
    // Clears the file steps so the application's own parse and save run instead of the fake saver.
    UseRealSaver();
    const QStringList sources = WriteTenFiles();
    AddFiles(sources);
    ASSERT_EQ(Rows(SelectPage()->GetFileList()).size(), sources.size());
    // The select list numbers its rows from 1, so the tenth row shows "10" beside the tenth path.
    EXPECT_EQ(Rows(SelectPage()->GetFileList())[9], (QStringList{QStringLiteral("10"), sources[9]}));

    // A folder that does not exist yet, typed without the final separator.
    const QString out = ScratchPath("out/new");
    // The folder does not exist yet and has no trailing separator; the checks below expect the run
    // to create it and to store the path with a '/' added.
    StartRun(out);
    EXPECT_EQ(ShownPage(), ProgressPage());
    // The poll timer runs for as long as the run goes on.
    EXPECT_TRUE(ProgressPage()->IsTimerActive());
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_TRUE(QFileInfo(out).isDir());
    EXPECT_EQ(Doc()->m_strDestFolder, out + QLatin1Char('/'));

    const auto progress = Rows(ProgressPage()->GetProgressList());
    ASSERT_EQ(progress.size(), std::size(kTenFiles));
    std::set<QString> savedNames;
    for (size_t i = 0; i < progress.size(); ++i) {
        const RunFile& f = kTenFiles[i];
        SCOPED_TRACE(f.name);
        const QString destination = out + QLatin1Char('/') + QString::fromUtf8(f.destination);
        EXPECT_EQ(progress[i], (QStringList{QString::number(i + 1), sources[static_cast<qsizetype>(i)],
                                            destination, f.saved ? QStringLiteral("Saved")
                                                                 : QStringLiteral("Skipped")}));
        // lost(...) exists even though g/lost.xls was not saved, because h/lost.xls was later
        // saved under that same plain name.
        EXPECT_EQ(QFileInfo::exists(destination), f.saved || std::string(f.destination) == "lost(Sarvik).xls");
        if (f.saved) {
            // insert reports false when the name is already in the set, so two saved rows with one
            // destination fail here.
            EXPECT_TRUE(savedNames.insert(destination).second) << "two files saved to one name";
        }
    }

    // What was saved holds the recovered cells.
    for (size_t i = 0; i < std::size(kTenFiles); ++i) {
        const RunFile& f = kTenFiles[i];
        if (!f.saved)
            continue;
        SCOPED_TRACE(f.name);
        const std::filesystem::path saved = (out + QLatin1Char('/') + QString::fromUtf8(f.destination)).toStdString();
        const auto cells = mfsfiles::CellLines(saved);
        switch (f.kind) {
        // Part of the cut stream is gone, so the output is compared with what the engine reads
        // from the cut source, not with the full cell set.
        case kTruncated:
            EXPECT_FALSE(cells.empty());
            EXPECT_EQ(cells, mfsfiles::CellLines(sources[static_cast<qsizetype>(i)].toStdString()));
            break;
        default:
            // The other saved kinds keep all 20 rows from base 10*i; for example, c/book.xls at
            // index 2 must hold numbers starting at 20.0.
            EXPECT_EQ(cells, mfsfiles::SoundCells("Data", 20, 10.0 * static_cast<double>(i)));
            break;
        }
    }

    // The sources are left as they were.
    EXPECT_EQ(ReadAllBytes(sources[0].toStdString()), mfsfiles::Sound("Data", 20, 0));

    ASSERT_FALSE(MessageTexts().empty());
    // Seven table entries have saved set to true, and the count is taken over all ten rows.
    EXPECT_EQ(MessageTexts().back(), QStringLiteral("7 of 10 files repaired and saved."));

    // Calls the progress page's timer handler, which moves to the results page and stops the
    // timer.
    ShowResults();
    EXPECT_EQ(ShownPage(), ResultsPage());
    EXPECT_FALSE(ProgressPage()->IsTimerActive());
    const auto results = Rows(ResultsPage()->GetResultsList());
    ASSERT_EQ(results.size(), std::size(kTenFiles));
    for (size_t i = 0; i < results.size(); ++i) {
        const RunFile& f = kTenFiles[i];
        SCOPED_TRACE(f.name);
        EXPECT_EQ(results[i][2], out + QLatin1Char('/') + QString::fromUtf8(f.destination));
        EXPECT_EQ(results[i][3], f.saved ? QStringLiteral("Saved") : QStringLiteral("Failed"));
    }
}

// Files without any workbook data (nothing, or text) fail with the engine's
// message: not saved, not counted, and nothing is written for them. The
// batch never waits on a box for them: the message is the row's reason,
// and only the final count is shown.
TEST_F(MfsRun, FilesWithoutWorkbookDataAreFailedAndNothingIsWritten)
{
    // Uses the real engine, because the fake saver would write a file for every source whatever
    // its content.
    UseRealSaver();
    // An empty file and a comma-separated text file with an .xls name give the engine nothing to
    // parse; only the third file holds a workbook.
    const QStringList sources = {WriteFile("empty.xls", {}),
                                 WriteFile("renamed.xls", {'a', ',', 'b', '\n', '1', ',', '2', '\n'}),
                                 WriteFile("sound.xls", mfsfiles::Sound("S", 3, 1))};
    AddFiles(sources);
    const QString out = ScratchPath("out");
    StartRun(out);
    ASSERT_TRUE(WaitForRunEnd());
    // The engine's refusal text, expected as the status tooltip on the progress page and as the
    // Reason column on the results page.
    const QString refused = QStringLiteral("error code 0x04 : No Excel 97-2003 workbook data found in source file");
    const QStringList statuses = {QStringLiteral("Skipped"), QStringLiteral("Skipped"), QStringLiteral("Saved")};
    const QStringList reasons = {refused, refused, QString()};
    const auto progress = Rows(ProgressPage()->GetProgressList());
    ASSERT_EQ(progress.size(), 3u);
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(progress[static_cast<size_t>(n)][3], statuses[n]) << n;
        // Column 3 of a progress row carries the reason as its tooltip; the saved row has an empty
        // tooltip.
        EXPECT_EQ(ProgressPage()->GetProgressList()->topLevelItem(n)->toolTip(3), reasons[n]) << n;
    }
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/empty(Sarvik).xls")));
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/renamed(Sarvik).xls")));
    EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral("/sound(Sarvik).xls")));
    // Exactly one message is expected, the final count, so no box was raised for either refused
    // file.
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{QStringLiteral("1 of 3 files repaired and saved.")}));
    ShowResults();
    const QTreeWidget* list = ResultsPage()->GetResultsList();
    EXPECT_EQ(list->headerItem()->text(4), QStringLiteral("Reason"));
    const auto results = Rows(list);
    ASSERT_EQ(results.size(), 3u);
    for (int n = 0; n < 3; ++n) {
        const size_t row = static_cast<size_t>(n);
        EXPECT_EQ(results[row][3], n < 2 ? QStringLiteral("Failed") : QStringLiteral("Saved")) << n;
        EXPECT_EQ(results[row][4], reasons[n]) << n;
        // The results page also puts the reason in the tooltip of the first column.
        EXPECT_EQ(list->topLevelItem(n)->toolTip(0), reasons[n]) << n;
    }
}

// A destination folder that cannot take files (here a file stands where
// it should be) fails each sound file with the system's reason in its row;
// the batch goes on to the end without a box.
TEST_F(MfsRun, AnUnusableDestinationFailsEachFileWithTheSystemsReason)
{
    UseRealSaver();
    const QStringList sources = {WriteFile("empty.xls", {}), WriteFile("notes.txt", {'n', 'o', '\n'}),
                                 WriteFile("sound.xls", mfsfiles::Sound("S", 3, 1))};
    AddFiles(sources);
    // A plain file stands at the destination path, so no folder can be made there.
    const QString out = WriteFile("out", {'x'});
    StartRun(out);
    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(MessageTexts(), (std::vector<QString>{QStringLiteral("0 of 3 files repaired and saved.")}));
    ShowResults();
    const auto results = Rows(ResultsPage()->GetResultsList());
    ASSERT_EQ(results.size(), 3u);
    const QString refused = QStringLiteral("error code 0x04 : No Excel 97-2003 workbook data found in source file");
    EXPECT_EQ(results[0][4], refused);
    EXPECT_EQ(results[1][4], refused);
    EXPECT_EQ(results[2][3], QStringLiteral("Failed"));
    // The sound file's reason joins a fixed failure text, its destination from column 2 and the
    // system's error in parentheses.
    EXPECT_EQ(results[2][4], QStringLiteral("Fail to save the file ") + results[2][2] +
                                 QStringLiteral(". Please try to save the file with different name. (Not a directory)"));
}

// Keeps the fake saver from SetUp, which always reports success.
TEST_F(MfsRun, TheSuccessMessageOnlyWhenEveryFileWasSaved)
{
    AddFiles({WriteFile("one.xls", mfsfiles::Sound("S", 5, 1)), WriteFile("two.xls", mfsfiles::Sound("S", 5, 2))});
    StartRun(ScratchPath("out"));
    ASSERT_TRUE(WaitForRunEnd());
    ASSERT_FALSE(MessageTexts().empty());
    EXPECT_EQ(MessageTexts().back(), kAllSaved);
    // The success box carries the application caption and no icon.
    EXPECT_EQ(m_messages.Entries().back().caption, u"Sarvik Recovery for Excel");
    EXPECT_EQ(m_messages.Entries().back().icon, MessageIcon::None);
    // After the run the shared status text still holds the last step's text.
    EXPECT_TRUE(g_strMFSStatusText.Get() == QStringLiteral("Saving file..."));
}

TEST_F(MfsRun, ASecondRunShowsOnlyItsOwnResults)
{
    const QString one = WriteFile("in/one.xls", mfsfiles::Sound("S", 5, 1));
    // The second path is never written before the first run, so that run cannot save it.
    AddFiles({one, ScratchPath("in/absent.xls")});
    StartRun(ScratchPath("out"));
    ASSERT_TRUE(WaitForRunEnd());
    ShowResults();
    ResultsPage()->GetBackButton()->click();
    EXPECT_EQ(ShownPage(), SelectPage());
    // Back from the results page returns to the select page with both files still listed.
    EXPECT_EQ(Rows(SelectPage()->GetFileList()).size(), 2u);

    // The missing file appears; the first file's earlier output takes its
    // plain name, so this run saves under the counter.
    WriteFile("in/absent.xls", mfsfiles::Sound("S", 5, 2));
    StartRun(ScratchPath("out"));
    ASSERT_TRUE(WaitForRunEnd());
    ShowResults();
    const auto results = Rows(ResultsPage()->GetResultsList());
    ASSERT_EQ(results.size(), 2u);
    // The first run's output of one.xls holds the plain name, so this run's copy takes the _0
    // counter.
    EXPECT_EQ(results[0][2], ScratchPath("out/one(Sarvik)_0.xls"));
    EXPECT_EQ(results[0][3], QStringLiteral("Saved"));
    EXPECT_EQ(results[1][2], ScratchPath("out/absent(Sarvik).xls"));
    EXPECT_EQ(results[1][3], QStringLiteral("Saved"));
    // Two results means the container kept only this run's rows, not the first run's as well.
    EXPECT_EQ(Doc()->m_pMFSContainer->GetResultCount(), 2);
}

// Checks that boxes clicked on the options page clear bits in the option word handed to the saver.
TEST_F(MfsRun, TheOptionBoxesSetTheBitsOfEveryFile)
{
    AddFiles({WriteFile("one.xls", mfsfiles::Sound("S", 5, 1))});
    SelectPage()->GetRepairAndSaveButton()->click();
    ASSERT_EQ(ShownPage(), OptionsPage());
    // Every option box starts checked.
    for (int k = 0; k < CMFSSaveOptionView::kOptionCount; ++k)
        EXPECT_TRUE(OptionsPage()->GetOptionBox(k)->isChecked()) << k;
    // From the top: formula and column information.
    OptionsPage()->GetOptionBox(1)->click();
    OptionsPage()->GetOptionBox(6)->click();
    OptionsPage()->GetDestinationBox()->setText(ScratchPath("out"));
    OptionsPage()->GetSaveButton()->click();
    ASSERT_TRUE(WaitForRunEnd());
    // Clicking boxes 1 and 6 clears those two bits from the full word.
    const uint32_t expected = CSaveOption::All & ~(CSaveOption::Formulas | CSaveOption::ColumnInfo);
    EXPECT_EQ(Doc()->m_pMFSContainer->m_pSaveOption->GetWord(), expected);
    // One file was run, so the fake saver recorded one option word.
    ASSERT_EQ(m_saver.OptionWords().size(), 1u);
    EXPECT_EQ(m_saver.OptionWords()[0], expected);

    // Coming back shows the stored options.
    ShowResults();
    ResultsPage()->GetBackButton()->click();
    SelectPage()->GetRepairAndSaveButton()->click();
    // Returning to the options page shows the stored word: the two cleared boxes stay clear and
    // box 0 stays checked.
    EXPECT_FALSE(OptionsPage()->GetOptionBox(1)->isChecked());
    EXPECT_FALSE(OptionsPage()->GetOptionBox(6)->isChecked());
    EXPECT_TRUE(OptionsPage()->GetOptionBox(0)->isChecked());
}

TEST_F(MfsRun, ThePollTimerMovesToTheResultsPage)
{
    AddFiles({WriteFile("one.xls", mfsfiles::Sound("S", 5, 1))});
    StartRun(ScratchPath("out"));
    // No ShowResults call here: the page's own timer must move to the results page, within 8
    // seconds.
    ASSERT_TRUE(WaitFor([this] { return ShownPage() == ResultsPage(); }, 8000));
    EXPECT_FALSE(ProgressPage()->IsTimerActive());
    const auto results = Rows(ResultsPage()->GetResultsList());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0][3], QStringLiteral("Saved"));
}

} // namespace
