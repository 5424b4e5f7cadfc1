#pragma once

#include "CSectorNodeOle.h"
#include "ReadFile.h"

#include <cstdint>
#include <string>

class CDataContainerOle;
class CDirEntryOle;

// Reads one compound file into a container (one parse), or copies a stream
// out of it (one copy). Every read returns 0 or its error bit.
class CFileReaderOle {
public:
    explicit CFileReaderOle(CDataContainerOle* container) : m_pContainer(container) {}
    virtual ~CFileReaderOle() = default;

    // 0, or 1 when the source cannot be opened; stores the file size.
    uint32_t Open();
    void Close();
    uint32_t ReadHeader();
    uint32_t ReadDifat();
    uint32_t ReadFat();
    uint32_t ReadMiniFat();
    uint32_t ReadDirectory();

    // Copies the stream of directory entry index to outputPath.
    uint32_t CopyStream(int32_t index, const std::u16string& outputPath);
    uint32_t CopyMiniStream(const CDirEntryOle& entry, const std::u16string& outputPath);
    uint32_t CopyRegularStream(const CDirEntryOle& entry, const std::u16string& outputPath);

    // Every sector a table could describe: tables stop growing beyond this.
    uint64_t SectorsInFile() const;

private:
    bool IsReadable(int32_t sector) const;
    bool ReadTableSector(int32_t sector, uint8_t* buffer) const;
    uint32_t AppendTableSectors(const CSectorListOle& sectors, CSectorListOle& table, uint64_t limit,
                                uint32_t errorBit) const;
    uint32_t CheckCopyable(const CDirEntryOle& entry) const;

    CReadFile m_file;
    CDataContainerOle* m_pContainer;
};
