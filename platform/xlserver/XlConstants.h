#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Excel's automation constants and their BIFF8 counterparts.

constexpr int32_t kXlNone = -4142;
constexpr int32_t kXlAutomatic = -4105;
constexpr int32_t kXlWbatWorksheet = -4167;
constexpr int32_t kXlWorkbookNormal = -4143;
constexpr int32_t kXlExcel8 = 56;

// Palette colour index 1..56 <-> BIFF colour index 8..63.
std::optional<uint8_t> BiffColorOfIndex(int32_t colorIndex);
int32_t IndexOfBiffColor(uint16_t icv);

// XlPattern <-> BIFF fill pattern.
std::optional<uint8_t> BiffFillOfPattern(int32_t pattern);
int32_t PatternOfBiffFill(uint8_t fill);

// XlLineStyle and XlBorderWeight <-> BIFF line style.
std::optional<uint8_t> BiffLineOf(int32_t lineStyle, int32_t weight);
int32_t LineStyleOfBiff(uint8_t biff);
int32_t WeightOfBiff(uint8_t biff);
bool IsValidWeight(int32_t weight);

// XlUnderlineStyle (or a Boolean) <-> BIFF underline kind.
std::optional<uint8_t> BiffUnderlineOf(int32_t underline);
int32_t UnderlineOfBiff(uint8_t biff);

// Error values: BIFF error code <-> its literal ("#DIV/0!") and the code an
// error VARIANT carries (CVErr: 0x800A0000 + 2000 + BIFF code).
std::optional<uint8_t> BiffErrorOfLiteral(std::u16string_view text);
std::u16string_view LiteralOfBiffError(uint8_t code);
std::optional<uint8_t> BiffErrorOfScode(int32_t scode);
int32_t ScodeOfBiffError(uint8_t code);
