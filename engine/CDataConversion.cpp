#include "CDataConversion.h"

#include "CDataReader.h"

#include <bit>

namespace {

constexpr uint32_t kHundredthsFlag = 0x1;
constexpr uint32_t kIntegerFlag = 0x2;
constexpr uint32_t kValueBits = ~uint32_t{0x3};

} // namespace

double CDataConversion::DecodeRK(const uint8_t* rk)
{
    const uint32_t value = CDataReader().ReadDWord(rk);
    const uint32_t bits = value & kValueBits;
    double number;
    if (value & kIntegerFlag)
        number = static_cast<double>(static_cast<int32_t>(bits) >> 2);
    else
        number = std::bit_cast<double>(uint64_t{bits} << 32);
    // A division, not a multiplication by 0.01: the cell 3.01 is stored as
    // 301 with this flag and must read back as the double nearest 3.01.
    if (value & kHundredthsFlag)
        number /= 100.0;
    return number;
}
