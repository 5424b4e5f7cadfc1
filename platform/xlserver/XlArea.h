#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Sheet geometry shared by the model, the writer and the object layer.
// Rows and columns are 0-based inside the server.
constexpr uint32_t kXlRowCount = 65536;
constexpr uint32_t kXlColumnCount = 256;

// A rectangle of cells, inclusive bounds.
struct SXlArea {
    uint32_t firstRow = 0;
    uint32_t firstCol = 0;
    uint32_t lastRow = 0;
    uint32_t lastCol = 0;

    uint32_t RowCount() const { return lastRow - firstRow + 1; }
    uint32_t ColCount() const { return lastCol - firstCol + 1; }
    uint64_t CellCount() const { return uint64_t(RowCount()) * ColCount(); }
    bool WholeColumns() const { return firstRow == 0 && lastRow == kXlRowCount - 1; }
    bool WholeRows() const { return firstCol == 0 && lastCol == kXlColumnCount - 1; }
    bool Contains(uint32_t row, uint32_t col) const
    {
        return row >= firstRow && row <= lastRow && col >= firstCol && col <= lastCol;
    }
    bool Intersects(const SXlArea& other) const
    {
        return firstRow <= other.lastRow && other.firstRow <= lastRow &&
               firstCol <= other.lastCol && other.firstCol <= lastCol;
    }
    friend bool operator==(const SXlArea&, const SXlArea&) = default;
};

SXlArea BoundingArea(const SXlArea& a, const SXlArea& b);

// "A".."IV" for 0..255.
std::u16string ColumnLetters(uint32_t col);
// Column letters at the start of text (case-insensitive); the count of
// characters read goes to used. Nothing when they name no column.
std::optional<uint32_t> ParseColumnLetters(std::u16string_view text, size_t* used);

// The text of an address, held in place: the longest is "$IV$65536:$IV$65536".
struct SXlAddressText {
    std::array<char16_t, 20> chars{};
    size_t size = 0;
    std::u16string_view View() const { return {chars.data(), size}; }
};

// "$C$5", "$A$1:$B$2", "$A:$B", "$1:$3", with the dollars as asked.
SXlAddressText AreaAddress(const SXlArea& area, bool rowAbsolute, bool colAbsolute);

// A1-style text of a cell, an area, whole columns ("A:C") or whole rows
// ("1:3"); dollars are allowed and ignored. Nothing when the text is not an
// address inside the sheet.
std::optional<SXlArea> ParseAreaAddress(std::u16string_view text);
