#pragma once

#include "CByteBuffer.h"

#include <cstdint>
#include <string>

// A rectangle of cells as BIFF8 stores it inside a record: first and last
// row, first and last column. The two stored forms differ only in the width
// of their column fields; columns are read as bytes in both (0-255).
class CExcelCelRange {
public:
    virtual ~CExcelCelRange() = default;

    // Takes a copy of the stored address bytes.
    virtual void SetData(const uint8_t* bytes) = 0;
    // Takes a copy of a whole body; only its leading address bytes are read.
    virtual void SetData(const CByteBuffer& body) = 0;
    virtual uint16_t GetFirstRow() const = 0;
    virtual uint16_t GetLastRow() const = 0;
    virtual uint8_t GetFirstColumn() const = 0;
    virtual uint8_t GetLastColumn() const = 0;
    virtual bool IsValid() const = 0;
    // "A1:B2": both corners, also for a single cell; no "$", no sheet.
    virtual std::u16string GetText() const = 0;

    // The column letters of a 0-based column: A-Z, then AA-ZZ, AAA... .
    static std::u16string ColumnLetters(uint32_t column);
    // Column letters followed by the 1-based row.
    static std::u16string CellText(uint32_t row, uint32_t column);
};

// Shared storage of both forms: an owned copy of the stored bytes.
class CExcelCelRangeStored : public CExcelCelRange {
public:
    CExcelCelRangeStored() = default;
    CExcelCelRangeStored(const CExcelCelRangeStored&) = delete;
    CExcelCelRangeStored& operator=(const CExcelCelRangeStored&) = delete;
    ~CExcelCelRangeStored() override { delete m_pBytes; }

    void SetData(const CByteBuffer& body) override;
    uint16_t GetFirstRow() const override { return Word(0); }
    uint16_t GetLastRow() const override { return Word(2); }
    uint8_t GetFirstColumn() const override { return Byte(4); }
    bool IsValid() const override { return m_pBytes != nullptr; }
    std::u16string GetText() const override;

protected:
    void Take(const uint8_t* bytes, uint32_t length);
    uint16_t Word(uint32_t offset) const { return m_pBytes ? m_pBytes->GetWord(offset) : 0; }
    uint8_t Byte(uint32_t offset) const { return m_pBytes ? m_pBytes->GetByte(offset) : 0; }

private:
    CByteBuffer* m_pBytes = nullptr;
};

// The 6-byte form that opens a TABLE record: 8-bit columns at 4 and 5.
class CExcelCelRange6 : public CExcelCelRangeStored {
public:
    using CExcelCelRangeStored::SetData;
    void SetData(const uint8_t* bytes) override { Take(bytes, 6); }
    uint8_t GetLastColumn() const override { return Byte(5); }
};

// The 8-byte form of MERGEDCELLS: 16-bit columns at 4 and 6, of which the
// low bytes are read.
class CExcelCelRange8 : public CExcelCelRangeStored {
public:
    using CExcelCelRangeStored::SetData;
    void SetData(const uint8_t* bytes) override { Take(bytes, 8); }
    uint8_t GetLastColumn() const override { return Byte(6); }
};
