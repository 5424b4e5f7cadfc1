#pragma once

#include "OleLayout.h"

#include <array>
#include <cstdint>

// Bytes 0-511 of a compound file, with a getter per field the library uses.
// Zero-filled until the header is read, so a file shorter than the header
// yields sector numbers that point beyond its end.
class CHeaderOle {
public:
    CHeaderOle() = default;
    virtual ~CHeaderOle() = default;

    uint8_t* Data() { return m_bytes.data(); }
    const uint8_t* Signature() const { return m_bytes.data(); }
    uint16_t ByteOrder() const { return LoadLe16(&m_bytes[28]); }
    uint16_t SectorShift() const { return LoadLe16(&m_bytes[30]); }
    uint16_t MiniSectorShift() const { return LoadLe16(&m_bytes[32]); }
    uint32_t FatSectorCount() const { return LoadLe32(&m_bytes[44]); }
    int32_t FirstDirectorySector() const { return Signed(48); }
    uint32_t MiniStreamCutoff() const { return LoadLe32(&m_bytes[56]); }
    int32_t FirstMiniFatSector() const { return Signed(60); }
    uint32_t MiniFatSectorCount() const { return LoadLe32(&m_bytes[64]); }
    int32_t FirstDifatSector() const { return Signed(68); }
    uint32_t DifatSectorCount() const { return LoadLe32(&m_bytes[72]); }
    static constexpr uint32_t kDifatEntries = 109;
    int32_t DifatEntry(uint32_t index) const { return Signed(76 + 4 * index); }

    // Sizes of the stream copy: 0 when the shift does not fit 32 bits.
    uint32_t SectorSize() const { return PowerOfTwo(SectorShift()); }
    uint32_t MiniSectorSize() const { return PowerOfTwo(MiniSectorShift()); }

private:
    int32_t Signed(uint32_t offset) const { return static_cast<int32_t>(LoadLe32(&m_bytes[offset])); }

    std::array<uint8_t, kOleHeaderSize> m_bytes{};
};
