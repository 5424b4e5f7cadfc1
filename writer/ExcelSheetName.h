#pragma once

#include <string>
#include <string_view>

// Sheet names as Excel takes them: at most 31 characters, none of
// : \ / ? * [ ], no apostrophe at either end, not empty.
constexpr size_t kMaxExcelSheetName = 31;

// A recovered sheet's name made into one Excel takes: cut to 31 characters,
// each character Excel refuses replaced by "_"; an empty one is named as
// the sheet list names it.
std::u16string ExcelSheetName(std::u16string_view name);

// The name with " (number)" after it, the name cut so the whole stays a
// name Excel takes: a second "Data" becomes "Data (2)".
std::u16string NumberedSheetName(std::u16string_view name, int number);
