// What the saver writes under each option, how it keeps formula values, how
// it replaces the destination, and what it logs.
#include "CExcelCelRange.h"
#include "CExcelWorkBook.h"
#include "CSaveProcessManagerExcel.h"
#include "CfbBuilder.h"
#include "ComRuntime.h"
#include "SaveState.h"
#include "Sinks.h"
#include "TestFiles.h"
#include "Text.h"
#include "WriterFixture.h"
#include "XlServer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <map>

using namespace wfx;

namespace {

const std::vector<std::string> kStrings = {"text"};

// One record of each kind an option bit governs.
std::vector<uint8_t> OneOfEachSheet()
{
    return Concat({
        ColInfo(4, 4, 4000, kPlainXf),
        Row(7, 300, false, 0), // 15 points
        Number(0, 0, kFormattedXf, 1.5),
        Formula(1, 0, kPlainXf, 2.5, RefPlusOne(0, 0)),
        BoolErr(2, 0, kPlainXf, 1, false),
        Label(3, 0, kPlainXf, 0),
        Blank(4, 0, kBorderXf),
        Merged({{5, 5, 0, 2}}),
        // MULBLANK: row 8, columns 1-3 with the bordered format.
        BiffRecord(0x00BE, ByteBuilder{}.u16(8).u16(1).u16(kBorderXf).u16(kBorderXf).u16(kBorderXf).u16(3)),
    });
}

// How many records of each governed kind a parsed workbook holds.
std::map<std::string, int> Kinds(CExcelData& data)
{
    std::map<std::string, int> kinds;
    for (const char* kind : {"numbers", "formulas", "boolerr", "text", "formatting", "merged", "columns", "rows"})
        kinds[kind] = 0;
    for (CExcelWorkBook* book = data.m_pWorkBookList->m_pHead; book; book = book->m_pNext) {
        for (CExcelWorkSheet* s = book->m_SheetList.m_pHead; s; s = s->m_pNext) {
            kinds["numbers"] += static_cast<int>(s->m_NumberList.GetCount() + s->m_RKList.GetCount());
            kinds["formulas"] += s->m_FormulaList.m_nCount;
            kinds["boolerr"] += s->m_BoolErrList.m_nCount;
            kinds["text"] += s->m_LabelSSTList.m_nCount;
            kinds["formatting"] += s->m_BlankList.m_nCount;
            for (auto* m = s->m_MulBlankList.m_pHead; m; m = m->m_pNext)
                kinds["formatting"] += static_cast<int>(m->GetCellCount());
            kinds["merged"] += s->m_MergedCellsList.m_nCount;
            for (auto* c = s->m_ColInfoList.m_pHead; c; c = c->m_pNext)
                kinds["columns"] += c->GetFirstColumn() <= 4 && c->GetLastColumn() >= 4;
            for (auto* r = s->m_RowList.m_pHead; r; r = r->m_pNext)
                kinds["rows"] += r->GetRow() == 7 && (r->GetHeightWord() & 0x7FFF) == 300;
        }
    }
    return kinds;
}

class Saver : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterExcelServer();
        g_bAbortSave.store(0);
        g_bPauseSave.Clear();
    }

    std::unique_ptr<CExcelData> Recovered(const std::vector<Sheet>& sheets,
                                         const std::vector<std::string>& strings = kStrings,
                                         const std::vector<uint8_t>& extraGlobals = {})
    {
        const auto path = m_dir.Write("source" + std::to_string(++m_files) + ".xls",
                                      Stream(Concat({StandardGlobals(strings), extraGlobals}), sheets));
        return ParseWithEngine(path);
    }

    int Save(CExcelData& data, const std::filesystem::path& destination)
    {
        data.m_strDestinationPath = TextFromPath(destination);
        return CSaveProcessManagerExcel().Save(&data);
    }

    std::filesystem::path Destination(const std::string& name) { return m_dir.path() / name; }

    CRecordingMessageSink m_sink;
    CScopedMessageSink m_install{m_sink};
    ScratchDir m_dir;
    int m_files = 0;
};

std::vector<std::string> Without(std::vector<std::string> lines, const std::string& part)
{
    std::erase_if(lines, [&](const std::string& l) { return l.find(part) != std::string::npos; });
    return lines;
}

} // namespace

TEST_F(Saver, EachClearOptionBitLeavesOutItsKindOnly)
{
    struct SBit {
        uint32_t bit;
        const char* kind;
        int all; // how many the sheet has
    };
    const SBit bits[] = {
        {CSaveOption::Numbers, "numbers", 1},       {CSaveOption::Formulas, "formulas", 1},
        {CSaveOption::BoolErrors, "boolerr", 1},    {CSaveOption::Text, "text", 1},
        {CSaveOption::Formatting, "formatting", 4}, {CSaveOption::MergedCells, "merged", 1},
        {CSaveOption::ColumnInfo, "columns", 1},    {CSaveOption::RowInfo, "rows", 1},
    };
    auto all = Recovered({{"S", OneOfEachSheet()}});
    ASSERT_TRUE(all);
    ASSERT_EQ(Save(*all, Destination("all.xls")), 0);
    const auto full = Kinds(*ParseWithEngine(Destination("all.xls")));
    for (const SBit& b : bits)
        EXPECT_EQ(full.at(b.kind), b.all) << b.kind;
    for (const SBit& b : bits) {
        SCOPED_TRACE(b.kind);
        auto data = Recovered({{"S", OneOfEachSheet()}});
        data->m_SaveOption.Clear(b.bit);
        const auto destination = Destination(std::string(b.kind) + ".xls");
        ASSERT_EQ(Save(*data, destination), 0);
        auto saved = ParseWithEngine(destination);
        ASSERT_TRUE(saved);
        auto expected = full;
        expected[b.kind] = 0;
        EXPECT_EQ(Kinds(*saved), expected);
        // Written cells keep their own formats whatever the formatting bit.
        const CExcelWorkBook& book = *saved->m_pWorkBookList->m_pHead;
        if (const CExcelRecordNUMBER* n = book.m_SheetList.m_pHead->m_NumberList.m_pHead) {
            EXPECT_EQ(book.GetNumberFormat(n->GetXF()), u"0.000");
        }
    }
}

TEST_F(Saver, WithEveryBitClearTheSheetsAreNamedAndEmpty)
{
    auto data = Recovered({{"One", OneOfEachSheet()}, {"Two", OneOfEachSheet()}});
    data->m_SaveOption.Reset();
    ASSERT_EQ(Save(*data, Destination("empty.xls")), 0);
    auto saved = ParseWithEngine(Destination("empty.xls"));
    ASSERT_TRUE(saved);
    EXPECT_TRUE(CellLines(*saved).empty());
    const auto& sheets = saved->m_pWorkBookList->m_pHead->m_SheetList;
    ASSERT_EQ(sheets.m_nCount, 2);
    EXPECT_EQ(sheets.m_pHead->GetName(), u"One");
    EXPECT_EQ(sheets.m_pHead->m_pNext->GetName(), u"Two");
}

// A sheet name Excel cannot take is saved as near to it as Excel allows,
// never as the new sheet's own "SheetN", and the log says so.
TEST_F(Saver, SheetNamesExcelCannotTakeAreMadeIntoNamesItCan)
{
    struct SCase {
        std::string source;
        std::u16string saved;
    };
    const SCase cases[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"},
        {"a:b\\c/d?e*f[g]h", u"a_b_c_d_e_f_g_h"},
        {"'quoted'", u"_quoted_"},
        {"", u"unnamed"},
        {"Data", u"Data"},
        {"DATA", u"DATA (2)"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0 (2)"},
    };
    std::vector<Sheet> sheets;
    for (const SCase& c : cases)
        sheets.push_back({c.source, Number(0, 0, kPlainXf, 1)});
    auto data = Recovered(sheets);
    ASSERT_TRUE(data);
    ASSERT_EQ(Save(*data, Destination("names.xls")), 0);
    auto saved = ParseWithEngine(Destination("names.xls"));
    ASSERT_TRUE(saved);
    const std::u16string log = g_strSaveLog.Copy();
    const CExcelWorkSheet* sheet = saved->m_pWorkBookList->m_pHead->m_SheetList.m_pHead;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.source);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->GetName(), c.saved);
        const bool renamed = FromUtf8(c.source) != c.saved && !c.source.empty();
        EXPECT_EQ(log.find(u"\r\n  Saved as " + c.saved + u"\r\n") != std::u16string::npos, renamed);
        sheet = sheet->m_pNext;
    }
}

TEST_F(Saver, FormulasTheServerCannotTakeKeepTheirValues)
{
    // tFuncVar ABS with three arguments: a formula the server refuses.
    const auto badAbs = ByteBuilder{}.u8(0x1E).u16(1).u8(0x1E).u16(2).u8(0x1E).u16(3).u8(0x42).u8(3).u16(24);
    const auto quoted = ByteBuilder{}.u8(0x17).u8(3).u8(0).ascii("a!b"); // ="a!b"
    auto data = Recovered(
        {{"S", Concat({
                   Number(0, 0, kPlainXf, 5),
                   Formula(1, 0, kPlainXf, 42, Ref3dTokens(0, 0, 0)),          // =S!A1 names a sheet
                   FormulaOther(2, 0, kPlainXf, 1, 1, Ref3dTokens(0, 0, 0)),   // Boolean result
                   FormulaOther(3, 0, kPlainXf, 2, 0x2A, Ref3dTokens(0, 0, 0)), // #N/A
                   FormulaOther(4, 0, kPlainXf, 0, 0, quoted), StringRecord("a!b"),
                   Formula(5, 0, kPlainXf, 99, badAbs),
                   Formula(6, 0, kPlainXf, 6, RefPlusOne(0, 0)), // a plain formula stays one
               })}},
        kStrings, ExternSheet(1));
    ASSERT_TRUE(data);
    ASSERT_EQ(Save(*data, Destination("values.xls")), 0);
    auto saved = ParseWithEngine(Destination("values.xls"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(CellLines(*saved), (std::vector<std::string>{
                                     "S!0 0 n 5",
                                     "S!1 0 n 42",
                                     "S!2 0 b 1",
                                     "S!3 0 e 42",
                                     "S!4 0 s a!b",
                                     "S!5 0 n 99",
                                     "S!6 0 f A1+1",
                                 }));
    EXPECT_NE(g_strSaveLog.Copy().find(u"\r\nCells not written: 0"), std::u16string::npos);
}

TEST_F(Saver, SharedFormulasFillTheirWholeRange)
{
    std::vector<uint8_t> records;
    for (uint16_t row = 0; row < 5; ++row)
        records = Concat({records, Number(row, 0, kPlainXf, row + 1.0)});
    // Down column B, rows 1-4: =A<r>*2.
    records = Concat({records, Formula(1, 1, kPlainXf, 4, ExpTokens(1, 1)), SharedFormula(1, 4, 1, 1, RefNTimesTwo(0, -1))});
    for (uint16_t row = 2; row <= 4; ++row)
        records = Concat({records, Formula(row, 1, kPlainXf, 2.0 * (row + 1), ExpTokens(1, 1))});
    // Rows 1-2 across columns C-D: =<left>*2, filled in two dimensions.
    records = Concat({records, Formula(1, 2, kPlainXf, 8, ExpTokens(1, 2)), SharedFormula(1, 2, 2, 3, RefNTimesTwo(0, -1)),
                      Formula(1, 3, kPlainXf, 16, ExpTokens(1, 2)), Formula(2, 2, kPlainXf, 12, ExpTokens(1, 2)),
                      Formula(2, 3, kPlainXf, 24, ExpTokens(1, 2))});
    // Column F, rows 1-3, where row 3 holds a number of its own: the number
    // stays, the member gets its formula on its own.
    records = Concat({records, Formula(1, 5, kPlainXf, 0, ExpTokens(1, 5)), SharedFormula(1, 3, 5, 5, RefNTimesTwo(0, -1)),
                      Formula(2, 5, kPlainXf, 6, ExpTokens(1, 5)), Number(3, 5, kPlainXf, 77)});
    // Members whose first cell was lost: their cached values.
    records = Concat({records, Formula(10, 1, kPlainXf, 3, ExpTokens(9, 1)), Formula(11, 1, kPlainXf, 4, ExpTokens(9, 1))});
    auto data = Recovered({{"S", records}});
    ASSERT_TRUE(data);
    ASSERT_EQ(Save(*data, Destination("shared.xls")), 0);
    auto saved = ParseWithEngine(Destination("shared.xls"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(Without(Without(CellLines(*saved), " 0 n "), " 5 "), (std::vector<std::string>{
                                                       "S!1 1 f A2*2", "S!1 2 f B2*2", "S!1 3 f C2*2",
                                                       "S!10 1 n 3",   "S!11 1 n 4",   "S!2 1 f A3*2",
                                                       "S!2 2 f B3*2", "S!2 3 f C3*2", "S!3 1 f A4*2",
                                                       "S!4 1 f A5*2",
                                                   }));
    const auto lines = CellLines(*saved);
    for (const char* line : {"S!1 5 f E2*2", "S!2 5 f E3*2", "S!3 5 n 77"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

TEST_F(Saver, LogNamesEverySheetAndEndsWithTheCellsNotWritten)
{
    auto data = Recovered({{"First", Concat({Label(0, 0, kPlainXf, 0), Label(1, 0, kPlainXf, 9)})},
                           {"Second", Concat({Label(0, 256, kPlainXf, 0), Number(0, 0, kPlainXf, 1)})}});
    ASSERT_TRUE(data);
    CRecordingProgressSink progress;
    data->m_pSaveProgress = &progress;
    ASSERT_EQ(Save(*data, Destination("log.xls")), 0);
    EXPECT_EQ(g_strSaveLog.Copy(), u"Saving recovered file\r\nAdding worksheets\r\n  Adding First\r\n  Adding Second"
                                   u"\r\nWriting data to worksheet\r\n  Writing data to First\r\n  Writing data to "
                                   u"Second\r\nCells not written: 2");
    // One workbook and four cell records; every record taken up.
    EXPECT_EQ(progress.Lower(), 0);
    EXPECT_EQ(progress.Upper(), 5);
    EXPECT_EQ(progress.Positions(), (std::vector<int64_t>{1}));
    EXPECT_EQ(g_nSaveProgress.load(), 2 + 4);
}

TEST_F(Saver, NoSheetGivesOneEmptySheetNamedUnnamed1)
{
    auto data = Recovered({});
    ASSERT_TRUE(data);
    ASSERT_EQ(Save(*data, Destination("unnamed.xls")), 0);
    auto saved = ParseWithEngine(Destination("unnamed.xls"));
    ASSERT_TRUE(saved);
    const auto& sheets = saved->m_pWorkBookList->m_pHead->m_SheetList;
    ASSERT_EQ(sheets.m_nCount, 1);
    EXPECT_EQ(sheets.m_pHead->GetName(), u"Unnamed1");
}

TEST_F(Saver, ASecondSheetOfTheSameNameIsStillWrittenToItsOwnSheet)
{
    auto data = Recovered({{"Same", Number(0, 0, kPlainXf, 1)}, {"Same", Number(0, 0, kPlainXf, 2)}});
    ASSERT_TRUE(data);
    ASSERT_EQ(Save(*data, Destination("same.xls")), 0);
    auto saved = ParseWithEngine(Destination("same.xls"));
    ASSERT_TRUE(saved);
    const auto& sheets = saved->m_pWorkBookList->m_pHead->m_SheetList;
    ASSERT_EQ(sheets.m_nCount, 2);
    EXPECT_EQ(sheets.m_pHead->GetName(), u"Same");
    EXPECT_NE(sheets.m_pHead->m_pNext->GetName(), u"Same");
    EXPECT_EQ(sheets.m_pHead->m_NumberList.m_pHead->GetValue(), 1);
    EXPECT_EQ(sheets.m_pHead->m_pNext->m_NumberList.m_pHead->GetValue(), 2);
}

TEST_F(Saver, DataOfAnotherKindIsNotSaved)
{
    g_strSaveLog.Replace(u"before");
    CDataContainer other;
    EXPECT_EQ(CSaveProcessManagerExcel().Save(&other), 2);
    EXPECT_EQ(g_strSaveLog.Copy(), u"before");
    EXPECT_TRUE(m_sink.Texts().empty());
}

TEST_F(Saver, AnExistingOrReadOnlyDestinationIsReplacedWhole)
{
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        const auto destination = m_dir.Write(readOnly ? "ro.xls" : "rw.xls", {1, 2, 3});
        if (readOnly)
            ::chmod(destination.c_str(), 0444);
        auto data = Recovered({{"S", Number(0, 0, kPlainXf, 3)}});
        const auto before = PrivateTempFiles();
        ASSERT_EQ(Save(*data, destination), 0);
        EXPECT_EQ(PrivateTempFiles(), before);
        auto saved = ParseWithEngine(destination);
        ASSERT_TRUE(saved);
        EXPECT_EQ(CellLines(*saved), (std::vector<std::string>{"S!0 0 n 3"}));
    }
    // Nothing of the replacement stays beside the destination.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
        ++files;
    EXPECT_EQ(files, 4u); // two sources, two destinations
}

TEST_F(Saver, ACopyAcrossFileSystemsReplacesTheDestinationInOneStep)
{
    const auto from = m_dir.Write("made.xls", {9, 8, 7});
    const auto to = m_dir.Write("dest.xls", {1});
    EXPECT_TRUE(CSaveProcessManagerExcel::CopyAndReplaceFile(TextFromPath(from), TextFromPath(to)));
    EXPECT_EQ(ReadAllBytes(to), (std::vector<uint8_t>{9, 8, 7}));
    EXPECT_FALSE(std::filesystem::exists(from));
    // A destination folder that does not exist: nothing changes.
    const auto again = m_dir.Write("again.xls", {5});
    EXPECT_FALSE(CSaveProcessManagerExcel::CopyAndReplaceFile(TextFromPath(again),
                                                              TextFromPath(m_dir.path() / "none" / "x.xls")));
    EXPECT_TRUE(std::filesystem::exists(again));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.path()), {}), 2);
}

// The message says why the system refused the destination.
TEST_F(Saver, AnUnusableDestinationFailsWithTheSystemsReasonAndLeavesNoTemporaryFile)
{
    const auto plain = m_dir.Write("plain.txt", {1});
    std::filesystem::create_directories(m_dir.path() / "taken.xls");
    std::filesystem::create_directories(m_dir.path() / "closed");
    std::filesystem::permissions(m_dir.path() / "closed", std::filesystem::perms::owner_read |
                                                                std::filesystem::perms::owner_exec);
    struct SCase {
        std::filesystem::path destination;
        std::u16string cause;
    };
    std::vector<SCase> cases = {
        {m_dir.path() / "missing" / "out.xls", u" (No such file or directory)"},
        {plain / "out.xls", u" (Not a directory)"},
        {m_dir.path() / "taken.xls", u" (Is a directory)"},
    };
    // Root writes into a folder without write permission.
    if (::geteuid() != 0)
        cases.push_back({m_dir.path() / "closed" / "out.xls", u" (Permission denied)"});
    for (const auto& [destination, cause] : cases) {
        SCOPED_TRACE(destination.string());
        CRecordingMessageSink sink;
        CScopedMessageSink install(sink);
        auto data = Recovered({{"S", Number(0, 0, kPlainXf, 3)}});
        const auto before = PrivateTempFiles();
        EXPECT_EQ(Save(*data, destination), 1);
        EXPECT_EQ(sink.Texts(), (std::vector<std::u16string>{u"Fail to save the file " + TextFromPath(destination) +
                                                              u". Please try to save the file with different name." +
                                                              cause}));
        EXPECT_EQ(PrivateTempFiles(), before);
    }
    std::filesystem::permissions(m_dir.path() / "closed", std::filesystem::perms::owner_all);
}

TEST_F(Saver, WithoutTheServerTheDestinationIsKept)
{
    UnregisterExcelServer();
    const auto destination = m_dir.Write("kept.xls", {4, 5, 6});
    auto data = Recovered({{"S", Number(0, 0, kPlainXf, 3)}});
    EXPECT_EQ(Save(*data, destination), 1);
    EXPECT_EQ(ReadAllBytes(destination), (std::vector<uint8_t>{4, 5, 6}));
    const auto texts = m_sink.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], u"Cannot obtain CLSID from ProgID");
    EXPECT_EQ(texts[1], u"Fail to save the file " + TextFromPath(destination) +
                            u". Please try to save the file with different name.");
    EXPECT_NE(g_strSaveLog.Copy().find(u"Cells not written: 1"), std::u16string::npos);
}

TEST_F(Saver, AStopLeavesTheDestinationAsItWasAndNoTemporaryFile)
{
    const auto destination = m_dir.Write("stopped.xls", {4, 5, 6});
    auto data = Recovered({{"A", Number(0, 0, kPlainXf, 3)}, {"B", Number(0, 0, kPlainXf, 4)}});
    const auto before = PrivateTempFiles();
    g_bAbortSave.store(1);
    EXPECT_EQ(Save(*data, destination), 1);
    g_bAbortSave.store(0);
    EXPECT_EQ(ReadAllBytes(destination), (std::vector<uint8_t>{4, 5, 6}));
    EXPECT_EQ(PrivateTempFiles(), before);
    EXPECT_TRUE(m_sink.Texts().empty());
    // Stopped after the first sheet was added: the second never was.
    EXPECT_EQ(g_strSaveLog.Copy().find(u"Adding B"), std::u16string::npos);
}

// A shared formula's range is what the file claims. One that claims the
// whole sheet for two members must not make 16 million cells (gigabytes in
// the server): each member is given its formula on its own.
TEST_F(Saver, ASharedRangeFarBeyondItsMembersIsNotFilled)
{
    const std::vector<uint8_t> records =
        Concat({Number(0, 0, kPlainXf, 2), Formula(0, 1, kPlainXf, 4, ExpTokens(0, 1)),
                SharedFormula(0, 65535, 1, 255, RefNTimesTwo(0, -1)), Formula(1, 1, kPlainXf, 6, ExpTokens(0, 1))});
    auto data = Recovered({{"S", records}});
    ASSERT_TRUE(data);
    ASSERT_EQ(Save(*data, Destination("claims.xls")), 0);
    auto saved = ParseWithEngine(Destination("claims.xls"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(CellLines(*saved), (std::vector<std::string>{"S!0 0 n 2", "S!0 1 f A1*2", "S!1 1 f A2*2"}));
}

// Past 255 sheets every sheet still gets one of its own: none is written
// over another.
TEST_F(Saver, EverySheetOfAManySheetWorkbookGetsItsOwn)
{
    std::vector<Sheet> sheets;
    for (int k = 0; k < 300; ++k)
        sheets.push_back({"S" + std::to_string(k), Number(0, 0, kPlainXf, k)});
    auto data = Recovered(sheets);
    ASSERT_TRUE(data);
    ASSERT_EQ(Save(*data, Destination("many.xls")), 0);
    auto saved = ParseWithEngine(Destination("many.xls"));
    ASSERT_TRUE(saved);
    const auto& saved_sheets = saved->m_pWorkBookList->m_pHead->m_SheetList;
    ASSERT_EQ(saved_sheets.m_nCount, 300);
    int k = 0;
    for (const CExcelWorkSheet* sheet = saved_sheets.m_pHead; sheet; sheet = sheet->m_pNext, ++k) {
        EXPECT_EQ(sheet->GetName(), FromUtf8("S" + std::to_string(k)));
        ASSERT_TRUE(sheet->m_NumberList.m_pHead) << k;
        EXPECT_EQ(sheet->m_NumberList.m_pHead->GetValue(), k);
    }
}

// Of two values at one cell, the later one in the file is saved.
TEST_F(Saver, OfTwoValuesAtOneCellTheLaterOneIsSaved)
{
    auto data = Recovered({{"S", Concat({Number(0, 0, kPlainXf, 1), Label(0, 0, kPlainXf, 0),
                                         Label(1, 0, kPlainXf, 0), Number(1, 0, kPlainXf, 2)})}});
    ASSERT_TRUE(data);
    ASSERT_EQ(Save(*data, Destination("later.xls")), 0);
    auto saved = ParseWithEngine(Destination("later.xls"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(CellLines(*saved), (std::vector<std::string>{"S!0 0 s text", "S!1 0 n 2"}));
}
