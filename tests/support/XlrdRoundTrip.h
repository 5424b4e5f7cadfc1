#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CExcelData;

// What python3-xlrd shows of a workbook, cell by cell, with its formatting
// info: the check that a saved workbook reads back as its source did.
struct SXlrdCell {
    // n number, d date, s text, b Boolean, e error, '-' blank or empty text.
    char kind = '-';
    std::string value;
    std::string format;
    std::string font;    // name, height in twips, bold, italic, underline, colour
    std::string fill;    // none | solid <colour> | <pattern> <colour> <background>
    std::string borders; // the sides with a line: style/colour each
};

struct SXlrdSheet {
    std::string name;
    // The used range: one past the last row and column with a cell.
    uint32_t rows = 0;
    uint32_t columns = 0;
    std::map<std::pair<uint32_t, uint32_t>, SXlrdCell> cells;
    std::set<std::array<uint32_t, 4>> merges; // first row, last row, first column, last column
};

struct SXlrdBook {
    int dateMode = 0;
    std::vector<SXlrdSheet> sheets;
    const SXlrdSheet* Find(const std::string& name) const;
};

// What the engine recovered of a workbook, sheet by sheet in the order the
// saver writes them: the value of every value cell as xlrd would give it
// ('-' for a formatted blank or an empty text), and the merged ranges.
struct SRecoveredCell {
    char kind = '-';
    std::string value;
};

struct SRecoveredSheet {
    std::string name;
    std::map<std::pair<uint32_t, uint32_t>, SRecoveredCell> cells;
    std::vector<std::array<uint32_t, 4>> merges;
};

using RecoveredSheets = std::vector<SRecoveredSheet>;
RecoveredSheets RecoveredSheetsOf(CExcelData& recovered);

// The workbooks xlrd reads, in the order of files; nothing for a file xlrd
// cannot open. Nothing at all when xlrd is missing or failed.
std::optional<std::vector<std::optional<SXlrdBook>>> ReadWithXlrd(const std::vector<std::filesystem::path>& files,
                                                                  std::string* error);

// The differences between xlrd's reading of a source workbook and of the
// workbook saved from its recovery, over the cells the engine recovered
// (values, formula results, blanks) and its merged ranges, one line each:
// "<sheet>!<cell> <aspect>: <source> | <saved>", the aspect one of value,
// format, font, fill, borders, merge, and "<sheet> used-range: ..." where
// the sheets' used ranges differ. A date compares in its workbook's own
// date system. With onlyWhereEngineAgrees, cells whose recovered value is not
// what xlrd reads in the source (a damaged file read two ways) are left out.
std::vector<std::string> RoundTripDifferences(const RecoveredSheets& recovered, const SXlrdBook& source,
                                              const SXlrdBook& saved, bool onlyWhereEngineAgrees);

// A saved workbook to check: its source, the workbook saved from it and what
// the engine recovered of the source.
struct SSavedWorkbook {
    std::string name;
    std::filesystem::path source;
    std::filesystem::path saved;
    RecoveredSheets recovered;
};

// What reading the saved workbooks and their sources back with xlrd found.
struct SXlrdRoundTrip {
    // Saved workbooks whose sources xlrd reads.
    int compared = 0;
    // One per saved workbook that reads differently (its cells listed) or
    // that xlrd cannot read.
    std::vector<std::string> failures;
    std::map<std::string, int> differencesByAspect;
};

// Reads every source and saved workbook with xlrd in one run and compares
// them as RoundTripDifferences does; nothing when xlrd failed (error says
// why).
std::optional<SXlrdRoundTrip> CompareWithXlrd(const std::vector<SSavedWorkbook>& saved, bool onlyWhereEngineAgrees,
                                              std::string* error);
