/*
 * Builds BIFF8 byte streams for the writer tests and runs a save round trip. Each record builder
 * lays out a body with ByteBuilder and wraps it with BiffRecord. StandardGlobals concatenates
 * fonts, a format, XFs and an SST in a fixed order, which fixes the XF indices the tests use.
 * Stream adds BOF, BOUNDSHEETs with computed substream offsets and EOFs around the globals and the
 * sheets. SavedWorkbookTest writes a source file, parses it, saves it through
 * CSaveProcessManagerExcel and parses the saved file, while CellXf looks up a cell's XF in the
 * result.
 */
#include "WriterFixture.h"

#include "CExcelWorkBook.h"
#include "CSaveProcessManagerExcel.h"
#include "SaveState.h"
#include "Text.h"
#include "XlServer.h"

#include <algorithm>

namespace wfx {

namespace {

// The six-byte row, column and XF prefix shared by all cell records.
std::vector<uint8_t> CellHead(uint16_t row, uint16_t column, uint16_t xf)
{
    return ByteBuilder{}.u16(row).u16(column).u16(xf);
}

// Body layout: the cell prefix, eight result bytes, the option word, a zero four-byte chn, the
// token length word, then the tokens.
std::vector<uint8_t> FormulaBody(uint16_t row, uint16_t column, uint16_t xf, const std::vector<uint8_t>& result,
                                 uint16_t options, const std::vector<uint8_t>& tokens)
{
    return ByteBuilder{}
        .bytes(CellHead(row, column, xf))
        .bytes(result)
        .u16(options)
        .u32(0) // chn
        .u16(static_cast<uint16_t>(tokens.size()))
        .bytes(tokens);
}

// Shared formula members carry fShrFmla.
uint16_t FormulaOptions(const std::vector<uint8_t>& tokens)
{
    // A leading 0x01 is the tExp that ExpTokens writes, so every formula built on ExpTokens, array
    // members included, gets 0x0008; all other formulas get 0.
    return !tokens.empty() && tokens[0] == 0x01 ? 0x0008 : 0x0000;
}

// position is the stream offset of the sheet's BOF. The name's length goes in one byte and is
// followed by a 0 flag for 8-bit characters, so names are expected to be at most 255 characters.
std::vector<uint8_t> BoundSheet(uint32_t position, const std::string& name)
{
    return BiffRecord(0x0085, ByteBuilder{}
                                  .u32(position)
                                  .u8(0) // visible
                                  .u8(0) // worksheet
                                  .u8(static_cast<uint8_t>(name.size()))
                                  .u8(0)
                                  .ascii(name));
}

} // namespace

std::vector<uint8_t> Number(uint16_t row, uint16_t column, uint16_t xf, double value)
{
    return BiffRecord(0x0203, ByteBuilder{}.bytes(CellHead(row, column, xf)).f64(value));
}

// The RK word is written as given, with no encoding applied to it here.
std::vector<uint8_t> Rk(uint16_t row, uint16_t column, uint16_t xf, uint32_t rk)
{
    return BiffRecord(0x027E, ByteBuilder{}.bytes(CellHead(row, column, xf)).u32(rk));
}

// sst is an index into the strings that Sst writes.
std::vector<uint8_t> Label(uint16_t row, uint16_t column, uint16_t xf, uint32_t sst)
{
    return BiffRecord(0x00FD, ByteBuilder{}.bytes(CellHead(row, column, xf)).u32(sst));
}

std::vector<uint8_t> BoolErr(uint16_t row, uint16_t column, uint16_t xf, uint8_t value, bool isError)
{
    // The value byte comes first, then 1 for an error code or 0 for a Boolean.
    return BiffRecord(0x0205, ByteBuilder{}.bytes(CellHead(row, column, xf)).u8(value).u8(isError ? 1 : 0));
}

std::vector<uint8_t> Blank(uint16_t row, uint16_t column, uint16_t xf)
{
    return BiffRecord(0x0201, CellHead(row, column, xf));
}

std::vector<uint8_t> MulBlank(uint16_t row, uint16_t firstColumn, const std::vector<uint16_t>& xfs)
{
    ByteBuilder body;
    body.u16(row).u16(firstColumn);
    for (uint16_t xf : xfs)
        body.u16(xf);
    // The last column closes the record. With row 2, firstColumn 3 and xfs {15, 16}, the body is
    // 2, 3, 15, 16, 4. At least one XF is needed, or the last column falls below the first.
    body.u16(static_cast<uint16_t>(firstColumn + xfs.size() - 1));
    return BiffRecord(0x00BE, body);
}

std::vector<uint8_t> Formula(uint16_t row, uint16_t column, uint16_t xf, double result,
                             const std::vector<uint8_t>& tokens)
{
    // The number result fills the eight result bytes as a double.
    return BiffRecord(0x0006, FormulaBody(row, column, xf, ByteBuilder{}.f64(result), FormulaOptions(tokens), tokens));
}

std::vector<uint8_t> FormulaOther(uint16_t row, uint16_t column, uint16_t xf, uint8_t kind, uint8_t value,
                                  const std::vector<uint8_t>& tokens)
{
    // Result bytes: kind, reserved, value, reserved x3, then 0xFFFF.
    const auto result = ByteBuilder{}.u8(kind).u8(0).u8(value).u8(0).u16(0).u16(0xFFFF);
    return BiffRecord(0x0006, FormulaBody(row, column, xf, result, FormulaOptions(tokens), tokens));
}

std::vector<uint8_t> StringRecord(const std::string& text)
{
    // A 16-bit character count, then a 0 flag for 8-bit characters.
    return BiffRecord(0x0207, ByteBuilder{}.u16(static_cast<uint16_t>(text.size())).u8(0).ascii(text));
}

std::vector<uint8_t> ExpTokens(uint16_t row, uint16_t column)
{
    // Five token bytes: the 0x01 opcode, then the row and column of the anchor cell.
    return ByteBuilder{}.u8(0x01).u16(row).u16(column);
}

std::vector<uint8_t> SharedFormula(uint16_t r1, uint16_t r2, uint8_t c1, uint8_t c2,
                                   const std::vector<uint8_t>& tokens)
{
    // The one-byte cell count is rows times columns. For r1 0, r2 2 and c1 = c2 = 1 it is 3 * 1 =
    // 3; ranges of more than 255 cells wrap in the cast.
    return BiffRecord(0x04BC, ByteBuilder{}
                                  .u16(r1).u16(r2).u8(c1).u8(c2)
                                  .u8(0) // reserved
                                  .u8(static_cast<uint8_t>((r2 - r1 + 1) * (c2 - c1 + 1))) // cUse
                                  .u16(static_cast<uint16_t>(tokens.size()))
                                  .bytes(tokens));
}

std::vector<uint8_t> ArrayRecord(uint16_t r1, uint16_t r2, uint8_t c1, uint8_t c2,
                                 const std::vector<uint8_t>& tokens)
{
    return BiffRecord(0x0221, ByteBuilder{}
                                  .u16(r1).u16(r2).u8(c1).u8(c2)
                                  .u16(0) // options
                                  .u32(0) // chn
                                  .u16(static_cast<uint16_t>(tokens.size()))
                                  .bytes(tokens));
}

std::vector<uint8_t> Merged(const std::vector<std::vector<uint16_t>>& ranges)
{
    ByteBuilder body;
    body.u16(static_cast<uint16_t>(ranges.size()));
    // Each range must hold four values in the order r1, r2, c1, c2; a shorter vector is indexed
    // past its end.
    for (const auto& r : ranges)
        body.u16(r[0]).u16(r[1]).u16(r[2]).u16(r[3]);
    return BiffRecord(0x00E5, body);
}

std::vector<uint8_t> ColInfo(uint16_t first, uint16_t last, uint16_t width, uint16_t xf)
{
    // The option and reserved words are written as zero.
    return BiffRecord(0x007D, ByteBuilder{}.u16(first).u16(last).u16(width).u16(xf).u16(0).u16(0));
}

std::vector<uint8_t> Row(uint16_t row, uint16_t heightWord, bool hasFormat, uint16_t xf)
{
    // Options: bit 8 always set, bit 7 a row format, bits 16-27 its XF.
    const uint32_t options = 0x0100 | (hasFormat ? 0x0080u : 0u) | (uint32_t{xf} << 16);
    return BiffRecord(0x0208, ByteBuilder{}.u16(row).u16(0).u16(4).u16(heightWord).u16(0).u16(0).u32(options));
}

std::vector<uint8_t> RefPlusOne(uint16_t row, uint16_t column)
{
    return ByteBuilder{}
        .u8(0x44).u16(row).u16(static_cast<uint16_t>(0xC000 | column)) // tRefV, relative row and column
        .u8(0x1E).u16(1)                                               // tInt 1
        .u8(0x03);                                                     // tAdd
}

std::vector<uint8_t> RefNTimesTwo(int16_t rowOffset, int8_t columnOffset)
{
    return ByteBuilder{}
        .u8(0x4C).u16(static_cast<uint16_t>(rowOffset))
        .u16(static_cast<uint16_t>(0xC000 | static_cast<uint8_t>(columnOffset))) // tRefNV, both relative
        .u8(0x1E).u16(2)                                                          // tInt 2
        .u8(0x05);                                                                // tMul
}

std::vector<uint8_t> Ref3dTokens(uint16_t sheetRef, uint16_t row, uint16_t column)
{
    // sheetRef indexes the EXTERNSHEET entries; with ExternSheet below, entry i names sheet i.
    return ByteBuilder{}.u8(0x5A).u16(sheetRef).u16(row).u16(static_cast<uint16_t>(0xC000 | column)); // tRef3dV
}

std::vector<uint8_t> Font(uint16_t heightTwips, bool italic, uint16_t color, uint16_t weight, uint8_t underline,
                          const std::string& name, uint16_t moreOptions)
{
    // The italic bit is ORed with moreOptions. Bold is taken from the weight (700 for bold) and
    // the underline byte carries the style.
    return BiffRecord(0x0031, ByteBuilder{}
                                  .u16(heightTwips)
                                  .u16(static_cast<uint16_t>((italic ? 0x0002 : 0x0000) | moreOptions))
                                  .u16(color)
                                  .u16(weight)
                                  .u16(0) // escapement
                                  .u8(underline)
                                  .u8(0) // family
                                  .u8(0) // charset
                                  .u8(0)
                                  .u8(static_cast<uint8_t>(name.size()))
                                  .u8(0) // 8-bit characters
                                  .ascii(name));
}

std::vector<uint8_t> Format(uint16_t index, const std::string& code)
{
    // The format code is stored with a 16-bit length and a 0 flag for 8-bit characters.
    return BiffRecord(0x041E, ByteBuilder{}.u16(index).u16(static_cast<uint16_t>(code.size())).u8(0).ascii(code));
}

std::vector<uint8_t> Xf(uint16_t font, uint16_t format, uint8_t used, uint32_t border1, uint32_t border2,
                        uint16_t colors, uint16_t type)
{
    // The used-attribute byte follows three alignment bytes; the two border words and the colour
    // word close the body.
    return BiffRecord(0x00E0, ByteBuilder{}
                                  .u16(font)
                                  .u16(format)
                                  .u16(type)
                                  .u8(0x20)    // bottom aligned
                                  .u8(0)       // rotation
                                  .u8(0)       // indent
                                  .u8(used)
                                  .u32(border1)
                                  .u32(border2)
                                  .u16(colors));
}

std::vector<uint8_t> Palette(const std::vector<uint32_t>& colours)
{
    ByteBuilder body;
    body.u16(static_cast<uint16_t>(colours.size()));
    for (uint32_t rgb : colours)
        body.u8(static_cast<uint8_t>(rgb >> 16)).u8(static_cast<uint8_t>(rgb >> 8)).u8(static_cast<uint8_t>(rgb)).u8(0);
    return BiffRecord(0x0092, body);
}

std::vector<uint8_t> Sst(const std::vector<std::string>& strings)
{
    // A record body holds at most 8224 bytes: the rest goes on in CONTINUE
    // records, a string's characters each time after its option byte again.
    constexpr size_t kMostBody = 8224;
    const auto count = static_cast<uint32_t>(strings.size());
    // The first body starts with the total and the unique string count, equal here because every
    // string is written once.
    std::vector<std::vector<uint8_t>> bodies(1, ByteBuilder{}.u32(count).u32(count).data());
    for (const std::string& text : strings) {
        // A string's length and flag header (three bytes) is never split. When it does not fit, a
        // CONTINUE body is started first.
        if (bodies.back().size() + 3 > kMostBody)
            bodies.emplace_back();
        const auto head = ByteBuilder{}.u16(static_cast<uint16_t>(text.size())).u8(0);
        bodies.back().insert(bodies.back().end(), head.data().begin(), head.data().end());
        // Copies as many characters as fit in the current body. Example: a 9000-character first
        // string gets 8224 - 11 = 8213 characters here, and the remaining 787 go into a body that
        // starts with its 0 flag, 788 bytes in all. An empty string copies nothing and ends the
        // loop at once.
        for (size_t done = 0;;) {
            const size_t take = std::min(kMostBody - bodies.back().size(), text.size() - done);
            bodies.back().insert(bodies.back().end(), text.begin() + done, text.begin() + done + take);
            done += take;
            if (done == text.size())
                break;
            bodies.push_back({0});
        }
    }
    std::vector<uint8_t> records;
    for (size_t k = 0; k < bodies.size(); ++k) {
        // Only the first body is an SST record; every later body is a CONTINUE.
        const auto record = BiffRecord(k == 0 ? 0x00FC : 0x003C, bodies[k]);
        records.insert(records.end(), record.begin(), record.end());
    }
    return records;
}

std::vector<uint8_t> ExternSheet(uint16_t sheets)
{
    // One SUPBOOK for the current workbook, with the sheet count.
    const auto supbook = BiffRecord(0x01AE, ByteBuilder{}.u16(sheets).u16(0x0401)); // this workbook
    ByteBuilder body;
    body.u16(sheets);
    for (uint16_t i = 0; i < sheets; ++i)
        body.u16(0).u16(i).u16(i);
    return Concat({supbook, BiffRecord(0x0017, body)});
}

std::vector<uint8_t> StandardGlobals(const std::vector<std::string>& sst)
{
    std::vector<uint8_t> globals = Concat({
        Font(200, false, 0x7FFF, 400, 0, "Arial"),
        Font(240, false, 8, 700, 0, "Courier New"),
        Font(280, true, 10, 400, 0, "Times New Roman"),
        Font(180, false, 12, 400, 1, "Verdana"),
        Font(220, false, 8, 400, 0, "Georgia"),
        Format(164, "0.000"),
    });
    // XF positions give the indices, so these sixteen plain XFs make up indices 0 to 15 and the
    // two below become 16 and 17.
    for (int i = 0; i < 16; ++i) {
        const auto xf = Xf(0, 0, 0);
        globals.insert(globals.end(), xf.begin(), xf.end());
    }
    // kFormattedXf: Georgia (font index 5 = fifth FONT), "0.000", yellow
    // (13) solid fill.
    const auto formatted = Xf(5, 164, 0x04 | 0x08 | 0x40, 0, uint32_t{1} << 26, 13);
    // kBorderXf: left 1 (thin) colour 8, right 2 (medium) colour 10, top 4
    // (dotted), bottom 6 (double); diagonal up, style 3 (dashed), colour 12.
    const uint32_t border1 = 1u | (2u << 4) | (4u << 8) | (6u << 12) | (8u << 16) | (10u << 23) | (1u << 31);
    // Colour 8 is set for the top (bits 0 to 6) and the bottom (from bit 7). The diagonal's colour
    // 12 starts at bit 14 and its style 3 at bit 21.
    const uint32_t border2 = 8u | (8u << 7) | (12u << 14) | (3u << 21);
    // Font index 1 is the second FONT (Courier New), and the used byte marks font and border.
    const auto bordered = Xf(1, 0, 0x08 | 0x20, border1, border2, 0);
    // The SST goes after the XFs, so adding records before the XFs would shift kFormattedXf and
    // kBorderXf.
    return Concat({globals, formatted, bordered, Sst(sst)});
}

namespace {

// Walks a parsed record list and answers the XF of the first record at the cell, or null when none
// is at the cell. The XF lookup itself may also answer null.
template <typename List>
const CExcelRecordWBXF* XfAt(const CExcelWorkBook& book, const List& list, uint16_t row, uint16_t column)
{
    for (auto* r = list.m_pHead; r; r = r->m_pNext)
        if (r->GetRow() == row && r->GetColumn() == column)
            return book.GetXF(r->GetXF());
    return nullptr;
}

} // namespace

const CExcelRecordWBXF* CellXf(const CExcelWorkBook& book, const CExcelWorkSheet& sheet, uint16_t row,
                               uint16_t column)
{
    // Value lists are searched before blanks, in this fixed order. The first list that has the
    // cell decides.
    for (const CExcelRecordWBXF* xf :
         {XfAt(book, sheet.m_NumberList, row, column), XfAt(book, sheet.m_RKList, row, column),
          XfAt(book, sheet.m_FormulaList, row, column), XfAt(book, sheet.m_LabelSSTList, row, column),
          XfAt(book, sheet.m_BoolErrList, row, column), XfAt(book, sheet.m_BlankList, row, column)})
        if (xf)
            return xf;
    for (auto* r = sheet.m_MulBlankList.m_pHead; r; r = r->m_pNext)
        if (r->GetRow() == row && column >= r->GetFirstColumn() && uint32_t{column} - r->GetFirstColumn() < r->GetCellCount())
            return book.GetXF(r->GetXF(column - r->GetFirstColumn()));
    return nullptr;
}

std::vector<uint8_t> Stream(const std::vector<uint8_t>& globals, const std::vector<Sheet>& sheets)
{
    const auto head = Concat({BiffBof(0x0005), globals});
    // The globals' size is found first, since each BOUNDSHEET must hold a sheet's offset and every
    // BOUNDSHEET is the same size whatever position it holds. That size counts BOF, the globals,
    // all BOUNDSHEETs and the EOF.
    size_t globalsSize = head.size() + BiffEof().size();
    for (const Sheet& sheet : sheets)
        globalsSize += BoundSheet(0, sheet.name).size();
    std::vector<uint8_t> bounds;
    std::vector<uint8_t> substreams;
    for (const Sheet& sheet : sheets) {
        // A sheet's BOF lies after the globals and all earlier substreams. With globals of 500
        // bytes and a first substream of 60 bytes, the second sheet's offset is 560.
        const auto b = BoundSheet(static_cast<uint32_t>(globalsSize + substreams.size()), sheet.name);
        bounds.insert(bounds.end(), b.begin(), b.end());
        const auto s = Concat({BiffBof(0x0010), sheet.records, BiffEof()});
        substreams.insert(substreams.end(), s.begin(), s.end());
    }
    return Concat({head, bounds, BiffEof(), substreams});
}

void SavedWorkbookTest::SetUp()
{
    RegisterExcelServer();
    // Clears any stop left by an earlier test, which would otherwise cancel this test's save.
    g_bAbortSave.store(0);
}

std::unique_ptr<CExcelData> SavedWorkbookTest::SaveAndReread(const std::vector<uint8_t>& extraGlobals,
                                                             const std::vector<uint8_t>& cells)
{
    // The extra globals follow the 18 standard XFs, so XFs among them are numbered from 18.
    return SaveAndRereadWith(Concat({StandardGlobals({"text"}), extraGlobals}), cells);
}

std::unique_ptr<CExcelData> SavedWorkbookTest::SaveAndRereadWith(const std::vector<uint8_t>& globals,
                                                                 const std::vector<uint8_t>& cells)
{
    return SaveAndRereadSheets(globals, {{"S", cells}});
}

std::unique_ptr<CExcelData> SavedWorkbookTest::SaveAndRereadSheets(const std::vector<uint8_t>& globals,
                                                                   const std::vector<Sheet>& sheets)
{
    const auto source = m_dir.Write("source.xls", Stream(globals, sheets));
    auto recovered = ParseWithEngine(source);
    // A source the engine cannot parse yields null, and no save is tried.
    if (!recovered)
        return nullptr;
    const auto destination = m_dir.path() / "saved.xls";
    recovered->m_strDestinationPath = TextFromPath(destination);
    // Any nonzero save result yields null; otherwise the saved file is parsed and returned, or
    // null if that parse fails.
    if (CSaveProcessManagerExcel().Save(recovered.get()) != 0)
        return nullptr;
    return ParseWithEngine(destination);
}

} // namespace wfx
