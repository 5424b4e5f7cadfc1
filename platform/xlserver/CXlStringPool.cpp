/*
 * Keeps each distinct text once. A new text is appended to the arena, its end offset is pushed to
 * m_starts, and its index plus one goes into a linear-probing slot table. The table is rebuilt at
 * double size before it would pass half full. At gives the text between two consecutive start
 * offsets.
 */
#include "CXlStringPool.h"

namespace {

// The arena is addressed with 32-bit offsets.
constexpr size_t kArenaLimit = size_t(1) << 31;

} // namespace

uint64_t CXlStringPool::Hash(std::u16string_view text)
{
    // FNV-1a, fed one 16-bit unit at a time.
    uint64_t hash = 1469598103934665603ull;
    for (char16_t c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::u16string_view CXlStringPool::At(uint32_t index) const
{
    if (index >= Count())
        return {};
    return {m_arena.data() + m_starts[index], m_starts[index + 1] - m_starts[index]};
}

void CXlStringPool::Grow()
{
    // Sizes stay powers of two (1024, then doubling), so a mask picks the slot.
    std::vector<uint32_t> slots(m_slots.empty() ? 1024 : m_slots.size() * 2, 0);
    const size_t mask = slots.size() - 1;
    for (uint32_t i = 0; i < Count(); ++i) {
        size_t slot = Hash(At(i)) & mask;
        while (slots[slot])
            slot = (slot + 1) & mask;
        slots[slot] = i + 1;
    }
    m_slots.swap(slots);
}

uint32_t CXlStringPool::Intern(std::u16string_view text)
{
    // Keeps the table at most half full, so probing always reaches a free slot: at 512 texts in
    // 1024 slots, (512 + 1) * 2 = 1026 > 1024 grows it to 2048.
    if ((Count() + 1) * 2 > m_slots.size())
        Grow();
    const size_t mask = m_slots.size() - 1;
    size_t slot = Hash(text) & mask;
    while (m_slots[slot]) {
        if (At(m_slots[slot] - 1) == text)
            return m_slots[slot] - 1;
        slot = (slot + 1) & mask;
    }
    // Offsets must fit 32 bits, and kNotFound can never be a real index.
    if (m_arena.size() + text.size() >= kArenaLimit || Count() + 1 >= kNotFound)
        return kNotFound;
    m_arena.insert(m_arena.end(), text.begin(), text.end());
    m_starts.push_back(static_cast<uint32_t>(m_arena.size()));
    // Count() now includes the new text, which is exactly the index plus one that a slot stores.
    m_slots[slot] = Count();
    return Count() - 1;
}
