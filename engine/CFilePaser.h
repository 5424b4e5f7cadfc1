#pragma once

#include <string>

class CExcelData;

// The three steps of one parse, run on the parse worker: copy the
// "Workbook" stream out of the compound file, scan for substreams and walk
// the workbook globals, then parse the worksheets.
class CFilePaser {
public:
    virtual ~CFilePaser() = default;

    bool SetData(CExcelData* data)
    {
        m_pData = data;
        return true;
    }

    // Copies the stream into a new file of the private temp folder, which
    // becomes the working file; false when the source is no sound compound
    // file (the source's own bytes are then parsed). A failed copy leaves
    // the working file as it was and still answers true.
    bool ExtractWorkbookStream();
    // The BOF scan and the globals walk of the working file; false when
    // stopped, or when the walk could not keep a record it builds from.
    bool ScanFile();
    bool ParseWorkSheets();

    // The stream copy's name made from a temporary workbook name: the file
    // name lower-cased (never the folder) with ".tmp" for ".xls".
    static std::u16string WorkingCopyName(const std::u16string& workbookName);

private:
    CExcelData* m_pData = nullptr;
};
