#pragma once

#include "CDirEntryOle.h"
#include "CHeaderOle.h"
#include "CSectorNodeOle.h"

#include <cstdint>
#include <string>

// One parsed compound file: its header, allocation tables, directory and the
// chains built from them. Filled by CFileReaderOle and CSectorChainOle.
class CDataContainerOle {
public:
    explicit CDataContainerOle(const std::u16string& sourcePath) : m_strSourcePath(sourcePath) {}
    virtual ~CDataContainerOle() = default;
    CDataContainerOle(const CDataContainerOle&) = delete;
    CDataContainerOle& operator=(const CDataContainerOle&) = delete;

    // Kept 64-bit so that positions in files beyond 4 GiB never wrap.
    uint64_t m_nFileSize = 0;
    std::u16string m_strSourcePath;
    CHeaderOle m_header;
    CSectorListOle m_difatSectors;   // the DIFAT chain's sectors
    CSectorListOle m_difat;          // FAT sector numbers
    CSectorListOle m_fat;            // position i: the FAT entry of sector i
    CSectorListOle m_miniFat;
    CSectorListOle m_miniFatChain;
    CSectorListOle m_directoryChain;
    CTList<CDirEntryOle> m_entries;  // position i: directory entry i
};
