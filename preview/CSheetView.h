#pragma once

#include "CGridCtrl.h"

#include <cstdint>

class CExcelData;
class CExcelRecordFormula;
class CExcelWorkBook;
class CExcelWorkSheet;
class CSFSPreviewThreadManager;
class CSheetViewDataFiller;
class IPreviewPage;

// The grid that shows one recovered worksheet on the preview page. It owns
// the sheet's data filler and the starter of its worker, grows as the filler
// admits cells, labels its headers like a spreadsheet (1, 2, 3 ... and A, B,
// C ...) and feeds the page's formula bar with the selected cell's text, or
// its formula. Read-only. One view per shown sheet; a sheet shown again gets
// a new view.
//
// Admission positions are a grid row + 2 and a grid column + 2 (record row
// + 3, record column + 3) and are taken at full width: no position wraps
// round onto the header row or column.
class CSheetView : public CGridCtrl {
public:
    static constexpr uint32_t kRowLimit = 65000;
    static constexpr uint32_t kColumnLimit = 250;
    static constexpr uint32_t kInitialRows = 100;
    static constexpr uint16_t kInitialColumns = 27;
    static constexpr uint16_t kColumnGrowth = 26;
    static constexpr uint32_t kRowGrowth = 100;
    static constexpr int32_t kHeaderColumnWidth = 35;
    static constexpr int kControlId = 100;

    CSheetView();
    // The caller makes sure no fill worker uses the view any more; the
    // destructor still waits for one that does.
    ~CSheetView() override;

    // Places the grid in the page and creates its filler. Any pointer may be
    // null (the empty grid of a workbook without sheets). True.
    bool CreateSheetGrid(CExcelData* excelData, CExcelWorkSheet* sheet, CExcelWorkBook* workbook, IPreviewPage* page);
    // Starts the fill worker on this view's filler; a fill still running on
    // this view is waited for first. 0 when started.
    int StartFilling();
    // The admission test of the filler: true when the caller may write.
    // Grows the counts to fit the position.
    bool GrowToCell(uint32_t row, uint32_t col);

    uint8_t GetSheetColumnCount() const { return static_cast<uint8_t>(m_nColumnCount); }
    uint32_t GetSheetRowCount() const { return m_nRowCount; }
    uint16_t GetSheetColumnCountWide() const { return m_nColumnCount; }
    CSheetViewDataFiller* GetFiller() const { return m_pFiller; }
    CExcelWorkSheet* GetSheet() const { return m_pSheet; }

    // The formula bar text of a data cell: the formula, after "=", of the
    // FORMULA record at exactly that cell, else of the first whose shared
    // range covers it, else the cell's text.
    QString FormulaBarText(int32_t row, int32_t col);

    // "A".."Z", "AA".. for grid column index (1 is A); "" for the header.
    static QString ColumnLabel(int32_t index);

protected:
    void SelectCells(CCellID current) override;
    QString HeaderText(int32_t index, Qt::Orientation orientation) const override;
    void showEvent(QShowEvent* event) override;

private:
    void ApplyGridSize();
    CExcelRecordFormula* FindFormulaAt(int32_t recordRow, int32_t recordCol) const;
    CExcelRecordFormula* FindFormulaCovering(int32_t recordRow, int32_t recordCol) const;

    const uint32_t m_nRowLimit = kRowLimit;
    const uint32_t m_nColumnLimit = kColumnLimit;
    CSFSPreviewThreadManager* m_pThreadManager;
    uint32_t m_nRowCount = kInitialRows;
    uint16_t m_nColumnCount = kInitialColumns;
    CExcelWorkSheet* m_pSheet = nullptr;
    CExcelWorkBook* m_pWorkbook = nullptr;
    CExcelData* m_pData = nullptr;
    IPreviewPage* m_pPage = nullptr;
    CSheetViewDataFiller* m_pFiller = nullptr;
};
