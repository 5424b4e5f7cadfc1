#pragma once

#include "ReadFile.h"

#include <cstdint>
#include <filesystem>
#include <vector>

// The output side of a stream copy: a new file that receives byte ranges of
// the source in order. Adjacent ranges are read and written together, so a
// stream stored in consecutive sectors costs few system calls. Unless
// Commit succeeds, the output is removed when the object goes away.
class CStreamCopyOle {
public:
    explicit CStreamCopyOle(const CReadFile& source) : m_source(source) {}
    virtual ~CStreamCopyOle();
    CStreamCopyOle(const CStreamCopyOle&) = delete;
    CStreamCopyOle& operator=(const CStreamCopyOle&) = delete;

    // Creates the output exclusively (never an existing name or a link).
    bool Create(const std::filesystem::path& path);
    // Queues size source bytes at offset; 0, or the error bit of a failed
    // read (256) or write (1024) of an earlier range.
    uint32_t Append(uint64_t offset, uint32_t size);
    // Writes what is queued and closes the output, keeping it on success.
    uint32_t Commit();

private:
    uint32_t Flush();

    const CReadFile& m_source;
    std::filesystem::path m_path;
    int m_fd = -1;
    bool m_bKept = false;
    uint64_t m_nRunOffset = 0;
    uint64_t m_nRunSize = 0;
    std::vector<uint8_t> m_buffer;
};
