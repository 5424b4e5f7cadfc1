#pragma once

#include <cstdint>
#include <string>

class CExcelData;

// Searches the working file for BIFF8 BOF records, however damaged the bytes
// around them are, and lists the workbook-globals and worksheet substreams.
class CExcelScanFile {
public:
    virtual ~CExcelScanFile() = default;

    void SetFileName(const std::u16string& path) { m_strFileName = path; }

    // Fills data's BOF list and sets every entry's end. False when the file
    // cannot be opened or the stop flag was seen.
    bool ScanBOFRecords(CExcelData* data);
    // Whether the last scan found a single BOF record of a workbook-globals
    // or worksheet substream; the globals entry the scan supplies when it
    // finds none does not count.
    bool FoundAnyBof() const { return m_bFoundBof; }
    // Sets the end of every entry: the next entry's start, or the file length.
    bool ComputeEndOffsets(CExcelData* data);
    // Walks the globals of every workbook of data, then completes each
    // workbook's sheet list with the worksheet substreams the globals did
    // not name. False when the walk was stopped, or when a globals record
    // could not be kept, which the user is told.
    bool ScanWorkBooks(CExcelData* data);

private:
    std::u16string m_strFileName;
    uint64_t m_nFileLength = 0;
    bool m_bFoundBof = false;
};
