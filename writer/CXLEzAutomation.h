/*
 * Gives the saver one object to hold: the constructor creates the automation client on the heap
 * and the destructor deletes it, so the client lives exactly as long as this wrapper. Each
 * operation is a one-line call on that client with the same arguments, and the client's result
 * comes back untouched. Copying is deleted because two copies would delete the same client. SaveAs
 * is the one call that swaps the caller's values for fixed ones.
 */
#pragma once

#include "CXLAutomation.h"

#include <string>

// The saver's handle on the automation client: owns one client and forwards
// each operation unchanged, except that cell texts and numbers take whole
// row and column numbers and SaveAs sends only the file name of its values.
class CXLEzAutomation {
public:
    // The client's constructor reports a failed start-up step itself and goes on to the next, so
    // this constructor returns even when the server did not start.
    explicit CXLEzAutomation(bool visible) : m_pAutomation(new CXLAutomation(visible)) {}
    CXLEzAutomation(const CXLEzAutomation&) = delete;
    CXLEzAutomation& operator=(const CXLEzAutomation&) = delete;
    // Deleting the client ends the object layer on the calling thread, so destroy the wrapper on
    // the thread that built it.
    virtual ~CXLEzAutomation() { delete m_pAutomation; }

    // The file format of Excel 97-2003 workbooks.
    static constexpr int kXlWorkbookNormal = -4143;

    bool CreateWorkbook() { return m_pAutomation->CreateWorkbook(); }
    int AddWorksheet() { return m_pAutomation->AddWorksheet(); }
    int GetWorksheetsCount() { return m_pAutomation->GetWorksheetsCount(); }
    bool SelectWorksheet(int k) { return m_pAutomation->SelectWorksheet(k); }
    bool SetSheetName(const std::u16string& name) { return m_pAutomation->SetSheetName(name); }
    bool SetDate1904(bool date1904) { return m_pAutomation->SetDate1904(date1904); }
    bool SetPaletteColor(int index, uint32_t colour) { return m_pAutomation->SetPaletteColor(index, colour); }
    // Any int converts exactly to double, so the client receives the same column and row that were
    // passed here.
    bool SetCellText(int column, int row, const std::u16string& text)
    {
        return m_pAutomation->SetCellText(column, row, text);
    }
    bool SetCellNumber(int column, int row, double value, const std::u16string& format)
    {
        return m_pAutomation->SetCellNumber(column, row, value, format);
    }
    bool SetCellValue(int column, int row, double value) { return m_pAutomation->SetCellValue(column, row, value); }
    bool SetCellString(int column, int row, const std::u16string& text)
    {
        return m_pAutomation->SetCellString(column, row, text);
    }
    bool SetCellBoolean(int column, int row, bool value) { return m_pAutomation->SetCellBoolean(column, row, value); }
    bool SetCellError(int column, int row, int32_t code) { return m_pAutomation->SetCellError(column, row, code); }
    bool SetCellFormula(double column, double row, const std::u16string& formula, const std::u16string& format)
    {
        return m_pAutomation->SetCellFormula(column, row, formula, format);
    }
    bool SetCellNumberFormat(double column, double row, const std::u16string& format)
    {
        return m_pAutomation->SetCellNumberFormat(column, row, format);
    }
    bool AutoFillFormula(double column, double row, const std::u16string& formula, int c1, int r1, int c2, int r2)
    {
        return m_pAutomation->AutoFillFormula(column, row, formula, c1, r1, c2, r2);
    }
    bool AutoFill(double column, double row, int c1, int r1, int c2, int r2)
    {
        return m_pAutomation->AutoFill(column, row, c1, r1, c2, r2);
    }
    bool SetFormulaArray(double column, double row, const std::u16string& formula)
    {
        return m_pAutomation->SetFormulaArray(column, row, formula);
    }
    bool MergeCells(int c1, int r1, int c2, int r2) { return m_pAutomation->MergeCells(c1, r1, c2, r2); }
    // Row comes before column here, as in the client's own signature, unlike most other cell
    // calls; (2, 5) colours row 2, column 5.
    bool SetCellInterior(int row, int column, int colorIndex, int pattern, int patternColorIndex)
    {
        return m_pAutomation->SetCellInterior(row, column, colorIndex, pattern, patternColorIndex);
    }
    bool SetColumnInterior(int column, int colorIndex, int pattern, int patternColorIndex)
    {
        return m_pAutomation->SetColumnInterior(column, colorIndex, pattern, patternColorIndex);
    }
    bool SetRowInterior(int row, int colorIndex, int pattern, int patternColorIndex)
    {
        return m_pAutomation->SetRowInterior(row, colorIndex, pattern, patternColorIndex);
    }
    bool SetBorders(int c1, int r1, int c2, int r2, int index, int lineStyle, int weight, int colorIndex)
    {
        return m_pAutomation->SetBorders(c1, r1, c2, r2, index, lineStyle, weight, colorIndex);
    }
    bool SetFont(int c1, int r1, int c2, int r2, const std::u16string& name, bool bold, bool italic, bool underline,
                 int colorIndex)
    {
        return m_pAutomation->SetFont(c1, r1, c2, r2, name, bold, italic, underline, colorIndex);
    }
    bool SetFontSize(int c1, int r1, int c2, int r2, double size)
    {
        return m_pAutomation->SetFontSize(c1, r1, c2, r2, size);
    }
    bool SetNormalStyleFont(const std::u16string& name, bool bold, bool italic, bool underline, int colorIndex,
                            double size)
    {
        return m_pAutomation->SetNormalStyleFont(name, bold, italic, underline, colorIndex, size);
    }
    bool SetRangeFormat(int c1, int r1, int c2, int r2, const SXlRangeFormat& format)
    {
        return m_pAutomation->SetRangeFormat(c1, r1, c2, r2, format);
    }
    bool SetColumnWidth(int column, double width) { return m_pAutomation->SetColumnWidth(column, width); }
    bool SetRowHeight(int row, double height) { return m_pAutomation->SetRowHeight(row, height); }
    bool SelectCell(int column, int row) { return m_pAutomation->SelectCell(column, row); }
    // No reference is kept here, so each caller releases the returned range once done with it; a
    // null answer needs no release.
    IDispatch* SelectRange(int c1, int r1, int c2, int r2) { return m_pAutomation->SelectRange(c1, r1, c2, r2); }
    // Only fileName reaches the client: the format is always kXlWorkbookNormal, both passwords are
    // empty and the read-only and backup flags are false, whatever the caller passes.
    bool SaveAs(const std::u16string& fileName, int /*fileFormat*/, const std::u16string& /*password*/,
                const std::u16string& /*writeResPassword*/, bool /*readOnlyRecommended*/, bool /*createBackup*/)
    {
        return m_pAutomation->SaveAs(fileName, kXlWorkbookNormal, u"", u"", false, false);
    }
    bool ReleaseExcel() { return m_pAutomation->ReleaseExcel(); }
    int64_t FullFormatTableRefusals() const { return m_pAutomation->FullFormatTableRefusals(); }

private:
    // Set once in the constructor, never reassigned, and deleted only in the destructor.
    CXLAutomation* m_pAutomation;
};
