#pragma once

#include <string>

// A new temporary workbook name: the private temp folder, a new GUID
// ("XXXXXXXX-XXXX-XXXX-XXXXXXXXXXXXXXXX", upper-case hex) and ".xls".
// Creates no file. Empty when the temp folder cannot be made. The parse
// step derives its stream copy's name from one, the saver names the
// workbook it has written with one.
std::u16string MakeTempWorkbookName();
