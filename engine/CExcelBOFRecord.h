#pragma once

#include "CTList.h"

#include <cstdint>
#include <string>
#include <vector>

class CExcelWorkSheet;

// One substream found by the BOF scan: its kind and its byte range in the
// working file (end exclusive).
class CExcelBOFRecord {
public:
    CExcelBOFRecord() = default;
    CExcelBOFRecord(const CExcelBOFRecord& other)
        : m_strName(other.m_strName), m_nEnd(other.m_nEnd), m_nStart(other.m_nStart), m_bSupplied(other.m_bSupplied)
    {
    }
    CExcelBOFRecord& operator=(const CExcelBOFRecord&) = delete;
    virtual ~CExcelBOFRecord() = default;

    bool IsGlobals() const { return m_strName == kGlobalsName; }
    bool IsWorksheet() const { return m_strName == kWorksheetName; }

    static constexpr const char16_t* kGlobalsName = u"Workbook globals";
    static constexpr const char16_t* kWorksheetName = u"Worksheet";

    std::u16string m_strName;
    uint64_t m_nEnd = 0;
    uint64_t m_nStart = 0;
    // A globals entry the scan supplied itself, for worksheets met before
    // any globals BOF (or for a file without one): no BOF stands behind it.
    bool m_bSupplied = false;
    CExcelBOFRecord* m_pNext = nullptr;
};

// The substreams of one working file, in increasing order of start offset.
// A damaged file may hold hundreds of thousands of them: the entries are
// numbered as they are added, so that finding one never walks the list.
class CExcelBOFRecordList {
public:
    CExcelBOFRecordList() = default;
    CExcelBOFRecordList(const CExcelBOFRecordList&) = delete;
    CExcelBOFRecordList& operator=(const CExcelBOFRecordList&) = delete;
    virtual ~CExcelBOFRecordList();

    // Appends a copy of entry.
    void AddCopy(const CExcelBOFRecord& entry);
    // A new sheet for worksheet entry number sheetIndex of workbook number
    // workbookIndex (both counted from 0), named "unknown" and the number of
    // worksheet entries before it in the whole list; null when there is no
    // such entry. The caller owns the sheet.
    CExcelWorkSheet* CreateWorkSheet(uint32_t sheetIndex, uint32_t workbookIndex) const;
    // The start of the first entry that starts after offset; none when no
    // entry does.
    uint64_t NextStartAfter(uint64_t offset, uint64_t none) const;
    // Whether a worksheet entry starts at offset.
    bool IsWorksheetStart(uint64_t offset) const;

    CExcelBOFRecord* m_pTail = nullptr;
    CExcelBOFRecord* m_pHead = nullptr;
    int32_t m_nCount = 0;

private:
    // Every entry, and the worksheet entries alone, in list order; for each
    // workbook (globals entry) the position in m_Worksheets of its first
    // worksheet.
    std::vector<const CExcelBOFRecord*> m_Entries;
    std::vector<const CExcelBOFRecord*> m_Worksheets;
    std::vector<size_t> m_WorkbookFirstSheet;
};
