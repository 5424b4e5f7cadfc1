// The automation client's call sequences, recorded by a stand-in server:
// members, kinds and the order of the arguments of every operation.
#include "CXLAutomation.h"
#include "CXLEzAutomation.h"
#include "ComRuntime.h"
#include "RecordingServer.h"
#include "CExcelData.h"
#include "EngineCellLines.h"
#include "Sinks.h"
#include "TestFiles.h"
#include "Text.h"
#include "XlFormatValues.h"
#include "XlServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using Lines = std::vector<std::string>;

// Every SelectRange(c1, r1, c2, r2) with the corners (r1, c1) and (r2, c2):
// each corner selected and read back as an address, then
// Range(second, first) selected.
Lines RangeCalls(const std::string& r1, const std::string& c1, const std::string& r2, const std::string& c2)
{
    // Corners arrive as text so the expected lines can be built from the caller's numbers. Each
    // Cells call gets the row first: MergeCells(1, 2, 3, 4) gives RangeCalls("2", "1", "4", "3").
    // The two addresses read back are passed to Range second-first.
    return {
        "Worksheets.Cells get (" + r1 + "d," + c1 + "d)", "Cells.Select get ()", "App.ActiveCell get ()",
        "ActiveCell.Address get ()",
        "Worksheets.Cells get (" + r2 + "d," + c2 + "d)", "Cells.Select get ()", "App.ActiveCell get ()",
        "ActiveCell.Address get ()",
        "Worksheets.Range get ('addr2','addr1')", "Range.Select get ()",
    };
}

// Concatenates expected call lists in the given order, for operations that select a range and then
// act on it.
Lines Join(std::initializer_list<Lines> parts)
{
    Lines all;
    for (const Lines& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct SCallCase {
    const char* name;
    // Runs one client operation. Its bool is compared with result.
    std::function<bool(CXLAutomation&)> operation;
    bool result;
    // The lines expected after the setup calls are cleared. An empty list means the operation must
    // send nothing at all.
    Lines calls;
    const char* refuse = nullptr; // a member the server refuses
};

class AutomationClient : public ::testing::Test {
protected:
    // Each fixture test has its server registered before any client is made.
    void SetUp() override { m_server.Register(); }

    CRecordingMessageSink m_sink;
    // Members are built in declaration order, so m_sink exists before it is installed, and
    // m_install is destroyed before m_sink.
    CScopedMessageSink m_install{m_sink};
    CRecordingServer m_server;
};

} // namespace

TEST_F(AutomationClient, StartsTheServerAndCreatesTheWorkbook)
{
    // true asks for a visible application, which shows as the first recorded call, App.Visible put
    // T.
    CXLAutomation client(true);
    EXPECT_TRUE(client.CreateWorkbook());
    EXPECT_EQ(m_server.Calls(), (Lines{
                                    "App.Visible put (=T)",
                                    "App.Workbooks get ()",
                                    "Workbooks.Add method (Template:=-4167s)",
                                    "Add.Worksheets get (1s)",
                                }));
    // A successful start leaves no message in the sink and no fault on the server.
    EXPECT_TRUE(m_sink.Texts().empty());
    EXPECT_TRUE(m_server.Faults().empty());
}

TEST_F(AutomationClient, OperationsSendTheirCallsInOrder)
{
    // Each case names the rule it checks. SetCellNumber and the other value setters take the
    // column first while Cells gets the row first, but SetCellInterior takes the row first. A text
    // whose text format is refused is put with a leading apostrophe. SelectWorksheet counts from
    // the end: with 3 sheets, k maps to Worksheets(3 - k + 1). 0, or a k above the count, fails
    // after the count is read.
    const SCallCase cases[] = {
        {"cell number: column pushed first, so Cells(row, column)",
         [](CXLAutomation& c) { return c.SetCellNumber(3, 5, 1.5, u"0.00"); }, true,
         {"Worksheets.Cells get (5d,3d)", "Cells.Value put (=1.5d)", "Worksheets.Cells get (5d,3d)",
          "Cells.NumberFormat put (='0.00')"}},
        {"text: the text format first, so '=' stays text",
         [](CXLAutomation& c) { return c.SetCellText(1, 2, u"=A1"); }, true,
         {"Worksheets.Cells get (2d,1d)", "Cells.NumberFormat put (='@')", "Worksheets.Cells get (2d,1d)",
          "Cells.Value put (='=A1')"}},
        {"a text whose text format is refused is still put, as text",
         [](CXLAutomation& c) { return c.SetCellText(1, 2, u"=A1"); }, true,
         {"Worksheets.Cells get (2d,1d)", "Cells.NumberFormat put (='@')", "Worksheets.Cells get (2d,1d)",
          "Cells.Value put (=''=A1')"},
         "NumberFormat"},
        {"empty text sends nothing", [](CXLAutomation& c) { return c.SetCellText(1, 2, u""); }, false, {}},
        {"Boolean value", [](CXLAutomation& c) { return c.SetCellBoolean(2, 1, true); }, true,
         {"Worksheets.Cells get (1d,2d)", "Cells.Value put (=T)"}},
        {"error value", [](CXLAutomation& c) { return c.SetCellError(2, 1, int32_t(0x800A07D7)); }, true,
         {"Worksheets.Cells get (1d,2d)", "Cells.Value put (=err800A07D7)"}},
        {"formula stays set when its format is refused",
         [](CXLAutomation& c) { return c.SetCellFormula(1, 1, u"=B1", u"bad"); }, true,
         {"Worksheets.Cells get (1d,1d)", "Cells.Formula put (='=B1')", "Worksheets.Cells get (1d,1d)",
          "Cells.NumberFormat put (='bad')"},
         "NumberFormat"},
        {"a refused formula fails at once", [](CXLAutomation& c) { return c.SetCellFormula(1, 1, u"=B1", u"0"); },
         false, {"Worksheets.Cells get (1d,1d)", "Cells.Formula put (='=B1')"}, "Formula"},
        {"empty formula sends nothing", [](CXLAutomation& c) { return c.SetCellFormula(1, 1, u"", u"0"); }, false,
         {}},
        {"array formula", [](CXLAutomation& c) { return c.SetFormulaArray(4, 3, u"=A1:A2"); }, true,
         {"Worksheets.Cells get (3d,4d)", "Cells.FormulaArray put (='=A1:A2')"}},
        {"select worksheet 1 of 3 is the third", [](CXLAutomation& c) { return c.SelectWorksheet(1); }, true,
         {"Add.Worksheets get ()", "Worksheets.Count get ()", "Add.Worksheets get (3s)",
          "Worksheets.Select get ()"}},
        {"select worksheet 3 of 3 is the first", [](CXLAutomation& c) { return c.SelectWorksheet(3); }, true,
         {"Add.Worksheets get ()", "Worksheets.Count get ()", "Add.Worksheets get (1s)",
          "Worksheets.Select get ()"}},
        {"select worksheet 0 fails", [](CXLAutomation& c) { return c.SelectWorksheet(0); }, false,
         {"Add.Worksheets get ()", "Worksheets.Count get ()"}},
        {"select worksheet 4 of 3 fails", [](CXLAutomation& c) { return c.SelectWorksheet(4); }, false,
         {"Add.Worksheets get ()", "Worksheets.Count get ()"}},
        {"sheet name", [](CXLAutomation& c) { return c.SetSheetName(u"Data"); }, true,
         {"Worksheets.Name put (='Data')"}},
        {"palette colour by its index", [](CXLAutomation& c) { return c.SetPaletteColor(2, 0x000080); }, true,
         {"Add.Colors put (2s,=128d)"}},
        {"cell interior: row first", [](CXLAutomation& c) { return c.SetCellInterior(5, 3, 6, 1, -4105); }, true,
         {"Worksheets.Cells get (5d,3d)", "Cells.Interior get ()", "Interior.ColorIndex put (=6s)",
          "Interior.Pattern put (=1s)", "Interior.PatternColorIndex put (=-4105s)"}},
        {"column interior", [](CXLAutomation& c) { return c.SetColumnInterior(2, 6, 14, 12); }, true,
         {"Worksheets.Columns get (2d)", "Columns.Interior get ()", "Interior.ColorIndex put (=6s)",
          "Interior.Pattern put (=14s)", "Interior.PatternColorIndex put (=12s)"}},
        {"row interior", [](CXLAutomation& c) { return c.SetRowInterior(7, 6, 1, -4105); }, true,
         {"Worksheets.Rows get (7d)", "Rows.Interior get ()", "Interior.ColorIndex put (=6s)",
          "Interior.Pattern put (=1s)", "Interior.PatternColorIndex put (=-4105s)"}},
        {"column width through Columns(k)", [](CXLAutomation& c) { return c.SetColumnWidth(300, 8.5); }, true,
         {"Worksheets.Columns get (300d)", "Columns.ColumnWidth put (=8.5d)"}},
        {"row height", [](CXLAutomation& c) { return c.SetRowHeight(4, 12); }, true,
         {"Worksheets.Rows get (4d)", "Rows.RowHeight put (=12d)"}},
        {"select cell", [](CXLAutomation& c) { return c.SelectCell(1, 1); }, true,
         {"Worksheets.Cells get (1d,1d)", "Cells.Select get ()"}},
        {"select cell 0 sends nothing", [](CXLAutomation& c) { return c.SelectCell(0, 1); }, false, {}},
        {"merge", [](CXLAutomation& c) { return c.MergeCells(1, 2, 3, 4); }, true,
         Join({RangeCalls("2", "1", "4", "3"), {"Range.MergeCells put (=T)"}})},
        {"borders: style, weight, then colour", [](CXLAutomation& c) { return c.SetBorders(2, 1, 2, 1, 2, 1, -4138, 3); },
         true,
         Join({RangeCalls("1", "2", "1", "2"),
               {"Range.Borders get (2s)", "Borders.LineStyle put (=1s)", "Borders.Weight put (=-4138s)",
                "Borders.ColorIndex put (=3s)"}})},
        {"a refused line style leaves the colour, and is no failure of the range",
         [](CXLAutomation& c) { return c.SetBorders(2, 1, 2, 1, 1, 99, 0, 3); }, true,
         Join({RangeCalls("1", "2", "1", "2"), {"Range.Borders get (1s)", "Borders.LineStyle put (=99s)"}}),
         "LineStyle"},
        {"font", [](CXLAutomation& c) { return c.SetFont(1, 1, 1, 1, u"Arial", true, false, true, 5); }, true,
         Join({RangeCalls("1", "1", "1", "1"),
               {"Range.Font get ()", "Font.Name put (='Arial')", "Font.Bold put (=T)", "Font.Italic put (=F)",
                "Font.Underline put (=T)", "Font.ColorIndex put (=5s)"}})},
        {"font size", [](CXLAutomation& c) { return c.SetFontSize(1, 1, 2, 2, 8.25); }, true,
         Join({RangeCalls("1", "1", "2", "2"), {"Range.Font get ()", "Font.Size put (=8.25d)"}})},
        {"one cell's format through the cell alone: interior, font, size, then each line",
         [](CXLAutomation& c) {
             SXlRangeFormat f;
             f.interior = SXlInterior{6, 1, -4105};
             f.font = SXlFontValues{u"Arial", true, false, true, 5, 10};
             // Border 1 has line style 1, weight 2 and colour 8. Border 4 has weight 0, and no
             // Weight put appears for it in the expected lines.
             f.AddBorder(1, {{1, 2}, 8});
             f.AddBorder(4, {{-4142, 0}, -4142});
             return c.SetRangeFormat(2, 3, 2, 3, f);
         },
         true,
         {"Worksheets.Cells get (3d,2d)", "Cells.Interior get ()", "Interior.ColorIndex put (=6s)",
          "Interior.Pattern put (=1s)", "Interior.PatternColorIndex put (=-4105s)", "Cells.Font get ()",
          "Font.Name put (='Arial')", "Font.Bold put (=T)", "Font.Italic put (=F)", "Font.Underline put (=T)",
          "Font.ColorIndex put (=5s)", "Font.Size put (=10d)", "Cells.Borders get (1s)",
          "Borders.LineStyle put (=1s)", "Borders.Weight put (=2s)", "Borders.ColorIndex put (=8s)",
          "Cells.Borders get (4s)", "Borders.LineStyle put (=-4142s)", "Borders.ColorIndex put (=-4142s)"}},
        {"a block's format through the range of its corner cells, a refused name leaving the size",
         [](CXLAutomation& c) {
             SXlRangeFormat f;
             // With Name refused, the expected font calls are only Name and Size.
             f.font = SXlFontValues{u"Arial", false, false, false, 0, 12};
             f.AddBorder(11, {{1, 2}, 8});
             // Corners (1, 2) and (3, 4) differ, so the two corner cells are combined into
             // Range(Cells, Cells) and formatted once.
             return c.SetRangeFormat(1, 2, 3, 4, f);
         },
         true,
         {"Worksheets.Cells get (2d,1d)", "Worksheets.Cells get (4d,3d)", "Worksheets.Range get (<Cells>,<Cells>)",
          "Range.Font get ()", "Font.Name put (='Arial')", "Font.Size put (=12d)", "Range.Borders get (11s)",
          "Borders.LineStyle put (=1s)", "Borders.Weight put (=2s)", "Borders.ColorIndex put (=8s)"},
         "Name"},
        {"autofill puts the formula into its cell, then fills",
         [](CXLAutomation& c) { return c.AutoFillFormula(1, 2, u"=B2*2", 1, 2, 1, 5); }, true,
         Join({RangeCalls("2", "1", "5", "1"),
               {"Worksheets.Cells get (2d,1d)", "Cells.Formula put (='=B2*2')",
                "Cells.AutoFill get (Destination:=<Range>,Type:=0s)"}})},
        {"autofill of a cell as it stands", [](CXLAutomation& c) { return c.AutoFill(1, 3, 1, 3, 3, 3); }, true,
         Join({RangeCalls("3", "1", "3", "3"),
               {"Worksheets.Cells get (3d,1d)", "Cells.AutoFill get (Destination:=<Range>,Type:=0s)"}})},
        {"save as sends five named arguments",
         [](CXLAutomation& c) { return c.SaveAs(u"/tmp/x.xls", -4143, u"", u"", false, false); }, true,
         {"Workbooks.Add.SaveAs"}},
        {"quit", [](CXLAutomation& c) { return c.ReleaseExcel(); }, true, {"App.Quit method ()"}},
    };
    // Each case gets a fresh server, so one case's refusal and recorded calls cannot reach the
    // next.
    for (const SCallCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingServer server;
        server.Register();
        if (c.refuse)
            server.Refuse(c.refuse);
        CXLAutomation client(false);
        ASSERT_TRUE(client.CreateWorkbook());
        // Three sheets, then sheet 3, which maps to Worksheets(1). Every case starts on the same
        // sheet.
        server.SetWorksheetCount(3);
        ASSERT_TRUE(client.SelectWorksheet(3));
        // Clears the setup's calls, so only the operation's own calls are compared.
        server.ClearCalls();
        EXPECT_EQ(c.operation(client), c.result);
        Lines expected = c.calls;
        // The save-as line is too long for the table, so a short marker there stands for it. It
        // has five named arguments, from CreateBackup to FileName, with the file name last.
        if (expected == Lines{"Workbooks.Add.SaveAs"})
            expected = {"Add.SaveAs method (CreateBackup:=F,ReadOnlyRecommended:=F,WriteResPassword:='',"
                        "Password:='',FileName:='/tmp/x.xls')"};
        EXPECT_EQ(server.Calls(), expected);
        // A refusal is expected behaviour and must leave no fault recorded on the server.
        EXPECT_TRUE(server.Faults().empty());
    }
}

TEST_F(AutomationClient, LooksEachNameUpOncePerKindOfObject)
{
    CXLAutomation client(false);
    ASSERT_TRUE(client.CreateWorkbook());
    ASSERT_TRUE(client.SelectWorksheet(1));
    m_server.ClearCalls();
    ASSERT_TRUE(client.SetCellNumber(1, 1, 2, u"0"));
    // The first SetCellNumber looks up Cells on the worksheet, then Value and NumberFormat on a
    // cell.
    EXPECT_EQ(m_server.LookUps(), (Lines{"Worksheets.Cells", "Cells.Value", "Cells.NumberFormat"}));
    m_server.ClearCalls();
    ASSERT_TRUE(client.SetCellNumber(2, 3, 4, u"0.00"));
    // A second call with other numbers looks nothing up, since names are kept per kind of object.
    // The calls themselves are still sent in full.
    EXPECT_TRUE(m_server.LookUps().empty());
    EXPECT_EQ(m_server.Calls(), (Lines{"Worksheets.Cells get (3d,2d)", "Cells.Value put (=4d)",
                                       "Worksheets.Cells get (3d,2d)", "Cells.NumberFormat put (='0.00')"}));

    // ColorIndex of an interior and of a font are members of two kinds of
    // object: each is looked up once.
    m_server.ClearCalls();
    ASSERT_TRUE(client.SetCellInterior(1, 1, 6, 1, -4105));
    ASSERT_TRUE(client.SetFont(1, 1, 1, 1, u"Arial", false, false, false, 3));
    ASSERT_TRUE(client.SetFont(2, 2, 2, 2, u"Arial", false, false, false, 4));
    const Lines lookUps = m_server.LookUps();
    // ColorIndex on Interior and on Font are separate names. Each is looked up once, even though
    // SetFont runs twice.
    EXPECT_EQ(std::count(lookUps.begin(), lookUps.end(), "Interior.ColorIndex"), 1);
    EXPECT_EQ(std::count(lookUps.begin(), lookUps.end(), "Font.ColorIndex"), 1);
    // A range made by Range() is a range as one made by Cells() is.
    EXPECT_EQ(std::count(lookUps.begin(), lookUps.end(), "Range.Select"), 0);
    // The last call is the second font's colour, 4, so both SetFont calls ran to the end.
    EXPECT_EQ(m_server.Calls().back(), "Font.ColorIndex put (=4s)");

    // Values without a format, the date system and the Normal style's font:
    // once each kind has met its names, a second round looks nothing up.
    const auto others = [&client] {
        return client.SetCellValue(1, 1, 2) && client.SetCellString(1, 2, u"x") && client.SetDate1904(true) &&
               client.SetNormalStyleFont(u"Arial", false, false, false, 0, 10);
    };
    ASSERT_TRUE(others());
    m_server.ClearCalls();
    ASSERT_TRUE(others());
    EXPECT_TRUE(m_server.LookUps().empty());

    // Calls with named arguments look their names up every time.
    m_server.ClearCalls();
    // AutoFill passes Destination and Type by name, so its member is looked up on every call: two
    // calls, two lookups.
    ASSERT_TRUE(client.AutoFill(1, 1, 1, 1, 1, 3));
    ASSERT_TRUE(client.AutoFill(1, 1, 1, 1, 1, 3));
    const Lines fills = m_server.LookUps();
    EXPECT_EQ(std::count(fills.begin(), fills.end(), "Cells.AutoFill"), 2);
    EXPECT_TRUE(m_server.Faults().empty());
}

TEST_F(AutomationClient, AddWorksheetPutsTheNewSheetLast)
{
    CXLAutomation client(false);
    ASSERT_TRUE(client.CreateWorkbook());
    m_server.SetWorksheetCount(2);
    m_server.ClearCalls();
    // With two sheets, the sequence selects Worksheets(2), adds a sheet, selects again, moves the
    // new sheet after the selection, and reads the count once more. The result is 2.
    EXPECT_EQ(client.AddWorksheet(), 2);
    EXPECT_EQ(m_server.Calls(), (Lines{
                                    "App.Workbooks get ()",
                                    "Add.Worksheets get ()",
                                    "Worksheets.Count get ()",
                                    "Add.Worksheets get (2s)",
                                    "Worksheets.Select get ()",
                                    "Add.Sheets get ()",
                                    "Sheets.Add get ()",
                                    "Add.Worksheets get ()",
                                    "Worksheets.Count get ()",
                                    "Add.Worksheets get (2s)",
                                    "Worksheets.Select get ()",
                                    "Add.Move get (After:=<Worksheets>)",
                                    "Add.Worksheets get ()",
                                    "Worksheets.Count get ()",
                                }));
}

TEST_F(AutomationClient, CellOperationsNeedTheWorkbookFirst)
{
    CXLAutomation client(false);
    m_server.ClearCalls();
    EXPECT_FALSE(client.SetCellNumber(1, 1, 2, u"0"));
    EXPECT_FALSE(client.SetCellText(1, 1, u"x"));
    EXPECT_FALSE(client.AutoFillFormula(1, 1, u"=1", 1, 1, 1, 2));
    EXPECT_FALSE(client.SetRangeFormat(1, 1, 2, 2, SXlRangeFormat{}));
    EXPECT_FALSE(client.SaveAs(u"/tmp/x.xls", -4143, u"", u"", false, false));
    // Without CreateWorkbook, each operation fails before sending anything, and the sheet count
    // reads as -1.
    EXPECT_EQ(client.GetWorksheetsCount(), -1);
    EXPECT_TRUE(m_server.Calls().empty());
}

TEST_F(AutomationClient, WithoutTheServerEveryOperationFailsQuietly)
{
    // With the ProgID removed, the client's start fails in its constructor and reports exactly one
    // error message.
    UnregisterProgId(u"Excel.Application");
    CXLEzAutomation client(false);
    EXPECT_EQ(m_sink.Entries().size(), 1u);
    const auto entry = m_sink.Entries().at(0);
    EXPECT_EQ(entry.text, u"Cannot obtain CLSID from ProgID");
    EXPECT_EQ(entry.caption, u"Failed");
    EXPECT_EQ(entry.icon, MessageIcon::Error);
    EXPECT_FALSE(client.CreateWorkbook());
    EXPECT_EQ(client.AddWorksheet(), -1);
    EXPECT_FALSE(client.SelectWorksheet(1));
    EXPECT_FALSE(client.SetCellNumber(1, 1, 1, u"0"));
    EXPECT_FALSE(client.SaveAs(u"/tmp/x.xls", 0, u"", u"", false, false));
    // ReleaseExcel still reports success when there is no server to quit.
    EXPECT_TRUE(client.ReleaseExcel());
    EXPECT_TRUE(m_server.Calls().empty());
}

TEST_F(AutomationClient, FacadeSavesWithFixedValues)
{
    CXLEzAutomation client(false);
    ASSERT_TRUE(client.CreateWorkbook());
    m_server.ClearCalls();
    // Format 1, both passwords and the two true flags are not sent. The named arguments stay false
    // and empty, and only FileName follows the caller.
    EXPECT_TRUE(client.SaveAs(u"/tmp/y.xls", 1, u"secret", u"other", true, true));
    EXPECT_EQ(m_server.Calls(), (Lines{"Add.SaveAs method (CreateBackup:=F,ReadOnlyRecommended:=F,"
                                       "WriteResPassword:='',Password:='',FileName:='/tmp/y.xls')"}));
}

// The spreadsheet server's format table full of formats cells show: a text
// and a number put then are both kept, without a format of their own, and
// the client counts the two formats refused.
TEST(AutomationClientOnTheServer, AFullFormatTableKeepsTextsAndNumbers)
{
    // Registers the engine-backed server rather than the recording one, so the saved file can be
    // read back and checked.
    ASSERT_TRUE(RegisterExcelServer());
    ScratchDir dir;
    const auto file = dir.path() / "full.xls";
    {
        CXLAutomation client(false);
        ASSERT_TRUE(client.CreateWorkbook());
        ASSERT_TRUE(client.SelectWorksheet(1));
        // 2,000 number formats, then as many again with a fill: with the
        // default format, the table's 4,000.
        constexpr int kFormats = 2000;
        // k runs from 0 to 3998. Cells 0 to 1999 each add a number format. From 2000 on the
        // formats repeat (k % 2000), and each cell also gets a fill, 1999 in all. With the
        // default, that is 1 + 2000 + 1999 = 4000.
        for (int k = 0; k < 2 * kFormats - 1; ++k) {
            const std::u16string format = u"0\"" + FromUtf8(std::to_string(k % kFormats)) + u"\"";
            // Column 1, row k + 1: the same cell the row-first SetCellInterior call below names.
            ASSERT_TRUE(client.SetCellNumber(1, k + 1, k, format)) << k;
            if (k >= kFormats) {
                ASSERT_TRUE(client.SetCellInterior(k + 1, 1, 3, 1, -4105)) << k;
            }
        }
        // Only what the full table refuses counts, not a value refused.
        client.SetBorders(1, 1, 1, 1, 1, 99, 0, 3);
        EXPECT_EQ(client.FullFormatTableRefusals(), 0);
        // The text format is refused, yet the text is still put and SetCellText succeeds.
        EXPECT_TRUE(client.SetCellText(2, 1, u"=kept"));
        client.SetCellNumber(2, 2, 1.5, u"0.00");
        // The refused formats of the text and of the number are the two counted.
        EXPECT_EQ(client.FullFormatTableRefusals(), 2);
        ASSERT_TRUE(client.SaveAs(TextFromPath(file), -4143, u"", u"", false, false));
        client.ReleaseExcel();
    }
    // The engine parses the saved workbook, and its cells are listed as lines of sheet, zero-based
    // row, zero-based column, type and value.
    const auto saved = ParseWithEngine(file);
    ASSERT_TRUE(saved);
    const auto lines = CellLines(*saved);
    for (const char* line : {"Sheet1!0 1 s =kept", "Sheet1!1 1 n 1.5", "Sheet1!3998 0 n 3998"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}
