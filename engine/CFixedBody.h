#pragma once

#include "CDataReader.h"

#include <cstdint>
#include <cstring>

// The copy of a record body of fixed length, held inside the record itself
// (a sheet holds millions of cells: a heap block per cell would cost more
// than the cell). Reads beyond the body give 0.
template <uint32_t N>
class CFixedBody {
public:
    // body holds at least N bytes.
    explicit CFixedBody(const uint8_t* body) { std::memcpy(m_bytes, body, N); }

    static constexpr uint32_t kLength = N;

    uint8_t GetByte(uint32_t offset) const { return Holds(offset, 1) ? m_bytes[offset] : 0; }
    uint16_t GetWord(uint32_t offset) const
    {
        return Holds(offset, 2) ? CDataReader().ReadWord(m_bytes + offset) : 0;
    }
    uint32_t GetDWord(uint32_t offset) const
    {
        return Holds(offset, 4) ? CDataReader().ReadDWord(m_bytes + offset) : 0;
    }
    const uint8_t* GetData() const { return m_bytes; }

private:
    static bool Holds(uint32_t offset, uint32_t width) { return uint64_t{offset} + width <= N; }

    uint8_t m_bytes[N];
};
