/*
 * Stores shared strings as UTF-16 text decoded from little-endian bytes, together with copied
 * formatting runs. They are kept in an owning linked list plus a vector of pointers, so entry k is
 * found by its position.
 */
#include "CExcelSSTDataList.h"

#include <algorithm>

CExcelSSTData::CExcelSSTData(uint32_t endPosition, uint32_t byteLength, const uint8_t* chars, bool wide,
                             bool phonetic, bool rich, const CTList<CFormatingRuns>* runs)
    : m_bRich(rich),
      m_bPhonetic(phonetic),
      m_bWide(wide),
      m_nByteLength(byteLength & ~1u),
      m_nEndPosition(endPosition)
{
    if (chars) {
        // Every character is read as two bytes, whatever wide says.
        m_strChars.resize(m_nByteLength / 2);
        for (size_t i = 0; i < m_strChars.size(); ++i)
            m_strChars[i] = static_cast<char16_t>(chars[2 * i] | (chars[2 * i + 1] << 8));
    } else {
        // With no characters the stored length is 0, whatever byteLength said.
        m_nByteLength = 0;
    }
    if (runs)
        CopyRuns(*runs);
}

CExcelSSTData::CExcelSSTData(const CExcelSSTData& other)
    : m_bRich(other.m_bRich),
      m_bPhonetic(other.m_bPhonetic),
      m_bWide(other.m_bWide),
      m_strChars(other.GetText()),
      m_nByteLength(other.m_nByteLength),
      m_nEndPosition(other.m_nEndPosition)
{
    CopyRuns(other.m_Runs);
}

void CExcelSSTData::CopyRuns(const CTList<CFormatingRuns>& runs)
{
    for (const CFormatingRuns* run = runs.m_pHead; run; run = run->m_pNext)
        m_Runs.Add(new CFormatingRuns(*run));
}

std::u16string CExcelSSTData::GetText() const
{
    const size_t nul = m_strChars.find(u'\0');
    return nul == std::u16string::npos ? m_strChars : m_strChars.substr(0, nul);
}

CExcelSSTDataList::~CExcelSSTDataList()
{
    DeleteChain(m_pHead, m_pTail, m_nCount);
}

void CExcelSSTDataList::Add(const CExcelSSTData& entry)
{
    auto* copy = new CExcelSSTData(entry);
    LinkAtTail(m_pHead, m_pTail, m_nCount, copy);
    // The index gets the same pointer the list owns, so it has no entries of its own to free.
    m_Index.push_back(copy);
}

void CExcelSSTDataList::Reserve(uint32_t count)
{
    m_Index.reserve(m_Index.size() + count);
}

std::u16string CExcelSSTDataList::GetString(uint32_t index, bool& found) const
{
    const CExcelSSTData* entry = GetAt(index);
    found = entry != nullptr;
    return entry ? entry->GetText() : std::u16string();
}
