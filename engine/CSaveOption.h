#pragma once

#include <cstdint>

// The word of bits that tells the writer what to write.
class CSaveOption {
public:
    enum : uint32_t {
        Numbers = 1,
        Formulas = 2,
        BoolErrors = 4,
        Text = 8,
        Formatting = 16,
        MergedCells = 32,
        ColumnInfo = 64,
        RowInfo = 128,
        All = 255,
    };

    virtual ~CSaveOption() = default;

    void Set(uint32_t mask) { m_nOptions |= mask; }
    void Clear(uint32_t mask) { m_nOptions &= ~mask; }
    // True when any bit of mask is set.
    bool IsSet(uint32_t mask) const { return (m_nOptions & mask) != 0; }
    void Reset() { m_nOptions = 0; }
    uint32_t GetWord() const { return m_nOptions; }

private:
    uint32_t m_nOptions = 0;
};
