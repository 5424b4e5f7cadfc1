#pragma once

#include "ByteBuilder.h"
#include "CExcelData.h"
#include "CExcelWorkBook.h"
#include "CExcelWorkSheet.h"

#include <string>
#include <vector>

// Recovered data built record by record, the way the parser leaves it: each
// record made from its BIFF8 body bytes.
namespace fixture {

// XF indexes of the workbook that NewWorkbook makes.
enum : uint16_t {
    kXfGeneral = 15,    // General, font 0, nothing else
    kXfTwoDecimals,     // 16: format 2 "0.00"
    kXfRedFill,         // 17: pattern colour 10 (red)
    kXfBlackBorder,     // 18: uses border, a thin right line in colour 8 (black)
    kXfAutoBorder,      // 19: uses border, a thin right line in colour 64 (automatic)
    kXfBoldBlueFont,    // 20: uses font 5 (the sixth FONT record: 12 pt bold, blue, long name)
    kXfFontWithoutFlag, // 21: font 5 without the uses-font flag: it shows font 5 all the same
    kXfPercent,         // 22: format 10 "0.00%"
    kXfDate,            // 23: format 14, a date
    kXfColourNoLine,    // 24: uses border, right line colour 8, but no line on any side
    kXfCount
};

struct SFont {
    uint16_t twips = 200;
    uint16_t options = 0;
    uint16_t colour = 0x7FFF;
    uint16_t weight = 400;
    uint8_t underline = 0;
    std::string name = "Arial";
};

inline std::vector<uint8_t> FontBody(const SFont& font)
{
    return ByteBuilder{}
        .u16(font.twips).u16(font.options).u16(font.colour).u16(font.weight)
        .u16(0).u8(font.underline).u8(0).u8(0).u8(0)
        .u8(static_cast<uint8_t>(font.name.size())).u8(0).ascii(font.name);
}

// A cell XF of style 0 unless another type word is given.
inline std::vector<uint8_t> XfBody(uint16_t font, uint16_t format, uint8_t used, uint32_t border1, uint16_t pattern,
                                   uint16_t type = 0x0001)
{
    return ByteBuilder{}.u16(font).u16(format).u16(type).u8(0x20).u8(0).u8(0).u8(used)
        .u32(border1).u32(0).u16(pattern);
}

constexpr uint16_t kStyleXf = 0xFFF5;

constexpr uint8_t kUsesFont = 0x08;
constexpr uint8_t kUsesBorder = 0x20;
constexpr uint16_t kNoPattern = 64 | (65 << 7);

inline void AddSst(CExcelWorkBook& book, const std::vector<std::u16string>& strings)
{
    for (const std::u16string& text : strings) {
        std::vector<uint8_t> bytes;
        for (char16_t ch : text) {
            bytes.push_back(static_cast<uint8_t>(ch & 0xFF));
            bytes.push_back(static_cast<uint8_t>(ch >> 8));
        }
        book.m_SSTList.Add(CExcelSSTData(0, static_cast<uint32_t>(bytes.size()), bytes.data(), true, false, false,
                                         nullptr));
    }
}

// Six fonts (Arial 10 x5 and a 12-point bold blue one with a 40-character
// name) and the XFs above; the shared strings given.
inline CExcelWorkBook* NewWorkbook(CExcelData& data, const std::vector<std::u16string>& strings = {})
{
    auto* book = new CExcelWorkBook;
    for (int n = 0; n < 5; ++n) {
        const auto body = FontBody({});
        book->AddFont(new CExcelRecordWBFONT(body.data(), static_cast<uint32_t>(body.size())));
    }
    SFont big;
    big.twips = 240;
    big.colour = 12; // blue
    big.weight = 700;
    big.options = 0x0002; // italic
    big.underline = 1;
    big.name = std::string(40, 'F');
    const auto bigBody = FontBody(big);
    book->AddFont(new CExcelRecordWBFONT(bigBody.data(), static_cast<uint32_t>(bigBody.size())));

    const auto add = [book](const std::vector<uint8_t>& body) { book->AddXF(new CExcelRecordWBXF(body.data())); };
    add(XfBody(0, 0, 0, 0, kNoPattern, kStyleXf)); // the Normal style
    for (int n = 1; n < kXfGeneral; ++n)
        add(XfBody(0, 0, 0, 0, kNoPattern));
    add(XfBody(0, 0, 0, 0, kNoPattern));
    add(XfBody(0, 2, 0, 0, kNoPattern));
    add(XfBody(0, 0, 0, 0, 10 | (65 << 7)));
    add(XfBody(0, 0, kUsesBorder, (8u << 23) | (1u << 4), kNoPattern));
    add(XfBody(0, 0, kUsesBorder, (64u << 23) | (1u << 4), kNoPattern));
    add(XfBody(6, 0, kUsesFont, 0, kNoPattern));
    add(XfBody(6, 0, 0, 0, kNoPattern));
    add(XfBody(0, 10, 0, 0, kNoPattern));
    add(XfBody(0, 14, 0, 0, kNoPattern));
    add(XfBody(0, 0, kUsesBorder, 8u << 23, kNoPattern));
    AddSst(*book, strings);
    data.m_pWorkBookList->Add(book);
    return book;
}

inline CExcelWorkSheet* NewSheet(CExcelWorkBook& book, const std::u16string& name)
{
    CExcelWorkSheet model;
    model.SetName(name);
    book.m_SheetList.AddCopy(model);
    return book.m_SheetList.m_pTail;
}

inline void Number(CExcelWorkSheet& sheet, uint16_t row, uint16_t col, double value, uint16_t xf = kXfGeneral)
{
    const auto body = ByteBuilder{}.u16(row).u16(col).u16(xf).f64(value).data();
    sheet.m_NumberList.Add(CExcelRecordNUMBER(body.data()));
}

inline void Rk(CExcelWorkSheet& sheet, uint16_t row, uint16_t col, uint32_t rk, uint16_t xf = kXfGeneral)
{
    const auto body = ByteBuilder{}.u16(row).u16(col).u16(xf).u32(rk).data();
    sheet.m_RKList.Add(new CExcelRecordRKVALUE(body.data()));
}

inline void Label(CExcelWorkSheet& sheet, uint16_t row, uint16_t col, uint32_t sst, uint16_t xf = kXfGeneral)
{
    const auto body = ByteBuilder{}.u16(row).u16(col).u16(xf).u32(sst).data();
    sheet.m_LabelSSTList.Add(new CExcelRecordLABELSST(body.data()));
}

inline void BoolErr(CExcelWorkSheet& sheet, uint16_t row, uint16_t col, uint8_t value, bool error,
                    uint16_t xf = kXfGeneral)
{
    const auto body = ByteBuilder{}.u16(row).u16(col).u16(xf).u8(value).u8(error ? 1 : 0).data();
    sheet.m_BoolErrList.Add(new CExcelRecordBOOLERR(body.data()));
}

// tokens: the formula's parsed expression (without its length word).
inline CExcelRecordFormula* Formula(CExcelWorkSheet& sheet, uint16_t row, uint16_t col,
                                    const std::vector<uint8_t>& result, const std::vector<uint8_t>& tokens,
                                    uint16_t xf = kXfGeneral)
{
    const auto body = ByteBuilder{}.u16(row).u16(col).u16(xf).bytes(result).u16(0).u32(0)
                          .u16(static_cast<uint16_t>(tokens.size())).bytes(tokens).data();
    auto* record = new CExcelRecordFormula(body.data(), static_cast<uint32_t>(body.size()));
    sheet.m_FormulaList.Add(record);
    return record;
}

inline std::vector<uint8_t> NumberResult(double value) { return ByteBuilder{}.f64(value).data(); }
inline std::vector<uint8_t> TypedResult(uint8_t kind, uint8_t value)
{
    return ByteBuilder{}.u8(kind).u8(0).u8(value).u8(0).u8(0).u8(0).u16(0xFFFF).data();
}
// tInt value.
inline std::vector<uint8_t> IntTokens(uint16_t value) { return ByteBuilder{}.u8(0x1E).u16(value).data(); }

inline void ColInfo(CExcelWorkSheet& sheet, uint16_t first, uint16_t last, uint16_t width, uint16_t xf)
{
    const auto body = ByteBuilder{}.u16(first).u16(last).u16(width).u16(xf).u16(0).u16(0).data();
    sheet.m_ColInfoList.Add(new CExcelRecordCOLINFO(body.data()));
}

inline void Row(CExcelWorkSheet& sheet, uint16_t row, uint16_t heightWord, bool formatted = false,
                uint16_t xf = kXfGeneral)
{
    const uint32_t options = 0x0100 | (formatted ? 0x80u : 0u) | (uint32_t{xf} << 16);
    const auto body = ByteBuilder{}.u16(row).u16(0).u16(10).u16(heightWord).u16(0).u16(0).u32(options).data();
    sheet.m_RowList.Add(new CExcelRecordROW(body.data()));
}

} // namespace fixture
