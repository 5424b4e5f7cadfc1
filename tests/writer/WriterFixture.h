#pragma once

#include "ByteBuilder.h"
#include "CExcelData.h"
#include "EngineCellLines.h"
#include "Sinks.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CExcelRecordWBXF;
class CExcelWorkBook;
class CExcelWorkSheet;

// Byte-built BIFF8 records and workbook streams for the writer's tests.
// Field layouts follow [MS-XLS]; rows and columns are 0-based.
namespace wfx {

// Cell records.
std::vector<uint8_t> Number(uint16_t row, uint16_t column, uint16_t xf, double value);
std::vector<uint8_t> Rk(uint16_t row, uint16_t column, uint16_t xf, uint32_t rk);
std::vector<uint8_t> Label(uint16_t row, uint16_t column, uint16_t xf, uint32_t sst);
std::vector<uint8_t> BoolErr(uint16_t row, uint16_t column, uint16_t xf, uint8_t value, bool isError);
std::vector<uint8_t> Blank(uint16_t row, uint16_t column, uint16_t xf);
// Blank cells from firstColumn on, one XF each.
std::vector<uint8_t> MulBlank(uint16_t row, uint16_t firstColumn, const std::vector<uint16_t>& xfs);
// A FORMULA with a number result and the given tokens.
std::vector<uint8_t> Formula(uint16_t row, uint16_t column, uint16_t xf, double result,
                             const std::vector<uint8_t>& tokens);
// A FORMULA whose result is not a number: kind 0 text (a STRING record
// follows), 1 Boolean, 2 error, 3 empty text; value is the Boolean or code.
std::vector<uint8_t> FormulaOther(uint16_t row, uint16_t column, uint16_t xf, uint8_t kind, uint8_t value,
                                  const std::vector<uint8_t>& tokens);
std::vector<uint8_t> StringRecord(const std::string& text);
// tExp pointing at the first cell of a shared formula or array.
std::vector<uint8_t> ExpTokens(uint16_t row, uint16_t column);
std::vector<uint8_t> SharedFormula(uint16_t r1, uint16_t r2, uint8_t c1, uint8_t c2,
                                   const std::vector<uint8_t>& tokens);
std::vector<uint8_t> ArrayRecord(uint16_t r1, uint16_t r2, uint8_t c1, uint8_t c2,
                                 const std::vector<uint8_t>& tokens);
std::vector<uint8_t> Merged(const std::vector<std::vector<uint16_t>>& ranges); // r1, r2, c1, c2
std::vector<uint8_t> ColInfo(uint16_t first, uint16_t last, uint16_t width, uint16_t xf);
std::vector<uint8_t> Row(uint16_t row, uint16_t heightWord, bool hasFormat, uint16_t xf);

// Formula tokens.
std::vector<uint8_t> RefPlusOne(uint16_t row, uint16_t column); // =<cell>+1, relative
std::vector<uint8_t> RefNTimesTwo(int16_t rowOffset, int8_t columnOffset); // shared: =<rel>*2
std::vector<uint8_t> Ref3dTokens(uint16_t sheetRef, uint16_t row, uint16_t column); // =Sheet!cell

// Globals records.
// moreOptions: option bits beside italic (0x01 bold, 0x04 underline, as the
// saver reads them).
std::vector<uint8_t> Font(uint16_t heightTwips, bool italic, uint16_t color, uint16_t weight, uint8_t underline,
                          const std::string& name, uint16_t moreOptions = 0);
std::vector<uint8_t> Format(uint16_t index, const std::string& code);
// A cell XF. used: bits of the used-attribute byte (0x04 number format,
// 0x08 font, 0x20 border, 0x40 pattern); type: the type word, a locked cell
// XF of style 0 unless given (kStyleXf, or parent << 4 | 1).
constexpr uint16_t kStyleXf = 0xFFF5;
std::vector<uint8_t> Xf(uint16_t font, uint16_t format, uint8_t used, uint32_t border1 = 0, uint32_t border2 = 0,
                        uint16_t colors = 0, uint16_t type = 0x0001);
std::vector<uint8_t> Sst(const std::vector<std::string>& strings);
// A PALETTE whose entries from index 8 on are the colours given, each
// 0xRRGGBB.
std::vector<uint8_t> Palette(const std::vector<uint32_t>& colours);
std::vector<uint8_t> ExternSheet(uint16_t sheets);

// The standard globals: five fonts (Arial 10; Courier New 12 bold; Times
// New Roman 14 italic red; Verdana 9 underlined; Georgia 11), a custom
// format 164 "0.000", and 17 XFs: 0-15 plain (font 0, General), then
// kFormattedXf and kBorderXf.
std::vector<uint8_t> StandardGlobals(const std::vector<std::string>& sst);
constexpr uint16_t kPlainXf = 15;
constexpr uint16_t kFormattedXf = 16; // font index 5 (Georgia), format 164, yellow solid fill
constexpr uint16_t kBorderXf = 17;    // thin left, medium right (colour 10), dotted top, double bottom,
                                      // diagonal up dashed in colour 12; font 2 (Courier New bold)

struct Sheet {
    std::string name;
    std::vector<uint8_t> records; // between BOF and EOF
};

// The XF of the cell at (row, column) of a parsed sheet: a value cell's, else
// a blank's; null when the sheet has no such cell.
const CExcelRecordWBXF* CellXf(const CExcelWorkBook& book, const CExcelWorkSheet& sheet, uint16_t row,
                               uint16_t column);

// A Workbook stream: BOF, globals, BOUNDSHEETs pointing at the sheets, EOF,
// then the worksheet substreams.
std::vector<uint8_t> Stream(const std::vector<uint8_t>& globals, const std::vector<Sheet>& sheets);

// A test that saves small recovered workbooks through the spreadsheet server
// and parses the saved workbooks back.
class SavedWorkbookTest : public ::testing::Test {
protected:
    void SetUp() override;

    // The standard globals followed by extra globals (XFs from index 18 on)
    // and one sheet "S" of cells, recovered, saved and parsed back; null
    // when a step failed.
    std::unique_ptr<CExcelData> SaveAndReread(const std::vector<uint8_t>& extraGlobals,
                                              const std::vector<uint8_t>& cells);
    // The same with globals of the test's own.
    std::unique_ptr<CExcelData> SaveAndRereadWith(const std::vector<uint8_t>& globals,
                                                  const std::vector<uint8_t>& cells);
    // The same with sheets of the test's own.
    std::unique_ptr<CExcelData> SaveAndRereadSheets(const std::vector<uint8_t>& globals,
                                                    const std::vector<Sheet>& sheets);

    CRecordingMessageSink m_sink;
    CScopedMessageSink m_install{m_sink};
    ScratchDir m_dir;
};

} // namespace wfx
