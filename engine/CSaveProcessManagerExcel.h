#pragma once

#include <string>

// The Excel saver. The parse step also takes the names of its temporary
// files from here, constructing a saver only for that: a saver whose Save is
// never called starts and ends nothing.
class CSaveProcessManagerExcel {
public:
    virtual ~CSaveProcessManagerExcel() = default;

    // A new temporary workbook name: the private temp folder, a new GUID
    // ("XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", upper-case hex) and ".xls".
    // Creates no file. Empty when the temp folder cannot be made.
    std::u16string MakeTempFileName() const;
};
