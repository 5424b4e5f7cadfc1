#pragma once

#include "CTList.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One 32-bit value of an allocation table or a sector chain.
class CSectorNodeOle {
public:
    explicit CSectorNodeOle(int32_t value) : m_nValue(value) {}
    virtual ~CSectorNodeOle() = default;

    CSectorNodeOle* m_pNext = nullptr;
    int32_t m_nValue;
};

using CSectorListOle = CTList<CSectorNodeOle>;

inline void AppendValue(CSectorListOle& list, int32_t value)
{
    list.Add(new CSectorNodeOle(value));
}

// The list's values in order, for lookups by position.
inline std::vector<int32_t> ValuesOf(const CSectorListOle& list)
{
    std::vector<int32_t> values;
    values.reserve(static_cast<size_t>(list.m_nCount));
    for (const CSectorNodeOle* node = list.m_pHead; node != nullptr; node = node->m_pNext)
        values.push_back(node->m_nValue);
    return values;
}
