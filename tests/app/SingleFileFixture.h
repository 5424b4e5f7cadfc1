#pragma once

#include "CfbBuilder.h"
#include "PauseFlag.h"
#include "Sinks.h"

#include "../engine/WorkbookFixture.h"

#include <QString>

#include <atomic>
#include <filesystem>
#include <functional>

inline constexpr uint16_t kFixtureRows = 40;

// A sheet of rows rows: A a NUMBER, B a LABELSST, C an RK integer, D a formula.
inline std::vector<uint8_t> FixtureSheetRecords(uint16_t rows)
{
    std::vector<uint8_t> records;
    for (uint16_t row = 0; row < rows; ++row) {
        const auto cells = Concat({NumberRecord(row, 0, row * 1.5), LabelRecord(row, 1, row % 2),
                                   RkRecord(row, 2, (uint32_t{row} << 2) | 2),
                                   FormulaRecord(row, 3, row + 1.0)});
        records.insert(records.end(), cells.begin(), cells.end());
    }
    return records;
}

// A two-sheet workbook ("One", "Two") whose compound-file directory is
// overwritten, so the workbook is found only by scanning the file's bytes.
inline std::vector<uint8_t> DamagedWorkbook()
{
    const auto stream = WorkbookStream({"red", "green"}, {{"One", FixtureSheetRecords(kFixtureRows)},
                                                          {"Two", FixtureSheetRecords(kFixtureRows)}});
    CfbFile file = CfbBuilder{}.Stream(u"Workbook", stream).Build();
    for (uint32_t sector : file.directorySectors)
        std::fill_n(file.bytes.begin() + static_cast<long>(CfbFile::SectorOffset(sector)), 512, 0x00);
    return file.bytes;
}

inline QString QPath(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// Stands in front of a page's progress bar and holds the worker (through
// its pause flag) the first time the worker reports with when() true.
class CHoldingSink : public IProgressSink {
public:
    CHoldingSink(CPauseFlag& pause, std::function<bool()> when) : m_pause(pause), m_when(std::move(when)) {}
    void SetRange(int64_t, int64_t) override { Check(); }
    void SetPos(int64_t) override { Check(); }
    bool Held() const { return m_held.load(); }

private:
    void Check()
    {
        if (m_held.load() || !m_when())
            return;
        m_pause.Set();
        m_held.store(true);
    }
    CPauseFlag& m_pause;
    std::function<bool()> m_when;
    std::atomic<bool> m_held{false};
};
