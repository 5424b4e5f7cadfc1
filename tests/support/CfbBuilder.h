#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Builds small compound files (version 3, 512-byte sectors, 64-byte mini
// sectors) from named streams under the root storage, for fixtures:
//   CfbFile file = CfbBuilder{}.Stream(u"Workbook", bytes).Build();
// Streams shorter than the mini stream cutoff go to the mini stream, the
// others to regular sectors. Layout, in sector order: FAT, DIFAT, directory,
// mini FAT, mini stream, then each regular stream in the order added (its
// sectors in order, or last first when the builder is Fragmented). The
// result records where everything went, so a test can damage one field:
//   file.PutU32(cfb::kFirstDirectorySector, cfb::kEndOfChain);
//   file.PutU32(file.EntryOffset(1) + cfb::kEntrySize, 0xFFFFFFF0);

namespace cfb {

// Header fields (file offsets).
constexpr size_t kSignature = 0;
constexpr size_t kByteOrder = 28;
constexpr size_t kSectorShift = 30;
constexpr size_t kMiniSectorShift = 32;
constexpr size_t kFatSectorCount = 44;
constexpr size_t kFirstDirectorySector = 48;
constexpr size_t kMiniStreamCutoff = 56;
constexpr size_t kFirstMiniFatSector = 60;
constexpr size_t kMiniFatSectorCount = 64;
constexpr size_t kFirstDifatSector = 68;
constexpr size_t kDifatSectorCount = 72;
constexpr size_t kHeaderDifat = 76; // 109 entries of 4 bytes

// Directory entry fields (offsets inside the 128-byte entry).
constexpr size_t kEntryName = 0;
constexpr size_t kEntryNameLength = 64;
constexpr size_t kEntryType = 66;
constexpr size_t kEntryColour = 67;
constexpr size_t kEntryLeft = 68;
constexpr size_t kEntryRight = 72;
constexpr size_t kEntryChild = 76;
constexpr size_t kEntryStart = 116;
constexpr size_t kEntrySize = 120;

constexpr uint8_t kTypeStorage = 1;
constexpr uint8_t kTypeStream = 2;
constexpr uint8_t kTypeRoot = 5;

// Special sector numbers.
constexpr uint32_t kDifatSect = 0xFFFFFFFC;
constexpr uint32_t kFatSect = 0xFFFFFFFD;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr uint32_t kNoStream = 0xFFFFFFFF;

constexpr size_t kSectorSize = 512;
constexpr size_t kMiniSectorSize = 64;
constexpr size_t kEntryBytes = 128;

} // namespace cfb

// Where one stream went.
struct CfbStreamInfo {
    std::u16string name;
    uint32_t entry = 0;            // directory index
    bool mini = false;             // in the mini stream
    uint32_t size = 0;
    std::vector<uint32_t> sectors; // its chain: regular or mini sector numbers
};

// A built file and its layout.
class CfbFile {
public:
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> fatSectors;
    std::vector<uint32_t> difatSectors;
    std::vector<uint32_t> directorySectors;
    std::vector<uint32_t> miniFatSectors;
    std::vector<uint32_t> miniStreamSectors;
    std::vector<CfbStreamInfo> streams;

    const CfbStreamInfo& Stream(const std::u16string& name) const;
    static size_t SectorOffset(uint32_t sector) { return cfb::kSectorSize * (size_t{sector} + 1); }
    size_t EntryOffset(uint32_t index) const;
    size_t FatEntryOffset(uint32_t sector) const;
    size_t MiniFatEntryOffset(uint32_t miniSector) const;

    void PutU8(size_t offset, uint8_t value);
    void PutU16(size_t offset, uint16_t value);
    void PutU32(size_t offset, uint32_t value);
    uint32_t GetU32(size_t offset) const;
};

class CfbBuilder {
public:
    CfbBuilder& Stream(const std::u16string& name, std::vector<uint8_t> data);
    // Streams below this size go to the mini stream; also written to the header.
    CfbBuilder& MiniStreamCutoff(uint32_t cutoff);
    // Lays each regular stream's sectors out last first, so that the file
    // holds the stream's bytes out of order, as in a file grown by edits.
    CfbBuilder& Fragmented();
    CfbFile Build() const;

private:
    struct Input {
        std::u16string name;
        std::vector<uint8_t> data;
    };
    std::vector<Input> m_streams;
    uint32_t m_nCutoff = 4096;
    bool m_bFragmented = false;
};

// size bytes of a recognisable pattern (position-dependent), for stream data.
std::vector<uint8_t> PatternBytes(size_t size, uint32_t seed = 1);
