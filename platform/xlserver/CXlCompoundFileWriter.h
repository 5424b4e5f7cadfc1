#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Writes a compound file (version 3, 512-byte sectors) holding one stream
// under the root. The stream is stored in regular sectors: a shorter one is
// padded to the mini-stream cutoff, which every reader accepts.
class CXlCompoundFileWriter {
public:
    static constexpr uint32_t kSectorSize = 512;
    static constexpr uint32_t kMiniStreamCutoff = 4096;

    // Builds the whole file in memory.
    static bool Build(const std::u16string& streamName, std::vector<uint8_t> stream, std::vector<uint8_t>& file);

    // Writes the file under a temporary name in the destination's folder and
    // renames it over the destination, so an existing file is replaced only
    // by a complete new one. Fails when the folder does not exist.
    static bool WriteFileAtomically(const std::filesystem::path& destination, const std::vector<uint8_t>& bytes);
};
