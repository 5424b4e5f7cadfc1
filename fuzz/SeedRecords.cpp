/*
 * Builds valid BIFF8 byte sequences record by record with ByteBuilder and BiffRecord. Small
 * helpers give single records (fonts, formats, cell formats, sheet entries, a name, shared
 * strings). Globals and Worksheet join them into substreams. The exported functions assemble those
 * into a whole Workbook stream, a minimal stream, a compound file and a standalone formula
 * expression. Positions inside the stream are computed from the built sizes, so the sheet offsets
 * always match the bytes that follow.
 */
#include "SeedRecords.h"

#include "ByteBuilder.h"
#include "CfbBuilder.h"

#include <string>

using Bytes = std::vector<uint8_t>;

namespace {

constexpr uint16_t kGlobals = 0x0005;
constexpr uint16_t kWorksheet = 0x0010;
constexpr uint16_t kChart = 0x0020;
constexpr uint16_t kContinue = 0x003C;

// A one-byte character count, a zero option byte, then one byte per character, so each name given
// here must stay short.
Bytes ShortText(const std::string& text)
{
    return ByteBuilder{}.u8(static_cast<uint8_t>(text.size())).u8(0).ascii(text);
}

Bytes Font(uint16_t weight, const std::string& name)
{
    return BiffRecord(0x0031, ByteBuilder{}.u16(200).u16(0).u16(8).u16(weight).u16(0).u8(1).u8(0).u8(0).u8(0)
                                  .bytes(ShortText(name)));
}

Bytes Format(uint16_t index, const std::string& code)
{
    // The code's character count is a 16-bit value, followed by a zero option byte and the
    // characters one byte each.
    return BiffRecord(0x041E, ByteBuilder{}.u16(index).u16(static_cast<uint16_t>(code.size())).u8(0).ascii(code));
}

Bytes XF(uint16_t font, uint16_t format)
{
    // The font and number-format indexes come first; twelve zero bytes fill the rest of the
    // record.
    return BiffRecord(0x00E0, ByteBuilder{}.u16(font).u16(format).u16(0xFFF5).u16(0x20).fill(12, 0));
}

Bytes Boundsheet(uint32_t position, uint8_t type, const std::string& name)
{
    // The 32-bit stream position comes first; Globals passes each worksheet's real offset here.
    return BiffRecord(0x0085, ByteBuilder{}.u32(position).u8(0).u8(type).bytes(ShortText(name)));
}

Bytes Name(const std::string& name, const Bytes& formula)
{
    // The name's length byte and the formula's 16-bit length both come before the text, and the
    // formula bytes follow the name's characters.
    return BiffRecord(0x0018, ByteBuilder{}
                                  .u16(0)
                                  .u8(0)
                                  .u8(static_cast<uint8_t>(name.size()))
                                  .u16(static_cast<uint16_t>(formula.size()))
                                  .u16(0)
                                  .u16(1)
                                  .fill(4, 0)
                                  .u8(0)
                                  .ascii(name)
                                  .bytes(formula));
}

// A shared-string table whose second string runs on into a CONTINUE (with
// the option byte the CONTINUE repeats), then a rich and a phonetic string.
Bytes SharedStrings()
{
    // The second string claims 12 characters but holds only "long" (4) here; the other 8 come from
    // " strings" in the CONTINUE, since 4 + 8 = 12.
    const Bytes first = ByteBuilder{}.u32(6).u32(4).u16(5).u8(0).ascii("alpha").u16(12).u8(0).ascii("long");
    // The leading option byte 1 is followed by UTF-16 text, so the second string changes character
    // width across the record boundary. The rich string's run count of 2 matches the two pairs of
    // 16-bit values after "rich".
    const Bytes second = ByteBuilder{}
                             .u8(1)
                             .utf16(u" strings")
                             .u16(4)
                             .u8(0x08)
                             .u16(2)
                             .ascii("rich")
                             .u16(0)
                             .u16(1)
                             .u16(2)
                             .u16(2)
                             .u16(3)
                             .u8(0x04)
                             .u32(6)
                             .ascii("kana")
                             .bytes(ByteBuilder{}.u16(1).u16(2).u16(0).u16(0).u16(0).u16(0));
    // The shared-string record and its CONTINUE must be adjacent so the split string can be
    // rejoined.
    return Concat({BiffRecord(0x00FC, first), BiffRecord(kContinue, second)});
}

// The globals of a workbook whose sheets start at sheetStart, sheetStart2.
Bytes Globals(uint32_t sheet1, uint32_t sheet2)
{
    // XF(1, 164) and XF(0, 165) point at the second font and the two custom formats defined just
    // above. The chart sheet gets position 0, while the two worksheets get the offsets passed in.
    return Concat({
        BiffBof(kGlobals),
        Font(400, "Arial"),
        Font(700, "Times"),
        Format(164, "0.00%;[Red]-0.00%"),
        Format(165, "yyyy-mm-dd hh:mm"),
        XF(0, 0),
        XF(1, 164),
        XF(0, 165),
        BiffRecord(0x0293, ByteBuilder{}.u16(0x8000).u8(0).u8(0xFF)),
        BiffRecord(0x0092, ByteBuilder{}.u16(2).u32(0x00FF0000).u32(0x0000FF00)),
        Boundsheet(sheet1, 0, "Data"),
        Boundsheet(0, 2, "Chart1"),
        Boundsheet(sheet2, 0, "More"),
        BiffRecord(0x01AE, ByteBuilder{}.u16(3).u16(0x0401)),
        BiffRecord(0x0017, ByteBuilder{}.u16(2).u16(0).u16(0).u16(0).u16(0).u16(0).u16(2)),
        // Rates = Data!$A$1:$B$2 (tArea3d)
        Name("Rates", ByteBuilder{}.u8(0x3B).u16(0).u16(0).u16(1).u16(0).u16(1)),
        SharedStrings(),
        BiffEof(),
    });
}

// A FORMULA cell whose expression is tExp (row, column): a member of the
// shared or array formula whose first cell that is.
Bytes MemberFormula(uint16_t row, uint16_t column, uint16_t flags, uint16_t firstRow, uint16_t firstColumn)
{
    // The token length 5 covers the tExp byte and its two 16-bit fields (1 + 2 + 2). The cached
    // value is 1.
    return BiffRecord(0x0006, ByteBuilder{}
                                  .u16(row)
                                  .u16(column)
                                  .u16(0)
                                  .f64(1)
                                  .u16(flags)
                                  .u32(0)
                                  .u16(5)
                                  .u8(0x01)
                                  .u16(firstRow)
                                  .u16(firstColumn));
}

// Rows 4-5, columns A-B: a shared formula =<cell above>*2; row 6, columns
// A-B: an array formula {=5}.
Bytes SharedAndArrayFormulas()
{
    constexpr uint16_t kShared = 0x0008;
    // A 9-byte expression: 5 for the relative reference, 3 for tInt 2, 1 for the multiply.
    const Bytes relative = ByteBuilder{}.u16(9).u8(0x2C).u16(0xFFFF).u16(0xC000).u8(0x1E).u16(2).u8(0x05);
    // Each range record comes right after its first member cell. The shared one spans rows 4-5 and
    // columns 0-1; the array one spans row 6 and columns 0-1, with the 3-byte expression tInt 5.
    return Concat({
        MemberFormula(4, 0, kShared, 4, 0),
        BiffRecord(0x04BC, ByteBuilder{}.u16(4).u16(5).u8(0).u8(1).u8(0).u8(4).bytes(relative)),
        MemberFormula(4, 1, kShared, 4, 0),
        MemberFormula(5, 0, kShared, 4, 0),
        MemberFormula(5, 1, kShared, 4, 0),
        MemberFormula(6, 0, 0, 6, 0),
        BiffRecord(0x0221, ByteBuilder{}.u16(6).u16(6).u8(0).u8(1).u16(0).u32(0).u16(3).u8(0x1E).u16(5)),
        MemberFormula(6, 1, 0, 6, 0),
    });
}

Bytes Worksheet(bool withChart)
{
    // One record per cell kind from the header's list, filling rows 0 to 3, then the shared and
    // array formulas in rows 4 to 6.
    Bytes cells = Concat({
        BiffRecord(0x0200, ByteBuilder{}.u32(0).u32(7).u16(0).u16(4).u16(0)),
        // Columns A-C 9.14 wide; row 4 12 pt high, formatted with XF 1.
        BiffRecord(0x007D, ByteBuilder{}.u16(0).u16(2).u16(2340).u16(0).u16(0).u16(0)),
        BiffRecord(0x0208, ByteBuilder{}.u16(4).u16(0).u16(2).u16(240).u16(0).u16(0).u16(0x01C0).u16(1)),
        BiffRecord(0x0203, ByteBuilder{}.u16(0).u16(0).u16(1).f64(3.25)),
        BiffRecord(0x00FD, ByteBuilder{}.u16(0).u16(1).u16(0).u32(1)),
        BiffRecord(0x027E, ByteBuilder{}.u16(1).u16(0).u16(0).u32(0x3FF00000 | 2)),
        BiffRecord(0x00BD, ByteBuilder{}.u16(1).u16(1).u16(0).u32(0x00000192).u16(0).u32(0x3FF00003).u16(3)),
        BiffRecord(0x0201, ByteBuilder{}.u16(2).u16(0).u16(0)),
        BiffRecord(0x00BE, ByteBuilder{}.u16(2).u16(1).u16(0).u16(0).u16(0).u16(2)),
        BiffRecord(0x0205, ByteBuilder{}.u16(2).u16(3).u16(0).u8(1).u8(0)),
        // cached 8.5
        BiffRecord(0x0006, ByteBuilder{}.u16(3).u16(0).u16(0).f64(8.5).u16(0).u32(0).bytes(SeedFormulaTokens())),
        BiffRecord(0x00E5, ByteBuilder{}.u16(1).u16(0).u16(1).u16(0).u16(1)),
        SharedAndArrayFormulas(),
    });
    // The chart's own BOF/EOF pair sits inside the worksheet, before the worksheet's EOF, so the
    // chart is nested rather than a following substream.
    if (withChart)
        cells = Concat({cells, BiffBof(kChart), BiffRecord(0x1002, Bytes(16, 0)), BiffEof()});
    return Concat({BiffBof(kWorksheet), cells, BiffEof()});
}

} // namespace

// The expression's length comes first, so Worksheet can append it to a FORMULA record and the
// formula seeds can reuse it as is.
Bytes SeedFormulaTokens()
{
    // tRef A1, tInt 2, tMul, tArea A1:B2, tFuncVar SUM with 1 argument, tAdd
    return ByteBuilder{}
        .u16(19)
        .u8(0x24).u16(0).u16(0xC000)
        .u8(0x1E).u16(2)
        .u8(0x05)
        .u8(0x25).u16(0).u16(1).u16(0xC000).u16(0xC001)
        .u8(0x42).u8(1).u16(4)
        .u8(0x03);
}

// A whole Workbook stream: globals and two worksheets.
Bytes SeedWorkbookStream()
{
    // Every BOUNDSHEET position is a fixed 32-bit field, so the globals measured with zero offsets
    // are exactly as long as the real ones. Sheet one therefore starts at that length, and sheet
    // two starts after sheet one.
    const size_t globals = Globals(0, 0).size();
    const Bytes sheet1 = Worksheet(true);
    return Concat({Globals(static_cast<uint32_t>(globals), static_cast<uint32_t>(globals + sheet1.size())), sheet1,
                   Worksheet(false)});
}

// The stream is stored under the name "Workbook". withExtra adds a second stream of 200 pattern
// bytes beside it.
Bytes SeedCompoundFile(const Bytes& workbook, bool withExtra)
{
    CfbBuilder builder;
    builder.Stream(u"Workbook", workbook);
    if (withExtra)
        builder.Stream(u"\x05SummaryInformation", PatternBytes(200));
    return builder.Build().bytes;
}


Bytes SeedSmallStream()
{
    // The globals hold only shared strings, with no sheet entries, and the worksheet is a BOF
    // followed at once by its EOF.
    return Concat({BiffBof(kGlobals), SharedStrings(), BiffEof(), BiffBof(kWorksheet), BiffEof()});
}
