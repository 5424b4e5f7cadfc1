#pragma once

#include "ByteBuilder.h"

#include <string>
#include <vector>

// A BIFF8 Workbook stream built record by record: a globals substream with
// a shared-string table and one BOUNDSHEET per sheet (pointing at the
// sheet's BOF), then the worksheet substreams.
struct FixtureSheet {
    std::string name;
    std::vector<uint8_t> records; // between the sheet's BOF and EOF
};

inline std::vector<uint8_t> NumberRecord(uint16_t row, uint16_t column, double value)
{
    return BiffRecord(0x0203, ByteBuilder{}.u16(row).u16(column).u16(15).f64(value));
}

inline std::vector<uint8_t> LabelRecord(uint16_t row, uint16_t column, uint32_t sst)
{
    return BiffRecord(0x00FD, ByteBuilder{}.u16(row).u16(column).u16(15).u32(sst));
}

inline std::vector<uint8_t> RkRecord(uint16_t row, uint16_t column, uint32_t rk)
{
    return BiffRecord(0x027E, ByteBuilder{}.u16(row).u16(column).u16(15).u32(rk));
}

// A FORMULA whose cached result is a number and whose tokens are =A1+1.
inline std::vector<uint8_t> FormulaRecord(uint16_t row, uint16_t column, double result)
{
    return BiffRecord(0x0006, ByteBuilder{}
                                  .u16(row).u16(column).u16(15)
                                  .f64(result)
                                  .u16(0x0002) // calculate on load
                                  .u32(0)
                                  .u16(9)                          // token length
                                  .u8(0x44).u16(0).u16(0xC000)     // tRefV A1, relative
                                  .u8(0x1E).u16(1)                 // tInt 1
                                  .u8(0x03));                      // tAdd
}

inline std::vector<uint8_t> SstRecord(const std::vector<std::string>& strings)
{
    ByteBuilder body;
    body.u32(static_cast<uint32_t>(strings.size())).u32(static_cast<uint32_t>(strings.size()));
    for (const std::string& text : strings)
        body.u16(static_cast<uint16_t>(text.size())).u8(0).ascii(text);
    return BiffRecord(0x00FC, body);
}

// sheetType: 0 worksheet, 1 macro sheet, 2 chart.
inline std::vector<uint8_t> BoundSheetRecord(uint32_t position, const std::string& name, uint8_t sheetType = 0)
{
    return BiffRecord(0x0085, ByteBuilder{}.u32(position).u8(0).u8(sheetType)
                                  .u8(static_cast<uint8_t>(name.size())).u8(0).ascii(name));
}

// bof makes the BOF record of a substream type.
inline std::vector<uint8_t> WorkbookStream(const std::vector<std::string>& sst, const std::vector<FixtureSheet>& sheets,
                                           std::vector<uint8_t> (*bof)(uint16_t) = BiffBof)
{
    const auto head = Concat({bof(0x0005), SstRecord(sst)});
    size_t globalsSize = head.size() + BiffEof().size();
    for (const FixtureSheet& sheet : sheets)
        globalsSize += BoundSheetRecord(0, sheet.name).size();
    std::vector<uint8_t> bounds;
    std::vector<uint8_t> substreams;
    for (const FixtureSheet& sheet : sheets) {
        const auto b = BoundSheetRecord(static_cast<uint32_t>(globalsSize + substreams.size()), sheet.name);
        bounds.insert(bounds.end(), b.begin(), b.end());
        const auto s = Concat({bof(0x0010), sheet.records, BiffEof()});
        substreams.insert(substreams.end(), s.begin(), s.end());
    }
    return Concat({head, bounds, BiffEof(), substreams});
}
