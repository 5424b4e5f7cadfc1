/*
 * Shares parsed codes among threads: lookups take a shared lock so readers run together, a miss
 * parses with no lock held, and inserting takes the exclusive lock.
 */
#include "CNumberFormatCache.h"

#include <mutex>

CNumberFormatCache& CNumberFormatCache::Instance()
{
    static CNumberFormatCache cache;
    return cache;
}

std::shared_ptr<const CNumberFormat> CNumberFormatCache::Get(std::u16string_view code)
{
    {
        std::shared_lock lock(m_mutex);
        const auto found = m_formats.find(code);
        if (found != m_formats.end())
            return found->second;
    }
    auto format = CNumberFormat::Parse(code);
    if (code.size() > kMaxFormatCodeLength)
        return format;  // never valid; not worth a cache entry
    std::unique_lock lock(m_mutex);
    // Clearing everything bounds the size; callers keep their own shared pointers, so formats in
    // use live on.
    if (m_formats.size() >= kMaxCachedFormats)
        m_formats.clear();
    // If another thread inserted the same code meanwhile, try_emplace keeps that entry and returns
    // it.
    return m_formats.try_emplace(std::u16string(code), std::move(format)).first->second;
}

size_t CNumberFormatCache::Size() const
{
    std::shared_lock lock(m_mutex);
    return m_formats.size();
}

std::u16string FormatNumberCode(std::u16string_view code, double value, EDateSystem system)
{
    return CNumberFormatCache::Instance().Get(code)->Format(value, system).text;
}
