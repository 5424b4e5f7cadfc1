#pragma once

#include <cstdint>

// Conversions of BIFF8 number encodings.
class CDataConversion {
public:
    virtual ~CDataConversion() = default;

    // The double of the four RK bytes as they stand in the record.
    static double DecodeRK(const uint8_t* rk);
};
