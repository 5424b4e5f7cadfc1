// The sheet preview on a sheet of 65,000 rows x 10 numeric columns, shown
// through the sheet viewer in an offscreen page:
//  - FirstRows: from the sheet being shown until its first 100 rows are in
//    the grid the interface shows;
//  - WholeSheet: until the fill has ended, with the longest time the
//    interface thread went without handling its events (a 1 ms timer ticks
//    on it throughout).
#include "CCustomTabCtrl.h"
#include "CSheetView.h"
#include "CSheetViewer.h"
#include "IPreviewPage.h"
#include "PreviewFillState.h"
#include "SheetFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr uint16_t kRows = 65000;
constexpr uint16_t kColumns = 10;
constexpr int32_t kLastShownRow = 64997;

class CBenchPage : public QWidget, public IPreviewPage {
public:
    CBenchPage() : m_pTabs(new CCustomTabCtrl(this)) { resize(1000, 700); }
    QWidget* GetPageWidget() override { return this; }
    CCustomTabCtrl* GetTabCtrl() override { return m_pTabs; }
    void SetFormulaBarText(const QString&) override {}
    QRect GetGridRect() override { return QRect(200, 80, 775, 530); }
    QRect GetTabStripRect() override { return QRect(200, 610, 775, 26); }

private:
    CCustomTabCtrl* m_pTabs;
};

QApplication& App()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "PreviewBench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// One workbook with one big sheet, built once.
CExcelData& BigData()
{
    static CExcelData* data = [] {
        auto* made = new CExcelData;
        CExcelWorkBook* book = fixture::NewWorkbook(*made);
        CExcelWorkSheet* sheet = fixture::NewSheet(*book, u"Big");
        for (uint16_t row = 0; row < kRows; ++row)
            for (uint16_t col = 0; col < kColumns; ++col)
                fixture::Number(*sheet, row, col, row * 0.5 + col,
                                col % 2 ? fixture::kXfTwoDecimals : fixture::kXfGeneral);
        return made;
    }();
    return *data;
}

void WaitForFillEnd()
{
    QTimer ticker;
    ticker.start(1);
    while (g_bPreviewFilling.load())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
}

// A shown page whose viewer holds the big workbook, as the preview page
// has it before a sheet is chosen.
struct SShownViewer {
    CBenchPage page;
    CSheetViewer viewer;

    SShownViewer()
    {
        page.show();
        viewer.SetPage(&page);
        viewer.SetData(&BigData());
    }
};

void FirstRows(benchmark::State& state)
{
    App();
    BigData();
    for (auto _ : state) {
        SShownViewer shown;
        CSheetViewer& viewer = shown.viewer;
        QElapsedTimer clock;
        clock.start();
        viewer.ShowSheet(0);
        CSheetView* grid = viewer.GetCurrentView();
        QTimer ticker;
        ticker.start(1);
        while (grid->model()->rowCount() < 100 || grid->model()->data(grid->model()->index(99, 9), Qt::DisplayRole)
                                                          .toString()
                                                          .isEmpty())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        g_bStopPreviewFill.store(1);
        WaitForFillEnd();
    }
}

void WholeSheet(benchmark::State& state)
{
    App();
    BigData();
    for (auto _ : state) {
        SShownViewer shown;
        CSheetViewer& viewer = shown.viewer;
        QElapsedTimer gap;
        qint64 longest = 0;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longest = std::max(longest, gap.restart());
        });
        QElapsedTimer clock;
        clock.start();
        gap.start();
        ticker.start();
        viewer.ShowSheet(0);
        // The ticker keeps events coming; waiting for them never spins.
        while (g_bPreviewFilling.load())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ticker.stop();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        CSheetView* grid = viewer.GetCurrentView();
        grid->SyncWithStore();
        state.counters["longest_gui_gap_ms"] = static_cast<double>(longest);
        state.counters["grid_rows"] = grid->GetRowCount();
        // The grid admits record rows up to 64997 (admission position 65000).
        state.counters["last_cell_shown"] = grid->GetItemText(kLastShownRow + 1, kColumns).isEmpty() ? 0 : 1;
    }
}

} // namespace

BENCHMARK(FirstRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(WholeSheet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
