#pragma once

#include <cstdint>

// Little-endian reads through a byte pointer, assembled byte by byte so any
// alignment works. The caller guarantees that the bytes exist.
class CDataReader {
public:
    virtual ~CDataReader() = default;

    uint16_t ReadWord(const uint8_t* p) const
    {
        return static_cast<uint16_t>(p[0] | (p[1] << 8));
    }

    uint32_t ReadDWord(const uint8_t* p) const
    {
        return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
               (uint32_t{p[3]} << 24);
    }
};
