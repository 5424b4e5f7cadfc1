/*
 * Builds the workbook files the tests feed in and the helpers the fixture uses to drive the pages.
 * mfsfiles makes sound compound files, copies with a damaged signature, bare streams after leading
 * bytes and cut files, plus the sorted cell lines expected from them, so saved outputs are checked
 * by parsing them with the engine. CGate lets a worker thread stop at a point until the test
 * thread lets it go. CFakeSaver records each save under a lock, because saves run off the test
 * thread. CMfsTest starts the app in multi-file mode and resets the file steps and shared flags in
 * TearDown.
 */
#include "MfsTestSupport.h"

#include "CExcelData.h"
#include "CMFSRepairSaveProgressView.h"
#include "CMFSRepairSavedStatusView.h"
#include "CMFSSaveOptionView.h"
#include "CMFSSelectFileView.h"
#include "CfbBuilder.h"
#include "EngineCellLines.h"
#include "MFSRunState.h"
#include "Text.h"
#include "XlServer.h"
#include "WorkbookFixture.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <fstream>

namespace mfsfiles {

namespace {

// Label cells index this table with row % 3, and SoundCells reads the same table, so both sides
// name the same strings.
const std::vector<std::string> kStrings = {"alpha", "beta", "gamma"};

// Each row gets three cells: column 0 holds the number base+row, column 1 holds the label row % 3,
// and column 2 holds an RK value.
std::vector<uint8_t> Stream(const std::string& sheet, uint16_t rows, double base)
{
    std::vector<uint8_t> records;
    for (uint16_t row = 0; row < rows; ++row) {
        // The RK word puts the row in its upper bits with the 2 flag set, and SoundCells expects
        // it to read back as the row number; row 5 gives 22.
        const auto cells = Concat({NumberRecord(row, 0, base + row), LabelRecord(row, 1, row % 3),
                                   RkRecord(row, 2, (uint32_t{row} << 2) | 2)});
        records.insert(records.end(), cells.begin(), cells.end());
    }
    return WorkbookStream(kStrings, {{sheet, records}});
}

} // namespace

std::vector<uint8_t> Sound(const std::string& sheet, uint16_t rows, double base)
{
    // Wraps the stream as a "Workbook" stream inside a compound file.
    return CfbBuilder{}.Stream(u"Workbook", Stream(sheet, rows, base)).Build().bytes;
}

std::vector<uint8_t> BrokenHeader(const std::string& sheet, uint16_t rows, double base)
{
    CfbFile file = CfbBuilder{}.Stream(u"Workbook", Stream(sheet, rows, base)).Build();
    // Overwrites the signature field, so the container header no longer matches while the stream
    // inside stays intact.
    file.PutU32(cfb::kSignature, 0x12345678);
    return file.bytes;
}

std::vector<uint8_t> RawAfterGarbage(const std::string& sheet, uint16_t rows, double base)
{
    // Puts bytes from PatternBytes before the bare stream, with no compound container around it.
    return Concat({PatternBytes(777, 9), Stream(sheet, rows, base)});
}

std::vector<uint8_t> Truncated(const std::string& sheet, uint16_t rows, double base)
{
    const auto stream = Stream(sheet, rows, base);
    CfbFile file = CfbBuilder{}.Stream(u"Workbook", stream).Build();
    // Keeps everything up to the first sector of the Workbook stream, plus three quarters of the
    // stream's length; a 4000-byte stream keeps 3000 bytes past that start.
    const size_t start = CfbFile::SectorOffset(file.Stream(u"Workbook").sectors.front());
    file.bytes.resize(start + stream.size() * 3 / 4);
    return file.bytes;
}

// One line per cell of the form "sheet!row column type value", sorted. For sheet S, row 4 gives
// lines starting "S!4 ", with label "beta".
std::vector<std::string> SoundCells(const std::string& sheet, uint16_t rows, double base)
{
    std::vector<std::string> lines;
    for (uint16_t row = 0; row < rows; ++row) {
        const std::string at = sheet + "!" + std::to_string(row) + " ";
        lines.push_back(at + "0 n " + CellLineNumber(base + row));
        lines.push_back(at + "1 s " + kStrings[row % 3]);
        lines.push_back(at + "2 n " + CellLineNumber(row));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<std::string> CellLines(const std::filesystem::path& file)
{
    // Returns no lines when the engine returns no data, so an unreadable output compares equal
    // only to an empty expectation.
    const std::unique_ptr<CExcelData> data = ParseWithEngine(file);
    return data ? ::CellLines(*data) : std::vector<std::string>{};
}

} // namespace mfsfiles

// Marks the gate reached, then blocks until Release; if Release already ran, it returns at once.
// Neither flag is ever reset, so each gate works once.
void CGate::Pass()
{
    std::unique_lock lock(m_mutex);
    m_reached = true;
    m_cv.wait(lock, [this] { return m_released; });
}

bool CGate::IsReached() const
{
    std::lock_guard lock(m_mutex);
    return m_reached;
}

void CGate::Release()
{
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
    }
    // The flag is set under the lock and the notify comes after it, so a waiter in Pass sees the
    // flag when it wakes.
    m_cv.notify_all();
}

// Writes the text "saved" to the destination, ignores the workbook data and always reports
// success. It can be called on a worker thread, so the records are added under the lock.
bool CFakeSaver::Save(CExcelData* data)
{
    const std::u16string destination = data->m_strDestinationPath;
    {
        std::ofstream out(PathFromText(destination), std::ios::binary);
        out << "saved";
    }
    std::lock_guard lock(m_mutex);
    m_destinations.push_back(ToUtf8(destination));
    m_options.push_back(data->m_SaveOption.GetWord());
    return true;
}

// Returns a copy taken under the lock, so the test thread can read it while saves go on.
std::vector<std::string> CFakeSaver::Destinations() const
{
    std::lock_guard lock(m_mutex);
    return m_destinations;
}

std::vector<uint32_t> CFakeSaver::OptionWords() const
{
    std::lock_guard lock(m_mutex);
    return m_options;
}

// Starts the app in mode "M", clears any skip left over, registers the server, then sets the
// default parse step with the fake saver as the save step.
void CMfsTest::SetUp()
{
    CAppTest::SetUp();
    StoreStartUpMode(QStringLiteral("M"));
    StartApp();
    g_bMFSSkipFile.store(0);
    RegisterExcelServer();
    CMFSProcessManager::SetFileSteps({}, [this](CExcelData* data) { return m_saver.Save(data); });
}

// Empty steps hand both the parse and the save back to the application.
void CMfsTest::UseRealSaver() { CMFSProcessManager::SetFileSteps({}, {}); }

// The file steps, skip flag and status text are shared across the process, so each test resets
// them for the next one.
void CMfsTest::TearDown()
{
    CAppTest::TearDown();
    CMFSProcessManager::SetFileSteps({}, {});
    g_bMFSSkipFile.store(0);
    g_strMFSStatusText.Set(QString());
}

CMFSSelectFileView* CMfsTest::SelectPage() const { return Views()->GetMultiSelectFileView(); }

CMFSSaveOptionView* CMfsTest::OptionsPage() const { return Views()->GetMultiSaveOptionView(); }

CMFSRepairSaveProgressView* CMfsTest::ProgressPage() const { return Views()->GetMultiSaveProgressView(); }

// The results page is reached by index and cast to its type.
CMFSRepairSavedStatusView* CMfsTest::ResultsPage() const
{
    return static_cast<CMFSRepairSavedStatusView*>(Views()->GetView(CMFSRepairSavedStatusView::kIndex));
}

QString CMfsTest::ScratchPath(const std::string& name) const
{
    return QString::fromStdString((m_scratch.path() / name).string());
}

// Creates the parent folders, then writes the bytes and returns the full path; an empty vector
// makes an empty file.
QString CMfsTest::WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    const std::filesystem::path full = m_scratch.path() / name;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return QString::fromStdString(full.string());
}

void CMfsTest::AddFiles(const QStringList& paths)
{
    // The chooser returns the paths only when asked for a multiple selection, so clicking Add
    // lists exactly these files.
    Doc()->SetFileChooser([paths](QWidget*, bool multiple) { return multiple ? paths : QStringList(); });
    SelectPage()->GetAddFilesButton()->click();
}

void CMfsTest::StartRun(const QString& folder)
{
    SelectPage()->GetRepairAndSaveButton()->click();
    // Without files the list page stays; the test looks at what it shows.
    if (ShownPage() != OptionsPage())
        return;
    // Puts the folder in the destination box, then clicks Save to start the run.
    OptionsPage()->GetDestinationBox()->setText(folder);
    OptionsPage()->GetSaveButton()->click();
}

bool CMfsTest::WaitForRunEnd(int ms)
{
    // Waits until the run flag drops, then processes events so the run's final posts reach the
    // pages and message list before the test reads them.
    const bool ended = WaitFor([] { return g_bMFSRunning.load() == 0; }, ms);
    QCoreApplication::processEvents();
    return ended;
}

// Calls the timer handler once, which moves to the results page without waiting for the poll.
void CMfsTest::ShowResults() { ProgressPage()->OnTimer(); }

// Reads the text of every column of every top-level row, in list order.
std::vector<QStringList> CMfsTest::Rows(const QTreeWidget* list)
{
    std::vector<QStringList> rows;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QStringList columns;
        for (int column = 0; column < list->columnCount(); ++column)
            columns.append(list->topLevelItem(row)->text(column));
        rows.push_back(columns);
    }
    return rows;
}

// Converts the recorded message texts from UTF-16 into QString, in the order they were shown.
std::vector<QString> CMfsTest::MessageTexts() const
{
    std::vector<QString> texts;
    for (const auto& text : m_messages.Texts())
        texts.push_back(QString::fromStdU16String(text));
    return texts;
}
