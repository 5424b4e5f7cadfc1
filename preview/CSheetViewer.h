#pragma once

#include <cstdint>

class CExcelData;
class CExcelWorkBook;
class CExcelWorkSheet;
class CSheetView;
class IPreviewPage;

// Fills the page's tab strip with the recovered sheets and shows the chosen
// one in a new grid, whose fill then runs on the preview-fill worker. Sheets
// are numbered from 0 across all workbooks of the data, in list order; the
// tab of sheet n carries n.
class CSheetViewer {
public:
    CSheetViewer() = default;
    CSheetViewer(const CSheetViewer&) = delete;
    CSheetViewer& operator=(const CSheetViewer&) = delete;
    // Deletes the shown grid; the caller makes sure no fill runs.
    virtual ~CSheetViewer();

    void SetPage(IPreviewPage* page) { m_pPage = page; }
    void SetData(CExcelData* data) { m_pData = data; }

    // One tab per sheet (or "Unnamed1" over an empty grid when there is no
    // sheet), then sheet 0. False without data.
    bool ShowWorkbook();
    // Replaces the grid by a new one for sheet n and starts its fill. False
    // (nothing changed) without page, workbook or such a sheet. Called only
    // while no fill runs.
    bool ShowSheet(int32_t n);

    CSheetView* GetCurrentView() const { return m_pView; }

private:
    bool FindSheet(int32_t n, CExcelWorkSheet*& sheet, CExcelWorkBook*& workbook) const;
    void PlaceGridAndTabs();

    CSheetView* m_pView = nullptr;
    IPreviewPage* m_pPage = nullptr;
    CExcelData* m_pData = nullptr;
};
