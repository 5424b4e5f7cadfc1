#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class CExcelContinueRecordOffsetList;
class CExcelSSTDataList;
class CExcelWorkBook;

// Numbers the raw record files of the process; never reset, so no file name
// is used twice in one run.
extern std::atomic<int32_t> g_nRawRecordSeq;

// One record read by the globals walk, with the data of its CONTINUE
// records, kept in a temporary file of its own while the walk is at it. The
// record classes are built from that file's bytes.
class CExcelRawRecordData {
public:
    // Writes size bytes (header and body) to a new file.
    CExcelRawRecordData(const uint8_t* bytes, uint32_t size);
    // A new file with the other record's bytes.
    CExcelRawRecordData(const CExcelRawRecordData& other);
    CExcelRawRecordData& operator=(const CExcelRawRecordData&) = delete;
    // Deletes the file.
    virtual ~CExcelRawRecordData();

    // False when the file could not be written, or an append to it or the
    // shared-string rebuild of it failed: the record then reads empty.
    bool IsWritten() const { return m_bWritten; }
    // Adds the other record's bytes at the end of this one's file.
    bool Append(const CExcelRawRecordData& other);
    // The record type from the file; 0 when it holds fewer than 2 bytes.
    uint16_t GetType() const;
    uint32_t GetSize() const { return m_nSize; }
    const std::u16string& GetFileName() const { return m_strFileName; }

    // Builders: each reads the file, builds the record object from the body
    // after the 4-byte header and appends it to the workbook.
    void BuildExternSheet(CExcelWorkBook& workbook);
    void BuildFont(CExcelWorkBook& workbook);
    void BuildBoundSheet(CExcelWorkBook& workbook);
    void BuildPalette(CExcelWorkBook& workbook);
    void BuildXF(CExcelWorkBook& workbook);
    void BuildSupBook(CExcelWorkBook& workbook);
    void BuildStyle(CExcelWorkBook& workbook);
    void BuildFormat(CExcelWorkBook& workbook);
    void BuildName(CExcelWorkBook& workbook);
    void BuildDateMode(CExcelWorkBook& workbook);
    // Rebuilds the shared-string record in its file, then appends one shared
    // string per string to sstList.
    void BuildSST(CExcelSSTDataList& sstList, const CExcelContinueRecordOffsetList& continueOffsets);

    static constexpr uint32_t kHeaderSize = 4;

private:
    // Reads the whole file into m_Bytes; false when it holds no header.
    bool LoadBytes();
    // Runs build on the loaded body, then frees the bytes.
    template <typename Build>
    void WithBody(Build build);
    const uint8_t* Body() const { return m_Bytes.data() + kHeaderSize; }
    uint32_t BodyLength() const { return static_cast<uint32_t>(m_Bytes.size()) - kHeaderSize; }

    int32_t m_nSequence;
    uint32_t m_nSize;
    std::vector<uint8_t> m_Bytes;
    std::u16string m_strFileName;
    bool m_bWritten = false;
};
