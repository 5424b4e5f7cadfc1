// Damaged workbooks are parsed, saved through the spreadsheet server and
// the new file is read back by the engine (and by python3-xlrd where it is
// installed): everything recovered that the options ask for is there.
#include "CExcelCelRange.h"
#include "CExcelWorkBook.h"
#include "CSaveProcessManagerExcel.h"
#include "CfbBuilder.h"
#include "SaveState.h"
#include "Sinks.h"
#include "TempFolder.h"
#include "TestFiles.h"
#include "Text.h"
#include "WriterFixture.h"
#include "XlServer.h"
#include "XlsDump.h"
#include "Xlrd.h"
#include "XlrdRoundTrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace wfx;

namespace {

const std::vector<std::string> kStrings = {"alpha", "=not a formula", "gamma"};

// One sheet of every kind of record the writer takes up.
std::vector<uint8_t> RichSheet(uint16_t base)
{
    return Concat({
        ColInfo(0, 2, 2340, kPlainXf),
        Row(3, 255, false, 0),                   // custom height 12.75 pt
        Row(4, 0x8000 | 300, true, kFormattedXf), // default height, row format
        Number(0, 0, kFormattedXf, base + 0.25),
        Rk(0, 1, kPlainXf, (uint32_t{base} << 2) | 2), // integer RK
        Label(1, 0, kBorderXf, 0),
        Label(1, 1, kPlainXf, 1),
        BoolErr(2, 0, kPlainXf, 1, false),
        BoolErr(2, 1, kPlainXf, 0x07, true), // #DIV/0!
        Formula(3, 0, kFormattedXf, base + 1.25, RefPlusOne(0, 0)),
        Blank(5, 3, kBorderXf),
        Merged({{5, 6, 0, 1}}),
        Number(65535, 255, kPlainXf, 7), // the last cell of the sheet
    });
}

std::vector<uint8_t> TwoSheetStream()
{
    return Stream(StandardGlobals(kStrings), {{"First", RichSheet(100)}, {"Second", RichSheet(200)}});
}

struct SDamage {
    const char* name;
    std::function<std::vector<uint8_t>(const std::vector<uint8_t>& stream)> make;
};

const SDamage kDamages[] = {
    {"sound", [](const std::vector<uint8_t>& s) { return CfbBuilder{}.Stream(u"Workbook", s).Build().bytes; }},
    {"container destroyed",
     [](const std::vector<uint8_t>& s) {
         auto file = CfbBuilder{}.Stream(u"Workbook", s).Build();
         std::fill(file.bytes.begin(), file.bytes.begin() + 512, uint8_t{0}); // header gone
         return file.bytes;
     }},
    {"bare stream", [](const std::vector<uint8_t>& s) { return s; }},
    {"garbage blocks",
     [](const std::vector<uint8_t>& s) {
         // A lost sector (zeros) and a run of 0xFF inside the second sheet,
         // before its first number.
         std::vector<uint8_t> garbage(512, 0x00);
         garbage.insert(garbage.end(), 64, 0xFF);
         const auto number = Number(0, 0, kFormattedXf, 200.25);
         const auto at = std::search(s.begin(), s.end(), number.begin(), number.end());
         std::vector<uint8_t> out(s.begin(), at);
         out.insert(out.end(), garbage.begin(), garbage.end());
         out.insert(out.end(), at, s.end());
         return CfbBuilder{}.Stream(u"Workbook", out).Build().bytes;
     }},
    {"truncated",
     [](const std::vector<uint8_t>& s) {
         // The file ends inside the second sheet's last record.
         const auto keep = static_cast<std::ptrdiff_t>(s.size() > 10 ? s.size() - 10 : 0);
         return std::vector<uint8_t>(s.begin(), s.begin() + keep);
     }},
};

class SaverRoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterExcelServer();
        g_bAbortSave.store(0);
    }

    int Save(CExcelData& data, const std::filesystem::path& destination)
    {
        data.m_strDestinationPath = TextFromPath(destination);
        CSaveProcessManagerExcel saver;
        return saver.Save(&data);
    }

    // Parses source, saves what it recovered as destination and parses
    // that; null when a step fails.
    std::unique_ptr<CExcelData> SaveAndParseAgain(const std::filesystem::path& source,
                                                  const std::filesystem::path& destination)
    {
        auto recovered = ParseWithEngine(source);
        if (!recovered || Save(*recovered, destination) != 0)
            return nullptr;
        return ParseWithEngine(destination);
    }

    CRecordingMessageSink m_sink;
    CScopedMessageSink m_install{m_sink};
    ScratchDir m_dir;
};

// The text of the first sheet's first text cell, else of its first formula's
// result.
std::u16string TextOfFirstCell(CExcelData& data)
{
    CExcelWorkBook& book = *data.m_pWorkBookList->m_pHead;
    const CExcelWorkSheet& sheet = *book.m_SheetList.m_pHead;
    bool found = false;
    if (const CExcelRecordLABELSST* label = sheet.m_LabelSSTList.m_pHead)
        return book.GetSSTString(label->GetSSTIndex(), found);
    const CExcelRecordFormula* formula = sheet.m_FormulaList.m_pHead;
    return formula ? formula->GetString() : u"<none>";
}

std::u16string FormatOf(const CExcelWorkBook& book, const CExcelRecordWBXF* xf)
{
    return xf ? book.GetFormatCode(xf->GetFormatIndex()) : u"<none>";
}

} // namespace

TEST_F(SaverRoundTrip, EveryRecoveredValueReachesTheNewWorkbook)
{
    for (const SDamage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        const auto source = m_dir.Write(std::string(damage.name) + ".xls", damage.make(TwoSheetStream()));
        auto recovered = ParseWithEngine(source);
        ASSERT_TRUE(recovered);
        const auto expected = CellLines(*recovered);
        ASSERT_GE(expected.size(), 15u); // both sheets, less what truncation cut
        const auto destination = m_dir.path() / (std::string(damage.name) + " saved.xls");
        ASSERT_EQ(Save(*recovered, destination), 0);
        auto saved = ParseWithEngine(destination);
        ASSERT_TRUE(saved);
        EXPECT_EQ(CellLines(*saved), expected);
        EXPECT_TRUE(m_sink.Texts().empty());
    }
}

TEST_F(SaverRoundTrip, FormatsMergesWidthsAndHeightsReachTheNewWorkbook)
{
    const auto source = m_dir.Write("rich.xls", CfbBuilder{}.Stream(u"Workbook", TwoSheetStream()).Build().bytes);
    auto saved = SaveAndParseAgain(source, m_dir.path() / "saved.xls");
    ASSERT_TRUE(saved);
    const CExcelWorkBook& book = *saved->m_pWorkBookList->m_pHead;
    ASSERT_EQ(book.m_SheetList.m_nCount, 2);
    const CExcelWorkSheet& sheet = *book.m_SheetList.m_pHead;
    EXPECT_EQ(sheet.GetName(), u"First");
    EXPECT_EQ(book.m_SheetList.m_pHead->m_pNext->GetName(), u"Second");

    // Number and formula cells: format "0.000", font index 5 = Georgia, a
    // solid fill in colour 13.
    for (auto [row, column] : {std::pair{0, 0}, std::pair{3, 0}}) {
        const CExcelRecordWBXF* xf = CellXf(book, sheet, row, column);
        ASSERT_TRUE(xf);
        EXPECT_EQ(FormatOf(book, xf), u"0.000");
        const CExcelRecordWBFONT* font = book.GetFontByIndex(xf->GetFontIndex());
        ASSERT_TRUE(font);
        EXPECT_EQ(font->GetName(), u"Georgia");
        EXPECT_EQ(xf->GetFillPattern(), 1);
        EXPECT_EQ(xf->GetPatternColor(), 13);
    }
    // Text cells are text: "@".
    EXPECT_EQ(FormatOf(book, CellXf(book, sheet, 1, 1)), u"@");

    // The bordered text cell and the formatted blank: every side with its
    // own style and colour, the diagonal with the diagonal colour.
    for (auto [row, column] : {std::pair{1, 0}, std::pair{5, 3}}) {
        SCOPED_TRACE(row);
        const CExcelRecordWBXF* xf = CellXf(book, sheet, row, column);
        ASSERT_TRUE(xf);
        EXPECT_EQ(xf->GetLeftLineStyle(), 1);
        EXPECT_EQ(xf->GetRightLineStyle(), 2);
        EXPECT_EQ(xf->GetTopLineStyle(), 4);
        EXPECT_EQ(xf->GetBottomLineStyle(), 6);
        EXPECT_EQ(xf->GetLeftLineColor(), 8);
        EXPECT_EQ(xf->GetRightLineColor(), 10);
        EXPECT_TRUE(xf->HasDiagonalUp());
        EXPECT_FALSE(xf->HasDiagonalDown());
        EXPECT_EQ(xf->GetDiagonalLineStyle(), 3);
        EXPECT_EQ(xf->GetDiagonalLineColor(), 12);
        const CExcelRecordWBFONT* font = book.GetFontByIndex(xf->GetFontIndex());
        ASSERT_TRUE(font);
        EXPECT_EQ(font->GetName(), u"Courier New");
        EXPECT_TRUE(font->IsBold());
        EXPECT_EQ(font->GetHeightPoints(), 12);
    }

    // Merge, widths of columns 0-2 only, as they were; the custom height
    // with its fraction.
    ASSERT_EQ(sheet.m_MergedCellsList.m_nCount, 1);
    CExcelCelRange8 range;
    ASSERT_TRUE(sheet.m_MergedCellsList.m_pHead->GetRange(0, range));
    EXPECT_EQ(range.GetText(), u"A6:B7");
    std::map<uint16_t, uint32_t> widths;
    for (auto* c = sheet.m_ColInfoList.m_pHead; c; c = c->m_pNext)
        for (uint32_t k = c->GetFirstColumn(); k <= c->GetLastColumn() && k < 256; ++k)
            widths[static_cast<uint16_t>(k)] = c->GetWidth();
    ASSERT_EQ(widths.size(), 3u);
    for (const auto& [column, width] : widths)
        EXPECT_EQ(width, 2340u) << column;
    bool heightFound = false;
    for (auto* r = sheet.m_RowList.m_pHead; r; r = r->m_pNext) {
        if (r->GetRow() == 3) {
            heightFound = true;
            EXPECT_EQ(r->GetHeightWord() & 0x7FFF, 255);
        }
    }
    EXPECT_TRUE(heightFound);
}

TEST_F(SaverRoundTrip, TextsHeldInTheCellRecordsAreSavedAsText)
{
    const std::u16string texts[] = {u"Gr\u00FC\u00DFe", u"12 \u20AC", u"rich", u"\u03C1\u03B9\u03C7"};
    const auto sheet = Concat({BiffTextCell(kBiffLabel, 0, 0, texts[0], false),
                               BiffTextCell(kBiffLabel, 1, 0, texts[1], true),
                               BiffTextCell(kBiffRString, 2, 0, texts[2], false),
                               BiffTextCell(kBiffRString, 3, 0, texts[3], true), Label(4, 0, kPlainXf, 0)});
    const auto source = m_dir.Write("texts.xls", Stream(StandardGlobals({"shared"}), {{"Texts", sheet}}));
    const auto destination = m_dir.path() / "saved.xls";
    auto saved = SaveAndParseAgain(source, destination);
    ASSERT_TRUE(saved);
    std::vector<std::string> expected;
    for (int row = 0; row < 4; ++row)
        expected.push_back("Texts!" + std::to_string(row) + " 0 s " + ToUtf8(texts[row]));
    expected.push_back("Texts!4 0 s shared");
    EXPECT_EQ(CellLines(*saved), expected);
    if (!XlrdAvailable())
        GTEST_SKIP() << "python3 with xlrd is not installed";
    std::string error;
    const auto lines = DumpWithXlrd(destination, &error);
    ASSERT_TRUE(lines) << error;
    for (int row = 0; row < 4; ++row) {
        const std::string line = "cell " + std::to_string(row) + " 0 s " + ToUtf8(texts[row]);
        EXPECT_NE(std::find(lines->begin(), lines->end(), line), lines->end()) << line;
    }
}

// A text longer than a cell holds keeps its first 32767 characters (one
// fewer where a character written as two UTF-16 units would be halved), as
// a text cell and as a formula's text result alike, and the log names the
// cell; a text that fits is kept whole, also where it is sent as typed text.
TEST_F(SaverRoundTrip, TextsLongerThanACellHoldsAreCutAndLogged)
{
    const std::string long8(40000, 'x');
    const std::u16string long16 = FromUtf8(long8);
    const std::u16string most(32767, u'y');
    // A character of two units at units 32767 and 32768 (1-based).
    const std::u16string straddling = std::u16string(32766, u'z') + u"\U0001F600" + std::u16string(100, u'z');
    const std::vector<bool> narrow(5, false);
    const std::vector<bool> wide(9, true);
    const auto formulaA1 = FormulaOther(0, 0, kPlainXf, 0, 0, RefPlusOne(1, 0));
    const struct {
        const char* name;
        std::vector<std::string> sst;
        std::vector<uint8_t> cells;
        std::u16string kept;
        bool cut;
    } cases[] = {
        {"a text of 40000 characters", {long8}, Label(0, 0, kPlainXf, 0), long16.substr(0, 32767), true},
        {"a formula's text result of 40000 characters", {}, Concat({formulaA1, BiffStringRecords(long16, narrow)}),
         long16.substr(0, 32767), true},
        {"a character halved by the cut", {}, Concat({formulaA1, BiffStringRecords(straddling, wide)}),
         straddling.substr(0, 32766), true},
        {"a text of 32767 characters", {ToUtf8(most)}, Label(0, 0, kPlainXf, 0), most, false},
        {"a formula's text result of 32767 characters", {}, Concat({formulaA1, BiffStringRecords(most, narrow)}),
         most, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = m_dir.Write("long.xls", Stream(StandardGlobals(c.sst), {{"Long", c.cells}}));
        const auto destination = m_dir.path() / "saved.xls";
        auto saved = SaveAndParseAgain(source, destination);
        ASSERT_TRUE(saved);
        const std::u16string log = g_strSaveLog.Copy();
        const std::u16string line = u"\r\n  Text cut to " + FromUtf8(std::to_string(c.kept.size())) +
                                    u" characters at Long!A1";
        EXPECT_EQ(log.find(line) != std::u16string::npos, c.cut) << ToUtf8(log);
        EXPECT_NE(log.find(u"\r\nCells not written: 0"), std::u16string::npos) << ToUtf8(log);
        const std::u16string text = TextOfFirstCell(*saved);
        EXPECT_TRUE(text == c.kept) << text.size();
        const std::string expected = ToUtf8(c.kept);
        if (!XlrdAvailable())
            continue;
        std::string error;
        const auto books = ReadWithXlrd({destination}, &error);
        ASSERT_TRUE(books && books->size() == 1 && books->front()) << error;
        const auto cell = books->front()->sheets.at(0).cells.find({0, 0});
        ASSERT_NE(cell, books->front()->sheets.at(0).cells.end());
        EXPECT_EQ(cell->second.kind, 's');
        EXPECT_TRUE(cell->second.value == expected) << cell->second.value.size();
    }
}

TEST_F(SaverRoundTrip, XlrdReadsTheSavedWorkbook)
{
    if (!XlrdAvailable())
        GTEST_SKIP() << "python3 with xlrd is not installed";
    const auto source = m_dir.Write("rich.xls", TwoSheetStream());
    auto recovered = ParseWithEngine(source);
    ASSERT_TRUE(recovered);
    const auto destination = m_dir.path() / "saved.xls";
    ASSERT_EQ(Save(*recovered, destination), 0);
    std::string error;
    const auto lines = DumpWithXlrd(destination, &error);
    ASSERT_TRUE(lines) << error;
    auto has = [&](const std::string& line) { return std::find(lines->begin(), lines->end(), line) != lines->end(); };
    for (const char* line : {"sheet First", "sheet Second", "cell 0 0 n 100.25", "fmt 0 0 0.000", "cell 0 1 n 100",
                             "cell 1 0 s alpha", "cell 1 1 s =not a formula", "fmt 1 1 @", "cell 2 0 b 1",
                             "cell 2 1 e 7", "cell 65535 255 n 7", "merge 5 6 0 1", "rowh 3 255",
                             "cell 0 0 n 200.25"})
        EXPECT_TRUE(has(line)) << line;
}

// What python3-xlrd shows of the first sheet of each file: the format of
// columns 2, 3 and 5 (COLINFO), and what row 4 shows at columns 0, 2, 3 and 5,
// the format of a cell where one stands, else its row's, as readers show a
// cell without a record. A format reads "<number format>|<font>|<left right
// top bottom line styles>|<fill pattern and colour, 0 for none>".
const char* kShownFormatsScript = R"PY(
import sys, os, xlrd
out = []
for path in sys.argv[1:]:
    book = xlrd.open_workbook(path, formatting_info=True, ragged_rows=True, logfile=open(os.devnull, 'w'))
    s = book.sheet_by_index(0)
    def describe(x):
        xf = book.xf_list[x]
        fm = book.format_map.get(xf.format_key)
        b, f = xf.border, book.font_list[xf.font_index]
        fill = xf.background.fill_pattern
        return '%s|%s|%d %d %d %d|%s' % (fm.format_str if fm else 'General', f.name, b.left_line_style,
                                         b.right_line_style, b.top_line_style, b.bottom_line_style,
                                         '%d %d' % (fill, xf.background.pattern_colour_index) if fill else '0')
    for c in (2, 3, 5):
        out.append('column %d %s' % (c, describe(s.colinfo_map[c].xf_index) if c in s.colinfo_map else '-'))
    for c in (0, 2, 3, 5):
        has_cell = 4 < s.nrows and c < s.row_len(4) and s.cell_type(4, c) != xlrd.XL_CELL_EMPTY
        row = s.rowinfo_map.get(4)
        x = s.cell_xf_index(4, c) if has_cell else row.xf_index if row and row.has_default_xf_index else None
        out.append('row 4 column %d %s' % (c, describe(x) if x is not None else '-'))
    out.append('end')
print('\n'.join(out))
)PY";

// A column's format is its XF's whole format, number format included; a
// formatted row that crosses formatted columns shows its own format there,
// lines it has none of included. The cells in such columns keep their own
// values and formats: a formula in a column formatted "@" stays a formula,
// and a text result keeps its text.
TEST_F(SaverRoundTrip, ColumnFormatsKeepTheirNumberFormatAndCrossingRowsShowTheirOwn)
{
    if (!XlrdAvailable())
        GTEST_SKIP() << "python3 with xlrd is not installed";
    constexpr uint16_t kPercentXf = 18; // "0%", thin lines all round
    constexpr uint16_t kTextXf = 19;    // "@"
    const uint32_t thin = 1u | 1u << 4 | 1u << 8 | 1u << 12 | 8u << 16 | 8u << 23;
    const auto globals =
        Concat({StandardGlobals(kStrings), Xf(0, 9, 0x04 | 0x20, thin, 8u | 8u << 7), Xf(0, 49, 0x04)});
    const std::vector<Sheet> sheets = {
        {"Crossing", Concat({ColInfo(2, 3, 2340, kPercentXf), ColInfo(5, 5, 2340, kTextXf),
                             Row(4, 255, true, kFormattedXf), Number(0, 0, kPlainXf, 0.5),
                             Number(7, 2, kPlainXf, 0.25), BoolErr(8, 3, kPlainXf, 1, false),
                             Formula(1, 5, kPlainXf, 1.5, RefPlusOne(0, 0)),
                             FormulaOther(2, 5, kPlainXf, 0, 0, RefPlusOne(0, 0)), StringRecord("six")})}};
    const auto source =
        m_dir.Write("crossing.xls", CfbBuilder{}.Stream(u"Workbook", Stream(globals, sheets)).Build().bytes);
    const auto destination = m_dir.path() / "saved.xls";
    auto recovered = ParseWithEngine(source);
    ASSERT_TRUE(recovered);
    ASSERT_EQ(Save(*recovered, destination), 0);
    std::string error;
    const auto report =
        CompareWithXlrd({{"crossing", source, destination, RecoveredSheetsOf(*recovered)}}, false, &error);
    ASSERT_TRUE(report) << error;
    EXPECT_EQ(report->compared, 1);
    for (const std::string& failure : report->failures)
        ADD_FAILURE() << failure;
    const auto shown = RunXlrdScript(kShownFormatsScript, {source, destination}, &error);
    ASSERT_TRUE(shown) << error;
    const size_t end = shown->find("end\n");
    ASSERT_NE(end, std::string::npos);
    const std::string before = shown->substr(0, end);
    EXPECT_NE(before.find("column 2 0%|Arial|1 1 1 1|0\n"), std::string::npos) << before;
    EXPECT_NE(before.find("row 4 column 2 0.000|Georgia|0 0 0 0|1 13\n"), std::string::npos) << before;
    EXPECT_EQ(shown->substr(end + 4), before + "end\n");
    // The formula in the text column is still one.
    const auto saved = ParseWithEngine(destination);
    ASSERT_TRUE(saved);
    const auto lines = CellLines(*saved);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Crossing!1 5 f A1+1"), lines.end());
}

// A column's or row's format belongs to the column or row: its lines stay
// the column's or row's own and make no cells; a blank keeps its cell. xlrd
// reads each saved sheet with its source's used range.
TEST_F(SaverRoundTrip, ColumnAndRowFormatsKeepTheSheetsUsedRange)
{
    if (!XlrdAvailable())
        GTEST_SKIP() << "python3 with xlrd is not installed";
    const std::vector<Sheet> sheets = {
        {"Columns", Concat({ColInfo(1, 2, 2340, kBorderXf), Number(3, 1, kPlainXf, 1)})},
        {"Row", Concat({Row(5, 255, true, kBorderXf), Number(0, 0, kPlainXf, 1)})},
        {"Blank", Concat({Number(0, 0, kPlainXf, 1), Blank(6, 4, kPlainXf)})},
    };
    const auto source = m_dir.Write(
        "ranges.xls", CfbBuilder{}.Stream(u"Workbook", Stream(StandardGlobals(kStrings), sheets)).Build().bytes);
    const auto destination = m_dir.path() / "saved.xls";
    const auto saved = SaveAndParseAgain(source, destination);
    ASSERT_TRUE(saved);
    std::string error;
    const auto books = ReadWithXlrd({source, destination}, &error);
    ASSERT_TRUE(books) << error;
    ASSERT_TRUE(books->at(0) && books->at(1));
    ASSERT_EQ(books->at(1)->sheets.size(), sheets.size());
    for (size_t k = 0; k < sheets.size(); ++k) {
        SCOPED_TRACE(sheets[k].name);
        EXPECT_EQ(books->at(1)->sheets[k].rows, books->at(0)->sheets[k].rows);
        EXPECT_EQ(books->at(1)->sheets[k].columns, books->at(0)->sheets[k].columns);
    }
    // Every column and the row show the bordered format's four sides.
    const CExcelWorkBook& book = *saved->m_pWorkBookList->m_pHead;
    auto sides = [&](uint16_t xf) {
        const CExcelRecordWBXF* format = book.GetXF(xf);
        return format ? std::vector<int>{format->GetLeftLineStyle(), format->GetRightLineStyle(),
                                         format->GetTopLineStyle(), format->GetBottomLineStyle()}
                      : std::vector<int>{};
    };
    const std::vector<int> bordered{1, 2, 4, 6};
    const CExcelWorkSheet& columns = *book.m_SheetList.m_pHead;
    for (uint16_t column : {1, 2}) {
        const CExcelRecordCOLINFO* info = columns.m_ColInfoList.m_pHead;
        while (info && !(info->GetFirstColumn() <= column && column <= info->GetLastColumn()))
            info = info->m_pNext;
        ASSERT_TRUE(info) << column;
        EXPECT_EQ(sides(info->GetXF()), bordered) << column;
    }
    const CExcelWorkSheet& rows = *columns.m_pNext;
    const CExcelRecordROW* row = rows.m_RowList.m_pHead;
    while (row && row->GetRow() != 5)
        row = row->m_pNext;
    ASSERT_TRUE(row && row->HasFormat());
    EXPECT_EQ(sides(row->GetXF()), bordered);
}
