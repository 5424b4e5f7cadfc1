#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Whole-file operations by path, each opening and closing the file anew.
// Files are made only by exclusive creation (never through an existing name
// or a link), and every write answers whether all its bytes reached the file.
class CFileIO {
public:
    virtual ~CFileIO() = default;

    // Creates path (which must not exist) holding count bytes.
    bool WriteFile(const uint8_t* bytes, const std::u16string& path, uint64_t count);
    // Creates destination (which must not exist) holding source's bytes.
    bool CopyFile(const std::u16string& source, const std::u16string& destination);
    // Writes every byte of source at the end of the existing destination.
    bool AppendFile(const std::u16string& source, const std::u16string& destination);
    // The whole file; false, with buffer empty, when it cannot be read or is empty.
    bool ReadAll(std::vector<uint8_t>& buffer, const std::u16string& path);
    // count bytes at offset, only when the file holds all of them; the buffer
    // is left alone otherwise.
    bool ReadAt(uint8_t* buffer, const std::u16string& path, uint64_t count, uint64_t offset);
    // True when the file is gone afterwards (a missing file included).
    bool DeleteFile(const std::u16string& path);
    // The file's length; 0 when it cannot be opened.
    uint64_t GetLength(const std::u16string& path);
    // Replaces path with the rebuilt bytes of its shared-string record: they
    // are written to path + "Temp" first and moved over path only when whole.
    bool WidenCopy(const std::u16string& path, const std::vector<uint8_t>& rebuilt);
};
