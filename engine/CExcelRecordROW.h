#pragma once

#include "CFixedBody.h"

// A ROW record: the height and default format of one row.
class CExcelRecordROW {
public:
    // body holds the 16 bytes of a ROW record.
    explicit CExcelRecordROW(const uint8_t* body) : m_body(body) {}
    CExcelRecordROW(const CExcelRecordROW&) = delete;
    CExcelRecordROW& operator=(const CExcelRecordROW&) = delete;
    virtual ~CExcelRecordROW() = default;

    uint16_t GetRow() const { return m_body.GetWord(0); }
    // Bits 0-14 the height in twips; bit 15 set for the default height.
    uint16_t GetHeightWord() const { return m_body.GetWord(6); }
    bool HasCustomHeight() const { return (GetHeightWord() & 0x8000) == 0; }
    // Whole points, the fraction dropped.
    uint16_t GetHeightPoints() const { return (GetHeightWord() & 0x7FFF) / 20; }
    // The height in points with its fraction (12.75 for 255 twips).
    double GetSizePoints() const { return (GetHeightWord() & 0x7FFF) / 20.0; }
    uint32_t GetOptions() const { return m_body.GetDWord(12); }
    bool HasFormat() const { return (GetOptions() & 0x80) != 0; }
    uint16_t GetXF() const { return static_cast<uint16_t>((GetOptions() >> 16) & 0x0FFF); }

    static constexpr uint32_t kBodyLength = 16;

    CExcelRecordROW* m_pNext = nullptr;

private:
    CFixedBody<kBodyLength> m_body;
};
