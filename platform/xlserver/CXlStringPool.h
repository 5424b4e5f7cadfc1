#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// The workbook's shared strings: each distinct text is kept once, in one
// character arena, and found again through an open-addressing hash table.
// Compact on purpose: a million distinct texts cost little beyond their
// characters.
class CXlStringPool {
public:
    static constexpr uint32_t kNotFound = UINT32_MAX;

    // The index of text, added when new; kNotFound when the pool is full.
    uint32_t Intern(std::u16string_view text);
    std::u16string_view At(uint32_t index) const;
    uint32_t Count() const { return static_cast<uint32_t>(m_starts.size()) - 1; }

private:
    static uint64_t Hash(std::u16string_view text);
    void Grow();

    std::vector<char16_t> m_arena;
    std::vector<uint32_t> m_starts{0};
    std::vector<uint32_t> m_slots; // index + 1, 0 when free
};
