/*
 * Fills a Guid from two 64-bit draws of a per-thread engine, then forces the version and variant
 * bits.
 */
#include "Guid.h"

#include <cstdio>
#include <random>

Guid NewGuid()
{
    thread_local std::mt19937_64 engine{std::random_device{}()};
    uint64_t high = engine();
    uint64_t low = engine();
    Guid guid;
    guid.data1 = static_cast<uint32_t>(high >> 32);
    guid.data2 = static_cast<uint16_t>(high >> 16);
    // Keeps the low 12 bits of the first draw and sets the top nibble to 4.
    guid.data3 = static_cast<uint16_t>((high & 0x0FFF) | 0x4000); // version 4
    for (int i = 0; i < 8; ++i)
        guid.data4[i] = static_cast<uint8_t>(low >> (56 - 8 * i));
    // Sets the top two bits of the first byte to 10.
    guid.data4[0] = static_cast<uint8_t>((guid.data4[0] & 0x3F) | 0x80); // variant
    return guid;
}

std::string GuidText(const Guid& g)
{
    // The text takes 35 characters (8 + 4 + 4 + 16 hex digits plus 3 dashes) and a terminator,
    // which fits in 40.
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X%02X%02X%02X%02X%02X%02X",
                  g.data1, g.data2, g.data3, g.data4[0], g.data4[1], g.data4[2], g.data4[3],
                  g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
    return text;
}
