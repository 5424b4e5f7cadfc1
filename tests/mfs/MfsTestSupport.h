#pragma once

#include "AppTestSupport.h"
#include "CMFSProcessManager.h"
#include "Sinks.h"
#include "TestFiles.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

class CExcelData;
class CMFSRepairSaveProgressView;
class CMFSRepairSavedStatusView;
class CMFSSaveOptionView;
class CMFSSelectFileView;
class QTreeWidget;

// Workbook files for the runs, built byte by byte.
namespace mfsfiles {
// A compound file whose "Workbook" stream holds one sheet named sheet with
// rows rows: A number base + row, B text, C RK integer row.
std::vector<uint8_t> Sound(const std::string& sheet, uint16_t rows, double base);
// The same with the compound file's signature destroyed.
std::vector<uint8_t> BrokenHeader(const std::string& sheet, uint16_t rows, double base);
// A bare BIFF stream after a run of garbage, no compound file at all.
std::vector<uint8_t> RawAfterGarbage(const std::string& sheet, uint16_t rows, double base);
// A compound file cut off inside its worksheet (rows enough for the stream
// to live in regular sectors).
std::vector<uint8_t> Truncated(const std::string& sheet, uint16_t rows, double base);
// The cells Sound(sheet, rows, base) holds, as CellLines writes them.
std::vector<std::string> SoundCells(const std::string& sheet, uint16_t rows, double base);
// The number and text cells the engine recovers from a file, as sorted
// lines "Sheet!row column n value" and "Sheet!row column s text"; empty when
// the parse fails.
std::vector<std::string> CellLines(const std::filesystem::path& file);
} // namespace mfsfiles

// A point a worker stops at until the test lets it go on.
class CGate {
public:
    // Called by the worker: marks the gate reached and waits for Release.
    void Pass();
    bool IsReached() const;
    void Release();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_reached = false;
    bool m_released = false;
};

// A progress sink that holds the parse at its first report.
class CHoldingProgressSink : public IProgressSink {
public:
    explicit CHoldingProgressSink(CGate& gate) : m_gate(gate) {}
    void SetRange(int64_t, int64_t) override { m_gate.Pass(); }
    void SetPos(int64_t) override { m_gate.Pass(); }

private:
    CGate& m_gate;
};

// Stands in for the save worker: writes a marker file at the destination and
// records what it was asked to save.
class CFakeSaver {
public:
    bool Save(CExcelData* data);
    std::vector<std::string> Destinations() const;
    std::vector<uint32_t> OptionWords() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_destinations;
    std::vector<uint32_t> m_options;
};

// A started application in multiple-file mode with helpers that drive the
// four pages as a user does. The parse is the engine's; the save is the
// fake saver unless a test puts its own step in (UseRealSaver: the save
// worker and the in-process spreadsheet server).
class CMfsTest : public CAppTest {
protected:
    void SetUp() override;
    void TearDown() override;
    static void UseRealSaver();

    CMFSSelectFileView* SelectPage() const;
    CMFSSaveOptionView* OptionsPage() const;
    CMFSRepairSaveProgressView* ProgressPage() const;
    CMFSRepairSavedStatusView* ResultsPage() const;

    // Writes bytes to name (folders made as needed) under the scratch folder.
    QString WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const;
    QString ScratchPath(const std::string& name) const;
    // Add files with the dialog answering paths.
    void AddFiles(const QStringList& paths);
    // Repair and save, then, when the options page came, the folder typed
    // in and Save.
    void StartRun(const QString& folder);
    // Waits for the run to end and its list writes to land.
    bool WaitForRunEnd(int ms = 20000);
    // The poll step after the run: the results page.
    void ShowResults();

    // Rows of a list, each as its columns' texts.
    static std::vector<QStringList> Rows(const QTreeWidget* list);
    std::vector<QString> MessageTexts() const;

    ScratchDir m_scratch;
    CFakeSaver m_saver;
};
