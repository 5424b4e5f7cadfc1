#pragma once

#include "CCellFormatBlocks.h"
#include "CExcelRecordFormula.h"
#include "CSaveProcessManager.h"
#include "XlFormatValues.h"

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CExcelData;
class CExcelRecordCOLINFO;
class CExcelRecordWBXF;
class CExcelWorkBook;
class CExcelWorkSheet;
class CXLEzAutomation;

// Writes one recovered workbook into a new .xls through the spreadsheet
// automation server: one worksheet per recovered sheet, the parts the save
// options ask for, saved under a temporary name and then moved over the
// destination. Runs on the save worker; keeps the save log and progress of
// the save state up to date and makes the stop test before every record.
class CSaveProcessManagerExcel : public CSaveProcessManager {
public:
    CSaveProcessManagerExcel() = default;
    CSaveProcessManagerExcel(const CSaveProcessManagerExcel&) = delete;
    CSaveProcessManagerExcel& operator=(const CSaveProcessManagerExcel&) = delete;
    // Quits a server instance still open.
    ~CSaveProcessManagerExcel() override;

    // 0 saved, 1 failed or stopped, 2 data is not a recovered workbook.
    int Save(CDataContainer* data) override;

    // A new temporary workbook name in the private temp folder; creates no
    // file and needs no server.
    std::u16string MakeTempFileName() const;

    // Puts the finished workbook at from in place of to in one step: a
    // rename, or, across file systems, a copy into to's folder renamed over
    // to. An existing file at to stays whole until the new one is complete.
    // from is gone afterwards when the answer is true; when it is false,
    // errno holds the system's reason.
    static bool ReplaceFile(const std::u16string& from, const std::u16string& to);
    // The same, always through a copy (the path taken across file systems).
    static bool CopyAndReplaceFile(const std::u16string& from, const std::u16string& to);

    // The last line of the save log: how many recovered cells the workbook
    // did not receive.
    static std::u16string NotWrittenLine(int64_t count);

private:
    // AddWorksheets' answer when the server refused a sheet.
    static constexpr int kSheetRefused = 2;
    // The most sheets a workbook holds.
    static constexpr size_t kMostSheets = 32767;

    bool InitProgress();
    // 0 done, 1 stopped, kSheetRefused.
    int AddWorksheets();
    // Names the current worksheet after a recovered sheet: as near to its
    // name as Excel takes, made unique with a number, logged when changed.
    // sheets: how many worksheets there are.
    void NameWorksheet(const std::u16string& name, int32_t sheets);
    int WriteWorksheets();
    // True on failure.
    bool SaveWorkbook();
    // Quits the server instance and lets the facade go.
    void QuitServer();
    // The failure message, cause (" (reason)" or empty) after its text.
    void ShowSaveFailure(const std::u16string& cause) const;
    // Why a workbook refuses the recovered sheets when they are more than
    // one workbook holds; empty otherwise.
    std::u16string TooManySheetsCause() const;

    int CountMulBlankRecords();
    int WriteColumnInfo();
    int WriteColumnInfoRecord(uint32_t first, uint32_t last, uint16_t xfIndex, const CExcelRecordCOLINFO& record);
    int WriteRowInfo();
    int ApplyRowFormat(int row, uint16_t xfIndex);
    int WriteNumberCells();
    int WriteRkCells();
    int WriteFormulaCells();
    int WriteBoolErrCells();
    int WriteTextCells();
    int FormatBlankCells();
    int WriteMergedCells();
    // What goes with a cell's look besides its fill, font and lines. A
    // value's number format went with its value, unless the server's full
    // format table refused it then; an empty cell's goes with its look; a
    // text carries "@", which its look keeps unless the table cannot hold it.
    enum class ECellLook : uint8_t { kValue, kWithNumberFormat, kText };
    // Gives the cell the format of the XF (row and column count from 1),
    // sent with the other cells of its write step when the step ends; 1
    // when the index names no XF.
    int ApplyCellFormat(int row, int column, uint16_t xfIndex, ECellLook look = ECellLook::kValue);
    // The look of a value cell whose puts began when the server had refused
    // refusals puts for its full format table.
    ECellLook ValueLook(int64_t refusals) const;
    // Sends the cell formats gathered so far, many cells to a call.
    void SendCellFormats();
    void SendBlockFormat(const CCellFormatBlocks::SBlock& block);
    // The block's look, with its XF's own number format when ownNumberFormat;
    // false when the server's full format table refused some of it.
    bool SendLook(const CCellFormatBlocks::SBlock& block, bool ownNumberFormat);
    // The end of a write step: its cell formats go out, or, when it was
    // stopped, go with the workbook. Answers stopped.
    int EndStep(int stopped);
    // Gives the new workbook the date system the recovered workbooks agree
    // on (1900 when they differ), and the palette and the Normal font (as
    // the standard font) of the recovered data's defaults workbook
    // (CExcelData::DefaultsWorkBook).
    void SetWorkbookDefaults();
    // The colours of book's palette that differ from a new workbook's.
    void SetPalette(const CExcelWorkBook& book);
    // A number of the workbook being written as the new workbook's date
    // system reads it: a date of a workbook in the other system moves by
    // 1462 days, so it keeps its day.
    double SavedNumber(double value, uint16_t xf);
    // Cuts text to what a cell holds, whole characters only, and logs the
    // cut with its cell (row and column count from 1); answers text.
    const std::u16string& CutToCell(std::u16string& text, int row, int column) const;

    // A NUMBER or RK cell: its value in the new workbook's date system,
    // then its look.
    template <typename Record>
    void WriteNumberCell(const Record& record);
    // A number with its format; a format the server refuses still leaves
    // the number. True when the number was written.
    bool WriteNumber(int row, int column, double value, const std::u16string& format);
    // A formula cell's cached result as the cell's value, its number format
    // left alone; true when written or when there is no value to write.
    bool WriteFormulaResult(CExcelRecordFormula& formula, int row, int column);
    // The formula of a record, an array formula on its own cell; true when
    // the server took it.
    bool WriteFormula(const CExcelRecordFormula& formula, int row, int column, const std::u16string& text,
                      const std::u16string& format);
    // The text a formula record is saved with: its own, or for a member of
    // a shared formula its first cell's formula at the member's own cell.
    // filledMember: the record is a member of a range filled already, which
    // gave it its result and formula.
    CExcelRecordFormula::SRenderedText SavedFormulaText(const CExcelRecordFormula& record, bool& filledMember);
    // Fills a shared formula's range from its first cell, each member given
    // its own result first; true when filled. reach: how far the formula's
    // references reach from the cell it is put at, and whether one that
    // names a fixed cell has a relative part a fill would move.
    bool FillSharedFormula(const CExcelRecordFormula& formula, int row, int column, const SRelativeReach& reach);
    // Whether a number cell written to this sheet lies in the rectangle
    // (0-based, inclusive); a fill must not write over it.
    bool HasNumberCellIn(uint32_t r1, uint32_t r2, uint32_t c1, uint32_t c2);
    // The first cell of the shared formula a member refers to, when that
    // cell still carries the formula (its SHRFMLA) and the formula's range
    // holds the member; null otherwise.
    const CExcelRecordFormula* SharedFirstCellOf(const CExcelRecordFormula& member);
    // The formulas of the sheet being written that refer to the shared or
    // array formula whose first cell is key (the first cell included).
    const std::vector<CExcelRecordFormula*>& Members(uint32_t key);
    // The number format, font and border edges of a column's or row's XF on
    // their range; only the parts a new workbook's cells do not have unless
    // whole. True when something was sent.
    bool ApplyRangeFormat(int c1, int r1, int c2, int r2, uint16_t xfIndex, bool whole);
    // Whether a new cell (row and column count from 1) shows "@" from the
    // format of its row, else of its column.
    bool ShowsTextFormat(int row, int column) const;
    void NotWritten() { ++m_nNotWritten; }
    // The number format of an XF of the workbook being written ("General"
    // for none), worked out once per XF.
    const std::u16string& NumberFormatOf(uint16_t xf);

    CXLEzAutomation* m_pAutomation = nullptr;
    CExcelWorkBook* m_pWorkBook = nullptr;
    CExcelWorkSheet* m_pWorkSheet = nullptr;
    CExcelData* m_pData = nullptr;
    int64_t m_nNotWritten = 0;
    // Cells whose look the server's full format table refused.
    int64_t m_nFormatsNotKept = 0;
    // Columns and rows whose format it refused, each counted once however
    // many COLINFO or ROW records name it; the sheet's own so far (columns
    // from 0, rows from 1) below.
    int64_t m_nRangeFormatsNotKept = 0;
    std::bitset<256> m_UnkeptColumns;
    std::unordered_set<uint32_t> m_UnkeptRows;
    // Texts take their XF's own number format, not "@" (TextFormatsOverflow).
    bool m_bTextsTakeOwnFormat = false;
    // The new workbook counts its serial dates from 1904.
    bool m_bDate1904 = false;
    // What the server was sent for the font the new workbook's cells show
    // unless given their own.
    std::optional<SXlFontValues> m_StandardFontValues;
    // The new workbook's palette: the source's colours it was given.
    XlPalette m_Palette = DefaultXlPalette();
    // The cell formats of the write step under way.
    CCellFormatBlocks m_CellFormats;
    // The sheet being written has a column that took a format.
    bool m_bColumnFormats = false;
    // Its columns (from 0) whose format is "@", and its formatted rows (from
    // 1) with whether theirs is.
    std::bitset<256> m_TextColumns;
    std::unordered_map<uint32_t, bool> m_RowsShowText;
    // NameWorksheet's last number given to each name.
    std::unordered_map<std::u16string, int> m_SheetNameNumbers;
    // First cells (row << 16 | column) of the shared formulas of the sheet
    // being written whose ranges were filled.
    std::unordered_set<uint32_t> m_FilledSharedFormulas;
    // NumberFormatOf's answers for the workbook being written.
    std::unordered_map<uint16_t, std::u16string> m_NumberFormats;
    // The number cells of the sheet being written, sorted by CellKey; made
    // when its first shared formula is met.
    std::optional<std::vector<uint32_t>> m_NumberCells;
    // The shared and array formulas of the sheet being written, listed
    // when its first one is met.
    struct SSharedFormulas {
        // Members per first cell (row << 16 | column).
        std::unordered_map<uint32_t, std::vector<CExcelRecordFormula*>> members;
        // The formulas that carry a SHRFMLA, by their own cell.
        std::unordered_map<uint32_t, const CExcelRecordFormula*> firstCells;
    };
    const SSharedFormulas& SharedFormulas();
    std::optional<SSharedFormulas> m_SharedFormulas;
};
