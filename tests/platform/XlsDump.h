#pragma once

#include "XlsTestReader.h"
#include "Xlrd.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A canonical listing of what a workbook holds, one fact a line:
//   sheet <name> | cell <r> <c> n <number> | cell <r> <c> s <text> |
//   cell <r> <c> b <0/1> | cell <r> <c> e <code> | merge <r1> <r2> <c1> <c2> |
//   colw <c> <width> | rowh <r> <twips> | fmt <r> <c> <format>
// Rows and columns are 0-based; formula cells list as their cached result,
// a formula without one as the number 0. Lines are sorted within each sheet.
std::vector<std::string> DumpWithTestReader(const SXlsWorkbook& book);

// The same listing made by python3-xlrd; nothing when python3 or xlrd is
// missing. error receives xlrd's complaint when it could not open the file.
std::optional<std::vector<std::string>> DumpWithXlrd(const std::filesystem::path& file, std::string* error);

std::string NumberText(double value);
