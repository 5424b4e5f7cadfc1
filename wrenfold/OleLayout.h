#pragma once

#include <cstdint>

// Fixed facts of the compound-file layout this library reads (version 3).
constexpr uint32_t kOleHeaderSize = 512;
// Tables and the directory are read in 512-byte sectors whatever the header says.
constexpr uint32_t kOleTableSectorSize = 512;
constexpr uint32_t kOleValuesPerTableSector = kOleTableSectorSize / 4;
// The only mini sector size copied, also the smallest the header checks accept.
constexpr uint32_t kOleMiniSectorSize = 64;
constexpr uint32_t kOleDirEntrySize = 128;
constexpr uint32_t kOleEntriesPerSector = kOleTableSectorSize / kOleDirEntrySize;
// Sector numbers with the top bit set end a walk; this one marks a chain's end.
constexpr int32_t kOleEndOfChain = -2;

// Little-endian values at a byte position; callers guarantee the bytes exist.
inline uint16_t LoadLe16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t LoadLe32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8)
        | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// 2 to the power of shift, or 0 when it does not fit 32 bits.
inline uint32_t PowerOfTwo(uint32_t shift)
{
    return shift < 32 ? (1u << shift) : 0u;
}
