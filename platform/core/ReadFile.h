#pragma once

#include <cstdint>
#include <filesystem>

// A file opened read-only, read at explicit offsets (pread), closed on
// destruction.
class CReadFile {
public:
    CReadFile() = default;
    CReadFile(const CReadFile&) = delete;
    CReadFile& operator=(const CReadFile&) = delete;
    virtual ~CReadFile();

    // False when the path cannot be opened or is not a regular file; errno
    // then says why (EISDIR for a folder, 0 for another kind of file).
    bool Open(const std::filesystem::path& path);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    uint64_t Size() const { return m_size; }

    // Reads up to size bytes at offset; answers how many were read (short
    // only at the end of the file or on a read error).
    size_t ReadAt(uint64_t offset, void* buffer, size_t size) const;

private:
    int m_fd = -1;
    uint64_t m_size = 0;
};
