#pragma once

class CExcelData;

// The parse's first step after the BOF scan: one workbook per
// workbook-globals substream found.
class CExcelProcessData {
public:
    virtual ~CExcelProcessData() = default;

    // Appends one CExcelWorkBook per "Workbook globals" entry of data's BOF
    // list, in file order, with the entry's start and end.
    void BuildWorkBooks(CExcelData* data);
};
