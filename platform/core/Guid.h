#pragma once

#include <array>
#include <cstdint>
#include <string>

// A 128-bit random identifier with the field layout of a Windows GUID.
struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    std::array<uint8_t, 8> data4{};
};

Guid NewGuid();

// "XXXXXXXX-XXXX-XXXX-XXXXXXXXXXXXXXXX" in upper-case hex (the eight last
// bytes without a dash among them): the text between the folder and the
// extension of the project's temporary GUID names.
std::string GuidText(const Guid& guid);
