#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Damaged copies of a sound file, made the ways real files break: a lost
// header, lost allocation tables, a lost directory, a cut-off end, random
// blocks of garbage, and the bare Workbook stream without its compound file.
using Bytes = std::vector<uint8_t>;

struct Damage {
    const char* name;
    // The damaged bytes of the file at source, whose bytes are original;
    // empty when this damage does not apply to the file.
    Bytes (*make)(const Bytes& original, const std::filesystem::path& source);
};

const std::vector<Damage>& Damages();

// The sectors a compound file's header names: its FAT sectors, and the
// directory chain followed through the FAT (bounded by the file's sector
// count). Sector n is at byte (n + 1) * SectorSize().
struct CompoundLayout {
    size_t sectorSize = 512;
    std::vector<uint32_t> fatSectors;
    std::vector<uint32_t> directorySectors;
};
CompoundLayout ReadCompoundLayout(const Bytes& file);
