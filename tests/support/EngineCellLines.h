#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CExcelData;
class CExcelRecordFormula;

// The engine's parse job run on file on this thread; null when it failed.
std::unique_ptr<CExcelData> ParseWithEngine(const std::filesystem::path& file);

// The cells the engine recovered, one line each, sorted:
// "Name!r c n 1.5", "... s text", "... b 1", "... e 7", "... f A1+1".
std::vector<std::string> CellLines(CExcelData& data);

// A number as those lines write it (%.17g).
std::string CellLineNumber(double value);

// The Boolean value or error code of a formula's cached result (the third
// of its eight result bytes).
uint8_t FormulaResultCode(const CExcelRecordFormula& formula);
