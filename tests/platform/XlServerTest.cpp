// The object model as the automation client drives it: names, argument
// order, kinds of call, and the refusals that leave the workbook unchanged.
#include "CXlDispatchObject.h"
#include "ComRuntime.h"
#include "TestFiles.h"
#include "Text.h"
#include "XlServer.h"
#include "XlTestDriver.h"
#include "XlsDump.h"
#include "XlsTestReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <unistd.h>

namespace {

// Reads a little-endian 16-bit value from two bytes, as BIFF record bodies store them; for
// example, bytes 0x0A, 0x01 give 0x010A.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Reads a little-endian 32-bit value as two 16-bit halves, low half first, so bytes 01 00 02 00
// give 0x00020001.
uint32_t Le32(const uint8_t* p) { return uint32_t(Le16(p)) | uint32_t(Le16(p + 2)) << 16; }

std::u16string AddressOf(IDispatch* range)
{
    SXlCallResult r = CXlTestDriver::Get(range, u"Address");
    std::u16string text = r.ok() && r.value.vt == VT_BSTR ? std::u16string(BstrView(r.value.bstrVal)) : u"<none>";
    FreeResult(r);
    return text;
}

std::u16string CellAddress(IDispatch* sheet, std::vector<VARIANT> args)
{
    CDispatchRef cell(CXlTestDriver::Object(sheet, u"Cells", std::move(args)));
    return cell ? AddressOf(cell.get()) : u"<none>";
}

// Reads a cell's Value and hands the variant to the caller, who must free it; the tests wrap it in
// CVariant for that.
VARIANT ValueOf(CXlTestSession& s, IDispatch* sheet, int row, int col)
{
    CDispatchRef cell = s.Cell(sheet, row, col);
    SXlCallResult r = CXlTestDriver::Get(cell.get(), u"Value");
    VARIANT v = r.value;
    // Marking the result empty before FreeResult keeps the returned variant, and any string it
    // holds, out of the release.
    r.value.vt = VT_EMPTY;
    FreeResult(r);
    return v;
}

std::u16string SheetName(IDispatch* sheet)
{
    SXlCallResult r = CXlTestDriver::Get(sheet, u"Name");
    // Unlike AddressOf, the type is not checked: a successful Name get is taken to be a string.
    std::u16string name = r.ok() ? std::u16string(BstrView(r.value.bstrVal)) : u"<none>";
    FreeResult(r);
    return name;
}

// Saves the session's workbook into the scratch folder and parses it back with the test reader; a
// failed read yields an empty workbook, so the caller's own size assertions report it.
SXlsWorkbook SaveAndRead(CXlTestSession& s, const ScratchDir& dir, const char* name = "book.xls")
{
    const auto path = dir.path() / name;
    EXPECT_TRUE(SUCCEEDED(s.SaveAs(path.u16string())));
    std::string error;
    auto book = ReadXls(ReadAllBytes(path), &error);
    EXPECT_TRUE(book) << error;
    // Every workbook written here must also open in an independent reader.
    if (XlrdAvailable()) {
        EXPECT_TRUE(DumpWithXlrd(path, &error)) << "xlrd: " << error;
    }
    return book ? *book : SXlsWorkbook{};
}

// Keeps the records of one BIFF type in file order, by copy, so an index into the result follows
// the order in which they were written.
std::vector<SXlsRecord> RecordsOf(const std::vector<SXlsRecord>& records, uint16_t type)
{
    std::vector<SXlsRecord> found;
    for (const auto& r : records) {
        if (r.type == type)
            found.push_back(r);
    }
    return found;
}

class XlServer : public ::testing::Test {
protected:
    // Every fixture test starts from a freshly created workbook; failing to create one stops the
    // test before any call.
    void SetUp() override { ASSERT_TRUE(session.CreateWorkbook()); }
    CXlTestSession session;
};

TEST(XlServerStartup, ProgIdIsUnknownUntilRegistered)
{
    // Unregistering first makes the lookup fail whatever an earlier test left registered, so both
    // outcomes are checked in one run.
    UnregisterExcelServer();
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID(u"Excel.Application", &clsid), CO_E_CLASSSTRING);
    ASSERT_TRUE(RegisterExcelServer());
    ASSERT_EQ(CLSIDFromProgID(u"Excel.Application", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_XlApplication);
}

TEST_F(XlServer, NewWorkbookFromTheWorksheetTemplateHasOneSheet)
{
    // A new workbook starts with exactly one sheet, named Sheet1.
    EXPECT_EQ(session.SheetCount(), 1);
    CDispatchRef sheets(CXlTestDriver::Object(session.Book(), u"Worksheets"));
    SXlCallResult count = CXlTestDriver::Get(sheets.get(), u"Count");
    // The count comes back as a 4-byte integer, which clients that test the variant type rely on.
    EXPECT_EQ(count.value.vt, VT_I4);
    FreeResult(count);
    CDispatchRef sheet = session.Sheet(1);
    EXPECT_EQ(SheetName(sheet.get()), u"Sheet1");
}

TEST_F(XlServer, SheetsAddedTheClientsWayEndUpLastAndCountFromTheEnd)
{
    // Each AddSheetAtEnd adds after the current last sheet, so the names continue Sheet2, Sheet3
    // in the order of adding.
    CDispatchRef second = session.AddSheetAtEnd();
    CDispatchRef third = session.AddSheetAtEnd();
    ASSERT_EQ(session.SheetCount(), 3);
    EXPECT_EQ(SheetName(session.Sheet(1).get()), u"Sheet1");
    EXPECT_EQ(SheetName(session.Sheet(2).get()), u"Sheet2");
    EXPECT_EQ(SheetName(session.Sheet(3).get()), u"Sheet3");
    // The object returned by the add and the one fetched by index name the same sheet.
    EXPECT_EQ(SheetName(third.get()), u"Sheet3");
    // The added sheet is the active one; the workbook opens on it.
    CDispatchRef active(CXlTestDriver::Object(session.App(), u"ActiveSheet"));
    EXPECT_EQ(SheetName(active.get()), u"Sheet3");
}

TEST_F(XlServer, NamesAreCaseInsensitiveAndMethodsWorkAsGets)
{
    CDispatchRef sheet = session.Sheet(1);
    // Mixed-case "cElLs" must resolve like "Cells"; row 5 and column 3 give C5.
    CDispatchRef cell(CXlTestDriver::Object(sheet.get(), u"cElLs", {R8(5), R8(3)}));
    ASSERT_TRUE(cell);
    // Select is a method, yet a property get of it runs it; the active cell then shows that it
    // took effect.
    SXlCallResult select = CXlTestDriver::Get(cell.get(), u"SELECT");
    EXPECT_TRUE(select.ok());
    FreeResult(select);
    CDispatchRef active(CXlTestDriver::Object(session.App(), u"ActiveCell"));
    EXPECT_EQ(AddressOf(active.get()), u"$C$5");
}

TEST_F(XlServer, CellsTakesRowThenColumnOrOneRunningNumber)
{
    CDispatchRef sheet = session.Sheet(1);
    EXPECT_EQ(CellAddress(sheet.get(), {R8(5), R8(3)}), u"$C$5");
    // The argument types vary on purpose: a 2-byte row and a 4-byte column must convert like
    // doubles. Column 256 is IV, the last one.
    EXPECT_EQ(CellAddress(sheet.get(), {I2(1), I4(256)}), u"$IV$1");
    // A single number counts across a row and then down: n gives row (n - 1) / 256 + 1 and column
    // (n - 1) % 256 + 1, so 300 gives row 2, column 44, which is AR.
    EXPECT_EQ(CellAddress(sheet.get(), {R8(3)}), u"$C$1");
    EXPECT_EQ(CellAddress(sheet.get(), {R8(256)}), u"$IV$1");
    EXPECT_EQ(CellAddress(sheet.get(), {R8(300)}), u"$AR$2");
    // The column may be given as letters; "b" is column B, and 65536 is the last row.
    EXPECT_EQ(CellAddress(sheet.get(), {R8(65536), Text(u"b")}), u"$B$65536");
}

TEST_F(XlServer, RangeFromTwoAddressesIsTheirBoundingArea)
{
    CDispatchRef sheet = session.Sheet(1);
    // The two corners come bottom-right first, yet the result is the rectangle that holds both: 3
    // columns by 2 rows.
    CDispatchRef range(CXlTestDriver::Object(sheet.get(), u"Range", {Text(u"$C$2"), Text(u"$A$1")}));
    EXPECT_EQ(AddressOf(range.get()), u"$A$1:$C$2");
    CDispatchRef column(CXlTestDriver::Object(sheet.get(), u"Columns", {R8(2)}));
    EXPECT_EQ(AddressOf(column.get()), u"$B:$B");
    CDispatchRef row(CXlTestDriver::Object(sheet.get(), u"Rows", {R8(7)}));
    EXPECT_EQ(AddressOf(row.get()), u"$7:$7");
    // The Count of that A1:C2 area is 6 cells, 3 columns times 2 rows.
    SXlCallResult count = CXlTestDriver::Get(range.get(), u"Count");
    EXPECT_EQ(count.value.vt, VT_I4);
    EXPECT_EQ(count.value.lVal, 6);
    FreeResult(count);
}

TEST_F(XlServer, UnknownMembersAndArgumentNamesAreRefused)
{
    CDispatchRef sheet = session.Sheet(1);
    SXlCallResult r = CXlTestDriver::Get(sheet.get(), u"NoSuchMember");
    EXPECT_EQ(r.hr, DISP_E_UNKNOWNNAME);
    FreeResult(r);
    CDispatchRef books(CXlTestDriver::Object(session.App(), u"Workbooks"));
    // "Templet" is not an argument name of Add, so the whole call is refused by name, and the
    // session's workbook keeps its single sheet.
    r = CXlTestDriver::Call(books.get(), u"Add", DISPATCH_METHOD, {}, {{u"Templet", I2(-4167)}});
    EXPECT_EQ(r.hr, DISP_E_UNKNOWNNAME);
    FreeResult(r);
    EXPECT_EQ(session.SheetCount(), 1);
}

TEST(XlMemberTable, FindsMembersByDispIdAndByNameInAnyCase)
{
    // Two names differ only in case ("Value", "VALUE") and two entries share DISPID 3, which pins
    // down how duplicates behave: the earlier entry wins in both lookups.
    static const SXlMember kMembers[] = {
        {u"Value", 3, kXlGet, {}},  {u"Value2", 4, kXlGet, {}}, {u"Item", 0, kXlGet, {}},
        {u"VALUE", 9, kXlGet, {}},  {u"Other", 3, kXlGet, {}},  {u"Count", -5, kXlGet, {}},
    };
    const CXlMemberTable table(kMembers);
    const struct {
        const char16_t* name;
        const SXlMember* found;
    } byName[] = {
        {u"Value", &kMembers[0]}, {u"vALUE", &kMembers[0]}, {u"value2", &kMembers[1]}, {u"ITEM", &kMembers[2]},
        {u"count", &kMembers[5]}, {u"Val", nullptr},        {u"Values", nullptr},       {u"", nullptr},
    };
    for (const auto& c : byName)
        EXPECT_EQ(table.Find(c.name), c.found) << ToUtf8(c.name);
    const struct {
        DISPID id;
        const SXlMember* found;
    } byId[] = {{3, &kMembers[0]}, {4, &kMembers[1]}, {0, &kMembers[2]}, {9, &kMembers[3]},
                {-5, &kMembers[5]}, {1, nullptr},      {10, nullptr},      {-6, nullptr}};
    for (const auto& c : byId)
        EXPECT_EQ(table.Find(c.id), c.found) << c.id;
}

TEST_F(XlServer, MemberAndArgumentNamesAreFoundWhateverTheirCase)
{
    CDispatchRef sheet = session.Sheet(1);
    CDispatchRef cell = session.Cell(sheet.get(), 2, 3);
    // Member names are matched regardless of case, for puts and gets alike.
    EXPECT_EQ(CXlTestDriver::Put(cell.get(), u"numberformat", Text(u"0.00")), S_OK);
    SXlCallResult r = CXlTestDriver::Get(cell.get(), u"NUMBERFORMAT");
    ASSERT_EQ(r.value.vt, VT_BSTR);
    EXPECT_EQ(BstrView(r.value.bstrVal), u"0.00");
    FreeResult(r);
    // Named arguments also ignore case; RowAbsolute false leaves the row relative, so cell C2
    // reads "$C2" with only the column fixed.
    r = CXlTestDriver::Call(cell.get(), u"aDDRESS", DISPATCH_PROPERTYGET, {}, {{u"rowabsolute", MakeBoolVariant(false)}});
    ASSERT_EQ(r.value.vt, VT_BSTR);
    EXPECT_EQ(BstrView(r.value.bstrVal), u"$C2");
    FreeResult(r);
}

TEST_F(XlServer, EmptyCellsFormattedOneByOneAreSavedAsOneRun)
{
    // Each cell of C3:J3 gets its fill and its left line, cell by cell, as
    // the saver formats the empty cells of a report; K3 gets another fill.
    CDispatchRef sheet = session.Sheet(1);
    // Columns 3 to 11 are C to K; K (11) gets ColorIndex 4 while C to J get 6, so K's format
    // differs from the run.
    for (int col = 3; col <= 11; ++col) {
        CDispatchRef cell = session.Cell(sheet.get(), 3, col);
        CDispatchRef interior(CXlTestDriver::Object(cell.get(), u"Interior"));
        ASSERT_EQ(CXlTestDriver::Put(interior.get(), u"ColorIndex", I2(col == 11 ? 4 : 6)), S_OK);
        // Borders index 1 is the left edge here, the left line the comment above names.
        CDispatchRef left(CXlTestDriver::Object(cell.get(), u"Borders", {I2(1)}));
        ASSERT_EQ(CXlTestDriver::Put(left.get(), u"LineStyle", I2(1)), S_OK);
    }
    ScratchDir dir;
    const SXlsWorkbook book = SaveAndRead(session, dir);
    ASSERT_EQ(book.sheets.size(), 1u);
    const auto& records = book.sheets[0].records;
    // 0x0201 is the BLANK record; because K3's format differs from its neighbours', it is written
    // on its own.
    EXPECT_EQ(RecordsOf(records, 0x0201).size(), 1u); // K3 alone
    // 0x00BE is MULBLANK: one record holds a row's consecutive blank cells, each with its own XF
    // index.
    const auto runs = RecordsOf(records, 0x00BE);
    ASSERT_EQ(runs.size(), 1u);
    const auto& body = runs[0].body;
    // The body is the row, the first column, one 2-byte XF index per column and the last column: 6
    // bytes plus 2 for each of the 8 columns C to J.
    ASSERT_EQ(body.size(), 6u + 2 * 8);
    EXPECT_EQ(Le16(&body[0]), 2);             // row 3
    EXPECT_EQ(Le16(&body[2]), 2);             // from column C
    EXPECT_EQ(Le16(&body[body.size() - 2]), 9); // to column J
    // All eight XF indexes equal the first, so cells formatted one by one end up sharing one XF.
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(Le16(&body[4 + 2 * i]), Le16(&body[4])) << i;
    // The eight cells of the run plus K3 make nine blank cells.
    EXPECT_EQ(book.sheets[0].cells.size(), 9u);
}

TEST_F(XlServer, WorkbookLargerThanWhatTheWriterHoldsReadsBackWhole)
{
    // 60,000 number records and their rows (1.5 MB) on the first sheet go to the file a
    // piece at a time; the second sheet must still be found where the
    // globals say it starts.
    CDispatchRef first = session.Sheet(1);
    // One put fills 3 columns by 20,000 rows: 60,000 numbers.
    CDispatchRef block = session.Range(first.get(), u"A1:C20000");
    ASSERT_EQ(CXlTestDriver::Put(block.get(), u"Value", R8(2.5)), S_OK);
    CDispatchRef second = session.AddSheetAtEnd();
    ASSERT_EQ(session.SetCell(second.get(), 3, 2, R8(7)), S_OK);
    ScratchDir dir;
    const SXlsWorkbook book = SaveAndRead(session, dir);
    ASSERT_EQ(book.sheets.size(), 2u);
    EXPECT_EQ(book.sheets[0].cells.size(), 60000u);
    // Row and column keys are 0-based: {19999, 2} is C20000, the last cell of the block.
    EXPECT_EQ(book.sheets[0].cells.at({19999, 2}).number, 2.5);
    ASSERT_EQ(book.sheets[1].cells.size(), 1u);
    // {2, 1} is B3, which SetCell(3, 2) set with a 1-based row and column.
    EXPECT_EQ(book.sheets[1].cells.at({2, 1}).number, 7);
}

TEST_F(XlServer, PutWithoutTheNamedPutArgumentIsRefused)
{
    CDispatchRef cell = session.Cell(session.Sheet(1).get(), 1, 1);
    std::u16string name = u"Value";
    LPOLESTR namePtr = name.data();
    DISPID id;
    // 0x800 is the locale passed to both calls; the name lookup must succeed, so the refusal below
    // comes from the missing argument alone.
    ASSERT_EQ(cell.get()->GetIDsOfNames(IID_NULL, &namePtr, 1, 0x800, &id), S_OK);
    VARIANT value = R8(1);
    // There is one positional argument and no named DISPID_PROPERTYPUT argument; IDispatch puts
    // carry the new value under that name, so without it the value counts as missing.
    DISPPARAMS params{&value, nullptr, 1, 0};
    EXPECT_EQ(cell.get()->Invoke(id, IID_NULL, 0x800, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr),
              DISP_E_PARAMNOTOPTIONAL);
}

// Cell.AutoFill with Type 0 and the destination Range(first, second).
HRESULT AutoFill(CXlTestSession& s, IDispatch* sheet, int row, int col, const std::u16string& first,
                 const std::u16string& second)
{
    // The destination corners are passed second first; as the Range test shows, the area is the
    // rectangle that holds both, so their order does not matter.
    CDispatchRef cell = s.Cell(sheet, row, col);
    CDispatchRef dest(CXlTestDriver::Object(sheet, u"Range", {Text(second), Text(first)}));
    dest.get()->AddRef();
    // AutoFill is called as a property get, which the server runs like a method call; both of its
    // arguments are named.
    SXlCallResult r = CXlTestDriver::Call(cell.get(), u"AutoFill", DISPATCH_PROPERTYGET, {},
                                          {{u"Type", I2(0)}, {u"Destination", MakeDispatchVariant(dest.get())}});
    // Only the status is kept; the result's value and any exception text are freed.
    const HRESULT hr = r.hr;
    FreeResult(r);
    return hr;
}

// A call that the server must refuse: the name labels the test instance, and the function returns
// the call's status.
struct SRefusal {
    const char* name;
    std::function<HRESULT(CXlTestSession&, IDispatch* sheet)> call;
};

// Lets googletest print a parameter by its name rather than as raw bytes when a case fails.
void PrintTo(const SRefusal& r, std::ostream* os)
{
    *os << r.name;
}

// Parameterised over kRefusals; each instance builds its own session rather than using the
// XlServer fixture.
class XlRefusal : public ::testing::TestWithParam<SRefusal> {};

// Each refused call must fail and leave the workbook byte for byte as it was.
TEST_P(XlRefusal, FailsAndChangesNothing)
{
    CXlTestSession session;
    ASSERT_TRUE(session.CreateWorkbook());
    CDispatchRef sheet = session.Sheet(1);
    // B2 holds a number with a format, so the refusals aimed at B2 have content they could damage.
    ASSERT_TRUE(SUCCEEDED(session.SetCell(sheet.get(), 2, 2, R8(42))));
    ASSERT_TRUE(SUCCEEDED(session.SetCellProperty(sheet.get(), 2, 2, u"NumberFormat", Text(u"0.00"))));
    ScratchDir dir;
    const auto before = dir.path() / "before.xls";
    const auto after = dir.path() / "after.xls";
    // Comparing two saves byte for byte requires SaveAs to write the same bytes for the same
    // workbook; anything that varied between saves would fail every case.
    ASSERT_TRUE(SUCCEEDED(session.SaveAs(before.u16string())));
    EXPECT_TRUE(FAILED(GetParam().call(session, sheet.get())));
    ASSERT_TRUE(SUCCEEDED(session.SaveAs(after.u16string())));
    EXPECT_EQ(ReadAllBytes(before), ReadAllBytes(after));
    // A Name refusal must also leave the sheet's name as read back through the object model, not
    // only in the file.
    EXPECT_EQ(SheetName(sheet.get()), u"Sheet1");
}

// Every value and format put in the table aims at B2, the cell the test body filled and formatted.
HRESULT PutOnCell(CXlTestSession& s, IDispatch* sheet, const std::u16string& name, VARIANT value)
{
    return s.SetCellProperty(sheet, 2, 2, name, value);
}

// Gets a property with arguments and keeps only the status; any object returned is released by
// FreeResult.
HRESULT GetStatus(IDispatch* object, const std::u16string& name, std::vector<VARIANT> args)
{
    SXlCallResult r = CXlTestDriver::Get(object, name, std::move(args));
    const HRESULT hr = r.hr;
    FreeResult(r);
    return hr;
}

// Each entry's name becomes a test name, so the names must be unique and made only of letters,
// digits and underscores, as googletest requires.
const SRefusal kRefusals[] = {
    {"TextForRow", [](CXlTestSession&, IDispatch* sh) { return GetStatus(sh, u"Cells", {Text(u"x"), R8(1)}); }},
    {"RowBeyond65536", [](CXlTestSession&, IDispatch* sh) { return GetStatus(sh, u"Cells", {R8(65537), R8(1)}); }},
    {"ColumnBeyond256", [](CXlTestSession&, IDispatch* sh) { return GetStatus(sh, u"Cells", {R8(1), R8(257)}); }},
    {"RowZero", [](CXlTestSession&, IDispatch* sh) { return GetStatus(sh, u"Cells", {R8(0), R8(1)}); }},
    {"RowsBeyond", [](CXlTestSession&, IDispatch* sh) { return GetStatus(sh, u"Rows", {R8(65537)}); }},
    {"ColumnsBeyond", [](CXlTestSession&, IDispatch* sh) { return GetStatus(sh, u"Columns", {R8(257)}); }},
    {"BadAddress", [](CXlTestSession&, IDispatch* sh) { return GetStatus(sh, u"Range", {Text(u"A0")}); }},
    {"AddressBeyond", [](CXlTestSession&, IDispatch* sh) { return GetStatus(sh, u"Range", {Text(u"IW1")}); }},
    {"ObjectAsValue",
     [](CXlTestSession& s, IDispatch* sh) {
         // The sheet itself is offered as a cell value: an object where a value is expected.
         sh->AddRef();
         return PutOnCell(s, sh, u"Value", MakeDispatchVariant(sh));
     }},
    {"NumberAsNumberFormat", [](CXlTestSession& s, IDispatch* sh) { return PutOnCell(s, sh, u"NumberFormat", R8(2)); }},
    {"EmptyNumberFormat", [](CXlTestSession& s, IDispatch* sh) { return PutOnCell(s, sh, u"NumberFormat", Text(u"")); }},
    {"Infinity",
     [](CXlTestSession& s, IDispatch* sh) {
         // Infinity, like NaN in the next case, is a double with no place in a cell.
         return PutOnCell(s, sh, u"Value", R8(std::numeric_limits<double>::infinity()));
     }},
    {"NotANumber",
     [](CXlTestSession& s, IDispatch* sh) {
         return PutOnCell(s, sh, u"Value", R8(std::numeric_limits<double>::quiet_NaN()));
     }},
    {"TextTooLong",
     [](CXlTestSession& s, IDispatch* sh) { return PutOnCell(s, sh, u"Value", Text(std::u16string(32768, u'x'))); }},
    {"SheetNameWithSlash", [](CXlTestSession&, IDispatch* sh) { return CXlTestDriver::Put(sh, u"Name", Text(u"a/b")); }},
    {"SheetNameWithBracket",
     [](CXlTestSession&, IDispatch* sh) { return CXlTestDriver::Put(sh, u"Name", Text(u"x[1]")); }},
    {"SheetNameWithColon", [](CXlTestSession&, IDispatch* sh) { return CXlTestDriver::Put(sh, u"Name", Text(u"a:b")); }},
    {"SheetNameEmpty", [](CXlTestSession&, IDispatch* sh) { return CXlTestDriver::Put(sh, u"Name", Text(u"")); }},
    {"SheetNameTooLong",
     [](CXlTestSession&, IDispatch* sh) { return CXlTestDriver::Put(sh, u"Name", Text(std::u16string(32, u'n'))); }},
    {"SheetNameQuoted", [](CXlTestSession&, IDispatch* sh) { return CXlTestDriver::Put(sh, u"Name", Text(u"'q'")); }},
    {"LineStyleNotAnExcelConstant",
     [](CXlTestSession& s, IDispatch* sh) {
         // Borders index 2 is the right edge; the test expects line style 2 to be refused.
         CDispatchRef cell = s.Cell(sh, 2, 2);
         CDispatchRef border(CXlTestDriver::Object(cell.get(), u"Borders", {I2(2)}));
         return CXlTestDriver::Put(border.get(), u"LineStyle", I2(2));
     }},
    {"BorderIndexUnknown",
     [](CXlTestSession& s, IDispatch* sh) { return GetStatus(s.Cell(sh, 2, 2).get(), u"Borders", {I2(13)}); }},
    {"ColorIndexBeyondPalette",
     [](CXlTestSession& s, IDispatch* sh) {
         CDispatchRef cell = s.Cell(sh, 2, 2);
         CDispatchRef interior(CXlTestDriver::Object(cell.get(), u"Interior"));
         // 57 is one past the 56 palette entries.
         return CXlTestDriver::Put(interior.get(), u"ColorIndex", I2(57));
     }},
    {"FontSizeZero",
     [](CXlTestSession& s, IDispatch* sh) {
         CDispatchRef cell = s.Cell(sh, 2, 2);
         CDispatchRef font(CXlTestDriver::Object(cell.get(), u"Font"));
         // A font size of zero.
         return CXlTestDriver::Put(font.get(), u"Size", I2(0));
     }},
    {"RowHeightTooLarge",
     [](CXlTestSession& s, IDispatch* sh) { return PutOnCell(s, sh, u"RowHeight", R8(410)); }},
    {"ColumnWidthNegative",
     [](CXlTestSession& s, IDispatch* sh) { return PutOnCell(s, sh, u"ColumnWidth", R8(-1)); }},
    {"UnbalancedFormula",
     [](CXlTestSession& s, IDispatch* sh) { return PutOnCell(s, sh, u"Formula", Text(u"=SUM(A1")); }},
    {"UnknownFunction",
     [](CXlTestSession& s, IDispatch* sh) { return PutOnCell(s, sh, u"Value", Text(u"=NOSUCH(1)")); }},
    {"LinkToAnotherFile",
     [](CXlTestSession& s, IDispatch* sh) { return PutOnCell(s, sh, u"Formula", Text(u"=[other.xls]Sheet1!A1")); }},
    {"ArrayFormulaUnbalanced",
     [](CXlTestSession& s, IDispatch* sh) { return PutOnCell(s, sh, u"FormulaArray", Text(u"=(A1:A3*2")); }},
    {"AutoFillSideways", [](CXlTestSession& s, IDispatch* sh) { return AutoFill(s, sh, 2, 2, u"C3", u"D4"); }},
    {"ColourBeyondThePalette",
     [](CXlTestSession& s, IDispatch*) { return CXlTestDriver::Put(s.Book(), u"Colors", I4(0), {I2(57)}); }},
    {"ColourNoColour",
     [](CXlTestSession& s, IDispatch*) { return CXlTestDriver::Put(s.Book(), u"Colors", I4(0x1000000), {I2(1)}); }},
    {"SaveAsWithPassword",
     [](CXlTestSession& s, IDispatch*) {
         // FileName is given as well, so only the Password argument stands out.
         SXlCallResult r = CXlTestDriver::Call(s.Book(), u"SaveAs", DISPATCH_METHOD, {},
                                               {{u"Password", Text(u"secret")}, {u"FileName", Text(u"/tmp/x.xls")}});
         const HRESULT hr = r.hr;
         FreeResult(r);
         return hr;
     }},
};

// The lambda turns each parameter's name into the instance name, for example
// Calls/XlRefusal.FailsAndChangesNothing/Infinity.
INSTANTIATE_TEST_SUITE_P(Calls, XlRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(XlServer, RepeatedSheetNameIsRefused)
{
    CDispatchRef second = session.AddSheetAtEnd();
    // "SHEET1" differs from the first sheet's name only in case, and that counts as the same name.
    EXPECT_TRUE(FAILED(CXlTestDriver::Put(second.get(), u"Name", Text(u"SHEET1"))));
    EXPECT_EQ(SheetName(second.get()), u"Sheet2");
    // Renaming a sheet to its own name in other letters is accepted, since it clashes with no
    // other sheet.
    EXPECT_TRUE(SUCCEEDED(CXlTestDriver::Put(second.get(), u"Name", Text(u"sheet2"))));
    EXPECT_EQ(SheetName(second.get()), u"sheet2");
}

TEST_F(XlServer, RefusalCarriesExceptionInformation)
{
    CDispatchRef sheet = session.Sheet(1);
    CDispatchRef cell = session.Cell(sheet.get(), 1, 1);
    // An empty NumberFormat is refused as in the table, and the failure arrives as
    // DISP_E_EXCEPTION with a description that clients can show.
    SXlCallResult r = CXlTestDriver::Call(cell.get(), u"NumberFormat", DISPATCH_PROPERTYPUT, {Text(u"")});
    EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
    EXPECT_NE(r.exception.bstrDescription, nullptr);
    FreeResult(r);
}

TEST_F(XlServer, TextWithFormatAtStaysTextAndTypedTextIsRead)
{
    CDispatchRef sheet = session.Sheet(1);
    // Format "@" marks A1 as text before the value is put, so "0042" stays text.
    ASSERT_TRUE(SUCCEEDED(session.SetCellProperty(sheet.get(), 1, 1, u"NumberFormat", Text(u"@"))));
    ASSERT_TRUE(SUCCEEDED(session.SetCell(sheet.get(), 1, 1, Text(u"0042"))));
    CVariant text(ValueOf(session, sheet.get(), 1, 1));
    ASSERT_EQ(text->vt, VT_BSTR);
    EXPECT_EQ(BstrView(text->bstrVal), u"0042");
    // B1 has no text format, so the same typed text is read as the number 42.
    ASSERT_TRUE(SUCCEEDED(session.SetCell(sheet.get(), 1, 2, Text(u"0042"))));
    CVariant number(ValueOf(session, sheet.get(), 1, 2));
    ASSERT_EQ(number->vt, VT_R8);
    EXPECT_EQ(number->dblVal, 42);
    // A leading apostrophe keeps typed text text, whatever it reads as.
    for (const std::u16string typed : {u"'0042", u"'=A1", u"'TRUE", u"''quoted"}) {
        ASSERT_TRUE(SUCCEEDED(session.SetCell(sheet.get(), 1, 3, Text(typed))));
        CVariant kept(ValueOf(session, sheet.get(), 1, 3));
        ASSERT_EQ(kept->vt, VT_BSTR);
        EXPECT_EQ(BstrView(kept->bstrVal), typed.substr(1));
    }
}

// A cell holds at most 32767 characters of text; the apostrophe that keeps
// typed text text is no part of it.
TEST_F(XlServer, ACellHoldsAtMost32767CharactersOfText)
{
    // 32767 characters is the limit named above.
    const std::u16string most(32767, u'x');
    const struct {
        const char* name;
        bool textFormat;
        std::u16string put;
        bool taken;
    } cases[] = {
        {"32767 characters", false, most, true},
        {"32768 characters", false, most + u'x', false},
        {"32767 characters typed as text", false, u"'" + most, true},
        {"32768 characters typed as text", false, u"'" + most + u'x', false},
        {"32767 characters in a text cell", true, most, true},
        {"32768 characters in a text cell", true, most + u'x', false},
    };
    CDispatchRef sheet = session.Sheet(1);
    int row = 0;
    // Each case uses its own row, 1 to 6, so earlier cases cannot affect later ones.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++row;
        if (c.textFormat) {
            // The text-format cases get "@" before the value, as in the previous test.
            ASSERT_TRUE(SUCCEEDED(session.SetCellProperty(sheet.get(), row, 1, u"NumberFormat", Text(u"@"))));
        }
        EXPECT_EQ(SUCCEEDED(session.SetCell(sheet.get(), row, 1, Text(c.put))), c.taken);
        CVariant value(ValueOf(session, sheet.get(), row, 1));
        // A refused put leaves the cell empty, not truncated.
        if (!c.taken) {
            EXPECT_EQ(value->vt, VT_EMPTY);
            continue;
        }
        ASSERT_EQ(value->vt, VT_BSTR);
        // Every accepted case reads back 32767 x's: the apostrophe cases store only the text after
        // it.
        EXPECT_EQ(BstrView(value->bstrVal), most);
    }
}

TEST_F(XlServer, SelectingCellsWorksOnlyOnTheShownSheet)
{
    CDispatchRef first = session.Sheet(1);
    // Adding a sheet makes it the active one, so Sheet1 is no longer shown.
    CDispatchRef second = session.AddSheetAtEnd();
    CDispatchRef cell = session.Cell(first.get(), 2, 2);
    SXlCallResult r = CXlTestDriver::Get(cell.get(), u"Select");
    // B2 lies on Sheet1, which is not the active sheet, so selecting it fails.
    EXPECT_FALSE(r.ok());
    FreeResult(r);
    // Selecting the sheet shows it; selecting its cell then succeeds.
    r = CXlTestDriver::Get(first.get(), u"Select");
    EXPECT_TRUE(r.ok());
    FreeResult(r);
    r = CXlTestDriver::Get(cell.get(), u"Select");
    EXPECT_TRUE(r.ok());
    FreeResult(r);
}

TEST_F(XlServer, QuitDisconnectsEveryObject)
{
    CDispatchRef sheet = session.Sheet(1);
    CDispatchRef cell = session.Cell(sheet.get(), 1, 1);
    // After Quit, every object handed out earlier, cells and sheets alike, answers puts and gets
    // with RPC_E_DISCONNECTED.
    SXlCallResult r = CXlTestDriver::Call(session.App(), u"Quit", DISPATCH_METHOD);
    EXPECT_TRUE(r.ok());
    FreeResult(r);
    EXPECT_EQ(CXlTestDriver::Put(cell.get(), u"Value", R8(1)), RPC_E_DISCONNECTED);
    r = CXlTestDriver::Get(sheet.get(), u"Name");
    EXPECT_EQ(r.hr, RPC_E_DISCONNECTED);
    FreeResult(r);
}

TEST_F(XlServer, SaveAsIntoMissingFolderFails)
{
    ScratchDir dir;
    // Saving does not create folders; the missing one is still absent afterwards.
    EXPECT_TRUE(FAILED(session.SaveAs((dir.path() / "missing" / "book.xls").u16string())));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

TEST_F(XlServer, SaveAsReplacesAnExistingFileWholeAndLeavesNoTemporaryFile)
{
    ScratchDir dir;
    // The 10 bytes of 'x' are not a workbook, so a readable file afterwards shows that SaveAs
    // replaced it whole.
    const auto path = dir.Write("book.xls", std::vector<uint8_t>(10, 'x'));
    ASSERT_TRUE(SUCCEEDED(session.SetCell(session.Sheet(1).get(), 1, 1, R8(5))));
    ASSERT_TRUE(SUCCEEDED(session.SaveAs(path.u16string())));
    std::string error;
    EXPECT_TRUE(ReadXls(ReadAllBytes(path), &error)) << error;
    // The scratch folder held only book.xls beforehand, so any second entry would be something the
    // save left behind.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1u);
}

TEST_F(XlServer, FailedSaveLeavesTheExistingFileAsItWas)
{
    // The superuser ignores folder permissions, so the save would succeed and the test would prove
    // nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the superuser";
    ScratchDir dir;
    const std::vector<uint8_t> old(100, 'o');
    const auto path = dir.Write("book.xls", old);
    // With read and search permission only, no file can be created, renamed or removed in the
    // folder, so the save cannot complete.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_TRUE(FAILED(session.SaveAs(path.u16string())));
    // Write permission is restored before anything else so the folder can be emptied again;
    // reading the file needs none.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadAllBytes(path), old);
}

TEST_F(XlServer, WholeColumnAndRowFormatsAreStoredOnce)
{
    CDispatchRef sheet = session.Sheet(1);
    // Column 2 is B; ColorIndex 3 with Pattern 1 gives it a solid fill.
    CDispatchRef column(CXlTestDriver::Object(sheet.get(), u"Columns", {R8(2)}));
    CDispatchRef interior(CXlTestDriver::Object(column.get(), u"Interior"));
    ASSERT_TRUE(SUCCEEDED(CXlTestDriver::Put(interior.get(), u"ColorIndex", I2(3))));
    ASSERT_TRUE(SUCCEEDED(CXlTestDriver::Put(interior.get(), u"Pattern", I2(1))));
    CDispatchRef row(CXlTestDriver::Object(sheet.get(), u"Rows", {R8(4)}));
    CDispatchRef rowInterior(CXlTestDriver::Object(row.get(), u"Interior"));
    // Row 4 gets fill colour 6.
    ASSERT_TRUE(SUCCEEDED(CXlTestDriver::Put(rowInterior.get(), u"ColorIndex", I2(6))));
    ScratchDir dir;
    const SXlsWorkbook book = SaveAndRead(session, dir);
    ASSERT_EQ(book.sheets.size(), 1u);
    const auto& records = book.sheets[0].records;
    const auto colinfo = RecordsOf(records, 0x007D);
    // One COLINFO (0x007D) record covers the column; its first and last column fields are both 1,
    // which is B in 0-based terms.
    ASSERT_EQ(colinfo.size(), 1u);
    EXPECT_EQ(Le16(&colinfo[0].body[0]), 1);
    EXPECT_EQ(Le16(&colinfo[0].body[2]), 1);
    // 0x0208 is the ROW record: a single one, for row 4, which is 3 when 0-based.
    const auto rows = RecordsOf(records, 0x0208);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Le16(&rows[0].body[0]), 3);
    // Bit 0x80 of the row's option word at offset 12 marks a row that has a format of its own.
    EXPECT_TRUE(Le32(&rows[0].body[12]) & 0x80);
    // Only the crossing of the formatted row and column holds a cell.
    ASSERT_EQ(book.sheets[0].cells.size(), 1u);
    // {3, 1} is B4, where row 4 and column B meet.
    EXPECT_EQ(book.sheets[0].cells.begin()->first, std::make_pair(3u, 1u));
    // The column's format: solid red fill (palette 3 is BIFF colour 10).
    const auto xfs = RecordsOf(book.globals, 0x00E0);
    // The column's XF index is at offset 6 of the COLINFO body.
    const uint16_t xf = Le16(&colinfo[0].body[6]);
    ASSERT_LT(xf, xfs.size());
    // The fill pattern is the top 6 bits of the 32-bit field at offset 14; 1 is solid.
    EXPECT_EQ(Le32(&xfs[xf].body[14]) >> 26, 1u);
    // The low 7 bits at offset 18 are the pattern colour; palette entries are offset by 7 in BIFF,
    // so ColorIndex 3 becomes 10.
    EXPECT_EQ(Le16(&xfs[xf].body[18]) & 0x7F, 10);
}

// A border on whole columns or whole rows is their format: the lines of
// their first and last row (column) and between them are every cell's sides,
// and no cell is made but where a row's format meets a column's.
TEST_F(XlServer, BordersOnWholeColumnsOrRowsAreTheirFormatAndMakeNoCells)
{
    CDispatchRef sheet = session.Sheet(1);
    // Puts a thin line on each listed Borders index of the range; 1 to 4 are left, right, top and
    // bottom, and 11 the lines between columns.
    auto thinLines = [&](const std::u16string& address, std::initializer_list<int16_t> indexes) {
        CDispatchRef range = session.Range(sheet.get(), address);
        for (int16_t index : indexes) {
            CDispatchRef border(CXlTestDriver::Object(range.get(), u"Borders", {I2(index)}));
            ASSERT_EQ(CXlTestDriver::Put(border.get(), u"LineStyle", I2(1)), S_OK) << index;
        }
    };
    // Columns B and C get top and bottom lines and the line between them, but not their outer left
    // and right edges.
    thinLines(u"B:C", {3, 4, 11});
    // Row 5 gets all four edges.
    thinLines(u"5:5", {1, 2, 3, 4});
    ScratchDir dir;
    const SXlsWorkbook book = SaveAndRead(session, dir);
    const auto& records = book.sheets.at(0).records;
    // Only where the row crosses the columns do cells stand.
    std::vector<std::pair<uint32_t, uint32_t>> cells;
    for (const auto& [at, cell] : book.sheets[0].cells)
        cells.push_back(at);
    // Keys are 0-based: these are B5 and C5, where row 5 crosses the two columns.
    EXPECT_EQ(cells, (std::vector<std::pair<uint32_t, uint32_t>>{{4, 1}, {4, 2}}));
    const auto xfs = RecordsOf(book.globals, 0x00E0);
    // Left, right, top and bottom: 1 where a thin line is.
    auto sides = [&](uint16_t xf) {
        // Offset 10 of an XF body holds the line styles of the four sides, 4 bits each.
        const uint32_t border1 = Le32(&xfs.at(xf).body[10]);
        return std::array<uint32_t, 4>{border1 & 0xF, (border1 >> 4) & 0xF, (border1 >> 8) & 0xF,
                                       (border1 >> 12) & 0xF};
    };
    std::map<uint16_t, std::array<uint32_t, 4>> columns;
    // A COLINFO may cover several columns, so every column in its range is given the sides of its
    // XF.
    for (const auto& colinfo : RecordsOf(records, 0x007D))
        for (uint16_t c = Le16(&colinfo.body[0]); c <= Le16(&colinfo.body[2]); ++c)
            columns[c] = sides(Le16(&colinfo.body[6]));
    // B has no left line but a right one (the inside line); C has the left one but no right; both
    // take the top and bottom lines as every cell's sides.
    EXPECT_EQ(columns, (std::map<uint16_t, std::array<uint32_t, 4>>{{1, {0, 1, 1, 1}}, {2, {1, 0, 1, 1}}}));
    const auto rows = RecordsOf(records, 0x0208);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Le16(&rows[0].body[0]), 4);
    // The row's XF index is bits 16 to 27 of the option field at offset 12; all four of its sides
    // are thin.
    EXPECT_EQ(sides(static_cast<uint16_t>(Le32(&rows[0].body[12]) >> 16 & 0x0FFF)),
              (std::array<uint32_t, 4>{1, 1, 1, 1}));
}

TEST_F(XlServer, SaversColumnRangeFormatStaysCompact)
{
    // Range(Cells(1, 1), Cells(65535, 3)): rows 1 to 65535, not whole columns.
    CDispatchRef sheet = session.Sheet(1);
    // The corners are given bottom-right first; rows 1 to 65535 of A to C stop one short of the
    // last row, so the range is not whole columns.
    CDispatchRef range(CXlTestDriver::Object(sheet.get(), u"Range", {Text(u"$C$65535"), Text(u"$A$1")}));
    CDispatchRef font(CXlTestDriver::Object(range.get(), u"Font"));
    ASSERT_TRUE(SUCCEEDED(CXlTestDriver::Put(font.get(), u"Bold", Bool(true))));
    ASSERT_TRUE(SUCCEEDED(session.SetCell(sheet.get(), 10, 2, R8(7))));
    ScratchDir dir;
    const SXlsWorkbook book = SaveAndRead(session, dir);
    const auto& records = book.sheets[0].records;
    // Hence there are no COLINFO records: the format is written cell by cell.
    EXPECT_EQ(RecordsOf(records, 0x007D).size(), 0u);
    // One run per row, the value's row split around it.
    EXPECT_EQ(RecordsOf(records, 0x00BE).size() + RecordsOf(records, 0x0201).size(), 65535u + 1);
    // Every cell of the range is stored, the number cell B10 among them: 65535 rows times 3.
    EXPECT_EQ(book.sheets[0].cells.size(), 65535u * 3);
}

TEST_F(XlServer, InsideLinesAreSidesOfTheCellsOnBothOfTheirSides)
{
    // B2:D4: a thin line between the columns, a medium one between the
    // rows, nothing round the edge.
    CDispatchRef sheet = session.Sheet(1);
    CDispatchRef block = session.Range(sheet.get(), u"B2:D4");
    // Index 11 is the lines between columns; 12 is those between rows.
    CDispatchRef vertical(CXlTestDriver::Object(block.get(), u"Borders", {I2(11)}));
    ASSERT_EQ(CXlTestDriver::Put(vertical.get(), u"LineStyle", I2(1)), S_OK);
    CDispatchRef horizontal(CXlTestDriver::Object(block.get(), u"Borders", {I2(12)}));
    // Setting only Weight, with -4138 for medium, is enough to draw the inside horizontal lines.
    ASSERT_EQ(CXlTestDriver::Put(horizontal.get(), u"Weight", I2(-4138)), S_OK);
    ScratchDir dir;
    const SXlsWorkbook book = SaveAndRead(session, dir);
    const auto xfs = RecordsOf(book.globals, 0x00E0);
    // Left, right, top and bottom line styles of a cell, 0-based.
    auto sides = [&](uint32_t row, uint32_t col) {
        const SXlsCell& cell = book.sheets[0].cells.at({row, col});
        const uint32_t border1 = Le32(&xfs.at(cell.xf).body[10]);
        return std::array<uint32_t, 4>{border1 & 0xF, (border1 >> 4) & 0xF, (border1 >> 8) & 0xF,
                                       (border1 >> 12) & 0xF};
    };
    constexpr uint32_t kThin = 1;
    constexpr uint32_t kMedium = 2;
    // Rows and columns 1 to 3 are B2:D4 in 0-based terms; an edge cell has no line on its outer
    // side, so B2 (1, 1) has only a thin right and a medium bottom line.
    for (uint32_t row = 1; row <= 3; ++row) {
        for (uint32_t col = 1; col <= 3; ++col) {
            SCOPED_TRACE(std::to_string(row) + " " + std::to_string(col));
            const std::array<uint32_t, 4> expected{col > 1 ? kThin : 0, col < 3 ? kThin : 0, row > 1 ? kMedium : 0,
                                                   row < 3 ? kMedium : 0};
            EXPECT_EQ(sides(row, col), expected);
        }
    }
}

TEST_F(XlServer, CellFormatsReachTheXfAndFontRecords)
{
    CDispatchRef sheet = session.Sheet(1);
    CDispatchRef cell = session.Cell(sheet.get(), 2, 2);
    CDispatchRef font(CXlTestDriver::Object(cell.get(), u"Font"));
    ASSERT_TRUE(SUCCEEDED(CXlTestDriver::Put(font.get(), u"Name", Text(u"Courier New"))));
    ASSERT_TRUE(SUCCEEDED(CXlTestDriver::Put(font.get(), u"Bold", Bool(true))));
    ASSERT_TRUE(SUCCEEDED(CXlTestDriver::Put(font.get(), u"Underline", Bool(true))));
    ASSERT_TRUE(SUCCEEDED(CXlTestDriver::Put(font.get(), u"ColorIndex", I2(5))));
    ASSERT_TRUE(SUCCEEDED(CXlTestDriver::Put(font.get(), u"Size", I2(14))));
    // Borders index 2 is the right edge, given a thin line in palette colour 3.
    CDispatchRef border(CXlTestDriver::Object(cell.get(), u"Borders", {I2(2)}));
    ASSERT_TRUE(SUCCEEDED(CXlTestDriver::Put(border.get(), u"LineStyle", I2(1))));
    ASSERT_TRUE(SUCCEEDED(CXlTestDriver::Put(border.get(), u"ColorIndex", I2(3))));
    CDispatchRef interior(CXlTestDriver::Object(cell.get(), u"Interior"));
    ASSERT_TRUE(SUCCEEDED(CXlTestDriver::Put(interior.get(), u"ColorIndex", I2(6))));
    // -4125 and -4105 are read back below as a 50% grey pattern in the automatic colour.
    ASSERT_TRUE(SUCCEEDED(CXlTestDriver::Put(interior.get(), u"Pattern", I2(-4125))));
    ASSERT_TRUE(SUCCEEDED(CXlTestDriver::Put(interior.get(), u"PatternColorIndex", I2(-4105))));
    ScratchDir dir;
    const SXlsWorkbook book = SaveAndRead(session, dir);
    const SXlsCell& written = book.sheets[0].cells.at({1, 1});
    const auto xfs = RecordsOf(book.globals, 0x00E0);
    ASSERT_LT(written.xf, xfs.size());
    const auto& xf = xfs[written.xf].body;
    const auto fonts = RecordsOf(book.globals, 0x0031);
    // The XF's first 2 bytes are its font index.
    const uint16_t fontIndex = Le16(&xf[0]);
    ASSERT_GE(fontIndex, 5); // BIFF has no font 4
    // Font indexes skip 4, so an index i from 5 on names the record at position i - 1.
    const auto& f = fonts[fontIndex - 1].body;
    // Heights are in twentieths of a point: 14 pt is 280.
    EXPECT_EQ(Le16(&f[0]), 280);      // 14 pt
    // Palette entries shift by 7, so ColorIndex 5 is stored as 12.
    EXPECT_EQ(Le16(&f[4]), 5 + 7);    // palette 5
    EXPECT_EQ(Le16(&f[6]), 700);      // bold
    EXPECT_EQ(f[10], 1);              // single underline
    // The name starts at offset 16 and, for this plain text, compares equal to single-byte
    // characters.
    EXPECT_EQ(std::string(f.begin() + 16, f.end()), "Courier New");
    const uint32_t border1 = Le32(&xf[10]);
    EXPECT_EQ((border1 >> 4) & 0xF, 1u);     // right: thin
    // The right line's colour is bits 23 to 29 of the border field; palette 3 is stored as 10.
    EXPECT_EQ((border1 >> 23) & 0x7F, 10u);  // right colour: palette 3
    EXPECT_EQ(border1 & 0xF, 0u);            // left untouched
    EXPECT_EQ(Le32(&xf[14]) >> 26, 2u);      // 50% grey
    EXPECT_EQ(Le16(&xf[18]) & 0x7F, 0x40);   // pattern in automatic colour
    EXPECT_EQ((Le16(&xf[18]) >> 7) & 0x7F, 6 + 7); // over palette 6
}

// The Normal style's font is the standard font: the font of every cell that
// sets none of its own.
TEST_F(XlServer, TheNormalStylesFontIsTheStandardFont)
{
    CDispatchRef sheet = session.Sheet(1);
    ASSERT_TRUE(SUCCEEDED(session.SetCell(sheet.get(), 1, 1, R8(1))));
    CDispatchRef own = session.Cell(sheet.get(), 2, 1);
    CDispatchRef ownFont(CXlTestDriver::Object(own.get(), u"Font"));
    ASSERT_TRUE(SUCCEEDED(CXlTestDriver::Put(ownFont.get(), u"Name", Text(u"Arial"))));
    ASSERT_TRUE(SUCCEEDED(CXlTestDriver::Put(ownFont.get(), u"Bold", Bool(true))));
    // Style names are matched regardless of case, so "normal" finds the Normal style.
    CDispatchRef normal(CXlTestDriver::Object(session.Book(), u"Styles", {Text(u"normal")}));
    CDispatchRef font(CXlTestDriver::Object(normal.get(), u"Font"));
    ASSERT_TRUE(SUCCEEDED(CXlTestDriver::Put(font.get(), u"Name", Text(u"Verdana"))));
    ASSERT_TRUE(SUCCEEDED(CXlTestDriver::Put(font.get(), u"Size", I2(9))));
    // A2's own font name stays Arial after the Normal style's font changes.
    SXlCallResult name = CXlTestDriver::Get(ownFont.get(), u"Name");
    EXPECT_EQ(std::u16string(BstrView(name.value.bstrVal)), u"Arial");
    FreeResult(name);
    // A "Heading 1" style is refused.
    EXPECT_FALSE(CXlTestDriver::Get(session.Book(), u"Styles", {Text(u"Heading 1")}).ok());
    ScratchDir dir;
    const SXlsWorkbook book = SaveAndRead(session, dir);
    const auto fonts = RecordsOf(book.globals, 0x0031);
    ASSERT_FALSE(fonts.empty());
    // The first FONT record is the standard font: 9 pt is 180.
    EXPECT_EQ(Le16(&fonts[0].body[0]), 180); // 9 pt
    EXPECT_EQ(std::string(fonts[0].body.begin() + 16, fonts[0].body.end()), "Verdana");
    const auto xfs = RecordsOf(book.globals, 0x00E0);
    // A1 set no font, so its XF uses font 0, the standard one; A2's XF points to another font.
    EXPECT_EQ(Le16(&xfs[book.sheets[0].cells.at({0, 0}).xf].body[0]), 0);
    EXPECT_NE(Le16(&xfs[book.sheets[0].cells.at({1, 0}).xf].body[0]), 0);
}

TEST_F(XlServer, TheDateSystemIsTheWorkbooksDate1904)
{
    // A new workbook starts in the 1900 date system, with Date1904 false.
    SXlCallResult before = CXlTestDriver::Get(session.Book(), u"Date1904");
    ASSERT_EQ(before.value.vt, VT_BOOL);
    EXPECT_EQ(before.value.boolVal, VARIANT_FALSE);
    ASSERT_TRUE(SUCCEEDED(CXlTestDriver::Put(session.Book(), u"Date1904", Bool(true))));
    SXlCallResult after = CXlTestDriver::Get(session.Book(), u"Date1904");
    EXPECT_EQ(after.value.boolVal, VARIANT_TRUE);
    ScratchDir dir;
    const SXlsWorkbook book = SaveAndRead(session, dir);
    // 0x0022 is the DATEMODE record; 1 marks the 1904 system.
    const auto dateModes = RecordsOf(book.globals, 0x0022);
    ASSERT_EQ(dateModes.size(), 1u);
    EXPECT_EQ(Le16(dateModes[0].body.data()), 1);
}

// Colors(Index) is an entry of the workbook's palette; a palette of its own
// is saved as a PALETTE record of all 56 entries, red, green, blue each.
TEST_F(XlServer, TheWorkbooksColoursAreItsPalette)
{
    // Colors takes a palette index; index 1 is black, which is 0.
    SXlCallResult black = CXlTestDriver::Get(session.Book(), u"Colors", {I2(1)});
    ASSERT_EQ(black.value.vt, VT_I4);
    EXPECT_EQ(black.value.lVal, 0);
    // The new value goes in as I4(0x800000), with the index as the argument; reading it back gives
    // the same long.
    ASSERT_TRUE(SUCCEEDED(CXlTestDriver::Put(session.Book(), u"Colors", I4(0x800000), {I2(2)})));
    SXlCallResult navy = CXlTestDriver::Get(session.Book(), u"Colors", {I2(2)});
    EXPECT_EQ(navy.value.lVal, 0x800000);
    ScratchDir dir;
    const SXlsWorkbook book = SaveAndRead(session, dir);
    const auto palettes = RecordsOf(book.globals, 0x0092);
    ASSERT_EQ(palettes.size(), 1u);
    const std::vector<uint8_t>& body = palettes[0].body;
    // The body is a 2-byte count, then 56 entries of red, green, blue and one unused byte.
    ASSERT_EQ(body.size(), 2u + 56 * 4);
    EXPECT_EQ(Le16(body.data()), 56);
    const std::vector<uint8_t> first(body.begin() + 2, body.begin() + 10);
    // Entry 1 stays black; entry 2, 0x800000, splits low byte first into red 0, green 0, blue
    // 0x80.
    EXPECT_EQ(first, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0x80, 0}));
}

std::u16string FormulaOf(CXlTestSession& s, IDispatch* sheet, int row, int col)
{
    CDispatchRef cell = s.Cell(sheet, row, col);
    SXlCallResult r = CXlTestDriver::Get(cell.get(), u"Formula");
    std::u16string text = r.ok() && r.value.vt == VT_BSTR ? std::u16string(BstrView(r.value.bstrVal)) : u"<none>";
    FreeResult(r);
    return text;
}

TEST_F(XlServer, FormulasAreStoredToCalculateOnLoad)
{
    CDispatchRef sheet = session.Sheet(1);
    // The formula keeps its spacing when read back.
    ASSERT_TRUE(SUCCEEDED(session.SetCellProperty(sheet.get(), 1, 3, u"Formula", Text(u"=SUM( A1, B1 )"))));
    EXPECT_EQ(FormulaOf(session, sheet.get(), 1, 3), u"=SUM( A1, B1 )");
    CVariant value(ValueOf(session, sheet.get(), 1, 3));
    EXPECT_EQ(value->vt, VT_EMPTY); // never calculated here
    ASSERT_TRUE(SUCCEEDED(session.SetCell(sheet.get(), 1, 1, R8(2.5))));
    // A plain number's Formula reads as its text: 2.5 reads as "2.5".
    EXPECT_EQ(FormulaOf(session, sheet.get(), 1, 1), u"2.5");
    ScratchDir dir;
    const SXlsWorkbook book = SaveAndRead(session, dir);
    const SXlsCell& cell = book.sheets[0].cells.at({0, 2});
    ASSERT_EQ(cell.kind, SXlsCell::Formula);
    // Bit 0x0001 of the FORMULA options is set, which the test's name ties to calculating on load.
    EXPECT_EQ(cell.formulaOptions & 0x0001, 1);
    // The parsed tokens for this formula are fixed byte for byte, independent of its spacing.
    const std::vector<uint8_t> tokens{0x24, 0, 0, 0, 0xC0, 0x24, 0, 0, 1, 0xC0, 0x42, 2, 4, 0};
    EXPECT_EQ(cell.tokens, tokens);
}

TEST_F(XlServer, AutoFillShiftsRelativeReferencesDownAndAcross)
{
    CDispatchRef sheet = session.Sheet(1);
    // The saver's two-dimensional fill: down the first column, then each
    // row across from its own first cell.
    ASSERT_TRUE(SUCCEEDED(session.SetCellProperty(sheet.get(), 2, 1, u"Formula", Text(u"=A1*2+$A$1"))));
    // A2 is first filled down to A5; the loop then puts the formula back in each of A2:A5 and
    // fills each row across to C.
    ASSERT_TRUE(SUCCEEDED(AutoFill(session, sheet.get(), 2, 1, u"$A$2", u"$A$5")));
    for (int row = 2; row <= 5; ++row) {
        ASSERT_TRUE(SUCCEEDED(session.SetCellProperty(sheet.get(), row, 1, u"Formula", Text(u"=A1*2+$A$1"))));
        // Rows 2 to 5 are single digits, so one character, '0' + row, names the row in both
        // addresses.
        ASSERT_TRUE(SUCCEEDED(AutoFill(session, sheet.get(), row, 1, u"$A$" + std::u16string(1, char16_t(u'0' + row)),
                                       u"$C$" + std::u16string(1, char16_t(u'0' + row)))));
    }
    EXPECT_EQ(FormulaOf(session, sheet.get(), 2, 1), u"=A1*2+$A$1");
    // Filling across two columns moves A1 to C1, while $A$1 stays as it is.
    EXPECT_EQ(FormulaOf(session, sheet.get(), 2, 3), u"=C1*2+$A$1");
    // B5 copies A5, whose formula was put back to =A1*2+$A$1, shifted one column: B1.
    EXPECT_EQ(FormulaOf(session, sheet.get(), 5, 2), u"=B1*2+$A$1");
    ScratchDir dir;
    const SXlsWorkbook book = SaveAndRead(session, dir);
    const SXlsCell& cell = book.sheets[0].cells.at({4, 2});
    // The stored tokens of C5, fixed byte for byte.
    const std::vector<uint8_t> tokens{0x44, 0, 0, 2, 0xC0, 0x1E, 2, 0, 0x05, 0x44, 0, 0, 0, 0, 0x03};
    EXPECT_EQ(cell.tokens, tokens);
}

TEST_F(XlServer, AutoFillUpwardRunsReferencesOffTheSheetIntoRefErrors)
{
    CDispatchRef sheet = session.Sheet(1);
    ASSERT_TRUE(SUCCEEDED(session.SetCellProperty(sheet.get(), 3, 1, u"Formula", Text(u"=A2"))));
    // Filling A3 up through A1 moves the reference up one row per step, so A2 gets =A1 and A1
    // would refer to a row 0, which does not exist.
    ASSERT_TRUE(SUCCEEDED(AutoFill(session, sheet.get(), 3, 1, u"$A$1", u"$A$3")));
    EXPECT_EQ(FormulaOf(session, sheet.get(), 2, 1), u"=A1");
    EXPECT_EQ(FormulaOf(session, sheet.get(), 1, 1), u"=#REF!");
}

TEST_F(XlServer, FormulaArrayWritesExpTokensAndOneArrayRecord)
{
    CDispatchRef sheet = session.Sheet(1);
    CDispatchRef range(CXlTestDriver::Object(sheet.get(), u"Range", {Text(u"C1:C3")}));
    // One put makes C1:C3 a single array formula.
    ASSERT_TRUE(SUCCEEDED(CXlTestDriver::Put(range.get(), u"FormulaArray", Text(u"=A1:A3*2"))));
    // Part of an array cannot be changed on its own.
    EXPECT_TRUE(FAILED(session.SetCell(sheet.get(), 2, 3, R8(1))));
    ScratchDir dir;
    const SXlsWorkbook book = SaveAndRead(session, dir);
    const auto& records = book.sheets[0].records;
    const auto arrays = RecordsOf(records, 0x0221);
    ASSERT_EQ(arrays.size(), 1u);
    // The ARRAY body starts with the first and last row (0 to 2), then the first and last column
    // as single bytes (2, which is C).
    EXPECT_EQ(Le16(&arrays[0].body[0]), 0);
    EXPECT_EQ(Le16(&arrays[0].body[2]), 2);
    EXPECT_EQ(arrays[0].body[4], 2);
    EXPECT_EQ(arrays[0].body[5], 2);
    const std::vector<uint8_t> arrayTokens{0x65, 0, 0, 2, 0, 0, 0xC0, 0, 0xC0, 0x1E, 2, 0, 0x05};
    // The tokens start at offset 14, after the area, the option word, a 4-byte field and the token
    // length.
    EXPECT_EQ(std::vector<uint8_t>(arrays[0].body.begin() + 14, arrays[0].body.end()), arrayTokens);
    for (uint32_t row = 0; row < 3; ++row) {
        const SXlsCell& cell = book.sheets[0].cells.at({row, 2});
        // Every cell of the array holds the same Exp tokens.
        const std::vector<uint8_t> exp{0x01, 0, 0, 2, 0};
        EXPECT_EQ(cell.tokens, exp);
    }
    // The ARRAY record follows the FORMULA record of the array's first cell.
    for (size_t i = 0; i + 1 < records.size(); ++i) {
        if (records[i + 1].type == 0x0221) {
            EXPECT_EQ(records[i].type, 0x0006);
        }
    }
}

TEST_F(XlServer, ThreeDimensionalReferencesWriteSupbookAndExternsheet)
{
    CDispatchRef first = session.Sheet(1);
    CDispatchRef second = session.AddSheetAtEnd();
    // A sheet name with a space must be quoted in formulas, as in 'Data 2'!B2.
    ASSERT_TRUE(SUCCEEDED(CXlTestDriver::Put(second.get(), u"Name", Text(u"Data 2"))));
    ASSERT_TRUE(SUCCEEDED(session.SetCellProperty(first.get(), 1, 1, u"Formula", Text(u"='Data 2'!B2*2"))));
    ScratchDir dir;
    const SXlsWorkbook book = SaveAndRead(session, dir);
    const auto supbooks = RecordsOf(book.globals, 0x01AE);
    ASSERT_EQ(supbooks.size(), 1u);
    // One SUPBOOK (0x01AE) describes this workbook's own 2 sheets; 0x0401 marks it as the internal
    // one.
    EXPECT_EQ(Le16(&supbooks[0].body[0]), 2);
    EXPECT_EQ(Le16(&supbooks[0].body[2]), 0x0401);
    ASSERT_EQ(book.externSheets.size(), 1u);
    // Each EXTERNSHEET entry is a supbook index, then the first and last sheet: supbook 0, sheets
    // 1 to 1, the second sheet.
    EXPECT_EQ(book.externSheets[0], (std::vector<uint16_t>{0, 1, 1}));
}

} // namespace

// Tokens and array data together must fit one FORMULA record (8224 bytes):
// a formula that would not is refused when it is put, and the workbook
// still saves.
TEST_F(XlServer, AFormulaTooLargeForItsRecordIsRefused)
{
    // Builds =SUM({1;1;...}) with 799 numbers, then appends "+1" terms times.
    auto formula = [](int terms) {
        std::u16string text = u"=SUM({1";
        for (int k = 1; k < 799; ++k)
            text += u";1";
        text += u"})";
        for (int k = 0; k < terms; ++k)
            text += u"+1";
        return text;
    };
    CDispatchRef sheet = session.Sheet(1);
    // A column of 799 numbers: 7194 bytes of array data; 200 more terms:
    // 812 bytes of tokens, a record of 8028 bytes. 300 terms: 8428 bytes.
    EXPECT_TRUE(SUCCEEDED(session.SetCellProperty(sheet.get(), 1, 1, u"Formula", Text(formula(200)))));
    // The larger formula is refused for A2, which is then never stored.
    EXPECT_FALSE(SUCCEEDED(session.SetCellProperty(sheet.get(), 2, 1, u"Formula", Text(formula(300)))));
    CDispatchRef range(CXlTestDriver::Object(sheet.get(), u"Range", {Text(u"C1:C1")}));
    // The same text as an array formula on C1 is refused too.
    EXPECT_FALSE(SUCCEEDED(CXlTestDriver::Put(range.get(), u"FormulaArray", Text(formula(300)))));
    ScratchDir dir;
    const SXlsWorkbook book = SaveAndRead(session, dir);
    ASSERT_EQ(book.sheets.size(), 1u);
    EXPECT_EQ(book.sheets[0].cells.at({0, 0}).kind, SXlsCell::Formula);
    // A1, with the accepted formula, is stored; A2 is not.
    EXPECT_EQ(book.sheets[0].cells.count({1, 0}), 0u);
}

// A workbook holds up to 32767 sheets (the most a 2-byte sheet index counts);
// Sheets.Add past that is refused.
TEST_F(XlServer, SheetsReachTheTwoByteIndexLimit)
{
    CDispatchRef sheets(CXlTestDriver::Object(session.Book(), u"Sheets"));
    // Adds 1000 sheets per call; starting from one sheet, the count goes 1, 1001, ..., 32001, when
    // add = 32767 - 32001 = 766 reaches 32767.
    for (int count = 1; count < 32767; count += 1000) {
        const int add = std::min(1000, 32767 - count);
        // Add is called as a get with only the named Count argument.
        SXlCallResult r = CXlTestDriver::Call(sheets.get(), u"Add", DISPATCH_PROPERTYGET, {}, {{u"Count", I4(add)}});
        ASSERT_TRUE(r.ok()) << count;
        FreeResult(r);
    }
    EXPECT_EQ(session.SheetCount(), 32767);
    CDispatchRef last = session.Sheet(32767);
    EXPECT_TRUE(last);
    // One more sheet through the same Add is refused, and the count stays where it was.
    SXlCallResult refused = CXlTestDriver::Call(sheets.get(), u"Add", DISPATCH_PROPERTYGET);
    EXPECT_FALSE(refused.ok());
    FreeResult(refused);
    EXPECT_EQ(session.SheetCount(), 32767);
}
