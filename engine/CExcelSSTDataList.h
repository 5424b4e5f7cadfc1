#pragma once

#include "CByteBuffer.h"
#include "CTList.h"

#include <cstdint>
#include <string>
#include <vector>

// One rich-text run of a shared string: the first character it formats and
// the font it uses.
class CFormatingRuns {
public:
    static constexpr uint32_t kRunSize = 4;

    // run points at the run's 4 bytes.
    explicit CFormatingRuns(const uint8_t* run) : m_Bytes(run, kRunSize) {}
    CFormatingRuns(const CFormatingRuns& other) : m_Bytes(other.m_Bytes) {}
    CFormatingRuns& operator=(const CFormatingRuns&) = delete;
    virtual ~CFormatingRuns() = default;

    uint16_t GetFirstChar() const { return m_Bytes.GetWord(0); }
    uint16_t GetFontIndex() const { return m_Bytes.GetWord(2); }

    CFormatingRuns* m_pNext = nullptr;

private:
    CByteBuffer m_Bytes;
};

// One shared string: its UTF-16 characters, its flags and its runs.
class CExcelSSTData {
public:
    // chars holds byteLength bytes of UTF-16LE characters (an odd last byte
    // is dropped); runs may be null.
    CExcelSSTData(uint32_t endPosition, uint32_t byteLength, const uint8_t* chars, bool wide,
                  bool phonetic, bool rich, const CTList<CFormatingRuns>* runs);
    CExcelSSTData(const CExcelSSTData& other);
    CExcelSSTData& operator=(const CExcelSSTData&) = delete;
    virtual ~CExcelSSTData() = default;

    // The text up to its first NUL character.
    std::u16string GetText() const;
    uint32_t GetByteLength() const { return m_nByteLength; }
    uint32_t GetEndPosition() const { return m_nEndPosition; }
    bool IsRich() const { return m_bRich; }
    bool HasPhonetic() const { return m_bPhonetic; }
    bool IsWide() const { return m_bWide; }
    const CTList<CFormatingRuns>& GetRuns() const { return m_Runs; }

    CExcelSSTData* m_pNext = nullptr;

private:
    void CopyRuns(const CTList<CFormatingRuns>& runs);

    bool m_bRich;
    bool m_bPhonetic;
    bool m_bWide;
    std::u16string m_strChars;
    uint32_t m_nByteLength;
    uint32_t m_nEndPosition;
    CTList<CFormatingRuns> m_Runs;
};

// A workbook's shared-string table in SST order: entry k is SST index k.
// Beside the list it keeps an index so a lookup takes constant time.
class CExcelSSTDataList {
public:
    CExcelSSTDataList() = default;
    CExcelSSTDataList(const CExcelSSTDataList&) = delete;
    CExcelSSTDataList& operator=(const CExcelSSTDataList&) = delete;
    virtual ~CExcelSSTDataList();

    // Appends a copy of entry.
    void Add(const CExcelSSTData& entry);
    // Reserves index room for a table about to be filled; the caller bounds
    // count by the data it holds, never by a count read from the file alone.
    void Reserve(uint32_t count);

    // The entry at index, or null.
    const CExcelSSTData* GetAt(uint32_t index) const
    {
        return index < m_Index.size() ? m_Index[index] : nullptr;
    }
    // The text at index, with found set; empty text and found = false when
    // the table has no such entry.
    std::u16string GetString(uint32_t index, bool& found) const;

    CExcelSSTData* m_pTail = nullptr;
    CExcelSSTData* m_pHead = nullptr;
    int32_t m_nCount = 0;

private:
    std::vector<CExcelSSTData*> m_Index;
};
