#pragma once

#include "CByteBuffer.h"

#include <cstdint>
#include <string>

// A FONT record of the workbook globals. Fields are decoded on request from
// the stored body; a field beyond the body reads 0.
class CExcelRecordWBFONT {
public:
    CExcelRecordWBFONT(const uint8_t* body, uint32_t length);
    virtual ~CExcelRecordWBFONT() = default;

    // Whole points: the height in twips divided by 20, rounded down.
    uint16_t GetHeightPoints() const { return static_cast<uint16_t>(m_Body.GetWord(0) / 20); }
    // The height in points with its fraction (8.25 for 165 twips).
    double GetSizePoints() const { return m_Body.GetWord(0) / 20.0; }
    uint16_t GetOptions() const { return m_Body.GetWord(2); }
    uint16_t GetColorIndex() const { return m_Body.GetWord(4); }
    uint16_t GetWeight() const { return m_Body.GetWord(6); }
    uint16_t GetEscapement() const { return m_Body.GetWord(8); }
    uint8_t GetUnderlineStyle() const { return m_Body.GetByte(10); }
    uint8_t GetCharSet() const { return m_Body.GetByte(12); }
    std::u16string GetName() const;

    // BIFF8 keeps boldness in the weight and underlining in the underline
    // byte; the option bits that once meant them are no longer written.
    bool IsBold() const { return GetWeight() >= kBoldWeight; }
    bool IsItalic() const { return (GetOptions() & 0x0002) != 0; }
    bool IsUnderline() const { return GetUnderlineStyle() != 0; }
    bool IsStrikeOut() const { return (GetOptions() & 0x0008) != 0; }

    static constexpr uint16_t kBoldWeight = 700;

    CExcelRecordWBFONT* m_pNext = nullptr;

private:
    CByteBuffer m_Body;
};
