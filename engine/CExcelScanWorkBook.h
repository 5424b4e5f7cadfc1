#pragma once

#include <cstdint>

class CBlockReader;
class CExcelContinueRecordOffsetList;
class CExcelData;
class CExcelRawRecordData;
class CExcelWorkBook;

// Walks the records of one workbook-globals substream and builds the
// workbook's globals from the records it knows: fonts, formats, cell
// formats, styles, the palette, external references, defined names, sheet
// names and shared strings.
class CExcelScanWorkBook {
public:
    CExcelScanWorkBook() = default;
    CExcelScanWorkBook(const CExcelScanWorkBook&) = delete;
    CExcelScanWorkBook& operator=(const CExcelScanWorkBook&) = delete;
    virtual ~CExcelScanWorkBook();

    // Walks [start, end) of data's working file, read through file, into
    // workbook; false when the walk was stopped or lost a record (see
    // LostRecord).
    bool Scan(uint64_t start, uint64_t end, CBlockReader& file, CExcelData* data, CExcelWorkBook* workbook);
    // The record loop; false when the walk was stopped or lost a record.
    bool ScanRecords(CBlockReader& file);
    // Whether a record of a kind the walk builds from could not be kept in
    // its temporary file (no usable temp folder, a full disk): the walk
    // ends there, for the workbook would lack what the record holds.
    bool LostRecord() const { return m_bLostRecord; }
    // Reads the record at position with the CONTINUE records that follow it
    // and moves position past them. A record of a kind the walk builds from
    // becomes the current record; any other is stepped over by its header.
    // False when no whole record header is left in the file.
    bool ReadRecord(CBlockReader& file, uint64_t& position);

    uint16_t GetCurrentType() const { return m_nCurrentType; }
    const CExcelRawRecordData* GetCurrentRecord() const { return m_pCurrent; }
    const CExcelContinueRecordOffsetList* GetContinueOffsets() const { return m_pContinueOffsets; }

    // A record body longer than this is damage: its length counts as 0.
    static constexpr uint16_t kMaxBodyLength = 8224;

private:
    void DropCurrent();
    void MergeContinues(CBlockReader& file, uint64_t& position, bool holdsBackFirstByte);

    CExcelRawRecordData* m_pCurrent = nullptr;
    CExcelContinueRecordOffsetList* m_pContinueOffsets = nullptr;
    uint64_t m_nEnd = 0;
    uint64_t m_nStart = 0;
    uint16_t m_nCurrentType = 0;
    bool m_bLostRecord = false;
    CExcelData* m_pData = nullptr;
    CExcelWorkBook* m_pWorkBook = nullptr;
};
