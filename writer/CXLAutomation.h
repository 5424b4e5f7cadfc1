#pragma once

#include "OleTypes.h"
#include "XlFormatValues.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CVariant;

// Drives a spreadsheet automation server ("Excel.Application") by late
// binding: every member is looked up by name when it is called, arguments
// travel as tagged values in the dispatch order (element 0 is the last
// positional argument, named arguments first). Keeps only the objects later
// calls need: the application, the workbook, the first and the current
// worksheet. Used by one thread, which the constructor initialises the
// object layer on and the destructor ends it on.
class CXLAutomation {
public:
    // Initialises the object layer, starts the server and sets its
    // visibility; a step that fails shows its message and the next runs.
    explicit CXLAutomation(bool visible);
    CXLAutomation(const CXLAutomation&) = delete;
    CXLAutomation& operator=(const CXLAutomation&) = delete;
    virtual ~CXLAutomation();

    static constexpr int kMaxArguments = 10;
    // Flag bit of an argument whose value the list does not own.
    static constexpr WORD kArgumentNotOwned = 0x0001;

    // Generic calls.
    bool InvokeMember(IDispatch* object, const char16_t* name, VARIANT* result, WORD kind, bool clearAfter);
    void ResetArguments();
    bool PushShortArgument(int16_t value, const char16_t* name = nullptr, WORD flags = 0);
    bool PushBoolArgument(bool value, const char16_t* name = nullptr, WORD flags = 0);
    bool PushDoubleArgument(double value, const char16_t* name = nullptr, WORD flags = 0);
    // Hands the caller's reference to the list.
    bool PushObjectArgument(IDispatch* value, const char16_t* name = nullptr, WORD flags = 0);
    bool PushTextArgument(const std::u16string& value, const char16_t* name = nullptr, WORD flags = 0);
    void ReleaseObjects();

    // Workbook and worksheets.
    bool CreateWorkbook();
    int AddWorksheet();
    int GetWorksheetsCount();
    // k counts from the last worksheet: 1 is the last, the count the first.
    bool SelectWorksheet(int k);
    bool SetSheetName(const std::u16string& name);
    // The workbook's date system: serial numbers count from 1904, not 1900.
    bool SetDate1904(bool date1904);
    // Workbook.Colors(index): the colour (red in the low byte) of palette
    // entry index, 1-56.
    bool SetPaletteColor(int index, uint32_t colour);

    // Cells of the current worksheet; rows and columns count from 1.
    bool SetCellText(double column, double row, const std::u16string& text);
    bool SetCellNumber(double column, double row, double value, const std::u16string& format);
    // A number or a text as the cell's value, its number format left as it
    // is: a text goes with a leading apostrophe, which keeps it text (a
    // formula's last result put before the formula, or a value in its place).
    bool SetCellValue(double column, double row, double value);
    bool SetCellString(double column, double row, const std::u16string& text);
    bool SetCellBoolean(double column, double row, bool value);
    // code is the error value's status code (0x800A07D0 + the BIFF code).
    bool SetCellError(double column, double row, int32_t code);
    bool SetCellFormula(double column, double row, const std::u16string& formula, const std::u16string& format);
    bool SetCellNumberFormat(double column, double row, const std::u16string& format);
    // Puts formula into the cell, then fills it over the destination.
    bool AutoFillFormula(double column, double row, const std::u16string& formula, int c1, int r1, int c2, int r2);
    // Fills the cell as it stands over the destination.
    bool AutoFill(double column, double row, int c1, int r1, int c2, int r2);
    bool SetFormulaArray(double column, double row, const std::u16string& formula);
    bool MergeCells(int c1, int r1, int c2, int r2);

    // Formats.
    bool SetCellInterior(int row, int column, int colorIndex, int pattern, int patternColorIndex);
    bool SetColumnInterior(int column, int colorIndex, int pattern, int patternColorIndex);
    bool SetRowInterior(int row, int colorIndex, int pattern, int patternColorIndex);
    // weight is the line's weight constant, sent after the style unless it
    // is 0 (a line of no style has no weight).
    bool SetBorders(int c1, int r1, int c2, int r2, int index, int lineStyle, int weight, int colorIndex);
    bool SetFont(int c1, int r1, int c2, int r2, const std::u16string& name, bool bold, bool italic, bool underline,
                 int colorIndex);
    bool SetFontSize(int c1, int r1, int c2, int r2, double size);
    // The Normal style's font: the workbook's standard font, which every
    // cell shows that is given no font of its own.
    bool SetNormalStyleFont(const std::u16string& name, bool bold, bool italic, bool underline, int colorIndex,
                            double size);
    // One format for the cells from (c1, r1) to (c2, r2), through the range
    // their corner cells make (a single cell through Cells alone), neither
    // selected nor named by its address: the interior as SetCellInterior
    // sends it, the font as SetFont and then SetFontSize send it, then each
    // border line as SetBorders sends it. A part stops at its first refused
    // put, as those operations do; false when the range could not be made.
    bool SetRangeFormat(int c1, int r1, int c2, int r2, const SXlRangeFormat& format);
    bool SetColumnWidth(int column, double width);
    bool SetRowHeight(int row, double height);
    bool SelectCell(int column, int row);
    // Makes Range(Cells(r1, c1), Cells(r2, c2)) through the addresses of its
    // corners and selects it; the caller owns the answer (null on failure).
    IDispatch* SelectRange(int c1, int r1, int c2, int r2);

    // Saving and quitting. The file format is not sent.
    bool SaveAs(const std::u16string& fileName, int fileFormat, const std::u16string& password,
                const std::u16string& writeResPassword, bool readOnlyRecommended, bool createBackup);
    bool ReleaseExcel();

    // How many puts the server refused because its table of cell formats
    // or fonts was full: a format it could not keep, not one it could not
    // take at all.
    int64_t FullFormatTableRefusals() const { return m_nFullFormatTableRefusals; }

    // The held objects, for callers that check what is there.
    IDispatch* GetApplication() const { return m_pApplication; }
    IDispatch* GetWorkbook() const { return m_pWorkbook; }

private:
    // The kinds of object whose members the client calls. A server gives a
    // member the same DISPID on every object of one kind, so the client
    // looks each name up once per kind.
    enum class EXlObject : uint8_t {
        Unknown, // looked up on every call
        Application,
        Workbooks,
        Workbook,
        Sheets,
        Worksheet,
        Style,
        Range,
        Interior,
        Font,
        Border,
    };
    static constexpr size_t kObjectKinds = size_t(EXlObject::Border) + 1;

    bool StartOle();
    bool StartExcel();
    void SetVisible(bool visible);
    // InvokeMember on an object of a known kind; name points at a string
    // literal.
    bool Invoke(EXlObject of, IDispatch* object, const char16_t* name, VARIANT* result, WORD kind, bool clearAfter);
    // The DISPIDs of m_aNames into m_aDispIds: from the cache when the call
    // has no named arguments and the object's kind is known.
    bool LookUpNames(EXlObject of, IDispatch* object);
    // One pushed slot: emptied, typed and named; false when the list is full.
    VARIANT* NewArgument(VARTYPE type, const char16_t* name, WORD flags);
    // object.name as a property get with the pushed arguments, into an
    // object; false unless an object came back.
    bool GetObject(EXlObject of, IDispatch* object, const char16_t* name, CVariant& result);
    bool GetCell(double column, double row, CVariant& cell);
    // Range(Cells(r1, c1), Cells(r2, c2)), or the one cell.
    bool GetRange(int c1, int r1, int c2, int r2, CVariant& range);
    bool PutValue(EXlObject of, IDispatch* object, const char16_t* name);
    bool PutText(EXlObject of, IDispatch* object, const char16_t* name, const std::u16string& value);
    bool PutShort(EXlObject of, IDispatch* object, const char16_t* name, int value);
    bool PutDouble(EXlObject of, IDispatch* object, const char16_t* name, double value);
    bool PutBool(EXlObject of, IDispatch* object, const char16_t* name, bool value);
    // Cells(row, column).name = the value push() adds to the list.
    template <typename Push>
    bool PutCell(double column, double row, const char16_t* name, Push push);
    // cell.AutoFill(Destination:=destination, Type:=default); takes over
    // the destination's reference.
    bool FillFrom(IDispatch* cell, IDispatch* destination);
    bool PutCellText(double column, double row, const char16_t* name, const std::u16string& value);
    bool SetInterior(IDispatch* interior, int colorIndex, int pattern, int patternColorIndex);
    bool PutFont(IDispatch* font, const std::u16string& name, bool bold, bool italic, bool underline,
                 int colorIndex);
    // range.Borders(index) given the line: style, weight unless 0, colour.
    void PutBorder(IDispatch* range, int index, int lineStyle, int weight, int colorIndex);
    // The A1 address of a cell as text, found by selecting it.
    bool CellAddress(int column, int row, CVariant& address);
    // Hands a value the server answered to the argument list as it is.
    bool PushAnswer(CVariant& answer);
    // object.Select, and the result dropped.
    bool Select(EXlObject of, IDispatch* object);
    void SetCurrentWorksheet(IDispatch* sheet);

    int m_nArgCount = 0;
    int m_nNamedArgCount = 0;
    std::array<VARIANT, kMaxArguments> m_aArgs{};
    std::array<DISPID, kMaxArguments + 1> m_aDispIds{};
    // Member and argument names; they point at string literals.
    std::array<LPOLESTR, kMaxArguments + 1> m_aNames{};
    std::array<WORD, kMaxArguments> m_aArgFlags{};
    struct SCachedId {
        const char16_t* name; // a string literal
        DISPID id;
    };
    std::array<std::vector<SCachedId>, kObjectKinds> m_aDispIdCache;
    IDispatch* m_pApplication = nullptr;
    IDispatch* m_pWorkbook = nullptr;
    IDispatch* m_pCurrentWorksheet = nullptr;
    IDispatch* m_pFirstWorksheet = nullptr;
    int64_t m_nFullFormatTableRefusals = 0;
    bool m_bOleStarted = false;
};
