#pragma once

#include "CNumberFormat.h"

#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

// Parsed codes by their text, shared by every thread that formats numbers
// (the preview formats cells on worker threads). A workbook holds a few
// hundred codes at most; should a damaged one yield endless distinct codes,
// the cache starts over instead of growing without bound.
class CNumberFormatCache {
public:
    static CNumberFormatCache& Instance();

    CNumberFormatCache() = default;
    virtual ~CNumberFormatCache() = default;

    // Never null.
    std::shared_ptr<const CNumberFormat> Get(std::u16string_view code);
    size_t Size() const;

private:
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>()(text); }
    };

    mutable std::shared_mutex m_mutex;
    std::unordered_map<std::u16string, std::shared_ptr<const CNumberFormat>, TextHash, std::equal_to<>> m_formats;
};

// The en-US text of a number under a format code, the code parsed once.
std::u16string FormatNumberCode(std::u16string_view code, double value,
                                EDateSystem system = EDateSystem::Jan1900);

constexpr size_t kMaxCachedFormats = 4096;
