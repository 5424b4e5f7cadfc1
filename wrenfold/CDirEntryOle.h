#pragma once

#include "CSectorNodeOle.h"
#include "OleLayout.h"

#include <array>
#include <cstdint>
#include <string>

// One 128-byte directory entry and the sector chain of its stream.
class CDirEntryOle {
public:
    explicit CDirEntryOle(const uint8_t* bytes);
    virtual ~CDirEntryOle() = default;

    // The UTF-16 name up to the first NUL, at most 32 characters.
    std::u16string GetName() const;
    uint8_t ObjectType() const { return m_bytes[66]; }
    bool IsStream() const { return ObjectType() == kStreamObject; }
    bool IsRoot() const { return ObjectType() == kRootObject; }
    int32_t LeftSibling() const { return Signed(68); }
    int32_t RightSibling() const { return Signed(72); }
    int32_t Child() const { return Signed(76); }
    int32_t StartSector() const { return Signed(116); }
    uint32_t StreamSize() const { return LoadLe32(&m_bytes[120]); }

    static constexpr uint8_t kStreamObject = 2;
    static constexpr uint8_t kRootObject = 5;

    CDirEntryOle* m_pNext = nullptr;
    CSectorListOle m_chain;

private:
    int32_t Signed(uint32_t offset) const { return static_cast<int32_t>(LoadLe32(&m_bytes[offset])); }

    std::array<uint8_t, kOleDirEntrySize> m_bytes{};
};
