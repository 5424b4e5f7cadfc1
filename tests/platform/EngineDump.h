#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The workbook at path as the project's own engine recovers it, in the
// line format of the other readers of these tests ("sheet", "cell", "fmt"
// and "merge" lines; sizes are left to the other readers).
std::optional<std::vector<std::string>> DumpWithEngine(const std::filesystem::path& path);

// The lines of a dump that the engine dump can state.
std::vector<std::string> EngineComparable(const std::vector<std::string>& lines);
