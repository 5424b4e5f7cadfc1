#pragma once

#include "ReadFile.h"

#include <cstdint>
#include <filesystem>
#include <vector>

// Reads a file at increasing offsets through one block kept in memory, so
// a walk over many small records costs few reads of the file.
class CBlockReader {
public:
    CBlockReader() = default;
    CBlockReader(const CBlockReader&) = delete;
    CBlockReader& operator=(const CBlockReader&) = delete;
    virtual ~CBlockReader() = default;

    bool Open(const std::filesystem::path& path) { return m_File.Open(path); }
    uint64_t Size() const { return m_File.Size(); }

    // Copies up to count bytes at offset into buffer; answers how many there
    // were (fewer only at the end of the file).
    size_t Read(uint64_t offset, uint8_t* buffer, size_t count);
    // Reads a little-endian 16-bit value; false when the file ends first.
    bool ReadWord(uint64_t offset, uint16_t& value);

private:
    // Makes the block hold offset; false when offset is past the end.
    bool Fill(uint64_t offset);

    static constexpr size_t kBlockSize = 1 << 20;

    CReadFile m_File;
    std::vector<uint8_t> m_Block;
    uint64_t m_nBlockStart = 0;
};
