#pragma once

#include <cstdint>
#include <string>

// Names of the engine's temporary files.
class CFileNameManager {
public:
    virtual ~CFileNameManager() = default;

    // The file of raw record number n, in the process's private temporary
    // folder; empty when that folder could not be made.
    std::u16string GetTempRecordName(int32_t n) const;
};
