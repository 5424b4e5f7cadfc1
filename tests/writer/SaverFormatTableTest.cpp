// Workbooks whose cells use many formats, each format used by numbers and by
// texts, so that the server's table of 4,000 cell formats cannot hold a text
// format ("@") beside every number format: saved and read back by
// python3-xlrd, every value is kept; with at most 4,000 formats in the
// source every cell keeps its look, and what cannot be kept beyond that is
// counted in the save log.
#include "CSaveProcessManagerExcel.h"
#include "CfbBuilder.h"
#include "SaveState.h"
#include "Text.h"
#include "WriterFixture.h"
#include "Xlrd.h"
#include "XlrdRoundTrip.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

using namespace wfx;

namespace {

constexpr uint16_t kFirstXf = 16;
constexpr int kColumns = 8;
// As many texts as one SST record holds without a CONTINUE.
constexpr int kStrings = 500;
const std::u16string kNotKeptLine = u"\r\nCells whose format was not kept (too many different formats): ";
const std::u16string kRangesNotKeptLine =
    u"\r\nColumns and rows whose format was not kept (too many different formats): ";

// XF k: left and right lines of 13 styles each, a solid fill in one of 56
// colours and one of four number formats: each a look of its own. From XF
// plainFrom on, each XF has a number format of its own and nothing else.
std::vector<uint8_t> ManyXfsGlobals(int xfs, int plainFrom)
{
    std::vector<uint8_t> globals = Concat({Font(200, false, 0x7FFF, 400, 0, "Arial"), Format(164, "0.0%")});
    for (int k = plainFrom; k < xfs; ++k)
        globals = Concat({globals, Format(static_cast<uint16_t>(165 + k - plainFrom),
                                          "0.00\"" + std::to_string(k) + "\"")});
    for (int i = 0; i < kFirstXf; ++i)
        globals = Concat({globals, Xf(0, 0, 0, 0, 0, 0, i == 0 ? kStyleXf : 0x0001)});
    constexpr uint16_t kNumberFormats[] = {2, 3, 164, 0};
    for (int k = 0; k < xfs; ++k) {
        if (k >= plainFrom) {
            globals = Concat({globals, Xf(0, static_cast<uint16_t>(165 + k - plainFrom), 0x04)});
            continue;
        }
        const uint32_t left = 1 + k % 13;
        const uint32_t right = 1 + (k / 13) % 13;
        const auto fill = static_cast<uint16_t>(8 + (k / 169) % 56);
        const uint32_t border1 = left | right << 4 | 8u << 16 | 8u << 23;
        globals = Concat({globals, Xf(0, kNumberFormats[k % 4], 0x04 | 0x20 | 0x40, border1, uint32_t{1} << 26,
                                      static_cast<uint16_t>(fill | 65 << 7))});
    }
    std::vector<std::string> strings;
    for (int n = 0; n < kStrings; ++n)
        strings.push_back("t" + std::to_string(n));
    return Concat({globals, Sst(strings)});
}

// Sheet s holds XFs s * perSheet on, each once on a number and, in the row
// below, once on a text.
Sheet ManyXfsSheet(int s, int perSheet)
{
    Sheet sheet{"S" + std::to_string(s), {}};
    for (int i = 0; i < perSheet; ++i) {
        const int k = s * perSheet + i;
        const auto xf = static_cast<uint16_t>(kFirstXf + k);
        const auto row = static_cast<uint16_t>(i / kColumns * 2);
        const auto column = static_cast<uint16_t>(i % kColumns);
        sheet.records = Concat({sheet.records, Number(row, column, xf, k + 0.5),
                                Label(static_cast<uint16_t>(row + 1), column, xf, static_cast<uint32_t>(k % kStrings))});
    }
    return sheet;
}

// A sheet "Cells" of one number for each of the first xfs XFs from kFirstXf
// on, kColumns to a row.
Sheet OneNumberPerXf(int xfs)
{
    Sheet sheet{"Cells", {}};
    for (int k = 0; k < xfs; ++k)
        sheet.records = Concat({sheet.records, Number(static_cast<uint16_t>(k / kColumns), k % kColumns,
                                                      static_cast<uint16_t>(kFirstXf + k), k + 0.5)});
    return sheet;
}

// The number a log line ends with after its text; -1 without the line.
int64_t LoggedCount(const std::u16string& log, const std::u16string& line)
{
    const size_t at = log.find(line);
    return at == std::u16string::npos ? -1 : std::stoll(ToUtf8(log.substr(at + line.size())));
}

// Each column (0-39) and row (0-9) of a workbook's second sheet as python3-xlrd
// shows its format: number format, the four sides' lines and the fill.
const char* kRangeFormatsScript = R"PY(
import sys, os, xlrd
for path in sys.argv[1:]:
    book = xlrd.open_workbook(path, formatting_info=True, logfile=open(os.devnull, 'w'))
    s = book.sheet_by_index(1)
    def describe(x):
        xf = book.xf_list[x]
        fm = book.format_map.get(xf.format_key)
        b, bg = xf.border, xf.background
        return '%s|%d %d %d %d|%d %d' % (fm.format_str if fm else 'General', b.left_line_style, b.right_line_style,
                                         b.top_line_style, b.bottom_line_style, bg.fill_pattern,
                                         bg.pattern_colour_index)
    for c in range(40):
        print('column %d %s' % (c, describe(s.colinfo_map[c].xf_index) if c in s.colinfo_map else '-'))
    for r in range(10):
        row = s.rowinfo_map.get(r)
        print('row %d %s' % (r, describe(row.xf_index) if row and row.has_default_xf_index else '-'))
    print('end')
)PY";

using SaverFormatTable = SavedWorkbookTest;

} // namespace

TEST_F(SaverFormatTable, TextsAndNumbersOverManyFormatsKeepTheirValuesAndLooks)
{
    if (!XlrdAvailable())
        GTEST_SKIP() << "python3 with xlrd is not installed";
    const struct {
        const char* name;
        int sheets;
        int xfsPerSheet;
        int plainSheets; // the last sheets', whose XFs hold a number format alone
        bool everyLookKept;
    } cases[] = {
        // 2,800 formats, 5,600 with "@" beside each: the second sheet's
        // numbers need the places the first sheet's texts would take.
        {"2,800 formats", 2, 1400, 0, true},
        // 2,000 formats on one sheet, 4,000 with "@": more than the table
        // holds beside the formats cells pass through.
        {"2,000 formats", 1, 2000, 0, true},
        // 4,200 formats: some of the last sheet's numbers can be given no
        // number format, while their look is that of every new cell.
        {"4,200 formats", 3, 1400, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Sheet> sheets;
        for (int s = 0; s < c.sheets; ++s)
            sheets.push_back(ManyXfsSheet(s, c.xfsPerSheet));
        const auto source = m_dir.Write(std::string(c.name) + ".xls",
                                        CfbBuilder{}
                                            .Stream(u"Workbook", Stream(ManyXfsGlobals(c.sheets * c.xfsPerSheet,
                                                                          (c.sheets - c.plainSheets) * c.xfsPerSheet),
                                                           sheets))
                                            .Build()
                                            .bytes);
        auto recovered = ParseWithEngine(source);
        ASSERT_TRUE(recovered);
        const auto destination = m_dir.path() / (std::string(c.name) + " saved.xls");
        recovered->m_strDestinationPath = TextFromPath(destination);
        ASSERT_EQ(CSaveProcessManagerExcel().Save(recovered.get()), 0);
        const std::u16string log = g_strSaveLog.Copy();
        EXPECT_NE(log.find(CSaveProcessManagerExcel::NotWrittenLine(0)), std::u16string::npos);

        std::string error;
        const auto books = ReadWithXlrd({source, destination}, &error);
        ASSERT_TRUE(books) << error;
        ASSERT_TRUE(books->at(0) && books->at(1));
        // The cells that read differently, and how.
        std::set<std::string> cells;
        std::set<std::string> aspects;
        for (const std::string& line :
             RoundTripDifferences(RecoveredSheetsOf(*recovered), *books->at(0), *books->at(1), false)) {
            const size_t space = line.find(' ');
            cells.insert(line.substr(0, space));
            aspects.insert(line.substr(space + 1, line.find(':') - space - 1));
            if (c.everyLookKept && cells.size() <= 5)
                ADD_FAILURE() << line;
        }
        EXPECT_EQ(aspects.count("value"), 0u);
        if (c.everyLookKept) {
            EXPECT_TRUE(cells.empty());
            EXPECT_EQ(LoggedCount(log, kNotKeptLine), -1);
        } else {
            EXPECT_FALSE(cells.empty());
            EXPECT_EQ(LoggedCount(log, kNotKeptLine), int64_t(cells.size()));
        }
    }
}

// The save log counts the columns and rows whose formats the full table
// cannot hold, on a line of its own: as many as xlrd reads differently.
TEST_F(SaverFormatTable, ColumnsAndRowsWhoseFormatIsNotKeptAreCounted)
{
    if (!XlrdAvailable())
        GTEST_SKIP() << "python3 with xlrd is not installed";
    constexpr int kCellXfs = 3970;
    constexpr int kColumnXfs = 40;
    constexpr int kRowXfs = 10;
    const Sheet cells = OneNumberPerXf(kCellXfs);
    Sheet ranges{"Ranges", {}};
    for (int k = 0; k < kColumnXfs; ++k)
        ranges.records = Concat({ranges.records, ColInfo(static_cast<uint16_t>(k), static_cast<uint16_t>(k), 2340,
                                                         static_cast<uint16_t>(kFirstXf + kCellXfs + k))});
    for (int k = 0; k < kRowXfs; ++k)
        ranges.records = Concat({ranges.records, Row(static_cast<uint16_t>(k), 255, true,
                                                     static_cast<uint16_t>(kFirstXf + kCellXfs + kColumnXfs + k))});
    const int xfs = kCellXfs + kColumnXfs + kRowXfs;
    const auto source = m_dir.Write(
        "ranges.xls",
        CfbBuilder{}.Stream(u"Workbook", Stream(ManyXfsGlobals(xfs, xfs), {cells, ranges})).Build().bytes);
    auto recovered = ParseWithEngine(source);
    ASSERT_TRUE(recovered);
    const auto destination = m_dir.path() / "ranges saved.xls";
    recovered->m_strDestinationPath = TextFromPath(destination);
    ASSERT_EQ(CSaveProcessManagerExcel().Save(recovered.get()), 0);
    const std::u16string log = g_strSaveLog.Copy();

    std::string error;
    const auto shown = RunXlrdScript(kRangeFormatsScript, {source, destination}, &error);
    ASSERT_TRUE(shown) << error;
    const size_t end = shown->find("end\n");
    ASSERT_NE(end, std::string::npos);
    std::istringstream before(shown->substr(0, end));
    std::istringstream after(shown->substr(end + 4));
    int64_t differing = 0;
    for (std::string a, b; std::getline(before, a) && std::getline(after, b);)
        differing += a != b;
    EXPECT_GT(differing, 0);
    EXPECT_EQ(LoggedCount(log, kRangesNotKeptLine), differing);
}

// A damaged sheet may name a column or row in more than one COLINFO or ROW
// record: each column and row whose format the full table refused is
// counted once, on each sheet that names it.
TEST_F(SaverFormatTable, ColumnsAndRowsNamedTwiceAreCountedOnce)
{
    // More cell looks than the table holds: it is full before the columns.
    constexpr int kCellXfs = 4010;
    const auto rangeXf = [](int k) { return static_cast<uint16_t>(kFirstXf + kCellXfs + k); };
    const Sheet cells = OneNumberPerXf(kCellXfs);
    const auto twice = Concat({ColInfo(0, 9, 2340, rangeXf(0)), Row(3, 255, true, rangeXf(1)),
                               ColInfo(0, 9, 2340, rangeXf(0)), Row(3, 255, true, rangeXf(1))});
    const auto overlapping = Concat({ColInfo(0, 9, 2340, rangeXf(0)), ColInfo(5, 14, 2340, rangeXf(2)),
                                     Row(3, 255, true, rangeXf(1)), Row(3, 255, true, rangeXf(3))});
    const struct {
        const char* name;
        std::vector<Sheet> sheets;
        int64_t logged;
    } cases[] = {
        {"columns 1-10 and row 4, each twice", {cells, {"Twice", twice}}, 11},
        {"columns 1-10 and 6-15, row 4 in two formats", {cells, {"Overlapping", overlapping}}, 16},
        {"two sheets naming the same columns and row", {cells, {"Twice", twice}, {"Again", twice}}, 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto saved = SaveAndRereadSheets(ManyXfsGlobals(kCellXfs + 4, kCellXfs + 4), c.sheets);
        ASSERT_TRUE(saved);
        EXPECT_EQ(LoggedCount(g_strSaveLog.Copy(), kRangesNotKeptLine), c.logged);
    }
}
