#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CExcelRecordCOLINFO;
class CExcelRecordWBFONT;
class CExcelWorkBook;
class CExcelWorkSheet;
class CFormatNumberApiFormating;
class CSheetView;

// Copies one recovered worksheet into its grid view, on the preview-fill
// worker, in chunks of 100 rows: cell texts (numbers through their format
// codes, shared strings, Booleans and errors, formula results), fonts,
// colours from the workbook's own palette, a simple border, column widths and
// custom row heights. The view's admission test decides, for every write,
// whether the position lies in the current chunk and inside the grid.
//
// Every chunk behaves as a walk of each record list in file order; the
// records of the chunk's rows are found through an index by position that
// keeps the file order among them, so a chunk costs the records it shows,
// not the whole sheet.
class CSheetViewDataFiller {
public:
    static constexpr uint32_t kChunkRows = 100;

    CSheetViewDataFiller();
    CSheetViewDataFiller(const CSheetViewDataFiller&) = delete;
    CSheetViewDataFiller& operator=(const CSheetViewDataFiller&) = delete;
    virtual ~CSheetViewDataFiller();

    int Init(CExcelWorkSheet* sheet, CExcelWorkBook* workbook, CSheetView* view);
    // The worker's body: 0 when the chunks are done or a stop request ended
    // them, 1 without sheet, workbook or view, 2 when a stop was pending.
    int Fill();
    int FillNextChunk();
    // The chunk test of the admission: raises the highest admission row
    // (positions above the view's row limit excepted).
    bool IsRowInCurrentChunk(uint32_t row);

    // The walks: 0 when done, 2 when a stop request ended them.
    int ApplyColumnInfo();
    int ApplyRowInfo();
    int FillStringCells();
    int FillFormulaCells();
    int FillBoolErrCells();
    int FillNumberCells();
    int FillRkCells();

    int ApplyColumnInfoRecord(uint32_t firstCol, uint32_t lastCol, uint16_t xf, const CExcelRecordCOLINFO& record);
    // 0 done, 1 XF index outside the workbook's list, 2 stop or not admitted.
    int ApplyCellFormat(uint32_t row, uint32_t col, uint16_t xf);
    int ApplyCellFont(uint32_t row, uint32_t col, const CExcelRecordWBFONT& font, uint8_t rotation);

    uint32_t GetChunkCounter() const { return m_nChunk; }
    uint32_t GetHighestRow() const { return m_nHighestRow; }

    // A custom row height in twips as pixels: round(points * 4 / 3), at least
    // one pixel, so that no row disappears.
    static int32_t RowHeightPixels(uint16_t twips);

    // One record of a cell list by its admission row position and its place
    // in the list.
    struct SIndexEntry {
        uint32_t position;
        uint32_t order;
        const void* record;
    };

    // The text of a number under its format code.
    std::u16string NumberText(double value, const std::u16string& code) const;
    CExcelWorkBook* GetWorkbook() const { return m_pWorkbook; }

private:
    struct SCellIndex {
        bool built = false;
        bool raised = false;
        std::vector<SIndexEntry> entries; // by position, list order within one
    };

    template <typename Kind>
    int FillCells(SCellIndex& index);
    template <typename Kind>
    void BuildIndex(SCellIndex& index) const;
    template <typename Kind>
    void RaiseHighestFromOutside(SCellIndex& index, uint32_t low, uint32_t high);
    template <typename Kind>
    void WriteCell(const typename Kind::Record& record);

    const uint32_t m_nChunkSize = kChunkRows;
    uint32_t m_nChunk = 0;
    uint32_t m_nHighestRow = 0;
    CFormatNumberApiFormating* m_pFormatter = nullptr;
    CExcelWorkSheet* m_pSheet = nullptr;
    CExcelWorkBook* m_pWorkbook = nullptr;
    CSheetView* m_pView = nullptr;

    SCellIndex m_StringIndex;
    SCellIndex m_FormulaIndex;
    SCellIndex m_BoolErrIndex;
    SCellIndex m_NumberIndex;
    SCellIndex m_RkIndex;
    std::vector<SIndexEntry> m_Window; // the records of one chunk, reused
};
