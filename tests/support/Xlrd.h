#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// python3 with xlrd, the independent reader the tests check saved workbooks
// with.
bool XlrdAvailable();

// Runs a python script (its text) with files as its arguments and answers
// what it printed; nothing when python3 or xlrd is missing or the script
// failed, with its complaint in error.
std::optional<std::string> RunXlrdScript(const std::string& script, const std::vector<std::filesystem::path>& files,
                                         std::string* error);
