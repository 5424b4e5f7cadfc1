#pragma once

#include "CXlRecordWriter.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Writes a compound file (version 3, 512-byte sectors) holding one stream
// under the root. The stream is stored in regular sectors: a shorter one is
// padded to the mini-stream cutoff, which every reader accepts.
class CXlCompoundFileWriter {
public:
    static constexpr uint32_t kSectorSize = 512;
    static constexpr uint32_t kMiniStreamCutoff = 4096;

    // The bytes that surround the stream: the header sector before it, and
    // after it the padding to whole sectors, the directory and the
    // allocation tables. The stream itself is not copied.
    struct SLayout {
        std::vector<uint8_t> head;
        std::vector<uint8_t> tail;
    };
    static bool Build(const std::u16string& streamName, size_t streamSize, SLayout& layout);

    // Has fill write the file under a temporary name in the destination's
    // folder and renames it over the destination, so an existing file is
    // replaced only by a complete new one. Fails when the folder does not
    // exist. On failure errno holds the system's reason (ENOTDIR, EISDIR
    // for the destination itself), or 0 when fill failed without one.
    static bool WriteFileAtomically(const std::filesystem::path& destination, const std::function<bool(int fd)>& fill);
    // Both steps: the stream that produce writes through the sink it is
    // given (answering the stream's size), as a compound file at
    // destination. The stream goes to the file as it is made; the sectors
    // around it follow once its size is known.
    static bool Save(const std::filesystem::path& destination, const std::u16string& streamName,
                     const std::function<bool(const XlStreamSink& sink, size_t& streamSize)>& produce);
};
