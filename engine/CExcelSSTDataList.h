#pragma once

#include <cstdint>
#include <string>

// A workbook's shared-string table, looked up by SST index.
class CExcelSSTDataList {
public:
    virtual ~CExcelSSTDataList() = default;

    // The string at index, with found set; empty text and found = false when
    // the table has no such entry.
    std::u16string GetString(uint32_t index, bool& found) const
    {
        (void)index;
        found = false;
        return {};
    }
};
