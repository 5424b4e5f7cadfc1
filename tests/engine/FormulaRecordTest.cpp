/*
 * Tests CExcelRecordFormula, the parsed FORMULA record, built from byte bodies that ByteBuilder
 * lays out field by field. It covers the cell fields, the typed cached result and its display
 * text, and the raw token data. It also covers the STRING, SHRFMLA and ARRAY bodies attached after
 * construction through setters. Formula text rendered from the tokens must be cached and come back
 * whole when several threads ask at once. A shared-formula member renders its text through the
 * record of the formula's first cell.
 */
#include "ByteBuilder.h"
#include "CExcelRecordFormula.h"
#include "CExcelWorkBook.h"
#include "ParseState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// A FORMULA body: row 2, column 3, XF 15, the 8 result bytes, option flags,
// 4 unused bytes, then the token data (16-bit length and tokens).
std::vector<uint8_t> FormulaBody(const std::vector<uint8_t>& result, const std::vector<uint8_t>& tokens = {})
{
    // Six bytes of cell fields, eight result bytes, two option bytes and four reserved bytes make
    // 20 bytes before any token data. That is the size FieldsTokensAndCounter asserts for a body
    // without tokens.
    return ByteBuilder{}.u16(2).u16(3).u16(15).bytes(result).u16(0x0008).u32(0).bytes(tokens);
}

CExcelRecordFormula Make(const std::vector<uint8_t>& body)
{
    return CExcelRecordFormula(body.data(), static_cast<uint32_t>(body.size()));
}

} // namespace

TEST(FormulaRecord, TypedResultsAndNumbers)
{
    struct Case {
        std::vector<uint8_t> result;
        int kind;
        const char16_t* text;
    };
    // Rows whose last two result bytes are FF FF take their kind from the first byte: 1 with TRUE
    // or FALSE from the third byte, 2 with an error text, 3 for an empty result, 0 for a string.
    // Any other first byte, or no FF FF marker, makes the eight bytes a double, kind 4. A string
    // result with no STRING body set renders empty.
    const Case cases[] = {
        {{0x01, 0, 0x01, 0, 0, 0, 0xFF, 0xFF}, 1, u"TRUE"},
        {{0x01, 0, 0x00, 0, 0, 0, 0xFF, 0xFF}, 1, u"FALSE"},
        {{0x02, 0, 0x07, 0, 0, 0, 0xFF, 0xFF}, 2, u"#DIV/0!"},
        {{0x02, 0, 0x2A, 0, 0, 0, 0xFF, 0xFF}, 2, u"#N/A"},
        {{0x03, 0, 0x00, 0, 0, 0, 0xFF, 0xFF}, 3, u""},
        {{0x00, 0, 0x00, 0, 0, 0, 0xFF, 0xFF}, 0, u""},   // string without STRING record
        {{0x09, 0, 0x00, 0, 0, 0, 0xFF, 0xFF}, 4, u""}, // unknown type byte: a number
        {{0x01, 0, 0x01, 0, 0, 0, 0xFF, 0xFE}, 4, u""}, // no FF FF marker: a number
        {ByteBuilder{}.f64(1.5).data(), 4, u"1.5"},
        {ByteBuilder{}.f64(-1e20).data(), 4, u"-1E+20"},
    };
    for (const Case& c : cases) {
        const auto body = FormulaBody(c.result);
        const CExcelRecordFormula formula = Make(body);
        EXPECT_EQ(formula.GetResultKind(), c.kind);
        // Kind 4 rows built from raw typed bytes hold arbitrary double bits, so only their kind is
        // compared here. The -1e20 row is checked on its own below.
        if (c.kind != 4) {
            EXPECT_EQ(formula.GetValueText(nullptr), c.text);
        }
    }
    const auto body = FormulaBody(ByteBuilder{}.f64(-1e20).data());
    // -1e20 reads back exactly through GetNumber and renders in exponent form without a workbook.
    EXPECT_EQ(Make(body).GetNumber(), -1e20);
    EXPECT_EQ(Make(body).GetValueText(nullptr), u"-1E+20");
}

TEST(FormulaRecord, FieldsTokensAndCounter)
{
    // The parse counters are global. They are cleared first so that the single construction below
    // reads as 1, and cleared again at the end so that later tests start from zero.
    ResetParseCounters();
    // =A1+1: tRefV A1 (relative), tInt 1, tAdd
    const std::vector<uint8_t> tokens = ByteBuilder{}.u16(9).u8(0x44).u16(0).u16(0xC000).u8(0x1E).u16(1).u8(0x03);
    const auto body = FormulaBody(ByteBuilder{}.f64(2.0).data(), tokens);
    const CExcelRecordFormula formula = Make(body);
    EXPECT_EQ(g_nFormulaCells.load(), 1);
    EXPECT_EQ(formula.GetRow(), 2);
    EXPECT_EQ(formula.GetColumn(), 3);
    EXPECT_EQ(formula.GetXF(), 15);
    EXPECT_EQ(formula.GetOptionFlags(), 8);
    // tokens holds 11 bytes, the 16-bit count 9 and the 9 token bytes. Both getters return all of
    // it, count field included.
    EXPECT_EQ(formula.GetTokenLength(), tokens.size());
    EXPECT_EQ(formula.GetTokens(), tokens);

    const auto bare = FormulaBody(ByteBuilder{}.f64(2.0).data());
    ASSERT_EQ(bare.size(), 20u);
    // A body ending right after the reserved bytes has no token data. The record reports length 0
    // and an empty vector.
    EXPECT_EQ(Make(bare).GetTokenLength(), 0u);
    EXPECT_TRUE(Make(bare).GetTokens().empty());
    ResetParseCounters();
}

TEST(FormulaRecord, StringResultFromTheStringRecord)
{
    const std::vector<uint8_t> stringResult = {0x00, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    struct Case {
        std::vector<uint8_t> body;
        const char16_t* text;
    };
    // STRING bodies hold a 16-bit character count and a flags byte. Flag 0 reads one byte per
    // character (E9 gives é) and flag 1 reads UTF-16. A count beyond the body stops at its end,
    // wide text stops at a NUL, and a body with no flags byte gives empty text.
    const Case cases[] = {
        {ByteBuilder{}.u16(3).u8(0).ascii("ABC"), u"ABC"},
        {ByteBuilder{}.u16(3).u8(1).utf16(u"ABC"), u"ABC"},
        {ByteBuilder{}.u16(2).u8(1).utf16(u"\u00e9\u4e2d"), u"\u00e9\u4e2d"},
        {ByteBuilder{}.u16(3).u8(0).ascii("\xe9\x41\x42"), u"\u00e9AB"},
        {ByteBuilder{}.u16(50).u8(0).ascii("AB"), u"AB"},        // count beyond the body
        {ByteBuilder{}.u16(9).u8(1).utf16(u"AB").u16(0).utf16(u"CD"), u"AB"}, // wide text ends at NUL
        {ByteBuilder{}.u16(0).u8(0), u""},
        {ByteBuilder{}.u16(5), u""},                              // no flags byte
    };
    for (const Case& c : cases) {
        const auto body = FormulaBody(stringResult);
        CExcelRecordFormula formula = Make(body);
        // The STRING body is attached after construction. The same record then answers both
        // GetString and GetValueText with that text.
        formula.SetString(c.body.data(), static_cast<uint32_t>(c.body.size()));
        EXPECT_EQ(formula.GetString(), c.text);
        EXPECT_EQ(formula.GetValueText(nullptr), c.text);
    }
}

TEST(FormulaRecord, CompanionRanges)
{
    const auto body = FormulaBody(ByteBuilder{}.f64(0).data());
    CExcelRecordFormula plain = Make(body);
    EXPECT_EQ(plain.GetArray(), nullptr);
    EXPECT_EQ(plain.GetSharedFormula(), nullptr);
    // With no companion set, both pointers are null and all eight range getters return 0, so their
    // sum is 0.
    EXPECT_EQ(plain.GetArrayFirstRow() + plain.GetArrayLastRow() + plain.GetArrayFirstColumn() +
                  plain.GetArrayLastColumn() + plain.GetSharedFirstRow() + plain.GetSharedLastRow() +
                  plain.GetSharedFirstColumn() + plain.GetSharedLastColumn(),
              0);

    // SHRFMLA: rows 4-90, columns 2-3, reserved, use count, token data
    const std::vector<uint8_t> shared = ByteBuilder{}.u16(4).u16(90).u8(2).u8(3).u8(0).u8(5).u16(3).u8(0x1E).u16(7);
    // SHRFMLA and ARRAY bodies start with the same range layout: 16-bit first and last row, then
    // 8-bit first and last column. Each setter fills only its own range and leaves the other
    // companion null.
    CExcelRecordFormula withShared = Make(body);
    withShared.SetSharedFormula(shared.data(), static_cast<uint32_t>(shared.size()));
    ASSERT_NE(withShared.GetSharedFormula(), nullptr);
    EXPECT_EQ(withShared.GetSharedFirstRow(), 4);
    EXPECT_EQ(withShared.GetSharedLastRow(), 90);
    EXPECT_EQ(withShared.GetSharedFirstColumn(), 2);
    EXPECT_EQ(withShared.GetSharedLastColumn(), 3);
    EXPECT_EQ(withShared.GetArray(), nullptr);

    const std::vector<uint8_t> array = ByteBuilder{}.u16(1).u16(2).u8(0).u8(255).u16(0).u32(0).u16(0);
    CExcelRecordFormula withArray = Make(body);
    withArray.SetArray(array.data(), static_cast<uint32_t>(array.size()));
    EXPECT_EQ(withArray.GetArrayFirstRow(), 1);
    EXPECT_EQ(withArray.GetArrayLastRow(), 2);
    EXPECT_EQ(withArray.GetArrayFirstColumn(), 0);
    // Column 255 shows the last-column byte is read unsigned.
    EXPECT_EQ(withArray.GetArrayLastColumn(), 255);
    EXPECT_EQ(withArray.GetSharedFormula(), nullptr);
}

TEST(FormulaRecord, NumberResultWithTheWorkbookUsesTheCellsBuiltInFormat)
{
    CExcelWorkBook book;
    // The XF records are added in order, so XF indexes 0, 1 and 2 carry formats 0, 2 and 10, the
    // second 16-bit field of each XF body.
    for (uint16_t format : {0, 2, 10}) { // General, 0.00, 0.00%
        const std::vector<uint8_t> xf = ByteBuilder{}.u16(0).u16(format).fill(16, 0);
        book.AddXF(new CExcelRecordWBXF(xf.data()));
    }
    struct Case {
        uint16_t xf;
        double value;
        const char16_t* text;
    };
    // A number result takes its XF's format: 1.5 under format 2 gives 1.50, and 0.125 under format
    // 10 gives 12.50%. XF 9 is past the three added and falls back to General text.
    for (const Case c : {Case{0, 1.5, u"1.5"}, Case{1, 1.5, u"1.50"}, Case{2, 0.125, u"12.50%"}, Case{9, 2.0, u"2"}}) {
        const auto body = ByteBuilder{}.u16(0).u16(0).u16(c.xf).f64(c.value).u16(0).u32(0).data();
        EXPECT_EQ(Make(body).GetValueText(&book), c.text) << c.xf;
    }
}

TEST(FormulaRecord, FormulaTextIsRenderedOnceAndCached)
{
    CExcelWorkBook book;
    CExcelWorkSheet sheet;
    // =A1+1: tRefV A1 (relative row and column), tInt 1, tAdd
    const std::vector<uint8_t> tokens = ByteBuilder{}.u16(9).u8(0x44).u16(0).u16(0xC000).u8(0x1E).u16(1).u8(0x03);
    const auto body = FormulaBody(ByteBuilder{}.f64(2.0).data(), tokens);
    CExcelRecordFormula formula = Make(body);
    // Asking twice must give the same text.
    EXPECT_EQ(formula.GetFormulaText(nullptr, &book, &sheet), u"A1+1");
    EXPECT_EQ(formula.GetFormulaText(nullptr, &book, &sheet), u"A1+1");

    const auto bare = FormulaBody(ByteBuilder{}.f64(2.0).data());
    CExcelRecordFormula empty = Make(bare);
    // A record with no token data keeps answering empty text on repeat calls.
    EXPECT_EQ(empty.GetFormulaText(nullptr, &book, &sheet), u"");
    EXPECT_EQ(empty.GetFormulaText(nullptr, &book, &sheet), u"");
}

// The preview's formula bar and a save may ask for one record's text at the
// same moment: every caller gets the whole text.
TEST(FormulaRecord, FormulaTextAskedFromSeveralThreadsAtOnce)
{
    CExcelWorkBook book;
    CExcelWorkSheet sheet;
    // A string constant long enough that its text lives on the heap.
    const std::string constant(40, 'x');
    const std::vector<uint8_t> tokens =
        ByteBuilder{}.u16(static_cast<uint16_t>(constant.size() + 3)).u8(0x17).u8(40).u8(0).ascii(constant.c_str());
    const auto body = FormulaBody(ByteBuilder{}.f64(2.0).data(), tokens);
    const std::u16string expected = u"\"" + std::u16string(40, u'x') + u"\"";
    // Each of the 2000 records is new, so every thread's first pass over them races to render and
    // cache each text. Each thread writes only its own result vector, so the records' cached texts
    // are the only shared state.
    constexpr int kRecords = 2000;
    constexpr int kThreads = 4;
    std::vector<std::unique_ptr<CExcelRecordFormula>> records;
    for (int n = 0; n < kRecords; ++n)
        records.push_back(std::make_unique<CExcelRecordFormula>(body.data(), static_cast<uint32_t>(body.size())));
    std::atomic<int> ready{0};
    std::vector<std::vector<std::u16string>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            // The busy wait holds every thread until all four have started, so their first
            // GetFormulaText calls overlap.
            while (ready.load() < kThreads) {
            }
            for (const auto& record : records)
                seen[static_cast<size_t>(t)].push_back(record->GetFormulaText(nullptr, &book, &sheet));
        });
    for (std::thread& thread : threads)
        thread.join();
    for (const auto& texts : seen) {
        // Every thread must see every record, each with the full quoted constant, never a short or
        // torn text.
        ASSERT_EQ(texts.size(), size_t{kRecords});
        for (const std::u16string& text : texts)
            ASSERT_EQ(text, expected);
    }
}

// A member of a shared formula holds only a tExp naming the formula's first
// cell: rendered with that cell's record, the shared tokens resolve at the
// member's own cell, and a text that reads as another formula says so.
TEST(FormulaRecord, SharedMemberTextIsItsFirstCellsFormulaAtTheMembersCell)
{
    CExcelWorkBook book;
    CExcelWorkSheet sheet;
    // The tExp names row 0, column 1 (B1).
    const std::vector<uint8_t> exp = ByteBuilder{}.u16(5).u8(0x01).u16(0).u16(1); // tExp B1
    const CExcelRecordFormula member = Make(FormulaBody(ByteBuilder{}.f64(4.0).data(), exp));
    CExcelRecordFormula first = Make(FormulaBody(ByteBuilder{}.f64(2.0).data(), exp));
    // Without a SHRFMLA on the first cell's record, the member renders to empty text.
    EXPECT_EQ(member.RenderMemberText(first, nullptr, &book, &sheet).text, u"");

    struct Case {
        std::vector<uint8_t> tokens;
        const char16_t* text;
        bool isFormula;
    };
    const Case cases[] = {
        // tRefNV one column left, tInt 2, tMul
        {ByteBuilder{}.u8(0x4C).u16(0).u16(0xC0FF).u8(0x1E).u16(2).u8(0x05), u"C3*2", true},
        // tName 9 of a workbook without names, tInt 1, tAdd
        {ByteBuilder{}.u8(0x23).u16(9).u16(0).u8(0x1E).u16(1).u8(0x03), u"#NAME?+1", false},
    };
    for (const Case& c : cases) {
        // SHRFMLA B1:D9
        const std::vector<uint8_t> shared = ByteBuilder{}.u16(0).u16(8).u8(1).u8(3).u8(0).u8(27).u16(
            static_cast<uint16_t>(c.tokens.size())).bytes(c.tokens);
        first.SetSharedFormula(shared.data(), static_cast<uint32_t>(shared.size()));
        // On its own the member holds only the tExp and renders empty.
        EXPECT_EQ(member.RenderFormulaText(nullptr, &book, &sheet).text, u"");
        // The member sits at row 2, column 3 (D3), so the relative reference one column to the
        // left resolves to C3.
        const auto rendered = member.RenderMemberText(first, nullptr, &book, &sheet);
        EXPECT_EQ(rendered.text, c.text);
        EXPECT_EQ(rendered.isFormula, c.isFormula);
    }
}
