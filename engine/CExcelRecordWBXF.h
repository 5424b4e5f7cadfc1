/*
 * Reads the fields of a 20-byte XF body. Each field's start comes from a per-object table of
 * offsets indexed by a field enum. Packed fields such as line styles, line colours and the fill
 * pattern are cut out of those words by a shift-and-mask helper.
 */
#pragma once

#include "CByteBuffer.h"

#include <cstdint>

// An XF (cell format) record of the workbook globals: a 20-byte body whose
// fields are found through a table of start offsets.
class CExcelRecordWBXF {
public:
    static constexpr uint32_t kBodyLength = 20;

    // body holds kBodyLength bytes.
    explicit CExcelRecordWBXF(const uint8_t* body);
    virtual ~CExcelRecordWBXF() = default;

    uint16_t GetFontIndex() const { return Word(kFontIndex); }
    uint16_t GetFormatIndex() const { return Word(kFormatIndex); }
    uint8_t GetRotation() const { return Byte(kRotation); }
    uint8_t GetUsedAttributes() const { return Byte(kUsedAttributes); }
    uint32_t GetBorderWord1() const { return DWord(kBorderWord1); }
    uint32_t GetBorderWord2() const { return DWord(kBorderWord2); }
    uint16_t GetPatternColors() const { return Word(kPatternColors); }

    // Border word 1 holds four 4-bit line styles in bits 0-15, two 7-bit colours in bits 16-29,
    // and the two diagonal flags in bits 30 and 31.
    uint8_t GetLeftLineStyle() const { return Bits(GetBorderWord1(), 0, 4); }
    uint8_t GetRightLineStyle() const { return Bits(GetBorderWord1(), 4, 4); }
    uint8_t GetTopLineStyle() const { return Bits(GetBorderWord1(), 8, 4); }
    uint8_t GetBottomLineStyle() const { return Bits(GetBorderWord1(), 12, 4); }
    uint8_t GetLeftLineColor() const { return Bits(GetBorderWord1(), 16, 7); }
    uint8_t GetRightLineColor() const { return Bits(GetBorderWord1(), 23, 7); }
    bool HasDiagonalDown() const { return Bits(GetBorderWord1(), 30, 1) != 0; }
    bool HasDiagonalUp() const { return Bits(GetBorderWord1(), 31, 1) != 0; }
    // Border word 2 holds the top, bottom and diagonal colours in bits 0-20, the diagonal style in
    // bits 21-24 and the fill pattern in bits 26-31; bit 25 is not read.
    uint8_t GetTopLineColor() const { return Bits(GetBorderWord2(), 0, 7); }
    uint8_t GetBottomLineColor() const { return Bits(GetBorderWord2(), 7, 7); }
    uint8_t GetDiagonalLineColor() const { return Bits(GetBorderWord2(), 14, 7); }
    uint8_t GetDiagonalLineStyle() const { return Bits(GetBorderWord2(), 21, 4); }
    uint8_t GetFillPattern() const { return Bits(GetBorderWord2(), 26, 6); }
    uint8_t GetPatternColor() const { return Bits(GetPatternColors(), 0, 7); }
    uint8_t GetPatternBackColor() const { return Bits(GetPatternColors(), 7, 7); }
    // A line on one of the four sides.
    bool HasSideLine() const { return (GetBorderWord1() & 0xFFFF) != 0; }
    bool UsesNumberFormat() const { return Bits(GetUsedAttributes(), 2, 1) != 0; }
    bool UsesFont() const { return Bits(GetUsedAttributes(), 3, 1) != 0; }
    bool UsesBorder() const { return Bits(GetUsedAttributes(), 5, 1) != 0; }
    bool UsesPattern() const { return Bits(GetUsedAttributes(), 6, 1) != 0; }

    CExcelRecordWBXF* m_pNext = nullptr;

private:
    // Positions in the field-offset table, in the order the fields lie.
    enum Field : uint8_t {
        kFontIndex,
        kFormatIndex,
        kType,
        kAlignment,
        kRotation,
        kIndent,
        kUsedAttributes,
        kBorderWord1,
        kBorderWord2,
        kPatternColors,
        kFieldCount
    };

    static uint8_t Bits(uint32_t word, unsigned first, unsigned count)
    {
        // Keeps count bits starting at bit first, for example Bits(0x1234, 4, 4) = (0x1234 >> 4) &
        // 0xF = 3. count must stay below 32 for the shift to be defined.
        return static_cast<uint8_t>((word >> first) & ((1u << count) - 1));
    }
    uint8_t Byte(Field field) const { return m_Body.GetByte(m_FieldOffsets[field]); }
    uint16_t Word(Field field) const { return m_Body.GetWord(m_FieldOffsets[field]); }
    uint32_t DWord(Field field) const { return m_Body.GetDWord(m_FieldOffsets[field]); }

    // Offsets follow the enum order, so kBorderWord1 (position 7) starts at byte 10 and
    // kPatternColors (position 9) at byte 18. A field added to the enum needs its offset at the
    // same position here.
    uint8_t m_FieldOffsets[kFieldCount] = {0, 2, 4, 6, 7, 8, 9, 10, 14, 18};
    CByteBuffer m_Body;
};
